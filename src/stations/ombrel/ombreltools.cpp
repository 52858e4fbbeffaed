/*
 * Installs the Ombrel commands launcher, which initialises COmbrelDlg and runs it modally.
 */
#include "ombreltools.h"

#include "combreldlg.h"
#include "toolhooks.h"

void InstallOmbrelTools()
{
    toolHooks().ombrelCommands = [] {
        COmbrelDlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
