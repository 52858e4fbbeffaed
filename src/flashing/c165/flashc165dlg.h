#pragma once
#include "c165flash.h"
#include "tooldialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Flashtool C165": firmware file, port and mode, the Flash button, the run's status
// line, progress bar and status square. The run itself is C165FlashTool's.
class CFlashC165Dlg : public ToolDialog, private C165View {
    Q_OBJECT
public:
    explicit CFlashC165Dlg(QWidget* parent = nullptr);
    ~CFlashC165Dlg() override;

    // Probes the ports and shows the stored choices; call before exec().
    void OnInitDialog();
    C165FlashTool& tool() { return m_tool; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void OnOK();
    void OnFlash();
    void OnSelectFile();

    void readControls(C165Members& members) override;
    void showMembers(const C165Members& members) override;
    void setRunning(bool running) override;

    C165FlashTool m_tool;
    QPushButton* m_exit = nullptr;
    QPushButton* m_flash = nullptr;
    QPushButton* m_select = nullptr;
    QProgressBar* m_progress = nullptr;
    QComboBox* m_port = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_status = nullptr;
    QLabel* m_square = nullptr;
    QCheckBox* m_fast = nullptr;
};
