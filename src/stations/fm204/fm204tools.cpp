/*
 * Test/FM204 hook: a modal CTestFM204Dlg that lives only during exec().
 */
#include "fm204tools.h"

#include "ctestfm204dlg.h"
#include "toolhooks.h"

void InstallFm204Tools()
{
    toolHooks().scannerTest = [] {
        CTestFM204Dlg dialog;
        dialog.exec();
    };
}
