// The tools as the technician starts them, from the main window's menu, against a board
// that misbehaves: while the main window identifies it, or once its tool runs. Whatever
// the fault, the command ends without hanging, the tool's window closes when asked, the
// port is closed and the busy flag cleared, and the next command works.
#include "c165sim.h"
#include "chiptools.h"
#include "commandlinetools.h"
#include "earliertools.h"
#include "flashc165tools.h"
#include "feedertools.h"
#include "flashxc800tools.h"
#include "flashrun.h"
#include "fm204scanner.h"
#include "fm204tools.h"
#include "guitest.h"
#include "hextext.h"
#include "mainframe.h"
#include "motortools.h"
#include "ombraxtools.h"
#include "ombreltools.h"
#include "parametertools.h"
#include "pdfcheck.h"
#include "printersink.h"
#include "qtseams.h"
#include "replylist.h"
#include "sensortools.h"
#include "serveremulation.h"
#include "serveremulationtools.h"
#include "servicetools.h"
#include "settings.h"
#include "sniffercore.h"
#include "sniffertools.h"
#include "tooldialog.h"
#include "toolhooks.h"
#include "xc800sim.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <deque>
#include <thread>

namespace {

using Fault = SimBoard::Fault;

enum Command {
    SensorCheck = 32771,
    MotorCheck = 32772,
    AdcCheck = 32844,
    SerialNumber = 32778,
    Release = 32779,
    GlobalCounter = 32814,
    Reset = 32810,
    FirmwareParameter = 32829,
    PortSetup = 32773,
    ServiceDialog = 32789,
    // Setup/Firmware Parameter on an earlier controller's board.
    EarlierFirmwareParameter = -32829,
    ChipTest = 32777,
    MailingLine = 32788,
    CommandLine = 32817,
    Sniffer = 32836,
    Feeder = 32775,
    Fm204 = 32812,
    Ombrel = 32832,
    RS232Server = 32816,
};

// When the board starts to misbehave.
enum Phase {
    FromTheStart,    // already while the main window identifies it
    AfterIdentifying // only once its tool runs
};

const char* const kRelease = "04.10 - 12.03.2019 Inputmodul Simulated";
const char* const kEarlierRelease = "03.10 - 12.03.2014 Card Feeder Simulated";

// Closes a tool window after it has run a while; asks again while it refuses (a request
// is still running).
void closeWhenShown(QWidget* w, int* closed, int clickButton)
{
    QTimer::singleShot(300, w, [w, clickButton] {
        if (clickButton == 0) return;
        auto* b = w->findChild<QPushButton*>(QStringLiteral("id%1").arg(clickButton));
        if (b && b->isEnabled()) b->click();
    });
    auto* timer = new QTimer(w);
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, w,
                     [w, closed, timer, started = QDateTime::currentMSecsSinceEpoch()] {
                         // A window under another (the port set-up under its device list) waits for it,
                         // and so does a window whose handler has not yet returned from the window it
                         // ran (the sniffer set-up after the sniffer window): a close then would be
                         // refused with a message, as it is for the technician.
                         auto* tool = qobject_cast<ToolDialog*>(w);
                         if (QDateTime::currentMSecsSinceEpoch() - started < 1500 ||
                             QApplication::activeModalWidget() != w || (tool && tool->requestRunning()))
                             return;
                         w->close();
                         if (!w->isVisible()) {
                             ++*closed;
                             timer->stop();
                         }
                     });
    timer->start();
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class GuiToolFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The main window reads and writes COM.CFG in the working directory.
        QVERIFY(m_workDir.isValid());
        QDir::setCurrent(m_workDir.path());
        InstallQtSeams();
        InstallSensorCheckTools();
        InstallMotorCheckTools();
        InstallParameterEditorTools();
        InstallFlashC165Tools();
        InstallFlashXC800Tools();
        InstallBoardServiceTools();
        InstallEarlierParameterEditorTools();
        InstallChipTestTools();
        InstallCommandLineTools();
        InstallSnifferTools();
        InstallMailingLineTools();
        InstallFeederTools();
        InstallFm204Tools();
        InstallOmbrelTools();
        InstallServerEmulationTools();
        // The card-mailing line resets its card side on the simulated board's port.
        QFile cfg(QStringLiteral("OMBRAX.CFG"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("[OMBRAX-CFG]\r\nCardPort=COM5\r\n");
    }

    void commandUnderFault_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("windows"); // tool windows that come up
        const std::pair<const char*, Fault> faults[] = {{"silent", Fault::Silent},
                                                        {"garbage", Fault::Garbage},
                                                        {"endless", Fault::Endless},
                                                        {"hang-up", Fault::HangUpOnRequest}};
        const std::pair<const char*, int> direct[] = {{"serial number", SerialNumber},
                                                      {"release", Release},
                                                      {"counter", GlobalCounter},
                                                      {"reset", Reset}};
        std::vector<std::pair<const char*, int>> identified{{"motor check", MotorCheck},
                                                            {"adc check", AdcCheck}};
        identified.push_back({"firmware parameter", FirmwareParameter});
        identified.push_back({"earlier firmware parameter", EarlierFirmwareParameter});
        for (const auto& [faultName, fault] : faults) {
            // A polling check on a line that answers every poll with noise reports each
            // spoilt poll and may refuse to close while a poll runs; that case is left out
            // here (the plain tool table covers its reports).
            const bool pollsSpoilt = fault == Fault::Garbage || fault == Fault::Endless;
            for (const auto& [name, command] : direct)
                QTest::addRow("%s, %s", name, faultName) << command << fault << int(FromTheStart) << 0;
            // The sensor check identifies the board itself.
            if (!pollsSpoilt)
                QTest::addRow("sensor check, %s", faultName)
                    << int(SensorCheck) << fault << int(FromTheStart) << 1;
            // The command line sends "FF" (SEND FF) into the fault and shows what comes.
            QTest::addRow("rs232 command line, %s", faultName)
                << int(CommandLine) << fault << int(FromTheStart) << 1;
            // Setup/Port, then Search: the port set-up and the list of detected devices.
            QTest::addRow("port set-up search, %s", faultName)
                << int(PortSetup) << fault << int(FromTheStart) << 2;
            // Setup/SF: the service code, then Clear Card Counter in the hidden dialog.
            QTest::addRow("service dialog, %s", faultName)
                << int(ServiceDialog) << fault << int(FromTheStart) << 2;
            // The chip test opens without the main window identifying anything; in the tool
            // its "feed card in" meets the fault.
            QTest::addRow("chip test, %s", faultName) << int(ChipTest) << fault << int(FromTheStart) << 1;
            QTest::addRow("chip test, %s in the tool", faultName)
                << int(ChipTest) << fault << int(AfterIdentifying) << 1;
            // Test/Feeder's single card and Test/FM204's Start meet the fault.
            QTest::addRow("feeder single card, %s", faultName) << int(Feeder) << fault << int(FromTheStart) << 1;
            QTest::addRow("fm204 start, %s", faultName) << int(Fm204) << fault << int(FromTheStart) << 1;
            // Test/Ombrel/Ombrax's init waits for the machine's status.
            QTest::addRow("ombrel init, %s", faultName) << int(Ombrel) << fault << int(FromTheStart) << 1;
            // Test/Ombrax, then the card side's Reset.
            QTest::addRow("mailing line reset, %s", faultName)
                << int(MailingLine) << fault << int(FromTheStart) << 1;
            for (const auto& [name, command] : identified) {
                QTest::addRow("%s, %s while identifying", name, faultName)
                    << command << fault << int(FromTheStart) << 0;
                if (command == AdcCheck && pollsSpoilt) continue;
                QTest::addRow("%s, %s in the tool", name, faultName)
                    << command << fault << int(AfterIdentifying) << 1;
            }
        }
    }

    void commandUnderFault()
    {
        QFETCH(int, command);
        QFETCH(Fault, fault);
        QFETCH(int, phase);
        QFETCH(int, windows);

        const char* const release = command == EarlierFirmwareParameter ? kEarlierRelease : kRelease;
        if (command == EarlierFirmwareParameter) command = FirmwareParameter;
        SimulatedLine line;
        line.board.setReleaseText(release);
        // The scanner's commands have no end byte: the board takes them by their length.
        std::unique_ptr<Fm204Scanner> scanner;
        if (command == Fm204) scanner = std::make_unique<Fm204Scanner>(line.board);
        // Every other port the set-up probes or the search asks is no serial line.
        for (unsigned n = 1; n <= 32; ++n)
            if (n != line.port())
                QFile::link(QStringLiteral("/dev/null"),
                            QStringLiteral("%1/COM%2").arg(QString::fromStdString(line.folder())).arg(n));
        if (phase == AfterIdentifying) {
            // The board answers the main window's identify request, then fails.
            auto armed = std::make_shared<std::atomic<bool>>(true);
            line.board.on("FF",
                          [&board = line.board, armed, fault, release](const SimRequest&) -> SimBoard::Reply {
                              if (armed->exchange(false)) board.setFault(fault);
                              return SimBoard::nulReply(std::string("FF") + release);
                          });
        } else {
            line.board.setFault(fault);
        }
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        // The main window read the settings file; the simulated board is the port now.
        g_CurrentPort = static_cast<uint8_t>(line.port());
        g_PortPresent[line.port()] = 1;
        g_ReplyTimeout = 1.0;
        g_LineSettings = LineSettings{};
        QAction* action = frame.action(command);
        QVERIFY(action);
        frame.refreshCommands();
        QVERIFY(action->isEnabled());

        int shownWindows = 0;
        int closed = 0;
        // The motor check's first line button is clicked while the board misbehaves; the
        // port set-up's Search; the chip test's "feed card in"; the line dialog's card-side Reset.
        const int click = command == MotorCheck    ? 2181
                          : command == PortSetup   ? 1945
                          : command == ChipTest    ? 4
                          : command == MailingLine ? 1087
                          : command == CommandLine ? 3
                          : command == Feeder      ? 1017
                          : command == Fm204       ? 1547
                          : command == Ombrel      ? 1905
                                                   : 0;
        // Setup/SF: the hidden dialog's Clear Card Counter.
        const int secondClick = command == ServiceDialog ? 1493 : 0;
        // Every tool window that comes up, counted once; the watch ends with this case.
        QTimer watch;
        QList<QPointer<QWidget>> seen;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || seen.contains(w)) return;
            seen.append(w);
            ++shownWindows;
            if (command == ServiceDialog && seen.size() == 1) {
                // The code dialog ends itself with its OK, once the hidden dialog has closed.
                QObject::connect(qobject_cast<QDialog*>(w), &QDialog::finished, [&closed] { ++closed; });
                w->findChild<QLineEdit*>(QStringLiteral("id1092"))->setText(QStringLiteral("QvSvc742"));
                QTimer::singleShot(300, w,
                                   [w] { w->findChild<QPushButton*>(QStringLiteral("id1"))->click(); });
                return;
            }
            closeWhenShown(w, &closed, seen.size() == 1 ? click : seen.size() == 2 ? secondClick : 0);
        });
        watch.start();
        QElapsedTimer took;
        took.start();
        action->trigger();
        // Generous: the longest tool here waits a few reply time-outs of one second.
        QVERIFY2(took.elapsed() < 30000, "the command did not end");

        QVERIFY2(!g_ComHandle, "the port was left open");
        QCOMPARE(g_Busy, 0);
        QVERIFY(!frame.commandRunning());
        QCOMPARE(shownWindows, windows);
        QVERIFY2(closed == windows, "a tool window did not close");
        for (const auto& text : prompt.texts())
            QVERIFY(!text.empty());
        // A tool that read nothing tells the technician so; a reset and the service requests
        // expect no answer, and a raw terminal shows what comes (only a vanished line is said);
        // the scanner test says it in its own field.
        if (command != Reset && phase == FromTheStart && command != SensorCheck && command != PortSetup &&
            command != ServiceDialog && (command != CommandLine || fault == Fault::HangUpOnRequest) &&
            (command != Fm204 || fault == Fault::HangUpOnRequest))
            QVERIFY2(!prompt.shown.empty(), "the failure went unreported");
        // The counter clear went out whole, whatever the board does with it.
        if (command == ServiceDialog) QCOMPARE(line.board.requestTexts(), std::vector<std::string>{"FD"});

        // The board behaves again (a vanished one is plugged in anew): the next command runs.
        line.board.stop();
        line.board.setFault(Fault::None);
        QVERIFY(line.board.start(line.folder(), line.port()));
        prompt.shown.clear();
        frame.refreshCommands();
        QAction* serial = frame.action(SerialNumber);
        QVERIFY(serial->isEnabled());
        serial->trigger();
        QCOMPARE(statusLine().text(), std::string("123456"));
        QVERIFY(prompt.shown.empty());
        QVERIFY(!g_ComHandle);
    }

    // Setup/Flashtool C165 on a board that misbehaves from the start: the run keeps
    // synchronising until the technician presses "Abort" (or says once that the line has
    // gone), the tool closes with "Exit", and the next run through the menu flashes the
    // board once it behaves.
    void flashToolUnderFault_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addRow("silent") << Fault::Silent << QStringList{};
        QTest::addRow("garbage") << Fault::Garbage << QStringList{};
        QTest::addRow("endless") << Fault::Endless << QStringList{};
        QTest::addRow("hang-up") << Fault::HangUpOnRequest
                                 << QStringList{QStringLiteral("Cannot retrieve COM data")};
    }

    void flashToolUnderFault()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, messages);
        // The controllers outlive the board's thread.
        std::deque<SimC165> controllers;
        SimulatedLine line;
        for (unsigned n = 1; n <= 32; ++n)
            if (n != line.port())
                QFile::link(QStringLiteral("/dev/null"),
                            QStringLiteral("%1/COM%2").arg(QString::fromStdString(line.folder())).arg(n));
        AttachC165(line.board, controllers.emplace_back(1));
        line.board.setFault(fault);
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        g_ReplyTimeout = 1.0;
        const QString hex = m_workDir.filePath(QStringLiteral("robust-c165.hex"));
        WriteTextFile(hex.toStdString(), HexFileFor({{0x100, Pattern(64, 1)}}));
        g_FlashC165.firmwareFile = hex.toStdString();
        g_FlashC165.port = static_cast<int>(line.port());

        // Opens the tool from the menu, runs Flash, then Exit; the status square after the
        // run. With the faulty board the technician presses Abort once the run has tried
        // to synchronise a second time (which the run takes while it synchronises); a run
        // that stops by itself before that is left to do so.
        auto runTool = [&](bool abortWhenSynchronisingAgain) {
            int lamp = -1;
            WhenModal([&](QWidget* w) {
                auto* exit = w->findChild<QPushButton*>(QStringLiteral("id1"));
                auto* flash = w->findChild<QPushButton*>(QStringLiteral("id1010"));
                QTimer technician;
                technician.setInterval(50);
                QObject::connect(&technician, &QTimer::timeout, [&] {
                    if (abortWhenSynchronisingAgain && exit->text() == QStringLiteral("Abort") &&
                        line.board.received().size() >= 2)
                        exit->click();
                });
                technician.start();
                flash->click();
                technician.stop();
                lamp = w->findChild<QLabel*>(QStringLiteral("id1013"))->property("lamp").toInt();
                exit->click();
            });
            QElapsedTimer took;
            took.start();
            frame.action(32841)->trigger();
            [&] { QVERIFY2(took.elapsed() < 20000, "the tool did not end"); }();
            return lamp;
        };

        QCOMPARE(runTool(true), int(FlashLamp::Red));
        QStringList shown;
        for (const auto& t : prompt.texts())
            shown << QString::fromStdString(t);
        QCOMPARE(shown, messages);
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Flashing, 0);
        QVERIFY(!frame.commandRunning());

        // The board behaves again (a vanished one is plugged in anew).
        line.board.stop();
        line.board.setFault(Fault::None);
        QVERIFY(line.board.start(line.folder(), line.port()));
        SimC165& healthy = controllers.emplace_back(2);
        AttachC165(line.board, healthy);
        prompt.shown.clear();
        QCOMPARE(runTool(false), int(FlashLamp::Green));
        QVERIFY(prompt.shown.empty());
        QVERIFY(WaitUntil([&] { return healthy.endByteReceived(); }));
        line.board.stop();
    }

    // Setup/Flashtool XC800 on a board that misbehaves from the start: the run keeps
    // synchronising until the technician presses "Abort", or stops with one message at
    // noise or a vanished line; the tool closes with "Exit", and the next run through the
    // menu flashes the board once it behaves.
    void xc800FlashToolUnderFault_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::addRow("silent") << Fault::Silent << QString();
        QTest::addRow("garbage") << Fault::Garbage << QStringLiteral("unknown Byte received 0x");
        QTest::addRow("endless") << Fault::Endless << QStringLiteral("unknown Byte received 0x58");
        QTest::addRow("hang-up") << Fault::HangUpOnRequest << QStringLiteral("Cannot retrieve COM data");
    }

    void xc800FlashToolUnderFault()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        // The controllers outlive the board's thread.
        std::deque<SimXC800> controllers;
        SimulatedLine line;
        for (unsigned n = 1; n <= 32; ++n)
            if (n != line.port())
                QFile::link(QStringLiteral("/dev/null"),
                            QStringLiteral("%1/COM%2").arg(QString::fromStdString(line.folder())).arg(n));
        AttachXC800(line.board, controllers.emplace_back(1));
        line.board.setFault(fault);
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        g_ReplyTimeout = 1.0;
        const QString hex = m_workDir.filePath(QStringLiteral("robust-xc800.hex"));
        WriteTextFile(hex.toStdString(), HexFileFor({{0x100, Pattern(64, 1)}}));
        g_FlashXC800.firmwareFile = hex.toStdString();
        g_FlashXC800.port = static_cast<int>(line.port());

        // Opens the tool from the menu, runs Flash, then Exit; the status square after the
        // run. With the faulty board the technician presses Abort once the run has tried to
        // synchronise a second time; a run that stops by itself before that is left to do so.
        auto runTool = [&](bool abortWhenSynchronisingAgain) {
            int lamp = -1;
            WhenModal([&](QWidget* w) {
                auto* exit = w->findChild<QPushButton*>(QStringLiteral("id1"));
                auto* flash = w->findChild<QPushButton*>(QStringLiteral("id1942"));
                QTimer technician;
                technician.setInterval(50);
                QObject::connect(&technician, &QTimer::timeout, [&] {
                    if (abortWhenSynchronisingAgain && exit->text() == QStringLiteral("Abort") &&
                        line.board.received().size() >= 2)
                        exit->click();
                });
                technician.start();
                flash->click();
                technician.stop();
                lamp = w->findChild<QLabel*>(QStringLiteral("id1944"))->property("lamp").toInt();
                exit->click();
            });
            QElapsedTimer took;
            took.start();
            frame.action(32842)->trigger();
            [&] { QVERIFY2(took.elapsed() < 20000, "the tool did not end"); }();
            return lamp;
        };

        QCOMPARE(runTool(true), int(FlashLamp::Red));
        if (message.isEmpty()) {
            QVERIFY(prompt.shown.empty());
        } else {
            QCOMPARE(prompt.shown.size(), size_t(1));
            QVERIFY2(QString::fromStdString(prompt.texts().front()).startsWith(message),
                     prompt.texts().front().c_str());
        }
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Flashing, 0);
        QVERIFY(!frame.commandRunning());

        // The board behaves again (a vanished one is plugged in anew).
        line.board.stop();
        line.board.setFault(Fault::None);
        QVERIFY(line.board.start(line.folder(), line.port()));
        SimXC800& healthy = controllers.emplace_back(2);
        AttachXC800(line.board, healthy);
        prompt.shown.clear();
        QCOMPARE(runTool(false), int(FlashLamp::Green));
        QVERIFY(prompt.shown.empty());
        QVERIFY(WaitUntil([&] { return healthy.phase() == SimXC800::Phase::Running; }));
        line.board.stop();
    }

    // The sniffer through the menu: its set-up starts the window on the simulated board
    // (port A) and a second board (port B); once the window runs, the board on A falls
    // silent, sends noise, streams without end or hangs up. The window and the set-up
    // close when asked, the threads are stopped, both ports are closed, and the main
    // line works again.
    void snifferUnderFault_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("silent") << Fault::Silent;
        QTest::newRow("garbage") << Fault::Garbage;
        QTest::newRow("endless") << Fault::Endless;
        QTest::newRow("hang-up") << Fault::HangUpOnRequest;
    }

    void snifferUnderFault()
    {
        QFETCH(Fault, fault);
        SimulatedLine line;
        SimBoard portB;
        QVERIFY(portB.start(line.folder(), line.port() + 1));
        for (unsigned n = 1; n <= 32; ++n)
            if (n != line.port() && n != line.port() + 1)
                QFile::link(QStringLiteral("/dev/null"),
                            QStringLiteral("%1/COM%2").arg(QString::fromStdString(line.folder())).arg(n));
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        g_CurrentPort = static_cast<uint8_t>(line.port());
        g_PortPresent[line.port()] = 1;
        g_SnifferSettings.portA = static_cast<int>(line.port());
        g_SnifferSettings.portB = static_cast<int>(line.port() + 1);

        std::atomic<bool> streaming{false};
        std::thread stream;
        int shownWindows = 0;
        int closed = 0;
        QTimer watch;
        QList<QPointer<QWidget>> seen;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || seen.contains(w)) return;
            seen.append(w);
            ++shownWindows;
            // The set-up is started; in the window the board on port A misbehaves.
            closeWhenShown(w, &closed, seen.size() == 1 ? 1 : 0);
            if (w->objectName() != QStringLiteral("id231")) return;
            portB.send(std::string("B answers"));
            switch (fault) {
            case Fault::Garbage:
                line.board.send(std::string("\x7f#q@~%Zk!j"));
                break;
            case Fault::Endless:
                streaming = true;
                stream = std::thread([&] {
                    while (streaming) {
                        line.board.send(std::string(64, 'X'));
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                });
                break;
            case Fault::HangUpOnRequest:
                line.board.hangUp();
                break;
            default:
                break;
            }
        });
        watch.start();
        QElapsedTimer took;
        took.start();
        frame.refreshCommands();
        frame.action(Sniffer)->trigger();
        streaming = false;
        if (stream.joinable()) stream.join();
        QVERIFY2(took.elapsed() < 30000, "the command did not end");
        QCOMPARE(shownWindows, 2);
        QVERIFY2(closed == 2, "a window did not close");
        QVERIFY(!g_ComHandle);
        QVERIFY(!g_ComHandle2);
        QVERIFY(!SnifferThreadsRunning());
        const auto expected = fault == Fault::HangUpOnRequest
                                  ? std::vector<std::string>{"Connection to COM-Port COM5 lost"}
                                  : std::vector<std::string>{};
        QCOMPARE(prompt.texts(), expected);

        // The board is back: the main line's next command runs.
        line.board.stop();
        line.board.setFault(Fault::None);
        QVERIFY(line.board.start(line.folder(), line.port()));
        prompt.shown.clear();
        frame.refreshCommands();
        frame.action(SerialNumber)->trigger();
        QCOMPARE(statusLine().text(), std::string("123456"));
        QVERIFY(prompt.shown.empty());
        portB.stop();
    }

    // Test/RS232 Command Line on a board that, once asked, talks without pause and never
    // ends a line: SEND FF starts it, a second SEND FF goes out while it streams, the list
    // shows the stream, Close closes the window at once, and File/Exit then ends the
    // program.
    void commandLineOnEndlessStream()
    {
        SimulatedLine line;
        line.board.setFault(Fault::Endless);
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        g_CurrentPort = static_cast<uint8_t>(line.port());
        g_PortPresent[line.port()] = 1;
        g_LineSettings = LineSettings{};

        const QString longest(int(ReplyList::kMaxLine), QLatin1Char('X'));
        bool shown = false, listFilled = false, secondSendOut = false, closedAtOnce = false;
        WhenModal([&](QWidget* w) {
            shown = true;
            auto* sendFF = w->findChild<QPushButton*>(QStringLiteral("id3"));
            auto* list = w->findChild<QListWidget*>(QStringLiteral("id1936"));
            sendFF->click();
            listFilled = WaitUntil([&] { return list->count() == 1 && list->item(0)->text() == longest; });
            sendFF->click();
            secondSendOut = line.board.waitForRequests(2) && sendFF->isEnabled();
            w->findChild<QPushButton*>(QStringLiteral("id1"))->click();
            closedAtOnce = !w->isVisible();
        });
        QElapsedTimer took;
        took.start();
        frame.refreshCommands();
        frame.action(CommandLine)->trigger();
        QVERIFY2(took.elapsed() < 30000, "the command did not end");
        QVERIFY(shown);
        QVERIFY(listFilled);
        QVERIFY(secondSendOut);
        QCOMPARE(line.board.requestTexts(), (std::vector<std::string>{"FF", "FF"}));
        QVERIFY2(closedAtOnce, "Close did not close the window");
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
        QVERIFY(!frame.commandRunning());

        // The board streams on into a closed port; File/Exit ends the program.
        frame.refreshCommands();
        auto* exit = frame.findChild<QAction*>(QStringLiteral("id57665"));
        QVERIFY(exit);
        exit->trigger();
        QVERIFY2(!frame.isVisible(), "the main window did not close");
        QCOMPARE(prompt.texts(), std::vector<std::string>{});
    }

    // Test/RS232 Server Emulation through the menu: Start, then the machine that asks it
    // falls silent, sends noise and stops, streams a request without end or hangs up. The
    // close box ends the loop (or the window, when the fault has ended it already), the port
    // is closed, and the main line works again.
    void serverUnderFault_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("silent") << Fault::Silent << QStringList{};
        QTest::newRow("garbage") << Fault::Garbage << QStringList{QStringLiteral("Cannot Read data COM ")};
        QTest::newRow("endless") << Fault::Endless << QStringList{};
        QTest::newRow("hang-up") << Fault::HangUpOnRequest
                                 << QStringList{QStringLiteral("Cannot retrieve COM-Porperties !")};
    }

    void serverUnderFault()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, messages);
        SimulatedLine line;
        const QString pdf = m_workDir.filePath(QStringLiteral("server.pdf"));
        InstallQtPrinting();
        setDefaultPrinterSource([pdf](ChosenPrinter& target) {
            target.printer = PdfPrinter(pdf, QPageSize(QPageSize::A4), 5, 150);
            return true;
        });
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        g_CurrentPort = static_cast<uint8_t>(line.port());
        g_PortPresent[line.port()] = 1;
        g_ReplyTimeout = 1.0;

        std::atomic<bool> streaming{false};
        std::thread stream;
        bool running = false;
        QPointer<QWidget> window;
        WhenModal([&](QWidget* w) {
            window = w;
            QTimer::singleShot(50, w, [&] {
                running = g_ServerRunning == 1;
                switch (fault) {
                case Fault::Garbage:
                    line.board.send(std::string("\x7f#q@~%Zk!j"));
                    break;
                case Fault::Endless:
                    streaming = true;
                    stream = std::thread([&] {
                        while (streaming) {
                            line.board.send(std::string(64, 'X'));
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        }
                    });
                    break;
                case Fault::HangUpOnRequest:
                    line.board.hangUp();
                    break;
                default:
                    break;
                }
            });
            // Closed once the fault's messages are there, and not before the noise's
            // one-second time-out has had its time, so a message the fault should not
            // bring has its chance to show.
            auto* closer = new QTimer(w);
            QElapsedTimer started;
            started.start();
            QObject::connect(closer, &QTimer::timeout, w, [&, w, started] {
                if (prompt.shown.size() >= size_t(messages.size()) && started.elapsed() >= 1800) w->close();
            });
            closer->start(20);
            w->findChild<QPushButton*>(QStringLiteral("id1575"))->click();
        });
        QElapsedTimer took;
        took.start();
        frame.refreshCommands();
        frame.action(RS232Server)->trigger();
        streaming = false;
        if (stream.joinable()) stream.join();
        setDefaultPrinterSource({});
        setPrinterSetUp(nullptr);
        g_SheetPrinter = ChosenPrinter();
        QVERIFY2(took.elapsed() < 30000, "the command did not end");
        QVERIFY(running);
        QVERIFY2(!window || !window->isVisible(), "the window did not close");
        QCOMPARE(g_ServerRunning, 0);
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
        QStringList shown;
        for (const auto& text : prompt.texts())
            shown << QString::fromStdString(text);
        QCOMPARE(shown, messages);
        QVERIFY(!QFile::exists(m_workDir.filePath(QStringLiteral("server-1.pdf"))));

        line.board.stop();
        line.board.setFault(Fault::None);
        QVERIFY(line.board.start(line.folder(), line.port()));
        prompt.shown.clear();
        frame.refreshCommands();
        frame.action(SerialNumber)->trigger();
        QCOMPARE(statusLine().text(), std::string("123456"));
        QVERIFY(prompt.shown.empty());
    }

private:
    QTemporaryDir m_workDir;
};

QTEST_MAIN(GuiToolFaults)
#include "gui_tool_faults_test.moc"
