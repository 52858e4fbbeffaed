/*
 * Checks page layouts as plain lists of drawing items, without printing. Coordinates are tenths of
 * a millimetre, with y going negative down the page, and tests compare items, their order, fonts
 * and texts against exact expectations. Helpers filter a drawing by item kind or font, build the
 * ten fixed Data Matrix text rows and set up one card place. EncoderSwitch turns the symbol
 * encoder off for a scope and back on when the scope ends. Further tests cover the card status
 * rule, the printer-name rule, font resolution, card place arithmetic, and a three-page order
 * through PrintTestSheet with one refused job.
 */
#include "printresolution.h"
#include "recordingprinter.h"
#include "recordingstatusline.h"
#include "testpages.h"

#include <gtest/gtest.h>

namespace {

// A4 portrait in whole millimetres: W = 2099, H = -2969.
const PageExtent kA4 = PageExtentFromMm(210, 297);
// Fixed texts passed where today's date would go, so whole drawings can be compared.
const std::string kDate = "Monday, 2nd March 2026";
const std::string kDateTime = "Monday, 2nd March 2026 - 14:05:09";

// Keeps only the text items, in drawing order; rects does the same for rectangles, and inFont
// narrows the texts to one font.
std::vector<PageText> texts(const PageDrawing& d)
{
    std::vector<PageText> out;
    for (const PageItem& item : d)
        if (const auto* t = std::get_if<PageText>(&item)) out.push_back(*t);
    return out;
}

std::vector<PageRect> rects(const PageDrawing& d)
{
    std::vector<PageRect> out;
    for (const PageItem& item : d)
        if (const auto* r = std::get_if<PageRect>(&item)) out.push_back(*r);
    return out;
}

std::vector<PageText> inFont(const PageDrawing& d, PrintFontSlot font)
{
    std::vector<PageText> out;
    for (const PageText& t : texts(d))
        if (t.font == font) out.push_back(t);
    return out;
}

// Builds the ten fixed rows in the Data Matrix font, each 6 units below the last: starting at y
// -500 they run to -554.
PageDrawing fixedRowsAt(int x, int y)
{
    PageDrawing d;
    for (int i = 0; i < 10; ++i)
        d.push_back(PageText{PRINT_FONT_DATAMATRIX, x, y - 6 * i, kTestDataMatrixRows[i]});
    return d;
}

// One card place at the lower left with the usual offsets, one page per order.
SheetOptions onePlace()
{
    SheetOptions o;
    o.positions[0][0] = true;
    o.xOffset[0] = 246;
    o.yOffset[0] = 6;
    return o;
}

// The destructor switches the encoder back on even when an ASSERT leaves the test early, so later
// tests start with it on.
class EncoderSwitch {
public:
    explicit EncoderSwitch(bool on) { setDataMatrixEncoderEnabled(on); }
    ~EncoderSwitch() { setDataMatrixEncoderEnabled(true); }
};

TEST(TestCardLayout, FullPageItemsInOrder)
{
    // A card of 86 x 54 mm printable: the frame runs to (859, -539).
    PageDrawing expected = {
        PageRect{0, 0, 859, -539},
        PageText{PRINT_FONT_TEXT, 50, -50, "Tavo GmbH"},
        PageText{PRINT_FONT_TEXT, 50, -100, kDate},
        PageText{PRINT_FONT_BARCODE, 50, -150, "00042"},
    };
    // The fixed rows come between the barcode and the OCR line, starting 250 units down; the card
    // uses rows, not a symbol, even though the encoder is on here.
    const PageDrawing rows = fixedRowsAt(50, -250);
    expected.insert(expected.end(), rows.begin(), rows.end());
    expected.push_back(PageText{PRINT_FONT_OCR, 50, -350, "00042"});
    // Comparing whole drawings checks item order as well as content; the card's barcode text has
    // no asterisks.
    EXPECT_EQ(TestCardLayout(FullCardPage(42), PageExtentFromMm(86, 54), kDate), expected);
}

TEST(TestCardLayout, ShortPagesHoldOneOcrLineAndNoFrame)
{
    struct Row {
        const char* name;
        CardPage page;
        PageText only;
    };
    // An empty page's dot sits in the OCR line's place, 350 down, in a single-station run, but at
    // the top in an eight-station run; a number card without full print keeps only its number.
    const Row rows[] = {
        {"empty page, single-station run",
         EmptyCardPage(kEmptyPageDotSingleStation),
         {PRINT_FONT_OCR, 50, -350, "."}},
        {"empty page, eight-station run",
         EmptyCardPage(kEmptyPageDotEightStation),
         {PRINT_FONT_OCR, 50, -50, "."}},
        {"line card without full print", NumberCardPage(7), {PRINT_FONT_OCR, 50, -50, "00007"}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TestCardLayout(r.page, PageExtentFromMm(86, 54), kDate), PageDrawing{r.only}) << r.name;
}

TEST(TestCardLayout, PageForFinalStatus)
{
    // Only the listed statuses get a page; the out-of-range 255 and -1 do not.
    for (int status : {0, 23, 24, 29})
        EXPECT_TRUE(CardStatusGetsPage(status)) << status;
    for (int status : {3, 12, 33, 49, 255, -1})
        EXPECT_FALSE(CardStatusGetsPage(status)) << status;
}

TEST(TestCardLayout, EvolisNameRule)
{
    EXPECT_TRUE(IsEvolisPrinter("Evolis Primacy"));
    EXPECT_TRUE(IsEvolisPrinter("Card_Evolis_2"));
    // The rule is case-sensitive, and it accepts the name joined by underscores as well as by
    // spaces.
    EXPECT_FALSE(IsEvolisPrinter("EVOLIS Primacy"));
    EXPECT_FALSE(IsEvolisPrinter("Office Laser"));
    EXPECT_EQ(kEvolisEjectSequence, std::string("\x1b\x53\x65\x0d"));
}

// A queue's own resolution up to 600 dpi; 600 dpi for an output without one or with more.
TEST(PrintFontResolution, QueueResolutionUpTo600Dpi)
{
    const struct {
        int outputDpi, fontDpi;
    } cases[] = {{0, 600}, {-1, 600}, {60, 60}, {300, 300}, {600, 600}, {601, 600}, {720, 600}, {1200, 600}};
    for (const auto& c : cases)
        EXPECT_EQ(FontResolution(c.outputDpi), c.fontDpi) << c.outputDpi;
}

TEST(TestSheetLayout, FullPageWithOnePlace)
{
    SheetOptions o = onePlace();
    o.printSheetFrame = true;
    o.printText = true;
    o.printCardFrame = true;
    EncoderSwitch off(false);
    // The three values are options, card number and page number: a 9 in the middle prints *00009*
    // further down, and pageNumber is what the order test reads back.
    const std::vector<PageDrawing> pages = TestSheetLayout({o, 1, 1}, kA4, kDateTime);
    ASSERT_EQ(pages.size(), 1u);

    // R = 2099 - 246 * 448 / 100 + 10 = 1007, B = -2969 - 10 + 6 * 720 / 100 = -2936.
    PageDrawing expected = {
        PageRect{0, 0, 2099, -2969},
        PagePicture{"PAGE.bmp", -50, -1, 2100, -2900},
        PageRect{127, -2376, 1007, -2936},
        PageRect{337, -2576, 777, -2696},
        PageText{PRINT_FONT_BARCODE, 427, -2826, "*00001*"},
    };
    // With the encoder off, the symbol's place gets the ten rows at (800, -500).
    const PageDrawing rows = fixedRowsAt(800, -500);
    expected.insert(expected.end(), rows.begin(), rows.end());
    const PageDrawing rest = {
        PageText{PRINT_FONT_OCR, 150, -500, "00001"},
        PageText{PRINT_FONT_TEXT, 150, -600, kSheetAddressLines[0]},
        PageText{PRINT_FONT_TEXT, 150, -650, kSheetAddressLines[1]},
        PageText{PRINT_FONT_TEXT, 150, -700, kSheetAddressLines[2]},
        PageText{PRINT_FONT_TEXT, 150, -800, kSheetAddressLines[3]},
        PageText{PRINT_FONT_TEXT, 150, -1100, kDateTime},
        PageText{PRINT_FONT_TEXT, 150, -400, "This is Page 1(1)"},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The card outline is 880 by 560 units and ends at (R, B); the barcode sits at (R - 580, B +
    // 110), and sheet barcodes carry asterisks.
    EXPECT_EQ(pages[0], expected);
}

TEST(TestSheetLayout, OptionsLeaveOutTheirItems)
{
    const PageDrawing page = TestSheetLayout({onePlace(), 1, 1}, kA4, kDateTime)[0];
    // Without the frame options, not even the card outline is drawn, yet the place still gets its
    // barcode.
    EXPECT_TRUE(rects(page).empty()); // no sheet frame, no card frames
    for (const PageItem& item : page)
        EXPECT_FALSE(std::holds_alternative<PagePicture>(item));
    ASSERT_EQ(inFont(page, PRINT_FONT_BARCODE).size(), 1u);
}

TEST(TestSheetLayout, BarcodeOnlyAtTheFirstPlaceInRowOrder)
{
    SheetOptions o;
    o.printCardFrame = true;
    o.positions[1][2] = true; // row 2, middle
    o.positions[3][0] = true; // row 4, left
    o.positions[1][0] = true; // row 2, left: first in the fixed order
    // x offsets are per column and y offsets per row: positions[1][0] takes xOffset[0] and
    // yOffset[1].
    o.xOffset[0] = 246;
    o.xOffset[2] = 150;
    o.yOffset[1] = 100;
    o.yOffset[3] = 300;
    const PageDrawing page = TestSheetLayout({o, 9, 1}, kA4, kDateTime)[0];
    // Three places with card frames give two rectangles each.
    EXPECT_EQ(rects(page).size(), 6u);
    const auto bars = inFont(page, PRINT_FONT_BARCODE);
    ASSERT_EQ(bars.size(), 1u);
    // Row 2 left: R = 1007, B = -2979 + 720 = -2259.
    EXPECT_EQ(bars[0], (PageText{PRINT_FONT_BARCODE, 427, -2149, "*00009*"}));
    // The first rectangle belongs to the first place in that order.
    EXPECT_EQ(rects(page)[0], (PageRect{127, -1699, 1007, -2259}));
}

TEST(TestSheetLayout, BarcodeWithoutPlacesByRunMode)
{
    struct Row {
        int runMode;
        bool barcode;
    };
    // With no card place chosen, run modes 0 and 3 still draw the barcode, at the fixed (850,
    // -2700) that the server page also uses.
    for (const Row r : {Row{0, true}, Row{1, false}, Row{2, false}, Row{3, true}}) {
        SheetOptions o;
        o.runMode = r.runMode;
        const auto bars = inFont(TestSheetLayout({o, 3, 1}, kA4, kDateTime)[0], PRINT_FONT_BARCODE);
        if (r.barcode) {
            ASSERT_EQ(bars.size(), 1u) << r.runMode;
            EXPECT_EQ(bars[0], (PageText{PRINT_FONT_BARCODE, 850, -2700, "*00003*"}));
        } else {
            EXPECT_TRUE(bars.empty()) << r.runMode;
        }
    }
}

TEST(TestSheetLayout, OrderOfThreePagesThroughTheSheetStep)
{
    RecordingStatusLine statusLine;
    RecordingPageSink sink;
    sink.documentName = "Tavo Sheet";
    sink.refuse = {1}; // the second job offered
    SheetOptions o = onePlace();
    o.pagesPerOrder = 3;
    int pageCounter = 0;
    // Card 5, page 1 of 3, is accepted; the next offer is the refused one and returns false.
    EXPECT_TRUE(PrintTestSheet(sink, o, 5, pageCounter));
    EXPECT_FALSE(PrintTestSheet(sink, o, 5, pageCounter));
    EXPECT_EQ(pageCounter, 1) << "a refused job is no page of the order";
    EXPECT_EQ(statusLine.count("Printer refused the job \"Tavo Sheet\""), 1u);
    EXPECT_TRUE(PrintTestSheet(sink, o, 5, pageCounter));
    EXPECT_TRUE(PrintTestSheet(sink, o, 5, pageCounter));
    EXPECT_EQ(pageCounter, 3);

    // The refused job is not recorded, so the three printed pages are numbered 1, 2 and 3.
    ASSERT_EQ(sink.printed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const SheetPage page = std::get<SheetPage>(sink.printed[static_cast<size_t>(i)]);
        EXPECT_EQ(page.pageNumber, i + 1);
        const PageDrawing front = TestSheetLayout(page, kA4, kDateTime)[0];
        const std::string pageLine = "This is Page " + std::to_string(i + 1) + "(3)";
        // Earlier pages hold only their page line; the last one holds the data, with the page line
        // drawn last.
        if (i < 2) {
            EXPECT_EQ(front, PageDrawing{(PageText{PRINT_FONT_TEXT, 150, -400, pageLine})});
        } else {
            EXPECT_EQ(inFont(front, PRINT_FONT_OCR).size(), 1u);
            EXPECT_EQ(std::get<PageText>(front.back()), (PageText{PRINT_FONT_TEXT, 150, -400, pageLine}));
        }
    }
}

TEST(TestSheetLayout, DuplexBackPageCarriesThePageLine)
{
    struct Row {
        const char* name;
        bool printData;
        int pageNumber, pagesPerOrder;
        size_t frontItems; // 0: empty front
        const char* line;
    };
    const Row rows[] = {
        {"last page of the order", true, 2, 2, 18, "This is Page 2(2)"},
        {"earlier page of the order", true, 1, 2, 1, "This is Page 1(2)"},
        {"no data printed", false, 1, 1, 0, "This is Page 1(1)"},
    };
    for (const Row& r : rows) {
        SheetOptions o = onePlace();
        o.printDuplex = true;
        o.printData = r.printData;
        o.pagesPerOrder = r.pagesPerOrder;
        EncoderSwitch off(false);
        // Each row gives two drawings; the back holds only the page line, 110 mm down.
        const auto pages = TestSheetLayout({o, 1, r.pageNumber}, kA4, kDateTime);
        ASSERT_EQ(pages.size(), 2u) << r.name;
        EXPECT_EQ(pages[0].size(), r.frontItems) << r.name;
        EXPECT_EQ(pages[1], PageDrawing{(PageText{PRINT_FONT_TEXT, 150, -1100, r.line})}) << r.name;
    }
    // Simplex with no data gives one page with nothing on it.
    SheetOptions simplex = onePlace();
    simplex.printData = false;
    const auto pages = TestSheetLayout({simplex, 1, 1}, kA4, kDateTime);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].empty());
}

TEST(TestSheetLayout, DataMatrixSymbolOrFixedRows)
{
    const PageDrawing withEncoder = TestSheetLayout({onePlace(), 1, 1}, kA4, kDateTime)[0];
    std::vector<PageSymbol> symbols;
    for (const PageItem& item : withEncoder)
        if (const auto* s = std::get_if<PageSymbol>(&item)) symbols.push_back(*s);
    ASSERT_EQ(symbols.size(), 1u);
    // A 12 x 12 symbol 42 units wide, top edge at y -500, lower edge at -542.
    EXPECT_EQ(symbols[0].left, 800);
    EXPECT_EQ(symbols[0].top, -500);
    EXPECT_EQ(symbols[0].edge, 42);
    EXPECT_EQ(symbols[0].modules.size, 12);
    EXPECT_TRUE(inFont(withEncoder, PRINT_FONT_DATAMATRIX).empty());

    EncoderSwitch off(false);
    const PageDrawing without = TestSheetLayout({onePlace(), 1, 1}, kA4, kDateTime)[0];
    const auto rows = inFont(without, PRINT_FONT_DATAMATRIX);
    ASSERT_EQ(rows.size(), 10u);
    for (const PageItem& item : without)
        EXPECT_FALSE(std::holds_alternative<PageSymbol>(item));
    // The rows start at the symbol's top edge and step 6 units down, ending at -554, below the
    // symbol's lower edge at -542.
    EXPECT_EQ(rows.front(), (PageText{PRINT_FONT_DATAMATRIX, 800, -500, "D1D1991199"}));
    EXPECT_EQ(rows.back(), (PageText{PRINT_FONT_DATAMATRIX, 800, -554, "DCEDCEDDDD"}));
}

TEST(TestSheetLayout, CardPlaceEdges)
{
    struct Row {
        int x, y;
        CardPlace place;
    };
    // Each row follows R = 2099 - x * 448 / 100 + 10 and B = -2969 - 10 + y * 720 / 100 in integer
    // arithmetic. For x = -250, -250 * 448 / 100 = -1120, giving 2099 + 1120 + 10 = 3229.
    const Row rows[] = {
        {246, 6, {1007, -2936}}, // the usual first place
        {0, 0, {2109, -2979}},   // no offsets
        {1, 1, {2105, -2972}},   // 4.48 and 7.2 truncated
        {-1, -1, {2113, -2986}}, // towards zero, not down
        {-250, -300, {3229, -5139}},
    };
    for (const Row& r : rows) {
        const CardPlace p = SheetCardPlace(kA4, r.x, r.y);
        EXPECT_EQ(p.right, r.place.right) << r.x;
        EXPECT_EQ(p.bottom, r.place.bottom) << r.y;
    }
    // Offsets from a damaged configuration put the card far off the page, never round
    // to the other side.
    const CardPlace far = SheetCardPlace(kA4, 2'000'000'000, 2'000'000'000);
    EXPECT_LT(far.right, -1'000'000);
    EXPECT_GT(far.bottom, 1'000'000);
}

TEST(TestSheetLayout, ServerPageIsTheBasePageWithTheDataReceived)
{
    const PageDrawing page = ServerSheetLayout({"12345678", "ABC"}, kDateTime);
    // The server page is the sheet's base data, with the barcode first and the received-data line
    // added last, 200 units down.
    const PageDrawing expected = {
        PageText{PRINT_FONT_BARCODE, 850, -2700, "*12345678*"},
        PageText{PRINT_FONT_OCR, 150, -500, "12345678"},
        PageText{PRINT_FONT_TEXT, 150, -600, kSheetAddressLines[0]},
        PageText{PRINT_FONT_TEXT, 150, -650, kSheetAddressLines[1]},
        PageText{PRINT_FONT_TEXT, 150, -700, kSheetAddressLines[2]},
        PageText{PRINT_FONT_TEXT, 150, -800, kSheetAddressLines[3]},
        PageText{PRINT_FONT_TEXT, 150, -1100, kDateTime},
        PageText{PRINT_FONT_TEXT, 150, -200, "Received Data: ABC"},
    };
    EXPECT_EQ(page, expected);
}

} // namespace
