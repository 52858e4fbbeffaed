#include "serveremulationtools.h"

#include "crs232server.h"
#include "toolhooks.h"

void InstallServerEmulationTools()
{
    // The main frame has opened the port and closes it after the window.
    toolHooks().rs232Server = [] {
        CRS232Server dialog;
        dialog.OnInitDialog();
        dialog.exec();
    };
}
