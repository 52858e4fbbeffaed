#pragma once
#include "tooldialog.h"
#include "xc800flash.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Flashtool XC800": firmware file, port, baud rate and LIN synchronisation, the Flash
// button, the run's status line, progress bar and status square. The run itself is
// XC800FlashTool's.
class CFlashXC800Dlg : public ToolDialog, private XC800View {
    Q_OBJECT
public:
    explicit CFlashXC800Dlg(QWidget* parent = nullptr);
    ~CFlashXC800Dlg() override;

    // Probes the ports and shows the stored choices; call before exec().
    void OnInitDialog();
    XC800FlashTool& tool() { return m_tool; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void OnOK();
    void OnFlash();
    void OnSelectFile();

    void readControls(XC800Members& members) override;
    void showMembers(const XC800Members& members) override;
    void setRunning(bool running) override;

    XC800FlashTool m_tool;
    QPushButton* m_exit = nullptr;
    QPushButton* m_flash = nullptr;
    QPushButton* m_select = nullptr;
    QProgressBar* m_progress = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_status = nullptr;
    QLabel* m_square = nullptr;
    QCheckBox* m_lin = nullptr;
};
