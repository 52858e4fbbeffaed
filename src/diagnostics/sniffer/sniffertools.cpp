#include "sniffertools.h"

#include "csniffersetupdlg.h"
#include "toolhooks.h"

void InstallSnifferTools()
{
    // No port guard: the set-up opens its own two ports for each run.
    toolHooks().rs232Sniffer = [] {
        CSnifferSetupDlg setup;
        setup.OnInitDialog();
        setup.exec();
    };
}
