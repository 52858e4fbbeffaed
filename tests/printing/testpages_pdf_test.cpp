/*
 * Prints card pages, test sheets and server sheets through the Qt printing path into PDF files,
 * then checks them with command-line tools. It reads words and their positions from the text
 * layer, barcodes and Data Matrix symbols from rendered PNGs, and embedded pictures. init gives
 * each test a fresh temporary folder as the working directory and points a PDF-backed print
 * chooser and the global sheet printer at it. cleanup undoes all of that and switches the symbol
 * encoder back on, so each test starts from the same settings. Jobs printed through a sink land in
 * numbered files beside the configured name, such as card-1.pdf and card-2.pdf for card.pdf.
 */
#include "carddate.h"
#include "pdfcheck.h"
#include "printersink.h"
#include "recordingprinter.h"
#include "recordingprompt.h"
#include "recordingstatusline.h"
#include "testcardprint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A card of 85.6 x 54 mm with 1 mm margins, printed at 600 dpi.
const QPageSize kCard(QSizeF(54, 85.6), QPageSize::Millimeter);
// Margins in millimetres; expected word positions are measured from the page edge, so each adds
// the margin of the printer that made the page.
constexpr double kCardMargin = 1;
constexpr double kSheetMargin = 5;
// What the fixed rows of the test symbol read as.
const QString kFixedSymbolText = QStringLiteral("001001CA0100000001100100100037PJ000001");

// The pages that carry text, for the table over resolutions.
enum class TextPage { StationCard, MainFrameCard, TestSheet, ServerSheet };

// Keeps the text before the first comma and adds the comma back, so a line such as "Monday, ..."
// gives "Monday,", the date's first word in the PDF text. Without a comma, find gives npos and the
// whole line is kept.
QString weekdayOf(const std::string& dateLine)
{
    return QString::fromStdString(dateLine.substr(0, dateLine.find(',')) + ",");
}

} // namespace

class TestPagesPdfTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Fails the whole run at once if tool() finds any of the four programs missing, instead of
        // every test failing later on an empty read.
        QVERIFY2(!tool("pdftotext").isEmpty() && !tool("pdftoppm").isEmpty() && !tool("zbarimg").isEmpty() &&
                     !tool("dmtxread").isEmpty(),
                 "poppler-utils, zbar-tools and dmtx-utils are needed (scripts/install-deps.sh)");
        InstallQtPrinting();
        // Saved once, because every init changes into a temporary folder and cleanup has to return
        // here.
        m_oldDir = QDir::currentPath();
    }
    void init()
    {
        // A new folder per test keeps one test's numbered files from being mistaken for another's;
        // path() below builds every file name inside it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Making it the working directory also puts files named without a folder, such as
        // PAGE.bmp, into the test folder.
        QDir::setCurrent(m_dir->path());
        // Rebuilt from a default object, so a result, dpi, name or ask count left by an earlier
        // test does not carry over.
        m_chooser = PdfChooser();
        m_chooser.file = path("card.pdf");
        m_chooser.name = QStringLiteral("Card Printer");
        m_chooser.pageSize = kCard;
        m_chooser.marginMm = kCardMargin;
        m_chooser.dpi = 600;
        // The chooser is registered by address, so it lives as a member for the whole test and
        // cleanup unregisters it.
        setPrintChooser(&m_chooser);
        // A4 with 5 mm margins at 600 dpi; the resolution test replaces this with its row's value.
        g_SheetPrinter.printer = PdfPrinter(path("sheet.pdf"), QPageSize(QPageSize::A4), kSheetMargin, 600);
        g_SheetPrinter.name = QStringLiteral("Sheet Printer");
    }
    void cleanup()
    {
        // The chooser is unhooked and the working directory restored before the folder is removed,
        // so the folder is no longer current when it is deleted.
        setPrintChooser(nullptr);
        setDataMatrixEncoderEnabled(true);
        g_SheetPrinter = ChosenPrinter();
        QDir::setCurrent(m_oldDir);
        m_dir.reset();
    }

    void cardRunPrintsEachCardAsAJobOfItsOwn()
    {
        RecordingPrompt prompt;
        auto sink = printerSetUp().chooseCardPrinter(CardPrintChoice::Full);
        QVERIFY(sink);
        const std::string dayBefore = TodayCardDate();
        QVERIFY(sink->print(FullCardPage(1)));
        QVERIFY(sink->print(FullCardPage(2)));
        const std::string dayAfter = TodayCardDate();
        sink.reset();
        QVERIFY(prompt.shown.empty());
        // The configured name itself is never written: each job gets its own numbered file.
        QVERIFY(!QFile::exists(path("card.pdf")));

        const PdfText t = readPdfText(path("card-1.pdf"));
        QCOMPARE(t.title, QStringLiteral("Tavo Card"));
        QCOMPARE(t.pages, 1);
        // kCard is defined taller than wide, so this shows that the card page is turned.
        QVERIFY2(t.widthMm > t.heightMm, "card printers print landscape");
        const double m = kCardMargin;
        const auto tavo = find(t, QStringLiteral("Tavo"));
        QCOMPARE(tavo.size(), 1);
        // Positions are in millimetres from the page edge: the name sits 5 mm right and 5 mm down
        // from the printable corner, plus the margin. The failure message shows where it actually
        // was.
        QVERIFY2(near(tavo[0], m + 5, m + 5),
                 qPrintable(QStringLiteral("%1,%2").arg(tavo[0].xMm).arg(tavo[0].yMm)));
        // Today's date is taken before and after printing, so a run across midnight still matches
        // the weekday of one of the two.
        QList<Word> date = find(t, weekdayOf(dayBefore));
        if (date.isEmpty()) date = find(t, weekdayOf(dayAfter));
        QCOMPARE(date.size(), 1);
        // The date line is 10 mm down and the OCR line below is 35 mm down, the card layout's -100
        // and -350 in tenths of a millimetre.
        QVERIFY(near(date[0], m + 5, m + 10));
        // The OCR line is the only text of the number: the barcode is bars.
        const auto number = find(t, QStringLiteral("00001"));
        QCOMPARE(number.size(), 1);
        QVERIFY(near(number[0], m + 5, m + 35));

        // The second card reads 00002, so each job carries the number of its own page.
        QCOMPARE(readBarcode(renderPng(path("card-1.pdf"), 600)), QStringLiteral("00001"));
        QCOMPARE(readBarcode(renderPng(path("card-2.pdf"), 600)), QStringLiteral("00002"));
        // Even with the encoder on, the card's symbol reads as the fixed rows rather than the card
        // number.
        QCOMPARE(readDataMatrix(renderPng(path("card-1.pdf"), 600)), kFixedSymbolText);
    }

    // A page goes out as raw bytes only when it is an empty page and the printer's name passes the
    // raw-printer rule; a full page to such a printer is still printed as a PDF.
    void emptyPageOrRawEject_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("raw");
        QTest::newRow("empty page on a card printer")
            << "Card Printer" << int(CardPrintChoice::EmptyPage) << false;
        QTest::newRow("empty page on an Evolis")
            << "Card Evolis 2" << int(CardPrintChoice::EmptyPage) << true;
        QTest::newRow("full page on an Evolis") << "Evolis Primacy" << int(CardPrintChoice::Full) << false;
    }
    void emptyPageOrRawEject()
    {
        QFETCH(QString, printer);
        QFETCH(int, choice);
        QFETCH(bool, raw);
        RecordingPrompt prompt;
        RecordingRawSpooler spooler;
        m_chooser.name = printer;
        auto sink = printerSetUp().chooseCardPrinter(static_cast<CardPrintChoice>(choice));
        QVERIFY(sink);
        // The page kind follows the choice: a full-page sink gets a numbered card and the others
        // get the single-station empty page.
        const CardPage page = choice == int(CardPrintChoice::Full)
                                  ? FullCardPage(1)
                                  : EmptyCardPage(kEmptyPageDotSingleStation);
        QVERIFY(sink->print(page));
        // Printing twice shows a second job, not a page added to the first.
        QVERIFY(sink->print(page));
        QVERIFY(prompt.shown.empty());
        if (raw) {
            QCOMPARE(spooler.opened, std::vector<std::string>{printer.toStdString()});
            QCOMPARE(spooler.jobs.size(), size_t(2));
            QCOMPARE(spooler.jobs[1].bytes, std::string("\x1bSe\r"));
            // A raw job writes no PDF file at all.
            QVERIFY(!QFile::exists(path("card-1.pdf")));
            return;
        }
        // The other rows never reach the raw spooler.
        QVERIFY(spooler.jobs.empty());
        // The second file is read, so both jobs produced files of their own.
        const PdfText t = readPdfText(path("card-2.pdf"));
        if (choice == int(CardPrintChoice::Full)) {
            QCOMPARE(find(t, QStringLiteral("Tavo")).size(), 1);
        } else {
            QCOMPARE(t.words.size(), 1);
            QCOMPARE(t.words[0].text, QStringLiteral("."));
            // An empty page holds just the one dot, 5 mm right and 35 mm down from the printable
            // corner.
            QVERIFY(near(t.words[0], kCardMargin + 5, kCardMargin + 35, 3));
        }
    }

    // Both failures after the dialog, no printer from it or a raw queue that cannot be opened,
    // give the same exclamation prompt; a cancelled dialog says nothing.
    void cardPrinterThatCannotBeHad_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<bool>("rawMissing");
        QTest::addColumn<QString>("message");
        QTest::newRow("dialog cancelled") << int(PrintChooser::Result::Cancelled) << false << QString();
        QTest::newRow("no printer from the dialog")
            << int(PrintChooser::Result::NoPrinter) << false << QStringLiteral("Cannot open Printer");
        QTest::newRow("Evolis not in the spooler")
            << int(PrintChooser::Result::Chosen) << true << QStringLiteral("Cannot open Printer");
    }
    void cardPrinterThatCannotBeHad()
    {
        QFETCH(int, dialog);
        QFETCH(bool, rawMissing);
        QFETCH(QString, message);
        RecordingPrompt prompt;
        RecordingRawSpooler spooler;
        spooler.missing = rawMissing;
        m_chooser.result = static_cast<PrintChooser::Result>(dialog);
        m_chooser.name = QStringLiteral("Evolis Primacy");
        QVERIFY(!printerSetUp().chooseCardPrinter(CardPrintChoice::EmptyPage));
        // The dialog is asked exactly once in every row, including the one where the raw queue
        // fails afterwards.
        QCOMPARE(m_chooser.asked, 1);
        if (message.isEmpty()) {
            QVERIFY(prompt.shown.empty());
        } else {
            QCOMPARE(prompt.shown.size(), size_t(1));
            QCOMPARE(QString::fromStdString(prompt.shown[0].text), message);
            QVERIFY(prompt.shown[0].icon == MsgIcon::Exclamation);
        }
        // No row sends a job to the spooler.
        QVERIFY(spooler.jobs.empty());
    }

    void refusedJobIsSaidOnceAndTheRunGoesOn()
    {
        RecordingPrompt prompt;
        RecordingStatusLine line;
        m_chooser.file = path("later/card.pdf"); // a folder that is not there yet
        auto sink = printerSetUp().chooseCardPrinter(CardPrintChoice::Full);
        QVERIFY(sink);
        // With the folder missing, the first job fails; this is said on the status line, not in a
        // prompt.
        QVERIFY(!sink->print(FullCardPage(1)));
        QCOMPARE(line.texts, std::vector<std::string>{"Printer refused the job \"Tavo Card\""});
        // Making the folder mid-run lets the same sink print the next page.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("later")));
        QVERIFY(sink->print(FullCardPage(2)));
        // The success adds no line.
        QCOMPARE(line.texts.size(), size_t(1));
        QVERIFY(prompt.shown.empty());
        // The refused job used up its number.
        QCOMPARE(readBarcode(renderPng(path("later/card-2.pdf"), 600)), QStringLiteral("00002"));
    }

    // With the encoder on, the symbol encodes the card number; switched off, it falls back to the
    // fixed rows.
    void sheetWithBarcodeAndDataMatrix_data()
    {
        QTest::addColumn<bool>("encoder");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("encoded symbol") << true << QStringLiteral("00001");
        QTest::newRow("encoder switched off: fixed rows") << false << kFixedSymbolText;
    }
    void sheetWithBarcodeAndDataMatrix()
    {
        QFETCH(bool, encoder);
        QFETCH(QString, symbol);
        RecordingPrompt prompt;
        setDataMatrixEncoderEnabled(encoder);
        // Empty options open the sheet printer set up in init.
        auto sink = printerSetUp().openSheetPrinter({});
        QVERIFY(sink);
        SheetOptions o;
        o.positions[0][0] = true;
        o.xOffset[0] = 246;
        o.yOffset[0] = 6;
        o.printCardFrame = true;
        int pageCounter = 0;
        // Card number 1; the call counts the page, moving the counter from 0 to 1.
        QVERIFY(PrintTestSheet(*sink, o, 1, pageCounter));
        QCOMPARE(pageCounter, 1);
        QVERIFY(prompt.shown.empty());

        const QString pdf = path("sheet-1.pdf");
        const PdfText t = readPdfText(pdf);
        QCOMPARE(t.title, QStringLiteral("Tavo Sheet"));
        QCOMPARE(t.pages, 1);
        // A4 is portrait, unlike the turned card.
        QVERIFY2(t.heightMm > t.widthMm, "sheets print portrait");
        const double m = kSheetMargin;
        const auto identifier = find(t, QStringLiteral("00001"));
        QCOMPARE(identifier.size(), 1);
        // Each expected place is the layout's coordinate in tenths of a millimetre divided by ten,
        // plus the margin: the number drawn at (150, -500) is looked for at (m + 15, m + 50).
        QVERIFY(near(identifier[0], m + 15, m + 50));
        const auto street = find(t, QStringLiteral("Teststrasse"));
        QCOMPARE(street.size(), 1);
        QVERIFY(near(street[0], m + 15, m + 65));
        const auto country = find(t, QStringLiteral("Germany"));
        QCOMPARE(country.size(), 1);
        QVERIFY(near(country[0], m + 15, m + 80));
        const auto pageWord = find(t, QStringLiteral("This"));
        QCOMPARE(pageWord.size(), 1);
        QVERIFY(near(pageWord[0], m + 15, m + 40));
        // "1(1)" ends the page line: page 1 of an order of one. Each code below is read from a
        // cropped 300 dpi window around its expected place, so one drawn anywhere else would not
        // be found.
        QCOMPARE(find(t, QStringLiteral("1(1)")).size(), 1);

        // The card outline's barcode at (R - 580, B + 110): x 42.7 mm, y 282.6 mm.
        QCOMPARE(readBarcode(renderPng(pdf, 300, 1, QRectF(m + 30, m + 275, 60, 20))),
                 QStringLiteral("00001"));
        // The symbol at (80 mm, 50 mm).
        QCOMPARE(readDataMatrix(renderPng(pdf, 300, 1, QRectF(m + 70, m + 44, 20, 18))), symbol);
    }

    void duplexSheetHasABackPage()
    {
        auto sink = printerSetUp().openSheetPrinter({true});
        QVERIFY(sink);
        SheetOptions o;
        o.runMode = 3;
        o.printDuplex = true;
        o.pagesPerOrder = 2;
        int pageCounter = 0;
        // Both calls use card 7 and the same counter, so they are pages 1 and 2 of one order of
        // two, each in its own file.
        QVERIFY(PrintTestSheet(*sink, o, 7, pageCounter));
        QVERIFY(PrintTestSheet(*sink, o, 7, pageCounter));

        const PdfText first = readPdfText(path("sheet-1.pdf"));
        QCOMPARE(first.pages, 2);
        QCOMPARE(first.words.size(), 8); // "This is Page 1(2)" on each side
        const auto front = find(first, QStringLiteral("This"), 1);
        const auto back = find(first, QStringLiteral("This"), 2);
        QCOMPARE(front.size(), 1);
        QCOMPARE(back.size(), 1);
        QVERIFY(near(front[0], kSheetMargin + 15, kSheetMargin + 40));
        // The back page's line sits lower, 110 mm down, matching the layout's -1100.
        QVERIFY(near(back[0], kSheetMargin + 15, kSheetMargin + 110));
        QCOMPARE(find(first, QStringLiteral("1(2)"), 2).size(), 1);

        // Last page of the order: without places in run mode 3 the barcode stands at (85 mm, 270 mm).
        const PdfText second = readPdfText(path("sheet-2.pdf"));
        QCOMPARE(second.pages, 2);
        // Only the last page of the order carries the card number.
        QCOMPARE(find(second, QStringLiteral("00007")).size(), 1);
        QCOMPARE(find(second, QStringLiteral("2(2)"), 2).size(), 1);
        QCOMPARE(readBarcode(renderPng(path("sheet-2.pdf"), 300, 1,
                                       QRectF(kSheetMargin + 80, kSheetMargin + 265, 60, 15))),
                 QStringLiteral("00007"));
    }

    // The three rows leave PAGE.bmp absent, write bytes that are no readable picture, or write a
    // real bitmap; only the first two should be noted.
    void backgroundPicture_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<bool>("noted");
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("broken") << QByteArray("BM\x10\0\0\0garbage garbage", 20) << true;
        QTest::newRow("readable") << QByteArray("good") << false;
    }
    void backgroundPicture()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, noted);
        // The "good" marker stands for a real 20 x 29 picture, which is saved in its place.
        if (file == "good") {
            QImage picture(20, 29, QImage::Format_RGB32);
            picture.fill(Qt::lightGray);
            QVERIFY(picture.save(path("PAGE.bmp"), "BMP"));
        } else if (!file.isEmpty()) {
            QFile f(path("PAGE.bmp"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        RecordingStatusLine line;
        auto sink = printerSetUp().openSheetPrinter({});
        QVERIFY(sink);
        SheetOptions o;
        o.runMode = 0;
        o.printText = true;
        int pageCounter = 0;
        QVERIFY(PrintTestSheet(*sink, o, 1, pageCounter));
        pageCounter = 0; // the order is complete
        // A second order on the same sink shows that the note is given once, not once per sheet.
        QVERIFY(PrintTestSheet(*sink, o, 2, pageCounter));
        const std::string note = "PAGE.bmp cannot be read; the sheets are printed without it";
        QCOMPARE(line.count(note), size_t(noted ? 1 : 0));
        // Nothing else is written to the status line.
        QCOMPARE(line.texts.size(), size_t(noted ? 1 : 0));
        const QString pdfimages = tool("pdfimages");
        QVERIFY(!pdfimages.isEmpty());
        const QStringList images =
            run(pdfimages, {QStringLiteral("-list"), path("sheet-1.pdf")}).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size() > 2, !noted); // two heading lines, then one line per picture
        // The rest of the sheet is there either way.
        QCOMPARE(find(readPdfText(path("sheet-2.pdf")), QStringLiteral("00002")).size(), 1);
    }

    void serverPageAndFormFeed()
    {
        RecordingPrompt prompt;
        auto sink = printerSetUp().openSheetPrinter({false, kServerSheetFonts});
        QVERIFY(sink);
        // A server page followed by a blank page, each its own job and file.
        QVERIFY(sink->print(ServerSheetPage{"12345678", "ABC"}));
        QVERIFY(sink->print(BlankPage{}));
        QVERIFY(prompt.shown.empty());

        const PdfText server = readPdfText(path("sheet-1.pdf"));
        const auto received = find(server, QStringLiteral("Received"));
        QCOMPARE(received.size(), 1);
        QVERIFY(near(received[0], kSheetMargin + 15, kSheetMargin + 20));
        QCOMPARE(find(server, QStringLiteral("ABC")).size(), 1);
        // The window runs from 85 to 165 mm across and 270 to 285 mm down. The layout puts the
        // barcode at (850, -2700), which is 90 mm and 275 mm once the 5 mm margin is added.
        QCOMPARE(readBarcode(renderPng(path("sheet-1.pdf"), 300, 1,
                                       QRectF(kSheetMargin + 80, kSheetMargin + 265, 80, 15))),
                 QStringLiteral("12345678"));

        const PdfText blank = readPdfText(path("sheet-2.pdf"));
        QCOMPARE(blank.pages, 1);
        // The blank page is a page with no words on it.
        QVERIFY(blank.words.isEmpty());
    }

    // Font heights follow the printer's resolution; whatever resolution a PDF printer
    // reports, the texts keep apart and stay on the page.
    void textsKeepApartAndOnThePageAtAnyResolution_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("word"); // a word the page must show
        const struct {
            TextPage page;
            const char* name;
            const char* word;
        } pages[] = {{TextPage::StationCard, "station card", "Tavo"},
                     {TextPage::MainFrameCard, "main frame's test card", "Tavo"},
                     {TextPage::TestSheet, "test sheet", "Teststrasse"},
                     {TextPage::ServerSheet, "server sheet", "Received"}};
        // Four pages at three resolutions make twelve rows, named like "test sheet, 600 dpi".
        for (const auto& p : pages)
            for (int dpi : {300, 600, 1200})
                QTest::addRow("%s, %d dpi", p.name, dpi) << int(p.page) << dpi << QString::fromLatin1(p.word);
    }
    void textsKeepApartAndOnThePageAtAnyResolution()
    {
        QFETCH(int, page);
        QFETCH(int, dpi);
        QFETCH(QString, word);
        RecordingPrompt prompt;
        // Both the card chooser and the sheet printer take the row's resolution, whichever page is
        // printed.
        m_chooser.dpi = dpi;
        g_SheetPrinter.printer = PdfPrinter(path("sheet.pdf"), QPageSize(QPageSize::A4), kSheetMargin, dpi);
        // Sheet pages are read from the first numbered sheet file; the card cases replace this.
        QString pdf = path("sheet-1.pdf");
        switch (static_cast<TextPage>(page)) {
        case TextPage::StationCard: {
            auto sink = printerSetUp().chooseCardPrinter(CardPrintChoice::Full);
            QVERIFY(sink);
            QVERIFY(sink->print(FullCardPage(1)));
            pdf = path("card-1.pdf");
            break;
        }
        case TextPage::MainFrameCard:
            m_chooser.name = QStringLiteral("Evolis Primacy"); // a card printer: landscape
            QVERIFY(PrintTestCard(nullptr));
            // This path writes to the chooser's file name itself, not a numbered copy.
            pdf = m_chooser.file;
            break;
        case TextPage::TestSheet: {
            auto sink = printerSetUp().openSheetPrinter({true});
            QVERIFY(sink);
            SheetOptions o;
            o.positions[0][0] = true;
            o.printCardFrame = true;
            o.printSheetFrame = true;
            o.printDuplex = true;
            int pageCounter = 0;
            QVERIFY(PrintTestSheet(*sink, o, 1, pageCounter));
            break;
        }
        case TextPage::ServerSheet: {
            auto sink = printerSetUp().openSheetPrinter({false, kServerSheetFonts});
            QVERIFY(sink);
            // A longer data text than elsewhere, so the data line has more to fit.
            QVERIFY(sink->print(ServerSheetPage{"12345678", "PRINT 0042 ORDER 7"}));
            break;
        }
        }
        QVERIFY(prompt.shown.empty());

        const PdfText t = readPdfText(pdf);
        QVERIFY2(!find(t, word).isEmpty(), qPrintable(word + QStringLiteral(" is missing")));
        const QStringList faults = textLayoutFaults(t);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void noSheetPrinter()
    {
        RecordingPrompt prompt;
        // Cleared on top of what init set, leaving no sheet printer to open.
        g_SheetPrinter = ChosenPrinter();
        QVERIFY(!printerSetUp().openSheetPrinter({}));
        // The text differs from the card printer's "Cannot open Printer".
        QCOMPARE(prompt.texts(), std::vector<std::string>{"Cannot open printer port"});
    }

private:
    // Builds a path in the current test's folder; m_dir is only set between init and cleanup.
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

    // Owned here, so reset() in cleanup deletes the folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    PdfChooser m_chooser;
    QString m_oldDir;
};

// Runs the slots in declaration order, with init and cleanup around each test. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPagesPdfTest)
#include "testpages_pdf_test.moc"
