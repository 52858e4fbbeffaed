#pragma once
#include "adccheck.h"
#include "tooldialog.h"

#include <QTimer>
#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;

// ADC test: analogue inputs 4 to 7 as numbers and bars, logged to ADC.CSV.
class CAdcDlg : public ToolDialog, private PollTimer {
    Q_OBJECT
public:
    // isV3: the main frame's V3 test of the board's identity.
    explicit CAdcDlg(bool isV3, QWidget* parent = nullptr);
    ~CAdcDlg() override;

    // Enables the inputs of the generation, sends the first request, starts the timer.
    void OnInitDialog();
    // The poll period (100 ms unless changed, for instance by a test).
    void setPollPeriodMs(int ms) { m_check.frame().setPeriodMs(ms); }
    // Where the log goes (ADC.CSV in the working directory unless changed).
    void setLogPath(const std::string& path) { m_check.setLogPath(path); }
    AdcCheck& check() { return m_check; }

private:
    void kill() override;
    void arm(int ms) override;
    void OnTimer();
    void showData();

    AdcCheck m_check;
    QTimer m_timer;
    std::array<QLineEdit*, 4> m_edits{};
    std::array<QProgressBar*, 4> m_bars{};
    QLabel* m_logProblem = nullptr;
};
