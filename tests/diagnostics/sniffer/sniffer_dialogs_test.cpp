// Test/RS232 Sniffer through the main window: the set-up lists the probed ports and starts
// the window on the two chosen ones, where a host and a board talk; the panes show both
// directions in their colours, Clear empties them, Save writes the two RTF files, OK
// stops the threads and closes the ports, and a port that vanishes is said once.
#include "csnifferdlg.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "recordingfilechooser.h"
#include "settings.h"
#include "snifferline.h"
#include "sniffertools.h"
#include "splashwnd.h"
#include "toolhooks.h"
#include "unrtf.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace {

constexpr unsigned kPortA = 3;
constexpr unsigned kPortB = 4;

template <class T> T* child(QWidget* w, int id)
{
    // Controls are found by object name, so child<QComboBox>(setup, 1101) looks up the combo box
    // named "id1101" and returns null if there is none.
    return w->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// Runs action once the modal window with this object name is on top.
void WhenWindow(const QString& name, std::function<void(QWidget*)> action)
{
    // Each call gets its own timer that deletes itself. The action runs from the timer's callback,
    // so it can click buttons that open further modal loops.
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    // Polls every 10 ms. After 10 s without the named window it stops quietly, so the test then
    // fails on values that were never filled in rather than hanging.
    QObject::connect(timer, &QTimer::timeout, [timer, name, action, started] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == name) {
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The pane's text in runs of one colour.
QList<QPair<QString, QString>> colouredRuns(QWidget* window, int id)
{
    QList<QPair<QString, QString>> runs;
    auto* pane = child<QPlainTextEdit>(window, id);
    // Neighbouring fragments of one colour are merged, even across blocks, so the request and the
    // answer come back as one run each even when they wrap onto several pane lines.
    for (QTextBlock b = pane->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QString colour = f.charFormat().foreground().color().name();
            if (!runs.isEmpty() && runs.back().first == colour)
                runs.back().second += f.text();
            else
                runs.append({colour, f.text()});
        }
        // A line break joins whatever run ended the line, and none is added after the last block.
        // For the 45 bytes traced below, the hex runs therefore hold two breaks.
        if (b.next().isValid() && !runs.isEmpty()) runs.back().second += QLatin1Char('\n');
    }
    return runs;
}

// Everything a pane shows in one colour, the line breaks taken out (the character pane)
// or made blanks (the hexadecimal pane).
QString textIn(const QList<QPair<QString, QString>>& runs, const QString& colour,
               const QString& lineBreak = {})
{
    QString all;
    for (const auto& r : runs)
        if (r.first == colour) all += r.second;
    // With the default empty lineBreak, breaks are simply removed, which suits the character pane.
    // The hex pane passes a blank so the bytes on either side of a break stay apart.
    return all.replace(QLatin1Char('\n'), lineBreak);
}

QString paneText(QWidget* window, int id)
{
    return child<QPlainTextEdit>(window, id)->toPlainText();
}

} // namespace

class SnifferDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The temporary folder becomes the working directory, so COM.CFG, written in init, and the
        // day's files land there and vanish with m_dir.
        QDir::setCurrent(m_dir.path());
        InstallQtSeams();
        EnableSplash(false);
    }
    void init()
    {
        // Removing the config first means each test starts from the COM.CFG written below and
        // never from one a previous test saved.
        QFile::remove(QStringLiteral("COM.CFG"));
        m_ports = std::make_unique<TempPortsFolder>();
        m_line = std::make_unique<SnifferLine>();
        QVERIFY(m_line->start(m_ports->path(), kPortA, kPortB));
        // Every other number up to 32 becomes a link to /dev/null. The set-up must still list only
        // COM3 and COM4, so its probing has to pass over ports that are not real terminals.
        for (unsigned n = 1; n <= 32; ++n)
            if (n != kPortA && n != kPortB)
                QFile::link(QStringLiteral("/dev/null"),
                            QStringLiteral("%1/COM%2").arg(QString::fromStdString(m_ports->path())).arg(n));
        QFile cfg(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        // The saved choices, ports 3 and 4 at 19200 baud, are what the set-up is expected to
        // preselect. The first test also checks that they are written back unchanged.
        cfg.write("[COM-CFG]\r\nSnifferPort1=3\r\nSnifferPort2=4\r\nSnifferBaud=19200\r\n");
        cfg.close();
        m_prompt = std::make_unique<RecordingPrompt>();
        // The hooks are emptied before the sniffer tools install theirs, so nothing carries over
        // from the previous test.
        toolHooks() = ToolHooks{};
        InstallSnifferTools();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
    }
    void cleanup()
    {
        // Teardown runs in reverse order of creation: the window goes before the prompt recorder,
        // the line and the port folder it uses.
        m_frame.reset();
        m_prompt.reset();
        m_line.reset();
        m_ports.reset();
        toolHooks() = ToolHooks{};
    }

    void setupRunsTheWindowOnTheChosenPorts()
    {
        RecordingFileChooser chooser;
        chooser.answer = QDir(m_dir.path()).filePath(QStringLiteral("trace.rtf")).toStdString();
        QStringList portList;
        QString caption, portA, portB, baud, windowCaption;
        bool hexModeOff = false, portsOpenInWindow = false, setupOpenAfter = false, portsClosedAfter = false;
        QList<QPair<QString, QString>> hexRuns, charRuns;
        QString afterClear, afterMore;
        // WhenModal catches the set-up dialog. Everything it and WhenWindow record is captured by
        // reference and only compared after trigger returns.
        WhenModal([&](QWidget* setup) {
            caption = setup->windowTitle();
            auto* a = child<QComboBox>(setup, 1101);
            for (int i = 0; i < a->count(); ++i)
                portList << a->itemText(i);
            portA = a->currentText();
            portB = child<QComboBox>(setup, 1102)->currentText();
            baud = child<QComboBox>(setup, 1134)->currentText();
            hexModeOff = !child<QCheckBox>(setup, 2051)->isChecked();
            // The window watcher is armed before Start is clicked, so it is already polling when
            // the window's modal loop begins.
            WhenWindow(QStringLiteral("id231"), [&](QWidget* window) {
                windowCaption = window->windowTitle();
                portsOpenInWindow = g_ComHandle && g_ComHandle2;
                m_line->exchange(SimBoard::nulReply("FF"));
                // The two lines are independent: either chunk may come first.
                WaitUntil([&] { return paneText(window, 1935).remove(QLatin1Char('\n')).size() == 45; });
                hexRuns = colouredRuns(window, 1936);
                charRuns = colouredRuns(window, 1935);
                QTest::mouseClick(child<QPushButton>(window, 1938), Qt::LeftButton);
                // Taken right after Clear, before any new data, so both panes must be empty.
                afterClear = paneText(window, 1936) + paneText(window, 1935);
                m_line->tapB().send(std::string("OK"));
                WaitUntil([&] { return !paneText(window, 1935).isEmpty(); });
                // A partial hex line keeps its trailing blank, which gives "4F 4B " for the two
                // bytes "OK".
                afterMore = paneText(window, 1936) + QLatin1Char('|') + paneText(window, 1935);
                QTest::mouseClick(child<QPushButton>(window, 1937), Qt::LeftButton);
                QTest::mouseClick(child<QPushButton>(window, 1), Qt::LeftButton);
                // Using setup as the context object means this check never runs if the set-up is
                // already gone. The 50 ms lets the window finish closing first.
                QTimer::singleShot(50, setup, [&, setup] {
                    setupOpenAfter = setup->isVisible();
                    portsClosedAfter = !g_ComHandle && !g_ComHandle2;
                    QTest::mouseClick(child<QPushButton>(setup, 2), Qt::LeftButton); // abort
                });
            });
            QTest::mouseClick(child<QPushButton>(setup, 1), Qt::LeftButton); // Start
        });
        // Commands are refreshed before the enabled check so the action reflects the current
        // state. trigger then blocks in the set-up's modal loop until abort closes it.
        m_frame->refreshCommands();
        QVERIFY(m_frame->action(32836)->isEnabled());
        m_frame->action(32836)->trigger();

        QCOMPARE(caption, QStringLiteral("RS232 Sniffer setup"));
        QCOMPARE(portList, (QStringList{QStringLiteral("COM3"), QStringLiteral("COM4")}));
        QCOMPARE(portA, QStringLiteral("COM3"));
        QCOMPARE(portB, QStringLiteral("COM4"));
        QCOMPARE(baud, QStringLiteral("19200"));
        QVERIFY(hexModeOff);
        QCOMPARE(windowCaption, QStringLiteral("RS232 Sniffer"));
        QVERIFY(portsOpenInWindow);
        // The host's request in red, the board's answer in blue, on shared lines of 20.
        const QString red = QStringLiteral("#ff0000"), blue = QStringLiteral("#0000ff");
        const QString answer = QStringLiteral("FF04.10 - 12.03.2019 Inputmodul Simulated.");
        QCOMPARE(textIn(charRuns, red), QStringLiteral("FF."));
        QCOMPARE(textIn(charRuns, blue), answer);
        QCOMPARE(textIn(hexRuns, red, QStringLiteral(" ")).simplified(), QStringLiteral("46 46 00"));
        QCOMPARE(
            textIn(hexRuns, blue, QStringLiteral(" ")).simplified(),
            QStringLiteral("46 46 30 34 2E 31 30 20 2D 20 31 32 2E 30 33 2E 32 30 31 39 20 49 6E 70 75 74 "
                           "6D 6F 64 75 6C 20 53 69 6D 75 6C 61 74 65 64 00"));
        QStringList lines;
        for (const auto& r : hexRuns)
            lines << r.second;
        // 45 bytes at 20 per line give lines of 20, 20 and 5 bytes. A full hex line is 20 pairs
        // joined by 19 blanks: 40 + 19 = 59 characters.
        const QStringList hexLines = lines.join(QString()).split(QLatin1Char('\n'));
        QCOMPARE(hexLines.size(), 3);
        QCOMPARE(hexLines[0].size(), 59);
        QCOMPARE(hexLines[1].size(), 59);
        QCOMPARE(afterClear, QString());
        QCOMPARE(afterMore, QStringLiteral("4F 4B |OK"));
        QVERIFY(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("trace_HEX.rtf"))));
        QVERIFY(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("trace_ASCII.rtf"))));
        QVERIFY(setupOpenAfter);
        QVERIFY(portsClosedAfter);
        QVERIFY(!SnifferThreadsRunning());
        // A clean session must not show a single message.
        QVERIFY(m_prompt->shown.empty());
        QFile cfg(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        const QByteArray saved = cfg.readAll();
        QVERIFY(saved.contains("SnifferPort1=3\r\nSnifferPort2=4\r\nSnifferBaud=19200\r\n"));
    }

    // A long session: port B streams lines beyond what the panes keep and 7 bytes of one
    // more, which counts as a line too. The panes show the newest lines only, the oldest
    // gone whole, and Save writes what they show. Each line starts with its number, so no
    // earlier moment of the stream looks like its end. Shown as it comes, the panes drop
    // their oldest lines; when the window was held up (as by a message box) while more
    // came than the panes keep, the queue has dropped them before.
    void panesKeepTheNewestLinesAndSaveWritesThem_data()
    {
        QTest::addColumn<int>("fullLines");
        QTest::addColumn<bool>("heldUp");
        // In the second row twice as many lines arrive as the panes keep, so the oldest must
        // already be dropped before the window shows anything.
        QTest::newRow("shown as it comes") << static_cast<int>(kSnifferPaneLines + 26) << false;
        QTest::newRow("window held up") << static_cast<int>(2 * kSnifferPaneLines + 26) << true;
    }

    void panesKeepTheNewestLinesAndSaveWritesThem()
    {
        QFETCH(int, fullLines);
        QFETCH(bool, heldUp);
        if (!UnrtfInstalled()) QSKIP("unrtf is not installed (scripts/install-deps.sh installs it)");
        RecordingFileChooser chooser;
        chooser.answer = QDir(m_dir.path()).filePath(QStringLiteral("long.rtf")).toStdString();
        // Five zero-padded digits plus fifteen letters make a 20-character line, for example
        // line(7) = "00007abcdefghijklmno". Each one is exactly one full pane line.
        auto line = [](int n) { return QStringLiteral("%1abcdefghijklmno").arg(n, 5, 10, QLatin1Char('0')); };
        std::string stream;
        for (int n = 0; n < fullLines; ++n)
            stream += line(n).toStdString();
        stream += line(fullLines).left(7).toStdString();
        int lineCount = 0;
        const auto bytes = std::vector<uint8_t>(stream.begin(), stream.end());
        // The expected pane content is built offline from the same bytes by the sniffer's own
        // splitter, counting lines from zero.
        const auto pieces = SnifferPanePieces(SnifferSide::B, bytes.data(), bytes.size(), lineCount);
        QString newestHex, newestChars;
        // The last kSnifferPaneLines pieces, the partial line among them, are what the panes
        // should end with, as long as there is one piece per pane line.
        for (size_t i = pieces.size() - kSnifferPaneLines; i < pieces.size(); ++i) {
            newestHex += QString::fromStdString(pieces[i].hex);
            newestChars += QString::fromStdString(pieces[i].chars);
        }
        const QString lastLines = line(fullLines - 1) + QLatin1Char('\n') + line(fullLines).left(7);

        QString hexShown, charsShown;
        WhenModal([&](QWidget* setup) {
            WhenWindow(QStringLiteral("id231"), [&](QWidget* window) {
                auto* charPane = child<QPlainTextEdit>(window, 1935);
                const size_t step = 2000 * kSnifferLineBytes;
                for (size_t at = 0; at < stream.size(); at += step) {
                    m_line->tapB().send(stream.substr(at, step));
                    // This is the index of the last full line sent so far. With at = 0, step
                    // covers 2000 lines, so lastFull is 1999.
                    const size_t lastFull = std::min(at + step, stream.size()) / kSnifferLineBytes - 1;
                    // Without the hold-up, each chunk must show before the next is sent. Held up,
                    // all chunks go out back to back.
                    if (!heldUp)
                        WaitUntil([&] {
                            const QTextBlock last = charPane->document()->lastBlock();
                            // The block after the last full line is the partial line still being
                            // filled, so the full line is the one before it.
                            return last.previous().text() == line(static_cast<int>(lastFull));
                        });
                }
                // The final wait allows 30 s, because the larger row has to drain far more data.
                WaitUntil([&] { return charPane->toPlainText().endsWith(lastLines); }, 30000);
                hexShown = paneText(window, 1936);
                charsShown = paneText(window, 1935);
                QTest::mouseClick(child<QPushButton>(window, 1937), Qt::LeftButton); // Save
                QTest::mouseClick(child<QPushButton>(window, 1), Qt::LeftButton);
                QTimer::singleShot(50, setup, [setup] { setup->close(); });
            });
            QTest::mouseClick(child<QPushButton>(setup, 1), Qt::LeftButton);
        });
        m_frame->refreshCommands();
        m_frame->action(32836)->trigger();

        QVERIFY(charsShown.endsWith(lastLines));
        const QStringList shownLines = charsShown.split(QLatin1Char('\n'));
        QCOMPARE(shownLines.size(), static_cast<int>(kSnifferPaneLines));
        // The pane keeps kSnifferPaneLines lines ending with the partial line numbered fullLines.
        // Its oldest line is therefore fullLines + 1 - kSnifferPaneLines.
        QCOMPARE(shownLines.front(), line(fullLines + 1 - static_cast<int>(kSnifferPaneLines)));
        // Compared whole without printing them: the texts are 200 KB and more.
        QVERIFY(charsShown == newestChars);
        QVERIFY(hexShown == newestHex);
        const QString saved = QDir(m_dir.path()).filePath(QStringLiteral("long_%1.rtf"));
        // The saved files are read back through unrtf and must hold exactly what the panes showed.
        QVERIFY(QString::fromStdString(UnrtfText(saved.arg(QStringLiteral("ASCII")).toStdString())) ==
                charsShown);
        QVERIFY(QString::fromStdString(UnrtfText(saved.arg(QStringLiteral("HEX")).toStdString())) ==
                hexShown);
        QVERIFY(m_prompt->shown.empty());
    }

    void portThatVanishesIsSaidOnce()
    {
        bool stillOpen = false;
        WhenModal([&](QWidget* setup) {
            WhenWindow(QStringLiteral("id231"), [&](QWidget* window) {
                m_line->tapA().hangUp();
                WaitUntil([&] { return !m_prompt->shown.empty(); });
                m_line->tapB().send(std::string("B"));
                WaitUntil([&] { return !paneText(window, 1935).isEmpty(); });
                QTest::qWait(100);
                stillOpen = window->isVisible();
                // Closing the window directly, not with OK, must still stop both threads and clear
                // both handles.
                window->close();
                QTimer::singleShot(50, setup, [setup] { setup->close(); });
            });
            QTest::mouseClick(child<QPushButton>(setup, 1), Qt::LeftButton);
        });
        m_frame->refreshCommands();
        m_frame->action(32836)->trigger();
        QVERIFY(stillOpen);
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Connection to COM-Port COM3 lost"});
        QVERIFY(!g_ComHandle);
        QVERIFY(!g_ComHandle2);
        QVERIFY(!SnifferThreadsRunning());
    }

private:
    // Holds the working directory for the whole run: COM.CFG, the logs and the saved RTF files.
    QTemporaryDir m_dir;
    std::unique_ptr<TempPortsFolder> m_ports;
    std::unique_ptr<SnifferLine> m_line;
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<CMainFrame> m_frame;
};

QTEST_MAIN(SnifferDialogs)
#include "sniffer_dialogs_test.moc"
