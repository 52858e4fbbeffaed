// Test/RS232 Server Emulation through the main window, against a simulated machine that
// asks for print data: the answers on the line, and one sheet per request in a PDF with
// its barcode read back by zbarimg.
#include "crs232server.h"
#include "guitest.h"
#include "mainframe.h"
#include "pdfcheck.h"
#include "printersink.h"
#include "qtseams.h"
#include "recordingstatusline.h"
#include "serveremulationtools.h"
#include "serveridentifiers.h"
#include "servermachine.h"
#include "splashwnd.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

constexpr double kMarginMm = 5;

QPushButton* button(QWidget* dialog, int id)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
}

} // namespace

class ServerEmulationDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!tool("pdftotext").isEmpty() && !tool("pdftoppm").isEmpty() && !tool("zbarimg").isEmpty(),
                 "poppler-utils and zbar-tools are needed (scripts/install-deps.sh)");
        InstallQtSeams();
        InstallQtPrinting();
        EnableSplash(false);
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QDir::setCurrent(m_dir->path());
        m_tool = std::make_unique<ToolTestLine>(InstallServerEmulationTools);
        m_machine = std::make_unique<ServerMachine>(m_tool->line.board);
        setPrinter(path("sheet.pdf"));
    }
    void cleanup()
    {
        setDefaultPrinterSource({});
        g_SheetPrinter = ChosenPrinter();
        m_machine.reset();
        m_tool.reset();
        m_dir.reset();
    }

    // Start: the machine's requests are answered with the table's identifiers in order, a
    // bad frame with NAK (its identifier waits for the next request), one sheet per good
    // request; Stop ends the loop and leaves the window open; close ends it.
    void answersTheMachineAndPrintsASheetPerRequest()
    {
        CMainFrame frame;
        frame.show();
        QAction* command = frame.action(32816);
        frame.refreshCommands();
        QVERIFY(command->isEnabled());

        QString caption, idle, running, after;
        bool startDisabledWhileRunning = false, startEnabledAfter = false, portOpen = false;
        std::vector<std::string> answers;
        WhenModal([&](QWidget* w) {
            caption = w->windowTitle();
            portOpen = g_ComHandle != nullptr;
            idle = button(w, 1)->text();
            std::atomic<bool> done{false};
            // The machine asks from its own thread; the window's loop answers.
            std::thread machine([&] {
                answers.push_back(m_machine->ask("ABC"));
                m_machine->send("001P\x03"); // five bytes: too short
                m_machine->waitForAnswers(2);
                answers.push_back(m_machine->answers().back());
                answers.push_back(m_machine->ask(""));
                answers.push_back(m_machine->ask("Order 4711"));
                done = true;
            });
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, w, [&] {
                if (!done) return;
                poll.stop();
                running = button(w, 1)->text();
                startDisabledWhileRunning = !button(w, 1575)->isEnabled();
                button(w, 1)->click(); // Stop
            });
            poll.start();
            button(w, 1575)->click(); // returns when the loop has ended
            machine.join();
            after = button(w, 1)->text();
            startEnabledAfter = button(w, 1575)->isEnabled();
            QVERIFY(w->isVisible());
            button(w, 1)->click(); // Close
        });
        command->trigger();

        QCOMPARE(caption, QStringLiteral("Simulate RS232-Server"));
        QVERIFY(portOpen);
        QCOMPARE(idle, QStringLiteral("close"));
        QCOMPARE(running, QStringLiteral("Stop"));
        QVERIFY(startDisabledWhileRunning);
        QCOMPARE(after, QStringLiteral("Close"));
        QVERIFY(startEnabledAfter);
        QVERIFY(!g_ComHandle);
        QVERIFY(m_tool->prompt.shown.empty());
        const std::vector<std::string> expected{ServerIdentifier(0), "NAK", ServerIdentifier(1),
                                                ServerIdentifier(2)};
        QCOMPARE(answers, expected);

        // One job per good request, none for the bad frame.
        const QString dataWord[] = {QStringLiteral("ABC"), QString(), QStringLiteral("4711")};
        for (int job = 1; job <= 3; ++job) {
            const QString pdf = path("sheet-%1.pdf", job);
            const PdfText text = readPdfText(pdf);
            QCOMPARE(text.title, QStringLiteral("Tavo Sheet"));
            QCOMPARE(text.pages, 1);
            const auto received = find(text, QStringLiteral("Received"));
            QCOMPARE(received.size(), 1);
            QVERIFY(near(received[0], kMarginMm + 15, kMarginMm + 20));
            if (!dataWord[job - 1].isEmpty()) QCOMPARE(find(text, dataWord[job - 1]).size(), 1);
            const QString id = QString::fromStdString(ServerIdentifier(job - 1));
            const auto ocr = find(text, id);
            QCOMPARE(ocr.size(), 1);
            QVERIFY(near(ocr[0], kMarginMm + 15, kMarginMm + 50));
            // The barcode at 85 mm, 270 mm reads as the identifier the machine was given.
            QCOMPARE(readBarcode(renderPng(pdf, 300, 1, QRectF(kMarginMm + 80, kMarginMm + 265, 80, 15))),
                     id);
        }
        QVERIFY(!QFile::exists(path("sheet-4.pdf")));
    }

    // A sheet the printer cannot take is answered with NAK, and the message line says why.
    // Without a default printer Start says so and nothing runs.
    void refusedSheetAndMissingPrinter()
    {
        // A PDF printer whose folder does not exist refuses every job.
        setPrinter(path("missing/sheet.pdf"));
        RecordingStatusLine statusLine;
        CMainFrame frame;
        frame.show();
        std::string answer;
        WhenModal([&](QWidget* w) {
            std::atomic<bool> done{false};
            std::thread machine([&] {
                answer = m_machine->ask("A");
                done = true;
            });
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, w, [&] {
                if (done) button(w, 1)->click();
            });
            poll.start();
            button(w, 1575)->click();
            poll.stop();
            machine.join();
            button(w, 1)->click();
        });
        frame.action(32816)->trigger();
        QCOMPARE(answer, std::string("NAK"));
        QCOMPARE(statusLine.count("Printer refused the job \"Tavo Sheet\""), size_t(1));
        QVERIFY(m_tool->prompt.shown.empty());

        setDefaultPrinterSource([](ChosenPrinter&) { return false; });
        QString afterStart;
        bool startEnabled = false;
        WhenModal([&](QWidget* w) {
            button(w, 1575)->click();
            afterStart = button(w, 1)->text();
            startEnabled = button(w, 1575)->isEnabled();
            button(w, 1)->click();
        });
        frame.action(32816)->trigger();
        QCOMPARE(m_tool->prompt.texts(), std::vector<std::string>{"Cannot open printer port"});
        QCOMPARE(afterStart, QStringLiteral("close"));
        QVERIFY(startEnabled);
        QCOMPARE(m_machine->answers().size(), size_t(1));
        QVERIFY(!g_ComHandle);
    }

    // Escape and the close box while the loop runs: the loop ends first, then the window
    // closes and the main window closes the port.
    void escapeAndCloseBoxStopTheLoopFirst_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("close box") << false;
    }
    void escapeAndCloseBoxStopTheLoopFirst()
    {
        QFETCH(bool, escape);
        CMainFrame frame;
        frame.show();
        bool runningWhenAsked = false, closedByThem = false;
        QPointer<QWidget> dialog;
        WhenModal([&](QWidget* w) {
            dialog = w;
            QTimer::singleShot(100, w, [&, w] {
                runningWhenAsked = g_ServerRunning == 1;
                if (escape)
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    w->close();
            });
            button(w, 1575)->click();
            closedByThem = true;
        });
        frame.action(32816)->trigger();
        QVERIFY(runningWhenAsked);
        QVERIFY(closedByThem);
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(g_ServerRunning, 0);
        QVERIFY(!g_ComHandle);
        QVERIFY(m_tool->prompt.shown.empty());
        // Nothing was asked, nothing answered.
        QVERIFY(m_tool->line.board.received().empty());
    }

private:
    QString path(const char* name, int n = 0) const
    {
        QString file = QString::fromLatin1(name);
        if (file.contains(QLatin1String("%1"))) file = file.arg(n);
        return m_dir->filePath(file);
    }
    void setPrinter(const QString& file)
    {
        setDefaultPrinterSource([file](ChosenPrinter& target) {
            target.printer = PdfPrinter(file, QPageSize(QPageSize::A4), kMarginMm, 150);
            target.name = QStringLiteral("Sheet Printer");
            return true;
        });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ToolTestLine> m_tool;
    std::unique_ptr<ServerMachine> m_machine;
};

QTEST_MAIN(ServerEmulationDialog)
#include "serveremulation_dialog_test.moc"
