#pragma once
#include "c165flash.h"
#include "flashtooldialog.h"

class QCheckBox;

using C165DialogBase = FlashDialogOf<C165FlashTool, C165Members>;

// "Flashtool C165": firmware file, port and mode, the Flash button, the run's status
// line, progress bar and status square. The run itself is C165FlashTool's.
class CFlashC165Dlg : public C165DialogBase {
    Q_OBJECT
public:
    explicit CFlashC165Dlg(QWidget* parent = nullptr);

private:
    void readOptions(C165Members& members) override;
    void showOptions(const C165Members& members) override;

    QCheckBox* m_fast = nullptr;
};
