#pragma once
#include "sensorcheck.h"
#include "tooldialog.h"

#include <QTimer>
#include <array>

class QLabel;
class QLineEdit;

// Sensor Check: every digital input of the board as a lamp, labelled for its module,
// polled until the dialog is closed.
class CSensorDlg : public ToolDialog, private PollTimer {
    Q_OBJECT
public:
    explicit CSensorDlg(QWidget* parent = nullptr);
    ~CSensorDlg() override;

    // Identification, configuration, captions, first poll; the timer runs from here.
    void OnInitDialog();
    // The poll period (50 ms unless changed, for instance by a test).
    void setPollPeriodMs(int ms) { m_check.frame().setPeriodMs(ms); }
    int pollPeriodMs() { return m_check.frame().periodMs(); }
    SensorCheck& check() { return m_check; }

    // Lamp control id of a display position (1 to 36).
    static int LampControlId(int position);

private:
    void kill() override;
    void arm(int ms) override;
    void OnTimer();
    void showData();
    void showLamps();

    SensorCheck m_check;
    QTimer m_timer;
    QLineEdit* m_identity = nullptr;
    std::array<QLabel*, kSensorPositions> m_lamps{};
    std::array<QLabel*, kSensorPositions> m_labels{};
};
