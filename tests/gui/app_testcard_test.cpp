/*
 * Checks test-card printing end to end by sending PrintTestCard's output to a PDF in a temporary
 * folder and reading it back with pdftotext, pdftoppm, zbarimg and dmtxread. init installs a fresh
 * PdfChooser aimed at card.pdf, and cleanup uninstalls it and deletes the file. Each test can
 * therefore change the chooser's name, page, margin or result without affecting the next test. A
 * RecordingPrompt in each test records the message boxes the printing code shows, so a test can
 * require none or exactly one.
 */
#include "barcodes.h"
#include "carddate.h"
#include "pdfcheck.h"
#include "printchooser.h"
#include "recordingprompt.h"
#include "testcardprint.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestCardTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Every path below is built inside this folder, so a folder that could not be created
        // stops the test here.
        QVERIFY(m_dir.isValid());
        // Assigning a default PdfChooser restores the result, name, page size, margin and the
        // asked count that an earlier test may have changed.
        m_chooser = PdfChooser();
        m_chooser.file = m_dir.filePath(QStringLiteral("card.pdf"));
        // PrintTestCard takes its printer from this chooser instead of a dialog until cleanup
        // clears it again.
        setPrintChooser(&m_chooser);
    }
    void cleanup()
    {
        // The chooser is uninstalled before the file goes; removing a file that was never written,
        // as in the cancel test, does no harm.
        setPrintChooser(nullptr);
        QFile::remove(m_chooser.file);
    }

    void printsTheCardTextsAtTheirPlaces()
    {
        const QString pdftotext = tool("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext is missing");
        RecordingPrompt prompt;
        // The date is read before and after printing so that a print straddling midnight still
        // matches one of the two weekdays.
        const std::string dayBefore = TodayCardDate();
        QVERIFY(PrintTestCard(nullptr));
        const std::string dayAfter = TodayCardDate();
        QVERIFY(prompt.shown.empty());

        const PdfText t = readPdfText(m_chooser.file);
        QCOMPARE(t.title, QStringLiteral("Tavo"));
        // The default chooser gives an A4 page and the name "Office Laser", which has to come out
        // portrait.
        QVERIFY2(t.heightMm > t.widthMm, "an office printer prints portrait");
        // With the default margin of 10 mm, a layout offset of (5, 5) mm is expected at about (15,
        // 15) mm from the page edge, within near's 1.5 mm.
        const double m = m_chooser.marginMm; // the printable area starts at the margins

        const auto tavo = find(t, QStringLiteral("Tavo"));
        QCOMPARE(tavo.size(), 1);
        QVERIFY2(near(tavo[0], m + 5, m + 5),
                 qPrintable(QStringLiteral("Tavo at %1,%2").arg(tavo[0].xMm).arg(tavo[0].yMm)));
        QCOMPARE(find(t, QStringLiteral("GmbH")).size(), 1);

        // The date line's first word is the weekday.
        const QString weekday = QString::fromStdString(dayBefore.substr(0, dayBefore.find(' ')));
        QList<Word> date = find(t, weekday);
        // Falls back to the weekday read after printing, in case the date rolled over during the
        // print.
        if (date.isEmpty()) date = find(t, QString::fromStdString(dayAfter.substr(0, dayAfter.find(' '))));
        QCOMPARE(date.size(), 1);
        QVERIFY(near(date[0], m + 5, m + 10));

        const auto ocr = find(t, QStringLiteral("1234567890"));
        QCOMPARE(ocr.size(), 2); // the barcode and the Data Matrix symbol are no text
        // The order in which pdftotext lists the two OCR lines is not fixed, so both pairings of
        // words to positions are accepted.
        const bool first = near(ocr[0], m + 5, m + 35) && near(ocr[1], m + 20, m + 18);
        const bool second = near(ocr[1], m + 5, m + 35) && near(ocr[0], m + 20, m + 18);
        QVERIFY2(first || second, "the OCR lines at (5 mm, 35 mm) and (20 mm, 18 mm)");
    }

    void barcodeAndDataMatrixDecodeFromTheRenderedPage()
    {
        const QString pdftoppm = tool("pdftoppm"), zbarimg = tool("zbarimg"), dmtxread = tool("dmtxread");
        QVERIFY2(!pdftoppm.isEmpty() && !zbarimg.isEmpty() && !dmtxread.isEmpty(),
                 "pdftoppm, zbarimg and dmtxread are needed");
        RecordingPrompt prompt;
        QVERIFY(PrintTestCard(nullptr));
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        int rc = -1;
        // At 300 dpi, pdftoppm names the single page of this document prefix-1.png.
        run(pdftoppm,
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), m_chooser.file, prefix},
            &rc);
        QCOMPARE(rc, 0);
        const QString png = prefix + QStringLiteral("-1.png");
        QVERIFY(QFile::exists(png));

        const QString bars = run(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png}).trimmed();
        QCOMPARE(bars, QStringLiteral("1234567890"));
        const QString matrix = run(dmtxread, {QStringLiteral("-N1"), png}).trimmed();
        QCOMPARE(matrix, QStringLiteral("001001CA0100000001100100100037PJ000001"));
    }

    void evolisCardPrintersPrintLandscape()
    {
        const QString pdftotext = tool("pdftotext");
        QVERIFY(!pdftotext.isEmpty());
        RecordingPrompt prompt;
        m_chooser.name = QStringLiteral("Evolis Primacy");
        // A 54 x 85.6 mm page with a 1 mm margin, so the title word is expected at 1 + 5 = 6 mm on
        // both axes.
        m_chooser.pageSize = QPageSize(QSizeF(54, 85.6), QPageSize::Millimeter);
        m_chooser.marginMm = 1;
        QVERIFY(PrintTestCard(nullptr));
        const PdfText t = readPdfText(m_chooser.file);
        // The PDF page comes out wider than tall even though the page size was given as 54 wide by
        // 85.6 high.
        QVERIFY2(t.widthMm > t.heightMm, "landscape");
        QCOMPARE(find(t, QStringLiteral("Tavo")).size(), 1);
        QVERIFY(near(find(t, QStringLiteral("Tavo"))[0], 6, 6));
    }

    void printerNameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("orientation");
        // The rows show the rule: the name holding this exact word anywhere gives landscape, while
        // the same word in capitals, any other name or an empty name gives portrait.
        QTest::newRow("Evolis") << "Evolis Primacy" << int(QPageLayout::Landscape);
        QTest::newRow("inside the name") << "Card Evolis 2" << int(QPageLayout::Landscape);
        QTest::newRow("other case") << "EVOLIS Primacy" << int(QPageLayout::Portrait);
        QTest::newRow("office") << "Office Laser" << int(QPageLayout::Portrait);
        QTest::newRow("no name") << "" << int(QPageLayout::Portrait);
    }
    void printerNameRule()
    {
        QFETCH(QString, name);
        QFETCH(int, orientation);
        QCOMPARE(int(OrientationForPrinter(name)), orientation);
    }

    void cancelPrintsNothingAndSaysNothing()
    {
        RecordingPrompt prompt;
        // The chooser returns Cancelled without building a printer.
        m_chooser.result = PrintChooser::Result::Cancelled;
        QVERIFY(!PrintTestCard(nullptr));
        // The dialog is asked exactly once, and a cancel shows no message and writes no file.
        QCOMPARE(m_chooser.asked, 1);
        QVERIFY(prompt.shown.empty());
        QVERIFY(!QFile::exists(m_chooser.file));
    }

    void printThatCannotStartShowsTheErrorBox_data()
    {
        QTest::addColumn<bool>("noPrinter");
        QTest::newRow("no printer from the dialog") << true;
        QTest::newRow("the document cannot start") << false;
    }
    void printThatCannotStartShowsTheErrorBox()
    {
        QFETCH(bool, noPrinter);
        RecordingPrompt prompt;
        // Two ways a print fails to start: the chooser reports no printer, or it hands over a PDF
        // printer whose output folder does not exist.
        if (noPrinter)
            m_chooser.result = PrintChooser::Result::NoPrinter;
        else
            m_chooser.file = m_dir.filePath(QStringLiteral("missing-folder/card.pdf"));
        QVERIFY(!PrintTestCard(nullptr));
        // Both failure paths must show exactly one box with the same text, caption and icon.
        QCOMPARE(prompt.shown.size(), size_t(1));
        QCOMPARE(prompt.shown[0].text, std::string("Fehler! Dokument konnte nicht gedruckt werden"));
        QCOMPARE(prompt.shown[0].caption, std::string("Fehler!"));
        QVERIFY(prompt.shown[0].icon == MsgIcon::Exclamation);
    }

private:
    // One folder serves every test of this object; cleanup removes only card.pdf, so rendered PNGs
    // remain until the object is destroyed.
    QTemporaryDir m_dir;
    // Its address is handed to setPrintChooser, so it must stay alive for as long as it is
    // installed.
    PdfChooser m_chooser;
};

// QTEST_MAIN creates the application that QPrinter needs and runs each private slot between init
// and cleanup.
QTEST_MAIN(TestCardTest)
#include "app_testcard_test.moc"
