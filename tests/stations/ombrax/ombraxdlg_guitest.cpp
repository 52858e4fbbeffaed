// The card-mailing line dialog as the technician uses it: the file read at opening and
// written by Close, the position and option rules on the boxes, printers through the print
// dialog, job files through the file dialogs, the resets against simulated sides, and the
// buttons of a batch run (through a stand-in run).
#include "carddevice.h"
#include "guitest.h"
#include "linebatch.h"
#include "lineprinters.h"
#include "mailingline.h"
#include "mailinglinebatch.h"
#include "ombraxdlg.h"
#include "ombraxtools.h"
#include "printersink.h"
#include "qtseams.h"
#include "recordingfilechooser.h"
#include "sharedobjects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Returns an empty array when the file cannot be opened; callers that need content check for
// emptiness first.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // On failure QVERIFY records it and returns from this helper only, so the calling test
    // continues.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Prints to PDF files under a name of its own; or cancels.
class PdfChooser : public PrintChooser {
public:
    // Every call is counted in asked; an empty name means Cancel, otherwise the result is a PDF
    // printer writing under the current folder, which init() has set to the test's temporary
    // folder.
    Result choose(QWidget*, ChosenPrinter& chosen) override
    {
        ++asked;
        if (name.isEmpty()) return Result::Cancelled;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir::current().filePath(name + ".pdf"));
        chosen.printer = std::move(printer);
        chosen.name = name;
        return Result::Chosen;
    }
    QString name;
    int asked = 0;
};

template <class W> W* control(QWidget* dialog, int id)
{
    // Controls are found by the object name "id" plus their number; qFatal stops the whole run,
    // since a missing id means the dialog and the test disagree.
    W* w = dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
    if (!w) qFatal("no control %d", id);
    return w;
}

} // namespace

class OmbraxDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallQtSeams(); }

    void init()
    {
        // Each test gets a fresh temporary folder as its current folder, so OMBRAX.CFG, job files
        // and PDFs land there.
        QVERIFY(m_dir.emplace().isValid());
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        ResetSharedState();
        // This is set after ResetSharedState so the reset cannot overwrite it.
        g_ReplyTimeout = 1.0;
        m_prompt.emplace();
        setPrintChooser(&m_printers);
        setFileChooser(&m_jobs);
        // Opening takes its sheet printer from this source; the tests expect the name "Office
        // Default".
        setDefaultPrinterSource([](ChosenPrinter& p) {
            p.printer = std::make_unique<QPrinter>();
            p.name = QStringLiteral("Office Default");
            return true;
        });
        // With no batch runner, "Start Batch" stays disabled on opening.
        batchRunner() = nullptr;
    }

    void cleanup()
    {
        // The dialog is destroyed before the choosers, sources and globals it was given are
        // cleared.
        m_dialog.reset();
        batchRunner() = nullptr;
        setDefaultPrinterSource(nullptr);
        setFileChooser(nullptr);
        setPrintChooser(nullptr);
        g_SheetPrinter = ChosenPrinter();
        g_CardPrinter = ChosenPrinter();
        // Reassigning clears both name and asked for the next test.
        m_printers = PdfChooser{};
        m_jobs.reset();
        m_prompt.reset();
        // The previous current folder is restored before the temporary folder is removed.
        QDir::setCurrent(m_previousDir);
        m_dir.reset();
        ResetSharedState();
    }

    void closeWritesWhatTheNextOpeningShows()
    {
        const QByteArray fixture = readFile(QString::fromUtf8(OMBRAX_TEST_DATA "/line.cfg"));
        QVERIFY(!fixture.isEmpty());
        // The fixture is copied in as OMBRAX.CFG so the dialog reads it on opening.
        writeFile(QStringLiteral("OMBRAX.CFG"), fixture);
        open();
        QCOMPARE(edit(1492)->text(), QStringLiteral("/srv/jobs/Run 7.CFG"));
        QCOMPARE(control<QComboBox>(d(), 1075)->currentText(), QStringLiteral("COM3"));
        QCOMPARE(control<QComboBox>(d(), 1076)->currentText(), QStringLiteral("COM4"));
        QVERIFY(check(1096)->isChecked() && !check(1078)->isChecked());
        QVERIFY(check(1194)->isChecked());
        // The file's printer names are shown; the sheet printer is the default printer.
        QCOMPARE(edit(1077)->text(), QStringLiteral("Office Laser"));
        QCOMPARE(edit(1103)->text(), QStringLiteral("Evolis Primacy"));
        // The sheet printer comes from the default source rather than from the file's name, and no
        // card printer is chosen on opening.
        QCOMPARE(g_SheetPrinter.name, QStringLiteral("Office Default"));
        QVERIFY(g_SheetPrinter.printer);
        QVERIFY(!g_CardPrinter.printer);
        QVERIFY(check(1119)->isChecked() && !check(1121)->isChecked());
        QVERIFY(check(1181)->isEnabled() && check(1181)->isChecked());
        // These are the fixture's positions 0, 5, 7 and 11.
        for (int i = 0; i < kCardPositions; ++i)
            QCOMPARE(check(1480 + i)->isChecked(), i == 0 || i == 5 || i == 7 || i == 11);
        // Lower left, row 2 middle, row 3 right, upper middle: every offset is in use.
        for (int id : {1113, 1115, 1114, 1112, 1111, 1110, 1109})
            QVERIFY2(edit(id)->isEnabled(), qPrintable(QString::number(id)));
        // The value 20 is the fixture's second x offset.
        QCOMPARE(edit(1115)->text(), QStringLiteral("20"));
        QCOMPARE(control<QLabel>(d(), 1445)->pixmap().toImage(), g_StatusBitmaps[1]->toImage());

        // The file is removed so that Close must write it anew; the byte comparison then shows
        // that every value went through the boxes and back.
        QFile::remove(QStringLiteral("OMBRAX.CFG"));
        button(1)->click();
        QVERIFY(!d()->isVisible());
        QCOMPARE(d()->result(), int(QDialog::Accepted));
        QCOMPARE(readFile(QStringLiteral("OMBRAX.CFG")), fixture);
        QVERIFY(m_prompt->shown.empty());
    }

    void boxesFollowTheirRules()
    {
        open();
        // Not in "Card + Paper Process": no position and no offset.
        for (int i = 0; i < kCardPositions; ++i)
            QVERIFY(!check(1480 + i)->isEnabled());
        // "Card + Paper Process" enables the positions, while the offsets stay disabled until a
        // position is checked.
        check(1096)->click();
        for (int i = 0; i < kCardPositions; ++i)
            QVERIFY(check(1480 + i)->isEnabled());
        QVERIFY(!edit(1113)->isEnabled());

        check(1480)->click(); // lower left
        QCOMPARE(enabledOffsets(), (QList<int>{1113, 1112}));
        // Lower middle and lower left share a row, so checking the middle unchecks the left and
        // moves the enabled x offset.
        check(1482)->click(); // lower middle takes the row
        QVERIFY(!check(1480)->isChecked());
        QCOMPARE(enabledOffsets(), (QList<int>{1114, 1112}));
        check(1486)->click(); // row 3 left
        check(1487)->click(); // row 3 right
        QCOMPARE(enabledOffsets(), (QList<int>{1113, 1115, 1114, 1112, 1110}));
        // "Paper Reject" disables positions and offsets but keeps their checks.
        check(1081)->click(); // "Paper Reject"
        QVERIFY(enabledOffsets().isEmpty());
        QVERIFY(!check(1486)->isEnabled());
        QVERIFY(check(1486)->isChecked());

        // One wait at a time; "Full Print" only with the card printer driver.
        check(1116)->click();
        check(1121)->click();
        QVERIFY(!check(1116)->isChecked() && check(1121)->isChecked());
        QVERIFY(!check(1181)->isEnabled());
        // "Full Print" becomes usable only once the card printer driver box is checked, and
        // unchecking that box clears it in both the box and the model.
        check(1180)->click();
        check(1181)->click();
        QVERIFY(d()->model().fullCardPrint());
        check(1180)->click();
        QVERIFY(!check(1181)->isChecked() && !check(1181)->isEnabled());
        QVERIFY(!d()->model().fullCardPrint());
    }

    void printersComeFromThePrintDialog()
    {
        // With the default source failing, opening clears a sheet printer left from an earlier
        // opening and shows "not selected".
        setDefaultPrinterSource([](ChosenPrinter&) { return false; });
        g_SheetPrinter.printer = std::make_unique<QPrinter>(); // from an earlier opening
        open();
        QCOMPARE(edit(1077)->text(), QStringLiteral("not selected"));
        QCOMPARE(edit(1103)->text(), QStringLiteral("not selected"));
        QVERIFY(!g_SheetPrinter.printer);

        // A cancelled print dialog still counts as asked but changes nothing.
        button(1082)->click(); // cancelled: nothing changes
        QCOMPARE(m_printers.asked, 1);
        QCOMPARE(edit(1077)->text(), QStringLiteral("not selected"));
        m_printers.name = QStringLiteral("Sheet Jet");
        button(1082)->click();
        QCOMPARE(edit(1077)->text(), QStringLiteral("Sheet Jet"));
        QCOMPARE(g_SheetPrinter.name, QStringLiteral("Sheet Jet"));
        // The sheet printer is set to portrait and the card printer to landscape.
        QCOMPARE(g_SheetPrinter.printer->pageLayout().orientation(), QPageLayout::Portrait);
        m_printers.name = QStringLiteral("Card Printer");
        button(1104)->click();
        QCOMPARE(edit(1103)->text(), QStringLiteral("Card Printer"));
        QCOMPARE(g_CardPrinter.name, QStringLiteral("Card Printer"));
        QCOMPARE(g_CardPrinter.printer->pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(m_prompt->shown.empty());

        // The next opening keeps the card printer; its name comes from the file Close wrote.
        button(1)->click();
        open();
        QVERIFY(g_CardPrinter.printer);
        QCOMPARE(edit(1103)->text(), QStringLiteral("Card Printer"));
    }

    void jobFilesThroughTheFileDialogs()
    {
        open();
        edit(1089)->setText(QStringLiteral("4"));
        const std::string job = QDir::current().filePath(QStringLiteral("bank.CFG")).toStdString();
        m_jobs.answer = job;
        // Save asks with ".cfg" in the current folder, stores the chosen path as JobName and
        // writes the current values to that file.
        button(4)->click();
        QCOMPARE(m_jobs.saved.size(), size_t(1));
        QCOMPARE(m_jobs.saved[0].initialName, std::string(".cfg"));
        QCOMPARE(m_jobs.saved[0].initialDir, QDir::currentPath().toStdString());
        QCOMPARE(edit(1492)->text(), QString::fromStdString(job));
        const QByteArray saved = readFile(QString::fromStdString(job));
        QVERIFY(saved.contains("\r\nJobName=" + QByteArray::fromStdString(job) + "\r\n"));
        QVERIFY(saved.contains("\r\nCardStore=4\r\n"));
        QVERIFY(!QFile::exists(QStringLiteral("OMBRAX.CFG"))); // only Close writes it

        // Select: the folder "job" is made, the file's keys are shown.
        const QString other = QDir::current().filePath(QStringLiteral("job/other.CFG"));
        m_jobs.answer = other.toStdString();
        QVERIFY(QDir().mkpath(QStringLiteral("job")));
        writeFile(other, "[OMBRAX-CFG]\r\nCardAction=1\r\nCardPosition=0,0,0,0,1\r\nSheetStore=9\r\n");
        // Select starts in the "job" folder; keys present in the file are applied and all others
        // keep their boxes' values.
        button(1118)->click();
        QCOMPARE(m_jobs.opened.size(), size_t(1));
        QCOMPARE(m_jobs.opened[0].initialDir, QDir::current().filePath(QStringLiteral("job")).toStdString());
        QCOMPARE(edit(1090)->text(), QStringLiteral("9"));
        QCOMPARE(edit(1089)->text(), QStringLiteral("4")); // not in the job: as it was
        QVERIFY(check(1484)->isChecked());
        QCOMPARE(enabledOffsets(), (QList<int>{1115, 1111}));
        QVERIFY(m_prompt->shown.empty());

        // Without a job folder Select makes it; where it cannot, it says so and asks nothing.
        QVERIFY(QDir(QStringLiteral("job")).removeRecursively());
        // With no answer the dialog counts as cancelled, yet Select still makes the folder.
        m_jobs.answer.reset();
        button(1118)->click();
        QVERIFY(QFileInfo(QStringLiteral("job")).isDir());
        QVERIFY(QDir(QStringLiteral("job")).removeRecursively());
        // A plain file named "job" blocks the folder; the open count stays at 2 (one from the
        // cancelled Select, none from this one) and only the message is shown.
        writeFile(QStringLiteral("job"), "not a folder");
        button(1118)->click();
        QCOMPARE(m_jobs.opened.size(), size_t(2));
        QCOMPARE(m_prompt->texts(),
                 std::vector<std::string>{"Cannot create Directory: " +
                                          QDir::current().filePath(QStringLiteral("job")).toStdString()});
    }

    void resetsTalkToBothSides()
    {
        TempPortsFolder folder;
        HideUnusedPorts(folder.path(), 1, 12);
        SimBoard card;
        SimBoard paper;
        // The simulated card side listens as COM3 and the paper side as COM4, the ports chosen in
        // the boxes.
        QVERIFY(card.start(folder.path(), 3));
        QVERIFY(paper.start(folder.path(), 4));
        CardSideSim cardSide(card);
        PaperSideSim paperSide(paper, PaperSideSim::Firmware::LanvikWin);
        open();
        control<QComboBox>(d(), 1075)->setCurrentText(QStringLiteral("COM3"));
        control<QComboBox>(d(), 1076)->setCurrentText(QStringLiteral("COM4"));
        check(1193)->click(); // "Lanvik (Win)"
        // One button resets the card side and the other the paper side; each side's received bytes
        // show what was sent, and both handles are closed afterwards.
        button(1087)->click();
        button(1088)->click();
        QCOMPARE(card.received(), SimBoard::bytes("35\r\n"));
        QCOMPARE(paper.received(), (std::vector<uint8_t>{0x20, 0x03, 0x00}));
        QVERIFY(m_prompt->shown.empty());
        QVERIFY(!g_ComHandle && !g_ComHandle2);

        // A side that does not answer: while it is waited for, the line's buttons wait, the
        // close box is refused, and Close closes once the reset has ended.
        card.setFault(SimBoard::Fault::Silent);
        bool disabledMeanwhile = false;
        bool stillOpen = false;
        // This timer fires while the silent reset is still waiting: it checks the locked buttons,
        // tries the close box, which is refused with a prompt, and clicks Close, which only takes
        // effect once the reset ends with "24 - Timeout".
        QTimer::singleShot(300, d(), [&] {
            disabledMeanwhile =
                !button(1087)->isEnabled() && !button(1088)->isEnabled() && !button(1083)->isEnabled();
            d()->close();
            stillOpen = d()->isVisible();
            button(1)->click();
        });
        button(1087)->click();
        QVERIFY(disabledMeanwhile);
        QVERIFY(stillOpen);
        QVERIFY(WaitUntil([&] { return !d()->isVisible(); }));
        QCOMPARE(m_prompt->texts(),
                 (std::vector<std::string>{"Please stop running process first !", "24 - Timeout"}));
        QVERIFY(QFile::exists(QStringLiteral("OMBRAX.CFG")));

        // "----" names no port.
        open();
        m_prompt->shown.clear();
        // "----" names no port, so the reset reports that it cannot open the encoder's port.
        control<QComboBox>(d(), 1075)->setCurrentText(QStringLiteral("----"));
        button(1087)->click();
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Cannot open com port for ENCODER"});
    }

    void closingAsTheButtonsSay()
    {
        open();
        // A value out of range: said, nothing written, the window stays.
        edit(1089)->setText(QStringLiteral("0"));
        button(1)->click();
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Enter an integer between 1 and 10."});
        QVERIFY(d()->isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("OMBRAX.CFG")));
        // "Stop" and Escape only ask a run to stop.
        button(2)->click();
        QTest::keyClick(d(), Qt::Key_Escape);
        QVERIFY(d()->isVisible());
        QCOMPARE(d()->model().run.stop, 1);
        // The close box closes without writing.
        d()->close();
        QVERIFY(!d()->isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("OMBRAX.CFG")));
    }

    void batchButtonsWorkOnTheRun()
    {
        open();
        QVERIFY(!button(1083)->isEnabled()); // no batch run in this program yet
        // The dialog is reopened after a runner is set, since "Start Batch" is enabled or disabled
        // on opening.
        m_dialog.reset();

        // A stand-in run: green lamp and rising rates until it is asked to stop.
        struct Seen {
            int cardStore = 0;
            bool locked = false;
            bool optionsFree = false;
            uint8_t afterFinish = 0;
            uint8_t afterSecondFinish = 0;
            bool refusedClose = false;
            QString average;
        } seen;
        // "Start Batch" calls the runner inside its click, with the model and a callback that
        // refreshes the dialog, so the checks below see the dialog mid-run.
        batchRunner() = [&](OmbraxModel& m, const std::function<void()>& show) {
            seen.cardStore = m.config.cardStore;
            m.run.stop = 0;
            m.run.active = 1;
            m.run.lampGreen = true;
            m.run.averageRate = 1200;
            m.run.average = "1200";
            m.run.message = "track 2 data";
            m.run.messageIsCardData = true;
            show();
            seen.average = control<QLabel>(d(), 1086)->text();
            seen.locked = !button(1082)->isEnabled() && !button(1104)->isEnabled() &&
                          !button(1118)->isEnabled() && !button(4)->isEnabled() &&
                          !check(1078)->isEnabled() && !check(1091)->isEnabled() &&
                          !button(1087)->isEnabled() && !button(1083)->isEnabled();
            seen.optionsFree = check(1123)->isEnabled() && button(3)->isEnabled() && button(2)->isEnabled();
            // "Finish" moves cardSideState from 0 to 1, but a second click leaves an existing 2 as
            // it is.
            button(3)->click();
            seen.afterFinish = m.run.cardSideState;
            m.run.cardSideState = 2;
            button(3)->click();
            seen.afterSecondFinish = m.run.cardSideState;
            d()->close();
            seen.refusedClose = d()->isVisible();
            // Close is clicked from the event loop 50 ms later; it sets run.stop, which ends the
            // runner, and the dialog closes once the run has finished.
            QTimer::singleShot(50, d(), [this] { button(1)->click(); });
            QVERIFY(WaitUntil([&] { return m.run.stop != 0; }));
            m.run.active = 0;
            m.run.lampGreen = false;
        };
        open();
        QVERIFY(button(1083)->isEnabled());
        edit(1089)->setText(QStringLiteral("9"));
        button(1083)->click();
        QCOMPARE(seen.cardStore, 9);
        QVERIFY(seen.locked);
        QVERIFY(seen.optionsFree);
        QCOMPARE(seen.afterFinish, uint8_t(1));
        QCOMPARE(seen.afterSecondFinish, uint8_t(2));
        QVERIFY(seen.refusedClose);
        QVERIFY(WaitUntil([&] { return !d()->isVisible(); }));
        QVERIFY(readFile(QStringLiteral("OMBRAX.CFG")).contains("\r\nCardStore=9\r\n"));
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{"Please stop running process first !"});
        // A rising rate is pale green on black while it is new.
        QVERIFY2(seen.average.contains(QStringLiteral("color:#c8ffc8; background-color:#000000")),
                 qPrintable(seen.average));
        QVERIFY(seen.average.contains(QStringLiteral(">1200<")));
        // After the run the rate label holds plain text, and the message field turns blue because
        // the message is card data.
        QCOMPARE(control<QLabel>(d(), 1086)->text(), QStringLiteral("1200"));
        QCOMPARE(control<QLineEdit>(d(), 1929)->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(control<QLineEdit>(d(), 1929)->text(), QStringLiteral("track 2 data"));
    }

    // A whole batch from "Start Batch" against the simulated line: cards and paper on
    // sheets, a test sheet per sheet and a card page per card (PDF files), "Finish" ends it.
    void wholeBatchFromTheDialog()
    {
        TempPortsFolder ports;
        HideUnusedPorts(ports.path(), 1, 4);
        SimBoard cardBoard;
        SimBoard paperBoard;
        LineCardSideSim cardSide(cardBoard);
        LinePaperSideSim paperSide(paperBoard);
        QVERIFY(cardBoard.start(ports.path(), 1));
        QVERIFY(paperBoard.start(ports.path(), 2));
        g_PrintDelay = 0;
        InstallQtPrinting();
        InstallMailingLineTools();
        setDefaultPrinterSource([](ChosenPrinter& p) {
            p.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p.printer->setOutputFormat(QPrinter::PdfFormat);
            p.printer->setOutputFileName(QDir::current().filePath(QStringLiteral("sheets.pdf")));
            p.name = QStringLiteral("Sheet PDF");
            return true;
        });
        open();
        m_printers.name = QStringLiteral("cards");
        button(1104)->click();
        control<QComboBox>(d(), 1075)->setCurrentText(QStringLiteral("COM1"));
        control<QComboBox>(d(), 1076)->setCurrentText(QStringLiteral("COM2"));
        check(1096)->click();
        check(1480)->click();
        check(1481)->click();
        check(1123)->click(); // fast mode
        check(1180)->click();
        check(1181)->click();

        bool radiosLocked = false;
        bool lampGreen = false;
        QTimer finisher;
        // This polls every 20 ms while "Start Batch" runs: it records the green lamp and the
        // locked radio buttons, and clicks "Finish" once two sheets have been requested.
        connect(&finisher, &QTimer::timeout, d(), [&] {
            if (!d()->model().run.active) return;
            lampGreen = lampGreen || d()->model().run.lampGreen;
            radiosLocked = radiosLocked || !check(1078)->isEnabled();
            if (paperSide.sheetsRequested() >= 2) button(3)->click();
        });
        finisher.start(20);
        button(1083)->click();
        finisher.stop();

        QVERIFY(lampGreen);
        QVERIFY(radiosLocked);
        QVERIFY(check(1078)->isEnabled());
        QVERIFY(button(1083)->isEnabled());
        QCOMPARE(d()->model().run.active, 0);
        // A finished batch leaves the card side in state 3 with no prompts.
        QCOMPARE(d()->model().run.cardSideState, uint8_t(3));
        QCOMPARE(m_prompt->texts(), std::vector<std::string>{});
        const int sheets = paperSide.sheetsRequested();
        QVERIFY(sheets >= 2);
        QCOMPARE(paperSide.sheetsReported(), sheets);
        // Two places a sheet: every sheet carries two cards, each printed.
        for (int job = 1; job <= 2 * sheets; ++job)
            QVERIFY2(QFile::exists(QStringLiteral("cards-%1.pdf").arg(job)),
                     qPrintable(QString::number(job)));
        QVERIFY(!QFile::exists(QStringLiteral("cards-%1.pdf").arg(2 * sheets + 1)));
        for (int job = 1; job <= sheets; ++job)
            QVERIFY(QFile::exists(QStringLiteral("sheets-%1.pdf").arg(job)));
        QVERIFY(!QFile::exists(QStringLiteral("sheets-%1.pdf").arg(sheets + 1)));
        const QByteArray page = readFile(QStringLiteral("cards-1.pdf"));
        QVERIFY(page.startsWith("%PDF"));
        cardBoard.stop();
        paperBoard.stop();
    }

private:
    void open()
    {
        // OnInitDialog is called explicitly before show, and the wait for exposure makes sure the
        // window is on screen before any clicks.
        m_dialog = std::make_unique<OmbraxDlg>();
        m_dialog->OnInitDialog();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    OmbraxDlg* d() { return m_dialog.get(); }
    QLineEdit* edit(int id) { return control<QLineEdit>(d(), id); }
    QAbstractButton* check(int id) { return control<QAbstractButton>(d(), id); }
    QPushButton* button(int id) { return control<QPushButton>(d(), id); }
    // The offsets are listed in a fixed order, so comparisons with expected lists depend on that
    // order.
    QList<int> enabledOffsets()
    {
        QList<int> on;
        for (int id : {1113, 1115, 1114, 1112, 1111, 1110, 1109})
            if (edit(id)->isEnabled()) on << id;
        return on;
    }

    // Held in an optional so that each test creates the folder in init() and removes it in
    // cleanup().
    std::optional<QTemporaryDir> m_dir;
    QString m_previousDir;
    // Records every message the dialog shows; an empty list means the dialog said nothing.
    std::optional<RecordingPrompt> m_prompt;
    PdfChooser m_printers;
    RecordingFileChooser m_jobs; // the job files' open and save questions
    std::unique_ptr<OmbraxDlg> m_dialog;
};

QTEST_MAIN(OmbraxDialogTest)
#include "ombraxdlg_guitest.moc"
