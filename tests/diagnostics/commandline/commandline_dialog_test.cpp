// Test/RS232 Command Line through the main window against a board whose replies come in
// two chunks more than one tick apart; the reply list on a board that streams, and its
// lines drawn as the style draws them.
#include "commandlineboard.h"
#include "commandlinetools.h"
#include "crs232commandlinedlg.h"
#include "guitest.h"
#include "mainframe.h"
#include "qtseams.h"
#include "replylinedelegate.h"
#include "replylist.h"
#include "settings.h"
#include "splashwnd.h"
#include "toolhooks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>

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

// The day's log has grown to its size with every byte the board sent, so the reply list
// has read them all; then the list shows the reply list's entries once it is redrawn.
bool everythingShown(QWidget* dialog, const QString& log, qint64 logSize)
{
    auto* commandLine = dynamic_cast<CRS232CommandLineDlg*>(dialog);
    if (!commandLine || !WaitUntil([&] { return QFileInfo(log).size() == logSize; })) return false;
    return WaitUntil([&] {
        QStringList entries;
        for (const std::string& entry : commandLine->engine().replies().entries())
            entries << toQ(entry);
        return listTexts(dialog) == entries;
    });
}

template <class T> T* child(QWidget* dialog, int id)
{
    return dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// Bytes 1 to 255, the same on every run, with the line ends a board's noise has.
std::string noise(size_t count)
{
    std::string bytes;
    uint32_t state = 20240613;
    while (bytes.size() < count) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(1 + (state >> 24) % 255));
    }
    return bytes;
}

// Every entry drawn by the style itself, in the sizes the list's own delegate gives;
// without its text, the rows as they are with nothing written in them.
class StyleDrawnLines : public QStyledItemDelegate {
public:
    StyleDrawnLines(const QAbstractItemDelegate& sized, bool withText) : m_sized(sized), m_withText(withText)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_sized.sizeHint(option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_withText) option->text.clear();
    }

private:
    const QAbstractItemDelegate& m_sized;
    bool m_withText;
};

// The visible entries as the list's delegate draws them, as the style draws them, and
// the same rows with no text.
struct Drawings {
    QImage drawn, styled, blank;
};
Drawings drawnThreeWays(QListWidget* list)
{
    QAbstractItemDelegate* own = list->itemDelegate();
    Drawings d;
    d.drawn = list->viewport()->grab().toImage();
    StyleDrawnLines styled(*own, true), blank(*own, false);
    list->setItemDelegate(&styled);
    d.styled = list->viewport()->grab().toImage();
    list->setItemDelegate(&blank);
    d.blank = list->viewport()->grab().toImage();
    list->setItemDelegate(own);
    return d;
}

// The last entry is the current one, selected, and its row is on screen from its start.
bool newestInView(QListWidget* list)
{
    const int last = list->count() - 1;
    if (last < 0 || list->currentRow() != last || !list->item(last)->isSelected()) return false;
    const QRect shown = list->viewport()->rect();
    const QRect row = list->visualItemRect(list->item(last));
    return row.top() >= shown.top() && row.bottom() <= shown.bottom() && shown.contains(row.topLeft());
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
            const QString log = QString::fromStdString(ReplyLogName());
            everythingShown(w, log, qint64(("FF" + kIdentity).size() + 1 + std::string("HELLO\r\n").size()));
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
        const QString log = m_dir.filePath(QString::fromStdString(ReplyLogName()));
        const qint64 logged = QFileInfo(log).size();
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
        const qint64 echoed = qint64(std::string("LINE4\r\n").size() + ("FF" + kIdentity).size() + 1);
        QVERIFY(everythingShown(&dialog, log, logged + echoed));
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

    // The delegate keeps each line laid out and draws it itself: the picture is the
    // style's own, pixel for pixel, for every kind of line a board sends, with the newest
    // line selected, with the focus on the list, and scrolled to a long line's end.
    void linesDrawnAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("scrolledRight");
        const QByteArray status = QByteArray("00_STATUS_OK_0123456789\r\n").repeated(30);
        const QByteArray noisy = QByteArray::fromStdString(noise(3000));
        QTest::newRow("status lines") << status << false << false;
        QTest::newRow("status lines, list focused") << status << true << false;
        QTest::newRow("noise") << noisy << false << false;
        QTest::newRow("noise, list focused") << noisy << true << false;
        QTest::newRow("code page 1252 and empty lines")
            << QByteArray("\x80\x8A\x99 \xC4\xD6\xDC\xDF \xE9\xFF\n\n\x01\x1F\x7F|\x03<b>&amp;</b>\n")
            << false << false;
        QTest::newRow("longest lines") << QByteArray(1200, 'W').append("\nOK") << false << true;
    }
    void linesDrawnAsTheStyleDrawsThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, focused);
        QFETCH(bool, scrolledRight);
        ReplyList replies;
        replies.addChunk(reinterpret_cast<const uint8_t*>(bytes.constData()),
                         static_cast<size_t>(bytes.size()));
        QListWidget list;
        auto* delegate = new ReplyLineDelegate(&list);
        list.setItemDelegate(delegate);
        list.setUniformItemSizes(true);
        list.resize(640, 300);
        for (const std::string& entry : replies.entries()) {
            delegate->measure(list, toQ(entry));
            list.addItem(toQ(entry));
        }
        list.setCurrentRow(list.count() - 1);
        list.scrollToBottom();
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        if (focused) {
            list.setFocus();
            QVERIFY(list.hasFocus());
        }
        if (scrolledRight) list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
        const Drawings d = drawnThreeWays(&list);
        QVERIFY(d.drawn == d.styled);
        QVERIFY(d.drawn != d.blank); // there was text in view
    }

    // A board that streams status lines, noise and more lines than the list keeps: once
    // the board is quiet the list holds exactly the reply list's entries, the newest
    // selected and in view, each drawn as the style draws it.
    void streamShowsEveryLineWithTheNewestInView()
    {
        QVERIFY(m_line->openMainPort());
        CRS232CommandLineDlg dialog(m_dir.path().toStdString());
        dialog.OnInitDialog();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        std::string stream;
        for (int i = 0; i < 200; ++i)
            stream += "00_STATUS_OK_0123456789\r\n";
        stream += noise(4000);
        for (size_t i = 0; i < ReplyList::kMaxEntries; ++i)
            stream += std::to_string(i) + "\n";
        stream += std::string(600, 'L') + "\n" + noise(1500) + "\nstill coming";
        // In pieces the line holds, each taken into the day's log before the next.
        const QString log = m_dir.filePath(QString::fromStdString(ReplyLogName()));
        const qint64 logged = QFileInfo(log).size();
        for (size_t at = 0; at < stream.size(); at += 4096) {
            const std::string piece = stream.substr(at, 4096);
            m_line->board.send(piece);
            const qint64 want = logged + qint64(at + piece.size());
            QVERIFY(WaitUntil([&] { return QFileInfo(log).size() == want; }));
        }
        auto* list = child<QListWidget>(&dialog, 1936);
        QVERIFY(WaitUntil([&] {
            const QStringList shown = listTexts(&dialog);
            if (shown.size() != int(ReplyList::kMaxEntries) || shown.back() != QStringLiteral("still coming"))
                return false;
            QStringList entries;
            for (const std::string& entry : dialog.engine().replies().entries())
                entries << toQ(entry);
            return shown == entries;
        }));
        QVERIFY(newestInView(list));
        const Drawings d = drawnThreeWays(list);
        QVERIFY(d.drawn == d.styled);
        QVERIFY(d.drawn != d.blank);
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
