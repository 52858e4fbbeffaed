#include "chiptools.h"

#include "chipdialog.h"
#include "toolhooks.h"

void InstallChipTestTools()
{
    toolHooks().chipTest = [] {
        CChipDlg dialog;
        dialog.setStationCountText("3");
        dialog.run();
    };
}
