/*
 * Hooks the Lanvik test to its dialog, which starts with the encoder on COM1 and the mechanic on
 * COM2.
 */
#include "lanviktools.h"

#include "clanvikdlg.h"
#include "toolhooks.h"

void InstallLanvikTools()
{
    toolHooks().lanvikTest = [] {
        CLanvikDlg dialog;
        dialog.engine().encoderPort = 1;
        dialog.engine().mechanicPort = 2;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
