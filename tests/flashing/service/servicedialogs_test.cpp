// The service-code dialog and the hidden service dialog against a simulated board on a
// pseudo-terminal: from the main window's Setup/SF, the code check, and what each button
// of the hidden dialog puts on the line.
#include "boardservice.h"
#include "fakeclock.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "serviceboard.h"
#include "servicedialogs.h"
#include "servicetools.h"
#include "toolhooks.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Bytes = std::vector<uint8_t>;

// Drives the main window, CPasswordDlg and HiddenFunction with the Qt test tools against a board
// simulated through SimulatedLine, with ServiceBoard reading back what the board took. Modal
// dialogs are answered by WhenModal callbacks set before the dialog opens. HiddenWatch rejects
// each HiddenFunction that becomes the active modal widget, so the opened ones can be counted.
// Each test checks the exact bytes received, the prompts shown, and that g_ComHandle is closed and
// g_Busy is 0 afterwards. The button and edit helpers find controls by the object name "id" plus
// the number.
const char* const kCode = "QvSvc742";

QPushButton* button(QWidget* dialog, int id)
{
    // The number is appended to "id", e.g. "id1092"; findChild returns nullptr when no child has
    // that name.
    return dialog->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
}

QLineEdit* edit(QWidget* dialog, int id)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
}

// Types text into an edit the way the technician does (through its validator).
void typeInto(QLineEdit* e, const QString& text)
{
    // Clearing first replaces the default text; typing key by key lets the validator drop
    // characters it refuses, as "12a4" going out as 124 shows.
    e->clear();
    QTest::keyClicks(e, text);
}

// Counts the hidden dialogs that come up while it lives, and closes each.
class HiddenWatch {
public:
    HiddenWatch()
    {
        // Polls every 10 ms for the active modal widget.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* hidden = qobject_cast<HiddenFunction*>(QApplication::activeModalWidget());
            // A dialog still open over several ticks is counted only once.
            if (!hidden || m_seen.contains(hidden)) return;
            m_seen.append(hidden);
            // Rejecting the dialog ends its exec, so the code that opened it can return.
            hidden->reject();
        });
        m_timer.start();
    }
    int seen() const { return int(m_seen.size()); }

private:
    QTimer m_timer;
    // QPointer entries turn null once a dialog is deleted, so they never dangle.
    QList<QPointer<HiddenFunction>> m_seen;
};

} // namespace

class ServiceDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_workDir.isValid());
        QDir::setCurrent(m_workDir.path()); // the main window reads and writes COM.CFG here
        // Both are installed once for all slots, before any window is built.
        InstallQtSeams();
        InstallBoardServiceTools();
    }

    // Setup/SF with the code: the serial number set in its decimal form and the counter
    // cleared; the board reports both afterwards.
    void setupSfSetsSerialNumberAndClearsCounter()
    {
        // The line and its board exist before the main window starts.
        SimulatedLine line;
        ServiceBoard service(line.board);
        line.board.setCounter(4711);
        RecordingPrompt prompt;
        CMainFrame frame;
        frame.show();
        // The main window read the settings file; the simulated board is the port now.
        g_CurrentPort = static_cast<uint8_t>(line.port());
        g_PortPresent[line.port()] = 1;
        g_ReplyTimeout = 1.0;
        g_LineSettings = LineSettings{};
        // Called after the port globals change, so the SF action's enabled state reflects them.
        frame.refreshCommands();
        QAction* sf = frame.action(32789);
        QVERIFY(sf && sf->isEnabled());

        bool portOpenMeanwhile = false;
        QString hiddenTitle;
        // The callbacks nest: the outer one answers the password dialog, and the inner one, set
        // before OK is clicked, answers the hidden dialog that OK opens.
        WhenModal([&](QWidget* password) {
            QCOMPARE(password->windowTitle(), QStringLiteral("Password"));
            typeInto(edit(password, 1092), QString::fromLatin1(kCode));
            WhenModal([&](QWidget* hidden) {
                hiddenTitle = hidden->windowTitle();
                // Checked between the steps: the port must be closed while the dialog only waits
                // for the next click.
                portOpenMeanwhile = portOpenMeanwhile || g_ComHandle;
                typeInto(edit(hidden, 1090), QStringLiteral("1234"));
                button(hidden, 1092)->click(); // SET ASCII
                // The first request must have reached the board before the next button is clicked.
                QVERIFY(line.board.waitForRequests(1));
                portOpenMeanwhile = portOpenMeanwhile || g_ComHandle;
                button(hidden, 1493)->click(); // Clear Card Counter
                QVERIFY(line.board.waitForRequests(2));
                portOpenMeanwhile = portOpenMeanwhile || g_ComHandle || g_Busy;
                button(hidden, 1)->click();
            });
            button(password, 1)->click();
        });
        // trigger() returns only once both modal dialogs are closed.
        sf->trigger();

        QCOMPARE(hiddenTitle, QStringLiteral("Hidden Function"));
        QVERIFY2(!portOpenMeanwhile, "the port stays open only inside a button");
        QVERIFY(prompt.shown.empty());
        // Both requests, in order: decimal 1234 as "F101234" with its zero, then the clear "FD"
        // with its zero.
        QCOMPARE(line.board.received(), (Bytes{'F', '1', '0', '1', '2', '3', '4', 0, 'F', 'D', 0}));
        QVERIFY(service.waitUntilHandled(2));
        QCOMPARE(service.serialNumber(), std::optional<uint16_t>(1234));
        QCOMPARE(service.counterClears(), 1);
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);

        frame.action(32778)->trigger(); // Test / Serial Number
        // The board reports the number it took.
        QCOMPARE(statusLine().text(), std::string("1234"));
        frame.action(32814)->trigger(); // Test / Global Counter
        // 0 because the clear followed the counter set to 4711.
        QCOMPARE(statusLine().text(), std::string("0"));
        QVERIFY(prompt.shown.empty());
    }

    void onlyTheCodeOpensTheHiddenDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("buttonId");
        QTest::addColumn<int>("opens");
        QTest::newRow("the code, OK") << QString::fromLatin1(kCode) << 1 << 1;
        QTest::newRow("7 characters") << QStringLiteral("QvSvc74") << 1 << 0;
        QTest::newRow("9 characters, first 8 right") << QStringLiteral("QvSvc742x") << 1 << 0;
        QTest::newRow("other case") << QStringLiteral("qvsvc742") << 1 << 0;
        QTest::newRow("nothing typed") << QString() << 1 << 0;
        // The right code followed by Abort opens nothing.
        QTest::newRow("the code, Abort") << QString::fromLatin1(kCode) << 2 << 0;
    }

    void onlyTheCodeOpensTheHiddenDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, buttonId);
        QFETCH(int, opens);
        SimulatedLine line;
        RecordingPrompt prompt;
        HiddenWatch watch;
        CPasswordDlg dialog;
        QLineEdit* code = edit(&dialog, 1092);
        QVERIFY(code);
        // The code field hides what is typed.
        QCOMPARE(code->echoMode(), QLineEdit::Password);
        WhenModal([&](QWidget* w) {
            typeInto(edit(w, 1092), typed);
            button(w, buttonId)->click();
        });
        // exec() runs until the WhenModal callback clicks a button.
        const int result = dialog.exec();
        // OK ends the dialog with OK whatever was typed, without a word.
        QCOMPARE(result, buttonId == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Only the exact code with OK opens the hidden dialog, and only once.
        QCOMPARE(watch.seen(), opens);
        QVERIFY(prompt.shown.empty());
        QVERIFY(line.board.received().empty());
    }

    // Each button and what it sends for what was typed; a refused number sends nothing,
    // and the counter clear does not need a number.
    void buttonsSendTheirRequests_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("buttonId");
        QTest::addColumn<Bytes>("wire");
        QTest::addColumn<QString>("message");
        QTest::newRow("1234 ascii") << "1234" << 1092 << Bytes{'F', '1', '0', '1', '2', '3', '4', 0} << "";
        QTest::newRow("1234 hex") << "1234" << 1091 << Bytes{'F', '1', 0x04, 0xD2, 0} << "";
        QTest::newRow("0 hex") << "0" << 1091 << Bytes{'F', '1', 0, 0, 0} << "";
        // The validator drops the letter, so 124 goes out padded to five digits.
        QTest::newRow("letters are not taken")
            << "12a4" << 1092 << Bytes{'F', '1', '0', '0', '1', '2', '4', 0} << "";
        QTest::newRow("above the range")
            << "65536" << 1091 << Bytes{} << "Enter an integer between 0 and 65535.";
        QTest::newRow("empty") << "" << 1092 << Bytes{} << "Enter a positive integer.";
        // The clear ignores the number field, so even an out-of-range number still sends "FD".
        QTest::newRow("clear with a refused number") << "70000" << 1493 << Bytes{'F', 'D', 0} << "";
    }

    void buttonsSendTheirRequests()
    {
        QFETCH(QString, typed);
        QFETCH(int, buttonId);
        QFETCH(Bytes, wire);
        QFETCH(QString, message);
        SimulatedLine line;
        ServiceBoard service(line.board);
        ScopedFakeClock clock; // the settle and drain waits pass at once
        RecordingPrompt prompt;
        HiddenFunction dialog;
        dialog.show();
        QCOMPARE(edit(&dialog, 1090)->text(), QStringLiteral("0"));
        typeInto(edit(&dialog, 1090), typed);
        button(&dialog, buttonId)->click();

        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
        QCOMPARE(line.board.received(), wire);
        QCOMPARE(prompt.texts(), message.isEmpty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{message.toStdString()});
        QCOMPARE(service.malformed(), 0);
        // All three buttons are enabled after every outcome, sent or refused.
        for (int id : {1091, 1092, 1493})
            QVERIFY(button(&dialog, id)->isEnabled());
    }

    void refusalsComeFromEveryButton_data()
    {
        QTest::addColumn<bool>("sharedLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("no port selected") << false << "No COM-Port selected";
        QTest::newRow("module addressing on") << true << QString::fromLatin1(kSharedLineRefusal);
    }

    void refusalsComeFromEveryButton()
    {
        QFETCH(bool, sharedLine);
        QFETCH(QString, message);
        SimulatedLine line;
        // Either shared-line mode or no selected port; both are refused before any port opens.
        if (sharedLine)
            g_BusMode = 1;
        else
            g_CurrentPort = 0;
        RecordingPrompt prompt;
        HiddenFunction dialog;
        dialog.show();
        // Each button gives the same single message.
        for (int id : {1091, 1092, 1493}) {
            prompt.shown.clear();
            button(&dialog, id)->click();
            QCOMPARE(prompt.texts(), std::vector<std::string>{message.toStdString()});
        }
        QVERIFY(line.board.received().empty());
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_Busy, 0);
    }

private:
    // The working folder for COM.CFG; as a member it lasts for all slots.
    QTemporaryDir m_workDir;
};

QTEST_MAIN(ServiceDialogs)
#include "servicedialogs_test.moc"
