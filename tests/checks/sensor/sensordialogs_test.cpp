// The sensor and analogue-input dialogs against a simulated board on a pseudo-terminal.
#include "adcdialog.h"
#include "guitest.h"
#include "lamppictures.h"
#include "moduletypes.h"
#include "qtseams.h"
#include "sensorboard.h"
#include "sensordialog.h"
#include "sensortools.h"
#include "toolhooks.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>

namespace {

// Identities for a later board ("04.10") and a generation-3 board ("03.20"). The tests expect the
// name at the end of each in the window title, as in "Sensor Test Card Labeler".
const std::string kLabeler4 = "04.10 - 12.03.2019 - Card Labeler";
const std::string kInput3 = "03.20 - 01.01.2020 - Inputtransport 5";

// Wire order: state character k is position 16 + k (k 1-16), k - 16 (17-32), k (33-36).
std::string statesWith(int count, std::initializer_list<int> activePositions)
{
    std::string s(static_cast<size_t>(count), '0');
    for (int p : activePositions) {
        const int k = p <= 16 ? p + 16 : (p <= 32 ? p - 16 : p);
        s[static_cast<size_t>(k - 1)] = '1';
    }
    return s;
}

QString lamp(QWidget* dialog, int position)
{
    // Lamp labels are named "id" plus the dialog's control id for the position, and they carry
    // their colour name in the "lamp" property. Returning "missing" makes a wrong lookup fail a
    // comparison instead of dereferencing null.
    auto* l = dialog->findChild<QLabel*>(QStringLiteral("id%1").arg(CSensorDlg::LampControlId(position)));
    return l ? l->property("lamp").toString() : QStringLiteral("missing");
}

QString label(QWidget* dialog, int position)
{
    // Caption labels are named id1750 onwards, one per position; id1749 itself is the identity
    // field.
    auto* l = dialog->findChild<QLabel*>(QStringLiteral("id%1").arg(1749 + position));
    return l ? l->text() : QStringLiteral("missing");
}

// Closes a running dialog between two ticks, never under one.
void CloseWhenIdle(ToolDialog* dialog)
{
    // Parented to the dialog, the timer is deleted with it. It checks every 10 ms and accepts only
    // when no request is running.
    auto* t = new QTimer(dialog);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, dialog, [dialog, t] {
        if (dialog->requestRunning()) return;
        t->stop();
        dialog->accept();
    });
    t->start();
}

// Starts a dialog's polling the way its launcher does, with a short poll period.
template <class Dialog> void StartPolling(Dialog& dialog)
{
    dialog.setPollPeriodMs(10);
    dialog.OnInitDialog();
    dialog.show();
}

std::string fileBytes(const QString& path)
{
    // Binary mode keeps CR LF as written, and a file that cannot be opened gives an empty string.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Each private slot is one test run by QTEST_MAIN, and initTestCase runs once before all of them.
class SensorDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallQtSeams(); }

    void lampPicturesShowTheirColour()
    {
        // Each of the eight colours must give a 32 by 32 picture whose centre pixel is that
        // colour's QColor.
        for (int c = 0; c < 8; ++c) {
            const auto colour = static_cast<LampColour>(c);
            const QImage img = LampPixmap(colour).toImage();
            QCOMPARE(img.size(), QSize(32, 32));
            QCOMPARE(img.pixelColor(16, 16).rgb(), LampQColor(colour).rgb());
        }
    }

    void laterBoardThroughTheMenuHook()
    {
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        line.board.setReleaseText(kLabeler4);
        // Both E2 bytes are zero, so no flag changes the captions.
        sim.setConfigE2(0x00, 0x00);
        sim.setStates(statesWith(36, {1, 17}));
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        InstallSensorCheckTools();
        QVERIFY(toolHooks().sensorCheck);

        QString title, identity, label1, label33, lampsFirst, lampsSecond;
        bool column5 = false;
        // The hook opens the dialog modally, so everything is read from inside this callback while
        // the dialog runs. The locals captured by reference stay valid because sensorCheck() is
        // read back only after the dialog has closed.
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CSensorDlg*>(w);
            QVERIFY(dialog);
            title = w->windowTitle();
            identity = w->findChild<QLineEdit*>("id1749")->text();
            label1 = label(w, 1);
            label33 = label(w, 33);
            // Both controls of the fifth column must be visible for a later board.
            column5 = w->findChild<QLabel*>("id1091")->isVisibleTo(w) &&
                      w->findChild<QLabel*>("id1782")->isVisibleTo(w);
            auto* t = new QTimer(dialog);
            t->setInterval(10);
            // The stage is held through a shared pointer so that the lambda, which copies its
            // captures, can change it from tick to tick.
            auto stage = std::make_shared<int>(0);
            QObject::connect(t, &QTimer::timeout, dialog, [&, dialog, t, stage] {
                if (dialog->requestRunning()) return;
                const QString now = lamp(dialog, 1) + "," + lamp(dialog, 17) + "," + lamp(dialog, 2);
                // Stage 0 waits until position 17 shows grey, records lamps 1, 17 and 2, then
                // makes only position 2 active. Stage 1 waits for 17 to turn silver. So position 1
                // shows black when active and yellow when idle, 17 grey and silver, and 2 yellow
                // then black.
                if (*stage == 0 && lamp(dialog, 17) == "grey") {
                    lampsFirst = now;
                    sim.setStates(statesWith(36, {2}));
                    *stage = 1;
                } else if (*stage == 1 && lamp(dialog, 17) == "silver") {
                    lampsSecond = now;
                    t->stop();
                    dialog->accept();
                }
            });
            t->start();
            // Whatever happens, the dialog closes.
            QTimer::singleShot(8000, dialog, [dialog] { CloseWhenIdle(dialog); });
        });
        toolHooks().sensorCheck();

        QCOMPARE(title, QStringLiteral("Sensor Test Card Labeler"));
        QCOMPARE(identity, QString::fromStdString(kLabeler4));
        QCOMPARE(label1, QStringLiteral("labeler buffer entrance sensor"));
        QCOMPARE(label33, QStringLiteral("push button red"));
        QVERIFY(column5);
        // Card Labeler: position 1 plain, position 17 without function.
        QCOMPARE(lampsFirst, QStringLiteral("black,grey,yellow"));
        QCOMPARE(lampsSecond, QStringLiteral("yellow,silver,black"));
        // The Card Labeler identity sets module type 36.
        QCOMPARE(g_ModuleType, ModuleType(36));
        QVERIFY(prompt.shown.empty());
        // On the plain line the requests carry no AC or AD prefix: FF first, then FC for the later
        // board's configuration, then 02.
        const auto requests = line.board.requestTexts();
        QVERIFY(requests.size() >= 4);
        QCOMPARE(requests[0], std::string("FF"));
        QCOMPARE(requests[1], std::string("FC"));
        QCOMPARE(requests[2], std::string("02"));
    }

    void generation3OnASharedLineWithScriptedArrivals()
    {
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        line.board.setReleaseText(kInput3);
        sim.setConfigE2(0x00, 0x00);
        // Bus mode 1 with prefix 0 and address 4 puts "AD4" before every request, and the
        // generation-3 board is asked for its configuration with FB.
        g_BusMode = 1;
        g_BusPrefixAC = 0;
        g_BusAddress = 4;
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        using D = SensorBoardSim::Delivery;
        // Three scripted records of 32 state characters each: the first arrives in chunks, the
        // second is sent twice and the third comes whole.
        sim.script({{D::Chunked, statesWith(32, {9}), "", 4, 30},
                    {D::Double, statesWith(32, {1, 9}), "", 3, 0},
                    {D::Whole, statesWith(32, {1}), "", 3, 0}});

        CSensorDlg dialog;
        StartPolling(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sensor Test Inputtransport 5"));
        QCOMPARE(label(&dialog, 9), QStringLiteral("signal 1 from prev. module"));
        QCOMPARE(label(&dialog, 8), QStringLiteral("cover opened/closed"));
        // Generation 3 hides both controls of the fifth column.
        QVERIFY(!dialog.findChild<QLabel*>("id1091")->isVisible());
        QVERIFY(!dialog.findChild<QLabel*>("id1782")->isVisible());
        QVERIFY(WaitUntil([&] { return sim.sensorPolls() >= 5; }));
        QVERIFY(WaitUntil([&] { return lamp(&dialog, 1) == "black" && lamp(&dialog, 9) == "green"; }));
        CloseWhenIdle(&dialog);
        QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
        QVERIFY(prompt.shown.empty());
        const auto requests = line.board.requestTexts();
        QCOMPARE(requests[0], std::string("AD4FF"));
        QCOMPARE(requests[1], std::string("AD4FB"));
        QCOMPARE(requests[2], std::string("AD402"));
    }

    void errorCodeAndSilenceAreReportedWithoutBlockingTheTick()
    {
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        line.board.setReleaseText(kInput3);
        sim.setStates(std::string(32, '0'));
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        using D = SensorBoardSim::Delivery;
        // An error-code reply followed by a silent one. Each must produce a message, and neither
        // may end the polling.
        sim.script({{D::ErrorCode, "", std::string("12") + '\0', 3, 0}, {D::Silent, "", "", 3, 0}});

        CSensorDlg dialog;
        StartPolling(dialog);
        QVERIFY(WaitUntil([&] { return prompt.shown.size() >= 2; }, 10000));
        QCOMPARE(prompt.texts()[0], std::string("Attention ! Device replies with ErrorCode 1212"));
        // The silent reply is reported with a zero counter and empty content.
        QCOMPARE(prompt.texts()[1], std::string("Counter: 0, Content "));
        // After the report the poll starts over and records come again.
        QVERIFY(WaitUntil([&] { return lamp(&dialog, 1) == "yellow"; }));
        CloseWhenIdle(&dialog);
        QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
    }

    // A close that comes while a tick runs (here: while the tick reports an error code) is
    // neither refused nor carried out under the tick: the dialog closes once it ends.
    void closeDuringATickHappensWhenTheTickEnds()
    {
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        line.board.setReleaseText(kInput3);
        sim.setStates(std::string(32, '0'));
        QVERIFY(line.openMainPort());
        using D = SensorBoardSim::Delivery;
        sim.script({{D::ErrorCode, "", std::string("12") + '\0', 3, 0}});

        CSensorDlg dialog;
        // The "Attention" message comes from within the tick. This prompt closes the dialog at
        // exactly that moment, recording whether a request was running and whether the dialog was
        // still shown right after reject().
        struct ClosingPrompt : RecordingPrompt {
            CSensorDlg* dialog = nullptr;
            bool runningWhenAsked = false;
            MsgResult message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                              const std::string& caption) override
            {
                // rfind starting at position 0 matches only at the start, so this is a prefix
                // test.
                if (text.rfind("Attention", 0) == 0) {
                    runningWhenAsked = dialog->requestRunning();
                    dialog->reject();
                    if (dialog->isVisible()) stillOpenAfterClose = true;
                }
                return RecordingPrompt::message(text, icon, buttons, caption);
            }
            bool stillOpenAfterClose = false;
        } prompt;
        prompt.dialog = &dialog;
        StartPolling(dialog);
        QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }, 10000));
        QVERIFY(prompt.runningWhenAsked);
        QVERIFY(prompt.stillOpenAfterClose);
        // No refusal text may have been shown: the close was put off, not turned down.
        for (const auto& text : prompt.texts())
            QVERIFY(text != "Wait until function is finished");
        // Once the dialog has closed, its poll frame must be stopped.
        QVERIFY(dialog.check().frame().stopped());
    }

    void vanishedPortStopsThePollWithOneMessage()
    {
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        line.board.setReleaseText(kInput3);
        sim.setStates(std::string(32, '0'));
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        CSensorDlg dialog;
        StartPolling(dialog);
        QVERIFY(WaitUntil([&] { return sim.sensorPolls() >= 3; }));
        // Hanging up removes the port while the poll is still running.
        line.board.hangUp();
        QVERIFY(WaitUntil([&] { return !prompt.shown.empty(); }));
        // Stopped with its message: the poll's timer is not armed again, so no tick
        // comes to say it twice.
        QVERIFY(dialog.check().frame().stopped());
        // Letting pending events run gives any further tick the chance to report again before the
        // messages are compared.
        QCoreApplication::processEvents();
        QCOMPARE(prompt.texts(),
                 std::vector<std::string>{"Connection to COM-Port COM5 lost, polling stopped"});
        dialog.accept();
    }

    void adcGeneration3Board()
    {
        QTemporaryDir dir;
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        sim.setAnalog({128, 255, 10, 7});
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        // With true, only the controls 2053, 2054, 2057 and 2058 are enabled; the dialog built
        // with false further down shows the fourth channel in 2056.
        CAdcDlg dialog(true);
        dialog.setLogPath(dir.filePath("ADC.CSV").toStdString());
        StartPolling(dialog);
        for (int id : {2053, 2054, 2057, 2058})
            QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("id%1").arg(id))->isEnabled());
        for (int id : {2055, 2056, 2059, 2060})
            QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("id%1").arg(id))->isEnabled());
        QVERIFY(WaitUntil([&] { return sim.analogPolls() >= 3; }));
        CloseWhenIdle(&dialog);
        QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
        // The enabled channels show their values and fill their bars, 128 as 50 and 255 as 100.
        // The disabled third edit shows 0 although the board sends 10.
        QCOMPARE(dialog.findChild<QLineEdit*>("id2053")->text(), QStringLiteral("128"));
        QCOMPARE(dialog.findChild<QLineEdit*>("id2054")->text(), QStringLiteral("255"));
        QCOMPARE(dialog.findChild<QLineEdit*>("id2055")->text(), QStringLiteral("0"));
        QCOMPARE(dialog.findChild<QProgressBar*>("id2057")->value(), 50);
        QCOMPARE(dialog.findChild<QProgressBar*>("id2058")->value(), 100);
        // One line per record shown, each exactly the four texts and CR LF.
        const std::string log = fileBytes(dir.filePath("ADC.CSV"));
        // Each record is logged with all four values, disabled channels included, as three digits
        // with leading zeros separated by semicolons, so 10 becomes 010.
        const std::string line1 = "128;255;010;007\r\n";
        QVERIFY(!log.empty());
        // A length that is a whole multiple of one line, with every slice equal to it, rules out a
        // partial or differing line.
        QCOMPARE(log.size() % line1.size(), size_t(0));
        for (size_t i = 0; i < log.size(); i += line1.size())
            QCOMPARE(log.substr(i, line1.size()), line1);
        QVERIFY(prompt.shown.empty());
        QVERIFY(dialog.findChild<QLabel*>("logProblem")->isHidden());
    }

    void adcThroughTheMenuHookLogsInTheWorkingDirectory()
    {
        QTemporaryDir dir;
        // The log goes to ADC.CSV in the working directory, so the test moves into a temporary
        // directory and moves back afterwards.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        sim.setAnalog({1, 2, 3, 250});
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        InstallSensorCheckTools();
        int bar = -1;
        QString edit, title;
        WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<CAdcDlg*>(w);
            QVERIFY(dialog);
            title = w->windowTitle();
            auto* t = new QTimer(dialog);
            t->setInterval(10);
            QObject::connect(t, &QTimer::timeout, dialog, [&, dialog, t] {
                // Waits for a second poll so that the fourth channel's value has been shown before
                // it is read.
                if (dialog->requestRunning() || sim.analogPolls() < 2) return;
                bar = dialog->findChild<QProgressBar*>("id2060")->value();
                edit = dialog->findChild<QLineEdit*>("id2056")->text();
                t->stop();
                dialog->accept();
            });
            t->start();
            QTimer::singleShot(8000, dialog, [dialog] { CloseWhenIdle(dialog); });
        });
        toolHooks().adcCheck(false);
        QDir::setCurrent(previous);
        QCOMPARE(title, QStringLiteral("ADC test"));
        QCOMPARE(edit, QStringLiteral("250"));
        QCOMPARE(bar, 100); // past the bar's range: full
        const std::string log = fileBytes(dir.filePath("ADC.CSV"));
        QVERIFY(log.size() >= 17);
        // The first line holds the values with leading zeros, so 1 becomes 001.
        QCOMPARE(log.substr(0, 17), std::string("001;002;003;250\r\n"));
        QVERIFY(prompt.shown.empty());
    }

    void adcLogThatCannotBeWrittenIsShownOnceInTheWindow()
    {
        QTemporaryDir dir;
        SimulatedLine line;
        SensorBoardSim sim(line.board);
        sim.setAnalog({0, 0, 0, 42});
        QVERIFY(line.openMainPort());
        RecordingPrompt prompt;
        CAdcDlg dialog(false);
        // A folder that does not exist makes the log impossible to write.
        dialog.setLogPath(dir.filePath("no/such/folder/ADC.CSV").toStdString());
        StartPolling(dialog);
        QVERIFY(WaitUntil([&] { return sim.analogPolls() >= 4; }));
        CloseWhenIdle(&dialog);
        QVERIFY(WaitUntil([&] { return !dialog.isVisible(); }));
        QCOMPARE(dialog.findChild<QLineEdit*>("id2056")->text(), QStringLiteral("42"));
        auto* problem = dialog.findChild<QLabel*>("logProblem");
        // The failure appears in the window's logProblem label, which names the file. No message
        // box comes, and polling goes on, as the value 42 shows.
        QVERIFY(!problem->isHidden());
        QVERIFY(problem->text().contains("ADC.CSV"));
        QVERIFY(prompt.shown.empty());
    }
};

// QTEST_MAIN supplies main. The moc output is included because SensorDialogs declares Q_OBJECT in
// this source file.
QTEST_MAIN(SensorDialogs)
#include "sensordialogs_test.moc"
