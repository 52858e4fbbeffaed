/*
 * Installs the card runs, then registers a launcher that opens the chip dialog with station count
 * "3".
 */
#include "chiptools.h"

#include "cardruns.h"
#include "chipdialog.h"
#include "toolhooks.h"

void InstallChipTestTools()
{
    InstallChipCardRuns();
    toolHooks().chipTest = [] {
        CChipDlg dialog;
        dialog.setStationCountText("3");
        dialog.run();
    };
}
