// Test/RS232 Command Line through the main window against a board whose replies come in
// two chunks more than one tick apart.
#include "commandlineboard.h"
#include "commandlinetools.h"
#include "crs232commandlinedlg.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "settings.h"
#include "splashwnd.h"
#include "toolhooks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const std::string kIdentity = "04.10 - 12.03.2019 Inputmodul Simulated";

QStringList listTexts(QWidget* dialog)
{
    QStringList texts;
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("id1936"));
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

template <class T> T* child(QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
}

std::string readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

} // namespace

class CommandLineDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        InstallQtSeams();
        EnableSplash(false);
    }
    void init()
    {
        QFile::remove(QStringLiteral("COM.CFG"));
        m_line = std::make_unique<SimulatedLine>(5);
        m_board = std::make_unique<CommandLineBoard>(m_line->board, kIdentity);
        m_prompt = std::make_unique<RecordingPrompt>();
        toolHooks() = ToolHooks{};
        InstallCommandLineTools();
    }
    void cleanup()
    {
        m_prompt.reset();
        m_board.reset();
        m_line.reset();
        toolHooks() = ToolHooks{};
        QFile::remove(QStringLiteral("COM.CFG"));
    }

    // The menu command: the stored texts go in, the line that was typed and a stored
    // command are sent, the replies come in two chunks and show as one line each, and
    // whatever closes the dialog the texts come back and are saved.
    void menuRunsTheDialogOnTheSelectedPort()
    {
        QFile cfg(QStringLiteral("COM.CFG"));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("[COM-CFG]\r\nCOM=5\r\nPortTimeout=1.000000\r\nRS232Command1=\\x46\\x46\r\n"
                  "RS232Command7=HELLO\r\n");
        cfg.close();
        CMainFrame frame;
        frame.show();
        QAction* command = frame.action(32817);
        frame.refreshCommands();
        QVERIFY(command->isEnabled());

        QString caption;
        QStringList shownStored, replies;
        bool lineOneShown = false, portOpen = false;
        WhenModal([&](QWidget* w) {
            caption = w->windowTitle();
            portOpen = g_ComHandle != nullptr;
            lineOneShown = child<QLineEdit>(w, 1251)->text() == QStringLiteral("\\x46\\x46");
            for (int id = 5; id <= 15; ++id)
                if (child<QPushButton>(w, id)->isVisibleTo(w))
                    shownStored << child<QPushButton>(w, id)->text();
            // Line 1 with NUL: the escapes make "FF".
            QTest::mouseClick(child<QPushButton>(w, 1258), Qt::LeftButton);
            const QString identity = QString::fromStdString("FF" + kIdentity);
            WaitUntil([&] { return listTexts(w) == QStringList{identity}; });
            // Stored command 7 with CR LF: the board echoes it.
            child<QRadioButton>(w, 1253)->click();
            QTest::mouseClick(child<QPushButton>(w, 5), Qt::LeftButton);
            WaitUntil([&] { return listTexts(w).size() == 2 && listTexts(w)[1].endsWith(QLatin1Char('.')); });
            QTest::qWait(100); // nothing more comes
            replies = listTexts(w);
            child<QLineEdit>(w, 1256)->setText(QStringLiteral("typed \xE4"));
            w->close(); // the close box ends the dialog as Close does
        });
        command->trigger();

        QCOMPARE(caption, QStringLiteral("RS232 Command line"));
        QVERIFY(portOpen);
        QVERIFY(lineOneShown);
        QCOMPARE(shownStored, QStringList{QStringLiteral("HELLO")});
        QCOMPARE(replies, (QStringList{QString::fromStdString("FF" + kIdentity), QStringLiteral("HELLO.")}));
        QCOMPARE(m_line->board.requestTexts(), (std::vector<std::string>{"FF", "HELLO"}));
        QVERIFY(m_prompt->shown.empty());
        QVERIFY(!g_ComHandle);
        QCOMPARE(g_RS232Commands[2], std::string("typed \xE4"));
        QCOMPARE(g_RS232Commands[6], std::string("HELLO"));
        const std::string saved = readFile(QStringLiteral("COM.CFG"));
        QVERIFY(saved.find("RS232Command3=typed \xE4\r\n") != std::string::npos);
        QVERIFY(saved.find("RS232Command1=\\x46\\x46\r\n") != std::string::npos);
        // Every reply byte went into the day's log as it came.
        const QString log =
            QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" Reply.LOG");
        QCOMPARE(readFile(log), "FF" + kIdentity + std::string(1, '\0') + "HELLO\r\n");
        QFile::remove(log);
    }

    void enterSendsTheLineWithTheFocusEscapeClears()
    {
        QVERIFY(m_line->openMainPort());
        CRS232CommandLineDlg dialog(m_dir.path().toStdString());
        CRS232CommandLineDlg::Commands commands;
        commands[0] = "LINE1";
        commands[3] = "LINE4";
        dialog.setCommands(commands);
        dialog.setTermination(TERMINATION_CRLF);
        dialog.OnInitDialog();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* line4 = child<QLineEdit>(&dialog, 1257);
        line4->setFocus();
        QTRY_COMPARE(g_CmdLineFocus, 4);
        QTest::keyClick(line4, Qt::Key_Return);
        // The first chunk shows as a line still coming; the second completes it.
        QVERIFY(WaitUntil([&] { return listTexts(&dialog) == QStringList{QStringLiteral("LINE4.")}; }));
        QCOMPARE(m_line->board.requestTexts(), std::vector<std::string>{"LINE4"});

        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QVERIFY(listTexts(&dialog).isEmpty());
        // SEND FF ignores the escapes and the list starts afresh.
        dialog.setTermination(TERMINATION_NUL);
        QTest::mouseClick(child<QPushButton>(&dialog, 3), Qt::LeftButton);
        const QStringList identity{QString::fromStdString("FF" + kIdentity)};
        QVERIFY(WaitUntil([&] { return listTexts(&dialog) == identity; }));
        QTest::qWait(60);
        QCOMPARE(listTexts(&dialog), identity);
        dialog.accept();
        QVERIFY(!dialog.isVisible());
    }

    // A long line stays whole and can be scrolled to when shorter lines come after it.
    void longLineKeepsItsWidthAmongShortOnes()
    {
        QVERIFY(m_line->openMainPort());
        CRS232CommandLineDlg dialog(m_dir.path().toStdString());
        dialog.OnInitDialog();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString longLine(400, QLatin1Char('L'));
        m_line->board.send(longLine.toStdString() + "\nOK\n");
        QVERIFY(WaitUntil([&] {
            return listTexts(&dialog) == QStringList({longLine, QStringLiteral("OK")});
        }));
        auto* list = child<QListWidget>(&dialog, 1936);
        QVERIFY(list->visualItemRect(list->item(0)).width() >=
                list->fontMetrics().horizontalAdvance(longLine));
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
        dialog.accept();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatedLine> m_line;
    std::unique_ptr<CommandLineBoard> m_board;
    std::unique_ptr<RecordingPrompt> m_prompt;
};

QTEST_MAIN(CommandLineDialog)
#include "commandline_dialog_test.moc"
