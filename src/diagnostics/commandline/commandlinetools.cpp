#include "commandlinetools.h"

#include "crs232commandlinedlg.h"
#include "settings.h"
#include "toolhooks.h"

void InstallCommandLineTools()
{
    // The main frame has opened the port; the seventeen stored texts go into the dialog
    // and come back whatever closed it, and are saved.
    toolHooks().rs232CommandLine = [] {
        CRS232CommandLineDlg dialog;
        CRS232CommandLineDlg::Commands commands;
        for (size_t i = 0; i < commands.size(); ++i)
            commands[i] = g_RS232Commands[i];
        dialog.setCommands(commands);
        dialog.OnInitDialog();
        dialog.exec();
        for (size_t i = 0; i < commands.size(); ++i)
            g_RS232Commands[i] = dialog.commands()[i];
        SaveComSettings();
    };
}
