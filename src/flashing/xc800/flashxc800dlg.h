#pragma once
#include "flashtooldialog.h"
#include "xc800flash.h"

class QCheckBox;
class QComboBox;

using XC800DialogBase = FlashDialogOf<XC800FlashTool, XC800Members>;

// "Flashtool XC800": firmware file, port, baud rate and LIN synchronisation, the Flash
// button, the run's status line, progress bar and status square. The run itself is
// XC800FlashTool's.
class CFlashXC800Dlg : public XC800DialogBase {
    Q_OBJECT
public:
    explicit CFlashXC800Dlg(QWidget* parent = nullptr);
    ~CFlashXC800Dlg() override;

private:
    void readOptions(XC800Members& members) override;
    void showOptions(const XC800Members& members) override;

    QComboBox* m_baud = nullptr;
    QCheckBox* m_lin = nullptr;
};
