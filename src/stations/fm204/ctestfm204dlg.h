#pragma once
#include "fm204test.h"
#include "tooldialog.h"

class QLineEdit;

// "Test FM204 external connected": Start scans once, the edit shows the barcode or why
// there is none. Runs on g_ComHandle, which the main frame opened; Start is disabled
// while a scan waits.
class CTestFM204Dlg : public ToolDialog {
    Q_OBJECT
public:
    explicit CTestFM204Dlg(QWidget* parent = nullptr);
    Fm204Test& engine() { return m_engine; }

private:
    void onStart();

    Fm204Test m_engine;
    QLineEdit* m_data = nullptr;
};
