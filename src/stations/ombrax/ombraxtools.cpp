#include "ombraxtools.h"

#include "ombraxdlg.h"
#include "toolhooks.h"

void InstallMailingLineTools()
{
    toolHooks().mailingLine = [] {
        OmbraxDlg dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
