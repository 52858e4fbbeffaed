#pragma once
#include "feedertest.h"
#include "tooldialog.h"

class QLabel;

// "feeder test function": Enable RS232 and Init, single card and multi card with the
// count of a run. Runs on g_ComHandle, which the main frame opened. A close asked for
// during a multi-card run ends the run after its cycle and then closes the dialog.
class CFeederDlg : public ToolDialog {
    Q_OBJECT
public:
    explicit CFeederDlg(QWidget* parent = nullptr);
    FeederTest& engine() { return m_engine; }

private:
    void run(void (CFeederDlg::*action)());
    void onEnable() { m_engine.enableRs232(); }
    void onInit() { m_engine.init(); }
    void onSingle() { m_engine.singleCard(); }
    void onMulti() { m_engine.multiCard(); }

    FeederTest m_engine;
    QLabel* m_count = nullptr;
};
