/*
 * Test/Feeder hook: a modal CFeederDlg that lives only during exec().
 */
#include "feedertools.h"

#include "cfeederdlg.h"
#include "toolhooks.h"

void InstallFeederTools()
{
    toolHooks().feederTest = [] {
        CFeederDlg dialog;
        dialog.exec();
    };
}
