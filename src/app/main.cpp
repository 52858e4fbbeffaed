#include "chiptools.h"
#include "commandlinetools.h"
#include "earliertools.h"
#include "flashc165tools.h"
#include "mainframe.h"
#include "motortools.h"
#include "ombraxtools.h"
#include "pagepainter.h"
#include "parametertools.h"
#include "printersink.h"
#include "printobjects.h"
#include "qtseams.h"
#include "sensortools.h"
#include "seriallink.h"
#include "serveremulationtools.h"
#include "servicetools.h"
#include "sharedobjects.h"
#include "sniffertools.h"
#include "splashwnd.h"
#include "startup.h"

#include <QApplication>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The name of the file that was started: a copy or a link whose name holds "olm"
    // starts the partner variant.
    const std::string programName = ProgramNameFromPath(argc > 0 && argv[0] ? argv[0] : "");
    QApplication app(argc, argv);
    InstallQtSeams();
    InstallPrintFontSubstitutions();
    InstallQtPrinting();

    g_ProgramName = programName;
    g_VariantActive = IsPartnerVariantName(programName) ? 1 : 0;
    // Qt scales for the screen itself, so the rectangle is worked out at 96 pixels per inch.
    const WindowEdges edges = MainWindowEdges(96, 96, g_VariantActive != 0);

    // QApplication has taken its own options off the command line by now.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    ApplyCommandLinePort(arguments, [](unsigned port) { return ProbeComPort(port); });
    EnableSplash(true);

    // The tools install their launchers before the main window builds its menu (a
    // command whose launcher is missing stays disabled).
    InstallParameterEditorTools();
    InstallEarlierParameterEditorTools();
    InstallMotorCheckTools();
    InstallSensorCheckTools();
    InstallFlashC165Tools();
    InstallBoardServiceTools();
    InstallChipTestTools();
    InstallCommandLineTools();
    InstallSnifferTools();
    InstallServerEmulationTools();
    InstallMailingLineTools();

    int result = 0;
    {
        CMainFrame frame;
        frame.move(edges.left, edges.top);
        frame.resize(edges.right - edges.left, edges.bottom - edges.top);
        frame.show();
        result = app.exec();
    }
    ReleasePrintObjects();
    ReleaseSharedDrawingObjects();
    return result;
}
