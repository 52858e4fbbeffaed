#include "flashc165tools.h"

#include "flashc165dlg.h"
#include "flashwidgets.h"
#include "toolhooks.h"

void InstallFlashC165Tools()
{
    InstallQtFirmwareFileChooser();
    // The tool opens its own port; the main frame opens none for it.
    toolHooks().flashC165 = [] {
        CFlashC165Dlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
