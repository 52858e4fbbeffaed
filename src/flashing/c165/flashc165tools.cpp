#include "flashc165tools.h"

#include "flashc165dlg.h"
#include "toolhooks.h"

void InstallFlashC165Tools()
{
    // The tool opens its own port; the main frame opens none for it.
    toolHooks().flashC165 = [] {
        CFlashC165Dlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
