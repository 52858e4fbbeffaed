#include "servicetools.h"

#include "servicedialogs.h"
#include "toolhooks.h"

void InstallBoardServiceTools()
{
    // No port is opened for it: the hidden dialog opens the selected port per button.
    toolHooks().serviceDialog = [] {
        CPasswordDlg dialog;
        dialog.exec();
    };
}
