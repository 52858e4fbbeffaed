#pragma once
#include "tooldialog.h"

class QListWidget;
class QPushButton;

// "Detected Devices": searches the present ports as soon as it is shown and lists each
// answering device as "COM<n>" and its identity. It cannot be closed while the search
// runs.
class CDetectedDevicesDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit CDetectedDevicesDlg(QWidget* parent = nullptr);
    bool searchDone() const { return m_done; }

signals:
    void searchFinished();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runSearch();
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_started = false;
    bool m_done = false;
};
