#include "flashxc800tools.h"

#include "flashxc800dlg.h"
#include "toolhooks.h"

void InstallFlashXC800Tools()
{
    // The tool opens its own port; the main frame opens none for it.
    toolHooks().flashXC800 = [] {
        CFlashXC800Dlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
