/*
 * Drives the main window through its menu commands against a simulated board on a pseudo-terminal
 * line. After each command the tests check the title, the panes, the prompts, the requests the
 * board saw and the shared globals. Each test starts from COM.CFG as makeFrame writes it into the
 * temporary working directory, and the frame reads its settings from there. Tool launchers are
 * replaced by recording hooks that capture the port and busy state at the moment a tool starts,
 * and refreshCommands must follow installHooks before those commands are enabled. Modal dialogs
 * are answered by WhenModal callbacks registered before the command that opens them.
 */
#include "aboutdlg.h"
#include "clock.h"
#include "fakeclock.h"
#include "guitest.h"
#include "mainframe.h"
#include "printchooser.h"
#include "qtseams.h"
#include "quorvelview.h"
#include "settings.h"
#include "splashwnd.h"
#include "toolhooks.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// The commands that open the selected port first.
const int kGuardedCommands[] = {32771, 32772, 32844, 32809, 32778, 32779, 32814,
                                 32810, 32829, 32817, 32816, 32775, 32812, 32832};
// The commands that need a tool launcher.
const int kLaunchedTools[] = {32771, 32772, 32844, 32809, 32829, 32789, 32817, 32836, 32841,
                              32788, 32777, 32816, 32775, 32812, 32781, 32832, 32842};

// Records what the tools were started with and in which state.
struct ToolRecord {
    // One entry per tool start, in order; tests compare the whole list, so a tool started twice or
    // a wrong tool shows up as a mismatch.
    QStringList calls;
    bool portOpen = false;
    // -1 here and in startedAtMs means no tool has started yet; every hook call overwrites both.
    int busy = -1;
    int64_t startedAtMs = -1; // appClock() when the tool started
};

// Replaces every launcher with a lambda that appends a label and takes a snapshot of the open
// handle, g_Busy and the clock, so a test sees the state the frame left at the hand-over. The
// lambdas hold r by reference, so r must outlive the hooks; init and cleanup reset them to an
// empty ToolHooks.
void installHooks(ToolRecord& r)
{
    auto note = [&r](const QString& what) {
        r.calls << what;
        // Read at call time, so portOpen tells whether the frame had opened the port before it
        // launched the tool.
        r.portOpen = g_ComHandle != nullptr;
        r.busy = g_Busy;
        r.startedAtMs = appClock().nowMs();
    };
    toolHooks().sensorCheck = [note] { note(QStringLiteral("sensor")); };
    // The kind is recorded as its integer, so rows build the expected label the same way from a
    // MotorCheckKind.
    toolHooks().motorCheck = [note](MotorCheckKind k) { note(QStringLiteral("motor %1").arg(int(k))); };
    // The flag appears as 1 or 0, which is how the rows tell "adc 1" from "adc 0".
    toolHooks().adcCheck = [note](bool v3) { note(QStringLiteral("adc %1").arg(v3)); };
    toolHooks().parameterEditor = [note] { note(QStringLiteral("parameters")); };
    toolHooks().serviceDialog = [note] { note(QStringLiteral("service")); };
    toolHooks().rs232CommandLine = [note] { note(QStringLiteral("command line")); };
    toolHooks().rs232Sniffer = [note] { note(QStringLiteral("sniffer")); };
    toolHooks().rs232Server = [note] { note(QStringLiteral("server")); };
    toolHooks().flashC165 = [note] { note(QStringLiteral("flash c165")); };
    toolHooks().flashXC800 = [note] { note(QStringLiteral("flash xc800")); };
    toolHooks().mailingLine = [note] { note(QStringLiteral("mailing line")); };
    toolHooks().chipTest = [note] { note(QStringLiteral("chip")); };
    toolHooks().feederTest = [note] { note(QStringLiteral("feeder")); };
    toolHooks().scannerTest = [note] { note(QStringLiteral("scanner")); };
    toolHooks().lanvikTest = [note] { note(QStringLiteral("lanvik")); };
    toolHooks().ombrelCommands = [note] { note(QStringLiteral("ombrel")); };
}

// Answers the print dialog without user input. It prints to a PDF at the path in file, at 150 dpi,
// under the printer name Office, so each print command can be checked by the size of the file it
// leaves.
class PdfChooser : public PrintChooser {
public:
    Result choose(QWidget*, ChosenPrinter& chosen) override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setResolution(150);
        chosen.printer = std::move(printer);
        chosen.name = QStringLiteral("Office");
        return Result::Chosen;
    }
    // Set by the test before each print command, so that each command writes its own file.
    QString file;
};

// Returns the whole file, or an empty string when it cannot be opened, so a missing COM.CFG fails
// the later find checks instead of stopping the test.
std::string readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

} // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallQtSeams(); }
    // m_dir lives as long as the test object, so every test shares it; removing COM.CFG keeps one
    // test's saved settings from reaching the next. The splash is turned off so it cannot cover
    // the frame or swallow the first click, and no tool launchers are installed.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile::remove(QStringLiteral("COM.CFG"));
        m_line = std::make_unique<SimulatedLine>(5);
        g_ProgramName = "Quorvel";
        EnableSplash(false);
        toolHooks() = ToolHooks{};
        m_prompt = std::make_unique<RecordingPrompt>();
    }
    // The frame is destroyed before the hooks, the print chooser, the prompt and the line it was
    // built with are reset, and the working directory is restored last.
    void cleanup()
    {
        m_frame.reset();
        toolHooks() = ToolHooks{};
        setPrintChooser(nullptr);
        m_prompt.reset();
        m_line.reset();
        QDir::setCurrent(m_previousDir);
    }

    void titleAndPanesFromTheSettingsFile()
    {
        // makeFrame puts a 1 s PortTimeout ahead of this line.
        makeFrame("COM=5");
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Quorvel - COM5"));
        QCOMPARE(m_frame->portPane()->text(), QStringLiteral("COM5"));
        QCOMPARE(m_frame->messagePane()->text(), QStringLiteral("Ready"));
        QCOMPARE(g_Busy, 0);
    }

    void withoutPortEveryGuardedCommandIsRefused()
    {
        // An empty settings string writes no COM.CFG at all, so the frame starts with no port.
        makeFrame("");
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Quorvel - no COM"));
        QCOMPARE(m_frame->portPane()->text(), QStringLiteral("no COM"));
        expectGuardRefusesEverything("No COM-Port selected");
    }

    void absentPortIsShownButRefused()
    {
        std::error_code ec;
        // A dangling link named COM4 in the line's folder makes the port name exist, so it is
        // shown, but it cannot be opened. The guard refuses with the same message as with no port.
        // The error code is not checked.
        std::filesystem::create_symlink("/nonexistent/quorvel-port", m_line->folder() + "/COM4", ec);
        makeFrame("COM=4");
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Quorvel - COM4"));
        QCOMPARE(m_frame->portPane()->text(), QStringLiteral("COM4"));
        expectGuardRefusesEverything("No COM-Port selected");
    }

    void portHeldElsewhereCannotBeOpened()
    {
        makeFrame("COM=5");
        // A second open handle on port 5 keeps the port taken, so the frame's own open fails with
        // its own message; the handle is closed at the end for the tests that follow.
        ComHandle other;
        QVERIFY(OpenComPort(5, &other, 9600, 8, 0, 0));
        expectGuardRefusesEverything("Cannot open COM");
        CloseComPort(other);
    }

    void directRequestsShowTheirReplyInTheMessageLine()
    {
        makeFrame("COM=5");
        struct Row {
            int id;
            const char* request;
            SimRequest::Kind kind;
            const char* shown;
        };
        // Each row gives a command, the request text the board must receive, that request's Kind,
        // and the reply the frame must show in both the message pane and the status line.
        const Row rows[] = {
            {32778, "F9", SimRequest::Kind::Nul, "123456"},
            {32779, "FF", SimRequest::Kind::Nul, "04.10 - 12.03.2019 Inputmodul Simulated"},
            {32814, "FA", SimRequest::Kind::Nul, "4711"},
            {32810, "35", SimRequest::Kind::CrLf, "Executing a Reset"},
        };
        for (const Row& r : rows) {
            // Records are cleared per row, so waitForRequests(1) and the size check see only this
            // command's request.
            m_line->board.clearRecords();
            m_frame->action(r.id)->trigger();
            QVERIFY(m_line->board.waitForRequests(1));
            const auto requests = m_line->board.requests();
            QCOMPARE(requests.size(), size_t(1));
            QCOMPARE(requests[0].text, std::string(r.request));
            QVERIFY(requests[0].kind == r.kind);
            QCOMPARE(m_frame->messagePane()->text(), QString::fromLatin1(r.shown));
            QCOMPARE(statusLine().text(), std::string(r.shown));
            // After a direct request the port is closed again and the busy flag is back to 0.
            QVERIFY(!g_ComHandle);
            QCOMPARE(g_Busy, 0);
        }
        QVERIFY(m_prompt->shown.empty());
    }

    void directRequestOnASharedLine()
    {
        makeFrame("COM=5");
        // With bus mode on, the request carries the prefix AD followed by the bus address, here
        // AD3.
        g_BusMode = 1;
        g_BusAddress = 3;
        m_frame->action(32778)->trigger();
        QVERIFY(m_line->board.waitForRequests(1));
        const auto requests = m_line->board.requests();
        QCOMPARE(requests[0].prefix, std::string("AD3"));
        QCOMPARE(requests[0].text, std::string("F9"));
        QCOMPARE(m_frame->messagePane()->text(), QStringLiteral("123456"));
    }

    // A hand-edited file may hold any number in the addressing flags: the requests, the
    // port set-up's boxes and the file written after OK agree that it means on.
    void addressingFlagsFromAHandEditedFile_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("7 and 300") << QByteArray("EnableModulAddress=7\r\nEnableVesko=300");
        QTest::newRow("256 and -1") << QByteArray("EnableModulAddress=256\r\nEnableVesko=-1");
    }
    void addressingFlagsFromAHandEditedFile()
    {
        QFETCH(QByteArray, lines);
        // ModulAddress=3 together with the row's flags; the expected prefix AC3 shows both flags
        // read as on, though neither is 1.
        makeFrame(("COM=5\r\nModulAddress=3\r\n" + lines).constData());
        m_frame->action(32778)->trigger(); // Serial Number
        QVERIFY(m_line->board.waitForRequests(1));
        const auto requests = m_line->board.requests();
        QCOMPARE(requests[0].prefix, std::string("AC3"));
        QCOMPARE(requests[0].text, std::string("F9"));

        bool addressing = false, prefixAC = false;
        // Registered before the trigger, because the port set-up dialog is modal: the callback
        // reads both boxes from inside it and then presses OK (id1).
        WhenModal([&](QWidget* dialog) {
            addressing = dialog->findChild<QCheckBox*>(QStringLiteral("id1403"))->isChecked();
            prefixAC = dialog->findChild<QCheckBox*>(QStringLiteral("id1406"))->isChecked();
            dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_frame->action(32773)->trigger(); // Setup/Port
        QVERIFY(addressing);
        QVERIFY(prefixAC);

        // Closing writes COM.CFG, and each flag must come back as exactly 1, in this order, with
        // ModulAddress between them.
        QVERIFY(m_frame->close());
        const std::string cfg = readFile(QStringLiteral("COM.CFG"));
        QVERIFY2(cfg.find("\r\nEnableModulAddress=1\r\nModulAddress=3\r\nEnableVesko=1\r\n") !=
                     std::string::npos,
                 cfg.c_str());
    }

    void silentBoardGivesNoReply()
    {
        makeFrame("COM=5");
        // The board stays silent, so the request runs into the 1 s time-out from makeFrame, the
        // prompt says No reply and the pane stays empty.
        m_line->board.setFault(SimBoard::Fault::Silent);
        m_frame->action(32779)->trigger();
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"No reply"});
        QCOMPARE(m_frame->messagePane()->text(), QString());
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
    }

    void closeWritesTheSettingsAndIsRefusedWhileBusy()
    {
        makeFrame("COM=5");
        // With g_Busy set the close is refused, yet COM.CFG is still written with the current
        // time-out, printed with six decimals: 2.5 becomes 2.500000.
        g_Busy = 1;
        g_ReplyTimeout = 2.5;
        QVERIFY(!m_frame->close());
        QVERIFY(m_frame->isVisible());
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Wait until function is finished"});
        std::string cfg = readFile(QStringLiteral("COM.CFG"));
        QVERIFY2(cfg.rfind("[COM-CFG]\r\n", 0) == 0, cfg.c_str());
        QVERIFY(cfg.find("COM=5\r\n") != std::string::npos);
        QVERIFY(cfg.find("PortTimeout=2.500000\r\n") != std::string::npos);

        // Once the busy flag clears, close succeeds and rewrites the file with the new time-out.
        g_Busy = 0;
        g_ReplyTimeout = 3.0;
        QVERIFY(m_frame->close());
        cfg = readFile(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.find("PortTimeout=3.000000\r\n") != std::string::npos);
    }

    void noSecondCommandInsideTheWaitOfTheFirst()
    {
        makeFrame("COM=5");
        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        // The board identifies itself only once the technician has tried other commands
        // and closing the window meanwhile; the reply's time-out is not what this is about.
        g_ReplyTimeout = 15.0;
        // Shared with the board's thread. The FF handler holds its reply until the timer has tried
        // the other commands, or 10 s at most, so command 32772 is still waiting for the identity
        // while they are tried.
        auto tried = std::make_shared<std::atomic<bool>>(false);
        m_line->board.on("FF", [tried](const SimRequest&) -> SimBoard::Reply {
            for (int ms = 0; ms < 10000 && !*tried; ++ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return SimBoard::nulReply("FF04.10 - 12.03.2019 Inputmodul");
        });
        QStringList enabledMeanwhile;
        bool closedMeanwhile = true;
        QTimer meanwhile;
        meanwhile.setSingleShot(true);
        // Runs inside the wait of 32772, from the event loop the frame keeps turning. Every listed
        // command must be disabled, the 32778 triggered here must send nothing, and close must be
        // refused with the wait prompt.
        connect(&meanwhile, &QTimer::timeout, this, [&] {
            for (int id : {32771, 32778, 32779, 32773, 32780, 57664})
                if (m_frame->action(id)->isEnabled()) enabledMeanwhile << QString::number(id);
            m_frame->action(32778)->trigger();
            closedMeanwhile = m_frame->close();
            *tried = true;
        });
        // 150 ms in, well inside the held reply; the timer fires only if the frame processes
        // events while it waits.
        meanwhile.start(150);
        m_frame->action(32772)->trigger();
        // The single-shot timer must already have fired by the time the command returns.
        QVERIFY(!meanwhile.isActive());

        QVERIFY2(enabledMeanwhile.isEmpty(), qPrintable(enabledMeanwhile.join(',')));
        QVERIFY(!closedMeanwhile);
        QVERIFY(m_frame->isVisible());
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Wait until function is finished"});
        // Only the identity request reached the board; the 32778 triggered meanwhile sent nothing.
        QCOMPARE(m_line->board.requestTexts(), std::vector<std::string>{"FF"});
        QCOMPARE(tools.calls, QStringList{QStringLiteral("motor %1").arg(int(MotorCheckKind::Generation3))});
        QVERIFY(m_frame->action(32778)->isEnabled()); // and back once it is over
    }

    void toolCommandsFollowTheirLaunchers()
    {
        makeFrame("COM=5");
        // Without hooks every launched command stays disabled, while the direct requests, port
        // set-up, printing and the other listed commands are available.
        for (int id : kLaunchedTools)
            QVERIFY2(!m_frame->action(id)->isEnabled(), qPrintable(QString::number(id)));
        for (int id : {32778, 32779, 32814, 32810, 32780, 32845, 32773, 57664, 57607})
            QVERIFY2(m_frame->action(id)->isEnabled(), qPrintable(QString::number(id)));

        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        // After installHooks, refreshCommands enables every launched command.
        for (int id : kLaunchedTools)
            QVERIFY2(m_frame->action(id)->isEnabled(), qPrintable(QString::number(id)));
        // Each command's id names its action.
        QCOMPARE(m_frame->findChild<QAction*>(QStringLiteral("id32771")), m_frame->action(32771));
    }

    void motorCheckRunsTheCheckThatFitsTheBoard_data()
    {
        // Columns: the release text the board reports, the motor check kind expected for it, and
        // bytes already waiting on the line before the command.
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("left"); // what the board sent before the command
        const QString v3 = QStringLiteral("05.05 - 16.04.2024 Outputtransport");
        const int kindV3 = int(MotorCheckKind::Generation3);
        QTest::newRow("generation 3") << v3 << kindV3 << QByteArray();
        QTest::newRow("generation 1")
            << "03.10 - 12.03.2009 Inputmodul" << int(MotorCheckKind::Generation1) << QByteArray();
        QTest::newRow("card-mailing controller")
            << "05.01 - 02.02.2020 Ombrel" << int(MotorCheckKind::MailingController) << QByteArray();
        // Bytes from before the port was opened are not the start of the identity (read
        // with it, the noise would put '-' where the generation digit stands).
        QTest::newRow("noise left after a reply") << v3 << kindV3 << QByteArray("\x15\x80 - noise");
        // A whole earlier reply with its NUL terminator (31 characters plus the NUL, hence the
        // length of 32) must be skipped, not taken as the identity, because the expected kind is
        // still generation 3.
        QTest::newRow("an earlier identity left unread")
            << v3 << kindV3 << QByteArray("FF03.10 - 12.03.2009 Inputmodul\0", 32);
    }
    void motorCheckRunsTheCheckThatFitsTheBoard()
    {
        QFETCH(QString, release);
        QFETCH(int, kind);
        QFETCH(QByteArray, left);
        makeFrame("COM=5");
        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        m_line->board.setReleaseText(release.toStdString());
        // The left-over bytes are sent first, and the test waits until all of them sit unread, so
        // they are there when the frame opens the port.
        if (!left.isEmpty()) {
            m_line->board.send(left.toStdString());
            QVERIFY(m_line->board.waitForUnread(size_t(left.size())));
        }
        m_frame->action(32772)->trigger();
        QCOMPARE(tools.calls, QStringList{QStringLiteral("motor %1").arg(kind)});
        // The motor check starts with the port open and the busy flag clear, and the port is
        // closed once it returns.
        QVERIFY(tools.portOpen);
        QCOMPARE(tools.busy, 0);
        QVERIFY(!g_ComHandle);
    }

    void toolsRunOnTheOpenPort()
    {
        makeFrame("COM=5");
        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        struct Row {
            int id;
            QString call;
            // g_Busy as the tool saw it when it started.
            int busy;
            std::vector<std::string> requests; // what the frame asked before the tool
            int64_t settleMs;                  // how long the frame waited before it
        };
        // The parameter editors settle the line themselves: the frame adds no wait of its own.
        const Row rows[] = {
            {32771, QStringLiteral("sensor"), 0, {}, 0},
            {32809, QStringLiteral("motor %1").arg(int(MotorCheckKind::MailingBoards)), 0, {}, 0},
            {32844, QStringLiteral("adc 1"), 1, {"FF"}, 400},
            {32829, QStringLiteral("parameters"), 1, {}, 0},
            {32817, QStringLiteral("command line"), 0, {}, 0},
            {32816, QStringLiteral("server"), 0, {}, 0},
        };
        // With a fake clock the wait the frame adds before a tool is measured exactly: 32844 asks
        // FF first, then waits 400 ms and runs with g_Busy at 1, and every other row starts at
        // once.
        ScopedFakeClock fc;
        for (const Row& r : rows) {
            tools = ToolRecord{};
            m_line->board.clearRecords();
            const int64_t start = fc.clock.nowMs();
            m_frame->action(r.id)->trigger();
            QCOMPARE(tools.calls, QStringList{r.call});
            QVERIFY(tools.portOpen);
            QCOMPARE(tools.busy, r.busy);
            QCOMPARE(tools.startedAtMs - start, r.settleMs);
            QCOMPARE(m_line->board.requestTexts(), r.requests);
            QVERIFY(!g_ComHandle);
            QCOMPARE(g_Busy, 0);
        }
        // A generation-1 release turns 32844's check into adc 0, where the default release gave
        // adc 1.
        m_line->board.setReleaseText("03.10 - 12.03.2009 Inputmodul");
        tools = ToolRecord{};
        m_frame->action(32844)->trigger();
        QCOMPARE(tools.calls, QStringList{QStringLiteral("adc 0")});
    }

    void snifferRunsWithoutThePortGuard()
    {
        makeFrame("");
        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        // 32836 starts with no port configured, with no port open and no prompt, because it
        // bypasses the port guard.
        m_frame->action(32836)->trigger();
        QCOMPARE(tools.calls, QStringList{QStringLiteral("sniffer")});
        QVERIFY(!tools.portOpen);
        QCOMPARE(tools.busy, 0);
        QVERIFY(m_prompt->shown.empty());
    }

    void identificationFailureRunsNoTool()
    {
        makeFrame("COM=5");
        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        // With a silent board, the identification that 32772 and 32844 do first fails with Cannot
        // read from COM, and neither tool starts.
        m_line->board.setFault(SimBoard::Fault::Silent);
        for (int id : {32772, 32844}) {
            m_prompt->shown.clear();
            m_frame->action(id)->trigger();
            QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Cannot read from COM"});
            QVERIFY(!g_ComHandle);
            QCOMPARE(g_Busy, 0);
        }
        QVERIFY(tools.calls.isEmpty());
    }

    void portSetupSetsTitleAndPaneAgain()
    {
        makeFrame("COM=5\r\nPortTimeout=1.500000");
        QString shownTimeout;
        WhenModal([&](QWidget* dialog) {
            // The field shows milliseconds: the 1.5 s from the file appears as 1500.
            shownTimeout = dialog->findChild<QLineEdit*>(QStringLiteral("id1073"))->text();
            dialog->findChild<QRadioButton*>(QStringLiteral("id1007"))->click(); // Not Connected
            dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_frame->action(32773)->trigger();
        QCOMPARE(shownTimeout, QStringLiteral("1500"));
        // OK keeps the time-out, and choosing Not Connected sets the current port to 0, so the
        // title and the pane switch to no COM.
        QCOMPARE(g_ReplyTimeout, 1.5);
        QCOMPARE(g_CurrentPort, 0);
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Quorvel - no COM"));
        QCOMPARE(m_frame->portPane()->text(), QStringLiteral("no COM"));
    }

    void aboutBoxShowsNameAndRelease_data()
    {
        QTest::addColumn<int>("partner");
        QTest::addColumn<QString>("release");
        QTest::newRow("normal") << 0 << "05.05 - 16.04.2024";
        // The partner variant shows the release date month first, with dashes.
        QTest::newRow("partner") << 1 << "05.05 - 04-16-2024";
    }
    void aboutBoxShowsNameAndRelease()
    {
        QFETCH(int, partner);
        QFETCH(QString, release);
        makeFrame("COM=5");
        // Set after the frame is built; the about box reads it when it opens.
        g_VariantActive = partner;
        QString title, version, name;
        WhenModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            version = dialog->findChild<QLabel*>(QStringLiteral("id1964"))->text();
            name = dialog->findChild<QLabel*>(QStringLiteral("id2029"))->text();
            dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        m_frame->action(57664)->trigger();
        QCOMPARE(title, QStringLiteral("About Quorvel"));
        QCOMPARE(version, release);
        QCOMPARE(name, QStringLiteral("Quorvel"));
    }

    void openPdfIsNotThereYet()
    {
        makeFrame("");
        m_frame->action(32845)->trigger();
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Not yet implemented"});
    }

    void printCommandsPrintWithoutAPort()
    {
        makeFrame("");
        QTemporaryDir out;
        PdfChooser chooser;
        setPrintChooser(&chooser);
        // Both print commands run with no port configured, and each writes through PdfChooser to
        // its own file; a non-empty file shows that a page was printed.
        for (int id : {32780, 57607}) {
            chooser.file = out.filePath(QStringLiteral("page%1.pdf").arg(id));
            m_frame->action(id)->trigger();
            QVERIFY2(QFileInfo(chooser.file).size() > 0, qPrintable(chooser.file));
        }
        QVERIFY(m_prompt->shown.empty());
        QVERIFY(!g_ComHandle);
    }

private:
    // An empty string leaves COM.CFG absent, as init removed it. Otherwise the file starts with
    // the [COM-CFG] header and a 1 s PortTimeout, then the given lines, so a PortTimeout among
    // them overrides the default. The frame is shown and exposed before the test drives it.
    void makeFrame(const char* settingsLines)
    {
        QFile cfg(QStringLiteral("COM.CFG"));
        if (*settingsLines) {
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            // A short reply time-out keeps the silent-board cases short; a later line wins.
            cfg.write("[COM-CFG]\r\nPortTimeout=1.000000\r\n");
            cfg.write(settingsLines);
            cfg.write("\r\n");
            cfg.close();
        }
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    // Every guarded command must show message, leave no port open and the busy flag clear, and
    // reach neither a tool nor the board. The hooks are installed first so that any tool that did
    // start would be recorded.
    void expectGuardRefusesEverything(const char* message)
    {
        ToolRecord tools;
        installHooks(tools);
        m_frame->refreshCommands();
        for (int id : kGuardedCommands) {
            m_prompt->shown.clear();
            m_frame->action(id)->trigger();
            QCOMPARE(m_prompt->texts(), std::vector<std::string>{message});
            QVERIFY(!g_ComHandle);
            QCOMPARE(g_Busy, 0);
        }
        QVERIFY(tools.calls.isEmpty());
        QVERIFY(m_line->board.requests().empty());

        // The card-mailing line opens its own ports: it runs all the same, with no port
        // open and without the busy flag.
        m_prompt->shown.clear();
        m_frame->action(32788)->trigger();
        QCOMPARE(tools.calls, QStringList{QStringLiteral("mailing line")});
        QVERIFY(!tools.portOpen);
        QCOMPARE(tools.busy, 0);
        QVERIFY(m_prompt->shown.empty());
        // So does the card-labeling machine test.
        m_frame->action(32781)->trigger();
        // last(), because the list already holds the mailing line entry.
        QCOMPARE(tools.calls.last(), QStringLiteral("lanvik"));
        QVERIFY(!tools.portOpen);
        QCOMPARE(tools.busy, 0);
        QVERIFY(m_prompt->shown.empty());
    }

    // Created once with the test object and used by every test as its working directory.
    QTemporaryDir m_dir;
    QString m_previousDir;
    std::unique_ptr<SimulatedLine> m_line;
    std::unique_ptr<RecordingPrompt> m_prompt;
    // Declared last, so the member destruction order removes it before the prompt, the line and
    // the directory.
    std::unique_ptr<CMainFrame> m_frame;
};

QTEST_MAIN(MainFrameTest)
#include "app_mainframe_test.moc"
