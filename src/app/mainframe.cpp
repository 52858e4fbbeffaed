/*
 * Builds the main window: it loads the settings and installs the view, menus, toolbar and a
 * two-pane status bar. Every menu command goes through runCommand, which refuses to start one
 * while another runs or g_Busy is set. Commands that talk to the board also go through runGuarded,
 * which opens the selected port, runs the body and closes the port again. A command is enabled
 * only while idle and its availability test passes, refreshed around each command and whenever a
 * menu is about to show. Closing saves the settings first and is refused while anything runs.
 */
#include "mainframe.h"

#include "aboutdlg.h"
#include "directrequests.h"
#include "framing.h"
#include "globals.h"
#include "pictures.h"
#include "portguard.h"
#include "portsetupdlg.h"
#include "printchooser.h"
#include "qtseams.h"
#include "quorvelview.h"
#include "seriallink.h"
#include "settings.h"
#include "splashwnd.h"
#include "testcardprint.h"
#include "toolhooks.h"
#include "uiseams.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <cmath>
#include <limits>

namespace {

// Command ids of the framework's own items.
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_APP_ABOUT = 57664;

// Shared by runCommand and closeEvent, so both refusals read the same.
const char* const kWaitText = "Wait until function is finished";

// Identifies the board on the open main line; false after the failure's message.
bool IdentifyBoard(std::string* releaseText, bool purgeFirst)
{
    // Both callers in this file pass false for purgeFirst.
    const IdentifyResult result = ReadReleaseText(g_ComHandle, releaseText, purgeFirst);
    if (result == IdentifyResult::Ok) return true;
    ReportIdentifyFailure(result);
    return false;
}

unsigned wholeMilliseconds(double ms)
{
    // The negated test also sends NaN to 0, since every comparison with NaN is false; -5 and NaN
    // both give 0.
    if (!(ms > 0)) return 0;
    // Values at or above the unsigned maximum, infinity included, are clamped instead of
    // converted; anything below is truncated, so 2.7 gives 2.
    if (ms >= std::numeric_limits<unsigned>::max()) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(ms);
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    // Cleared before any command exists, since refreshCommands enables nothing while it is set.
    g_Busy = 0;
    // Loaded before updateTitle, so the title and port pane show whatever port the settings leave
    // in g_CurrentPort.
    LoadComSettings();

    m_view = new CQuorvelView(this);
    setCentralWidget(m_view);
    buildMenus();
    // Must follow buildMenus: m_toolBar is created there, and every toolbar button is looked up
    // among the commands it registered.
    buildToolBar();

    m_messagePane = new QLabel(this);
    m_messagePane->setFixedWidth(500);
    m_portPane = new QLabel(this);
    m_portPane->setMinimumWidth(40);
    statusBar()->addWidget(m_messagePane);
    statusBar()->addWidget(m_portPane);
    // SetStatusText writes into this pane from here on; the destructor hands back null.
    SetStatusLineLabel(m_messagePane);
    SetStatusText("Ready");

    updateTitle();
    // Sets every command's enabled state before the window is shown.
    refreshCommands();
    ShowSplash(this);
}

CMainFrame::~CMainFrame()
{
    // The pane is destroyed with the window, so the status-line helpers must stop pointing at it.
    SetStatusLineLabel(nullptr);
}

QAction* CMainFrame::action(int id) const
{
    // Null for an id that was never registered.
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second.action;
}

QAction* CMainFrame::addCommand(QMenu* menu, int id, const char* text, const char* prompt,
                                std::function<void()> handler, std::function<bool()> available)
{
    auto* a = new QAction(QString::fromLatin1(text), this);
    a->setObjectName(QStringLiteral("id%1").arg(id));
    if (prompt) a->setStatusTip(QString::fromLatin1(prompt));
    // Ids from 32768 to 57343 get their icon here; print and About set theirs afterwards in
    // buildMenus.
    if (id != ID_FILE_PRINT && id != ID_FILE_PRINT_PREVIEW && id != ID_APP_ABOUT && id >= 32768 && id < 57344)
        a->setIcon(CommandIcon(id));
    if (handler) {
        // Routing through runCommand means a trigger while something runs only shows the wait
        // message.
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    } else {
        // Its tool is not part of the program yet.
        available = [] { return false; };
    }
    // A null menu registers the command without showing it in any menu.
    if (menu) menu->addAction(a);
    // Registering under the id is what lets action() and refreshCommands find the command.
    m_commands[id] = Command{a, std::move(available)};
    return a;
}

void CMainFrame::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* print = addCommand(file, ID_FILE_PRINT, "&Print...", nullptr, [this] { onPrintView(); });
    print->setShortcut(QKeySequence::Print);
    // Set explicitly because addCommand skips the icon for this id.
    print->setIcon(CommandIcon(ID_FILE_PRINT));
    print->setStatusTip(QStringLiteral("Print the start picture"));
    addCommand(file, ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Show the printed page",
               [this] { onPrintPreview(); });
    file->addSeparator();
    // Exit is not a registered command, so refreshCommands never greys it; the close it asks for
    // still passes closeEvent's busy check.
    auto* exit = new QAction(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("id%1").arg(ID_APP_EXIT));
    exit->setStatusTip(QStringLiteral("Quit the application"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    file->addAction(exit);

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    // The toolbar's own toggle action keeps the menu check in step with the toolbar's visibility.
    QAction* toolbarToggle = m_toolBar->toggleViewAction();
    toolbarToggle->setText(QStringLiteral("&Toolbar"));
    toolbarToggle->setObjectName(QStringLiteral("id%1").arg(ID_VIEW_TOOLBAR));
    viewMenu->addAction(toolbarToggle);
    auto* statusToggle = new QAction(QStringLiteral("&Status Bar"), this);
    statusToggle->setObjectName(QStringLiteral("id%1").arg(ID_VIEW_STATUS_BAR));
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    viewMenu->addAction(statusToggle);

    ToolHooks& hooks = toolHooks();
    // Wraps a body in runGuarded; a busy command also holds g_Busy at 1 while it runs. As
    // addCommand adds runCommand around it, the order is runCommand, port open, body, port close.
    auto guarded = [this](bool busy, std::function<void()> body) {
        return [this, busy, body] { runGuarded(busy, body); };
    };
    // All four direct requests hold g_Busy and use the port that runGuarded opened.
    auto direct = [guarded](DirectRequest r) {
        return guarded(true, [r] { RunDirectRequest(g_ComHandle, r); });
    };

    QMenu* test = menuBar()->addMenu(QStringLiteral("&Test"));
    // The availability test checks that the hook is installed, because calling an empty
    // std::function throws.
    addCommand(test, 32771, "&Sensor Check", "Check the sensors of the device",
               guarded(false, [&hooks] { hooks.sensorCheck(); }),
               [&hooks] { return bool(hooks.sensorCheck); });
    // Not wrapped here, because onMotorCheck calls runGuarded itself.
    addCommand(
        test, 32772, "&Motor Check", "Check driver lines of the controller boards",
        [this] { onMotorCheck(); }, [&hooks] { return bool(hooks.motorCheck); });
    addCommand(
        test, 32844, "ADC Check", nullptr, [this] { onAdcCheck(); },
        [&hooks] { return bool(hooks.adcCheck); });
    addCommand(test, 32809, "M&otor Check Ombrel", "check driver lines of the card-mailing machine boards",
               guarded(false, [&hooks] { hooks.motorCheck(MotorCheckKind::MailingBoards); }),
               [&hooks] { return bool(hooks.motorCheck); });
    addCommand(test, 32778, "Serial &Number", "get the serial No. of the electronic board",
               direct(DirectRequest::SerialNumber));
    addCommand(test, 32779, "&Release", "get the release of the firmware", direct(DirectRequest::Release));
    addCommand(test, 32814, "&Global Counter", nullptr, direct(DirectRequest::GlobalCounter));
    addCommand(test, 32810, "Rese&t", "Execute a Reset (35)", direct(DirectRequest::Reset));
    addCommand(test, 32780, "print sheet", nullptr, [this] { PrintTestCard(this); });
    addCommand(test, 32817, "RS&232 Command Line", "Open RS232 command line",
               guarded(false, [&hooks] { hooks.rs232CommandLine(); }),
               [&hooks] { return bool(hooks.rs232CommandLine); });
    addCommand(
        test, 32836, "RS232 Sni&ffer", "open RS232 sniffer tool", [&hooks] { hooks.rs232Sniffer(); },
        [&hooks] { return bool(hooks.rs232Sniffer); });
    test->addSeparator();
    // With no handler, addCommand makes this command permanently disabled.
    addCommand(test, 32775, "&Feeder", nullptr, {});
    addCommand(test, 32777, "&Chip", "Test chip / mag / barcode modul",
               guarded(false, [&hooks] { hooks.chipTest(); }), [&hooks] { return bool(hooks.chipTest); });
    addCommand(test, 32832, "Omb&rel/Ombrax", "single commands for Ombrel / Ombrax", {});
    addCommand(test, 32812, "FM204", "Test direct connected FM204 scanner", {});
    test->addSeparator();
    addCommand(test, 32781, "Lan&vik", nullptr, {});
    addCommand(
        test, 32788, "Omb&rax", "test Ombrax / Ombrel", [&hooks] { hooks.mailingLine(); },
        [&hooks] { return bool(hooks.mailingLine); });
    addCommand(test, 32816, "RS232 Server Emulation", nullptr,
               guarded(false, [&hooks] { hooks.rs232Server(); }),
               [&hooks] { return bool(hooks.rs232Server); });
    test->addSeparator();
    // No availability test, so this is enabled whenever the window is idle.
    addCommand(test, 32845, "Open PDF-File", nullptr,
               [] { ShowMessage("Not yet implemented", MsgIcon::Exclamation); });

    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    addCommand(setup, 32773, "&Port", "Select the connected interface", [this] { onPortSetup(); });
    addCommand(
        setup, 32829, "&Firmware Parameter", "Getting / setting Firmware Parameter",
        [this] { onFirmwareParameter(); }, [&hooks] { return bool(hooks.parameterEditor); });
    addCommand(
        setup, 32841, "Flashtool C165", "flash new firmware on the card-labeling machine boards or higher",
        [&hooks] { hooks.flashC165(); }, [&hooks] { return bool(hooks.flashC165); });
    // No handler, so it stays disabled, and so does its toolbar button.
    addCommand(setup, 32842, "Flashtool XC800", "flash new firmware on the controller boards or higher", {});
    addCommand(
        setup, 32789, "&SF", nullptr, [&hooks] { hooks.serviceDialog(); },
        [&hooks] { return bool(hooks.serviceDialog); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about =
        addCommand(help, ID_APP_ABOUT, "&About", "Program information, version number and copyright",
                   [this] { CAboutDlg(this).exec(); });
    about->setIcon(CommandIcon(ID_APP_ABOUT));

    // The commands' states follow g_Busy and the installed tools.
    for (QMenu* m : {file, test, setup, help})
        connect(m, &QMenu::aboutToShow, this, &CMainFrame::refreshCommands);
}

void CMainFrame::buildToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("id128"));
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // A 0 becomes a separator; every other id must already be registered, since action() returns
    // null for unknown ids.
    const int layout[] = {ID_FILE_PRINT, 0,     32771, 32772, 32778,       32779, 32810, 32817,
                          32836,         0,     32777, 32832, 0,           32788, 0,     32773,
                          32829,         32841, 32842, 0,     ID_APP_ABOUT};
    for (int id : layout) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(action(id));
    }
}

void CMainFrame::refreshCommands()
{
    // With g_Busy at 1 or a command running, every registered command is greyed whatever its test
    // says.
    const bool idle = !m_running && g_Busy == 0;
    for (auto& [id, command] : m_commands)
        command.action->setEnabled(idle && (!command.available || command.available()));
}

void CMainFrame::updateTitle()
{
    // Both the title and the port pane are derived from g_CurrentPort, so they are refreshed
    // together.
    setWindowTitle(toQ(FrameTitle(g_ProgramName, g_CurrentPort)));
    m_portPane->setText(toQ(PortPaneText(g_CurrentPort)));
}

void CMainFrame::runCommand(const std::function<void()>& body)
{
    // The waits of a running command keep the window's events going; a second command
    // must not start inside them.
    if (m_running || g_Busy) {
        ShowMessage(kWaitText, MsgIcon::Exclamation);
        return;
    }
    // Refreshing after setting the flag greys the commands while the body runs; the second refresh
    // enables them again.
    m_running = true;
    refreshCommands();
    body();
    m_running = false;
    refreshCommands();
}

void CMainFrame::runGuarded(bool busy, const std::function<void()>& body)
{
    // The body runs only if the selected port opens.
    if (!OpenSelectedPort()) return;
    if (busy) g_Busy = 1;
    body();
    // Closed after every body, also one that returned early after a failed identify.
    CloseComPort(g_ComHandle);
    if (busy) g_Busy = 0;
}

void CMainFrame::onMotorCheck()
{
    runGuarded(false, [] {
        std::string releaseText;
        if (!IdentifyBoard(&releaseText, false)) return;
        toolHooks().motorCheck(MotorCheckKindFor(releaseText));
    });
}

void CMainFrame::onAdcCheck()
{
    runGuarded(true, [] {
        SettleAndPurge(g_ComHandle);
        std::string releaseText;
        if (!IdentifyBoard(&releaseText, false)) return;
        toolHooks().adcCheck(IsV3Release(releaseText));
    });
}

void CMainFrame::onFirmwareParameter()
{
    // The editor launcher settles the line and identifies the board itself (asking again
    // while the board answers "AF"), then runs the editor that fits it.
    runGuarded(true, [] { toolHooks().parameterEditor(); });
}

void CMainFrame::onPortSetup()
{
    // The reply time-out is held in seconds and given to the dialog in milliseconds: 1.2345 s
    // rounds to 1235 ms. The print delay is passed unscaled and truncated.
    CPortSetupDlg dialog(wholeMilliseconds(std::round(g_ReplyTimeout * 1000.0)),
                         wholeMilliseconds(g_PrintDelay), this);
    dialog.exec();
    // The dialog can change the current port, so the title and port pane are refreshed after it.
    updateTitle();
}

void CMainFrame::onPrintView()
{
    ChosenPrinter chosen;
    // Cancelling the printer choice ends quietly; only a failed print is reported.
    if (!ChoosePrinter(this, chosen)) return;
    if (!m_view->printOn(*chosen.printer)) ReportPrintFailure();
}

void CMainFrame::onPrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks again whenever it needs its pages, so the view paints into the preview's
    // printer each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { m_view->printOn(*p); });
    preview.exec();
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // Every close request writes the settings, also one that is then refused.
    SaveComSettings();
    // The check comes after saving, so a refused close has still written the settings.
    if (g_Busy || m_running) {
        ShowMessage(kWaitText, MsgIcon::Exclamation);
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        // A command's prompt shows in the message line while the pointer is on it; the
        // message comes back when it leaves.
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        if (m_messagePane) {
            if (!tip.isEmpty()) {
                // The flag records that the pane holds a tip rather than the message.
                m_showingTip = true;
                m_messagePane->setText(tip);
            } else if (m_showingTip) {
                m_showingTip = false;
                // An empty tip restores the stored message only after a tip was shown, not on
                // every empty tip event.
                m_messagePane->setText(toQ(statusLine().text()));
            }
        }
        // Returning true keeps QMainWindow from also showing the tip as the status bar's temporary
        // message over the panes.
        return true;
    }
    return QMainWindow::event(e);
}
