/*
 * Builds the test pages as lists of drawing items in page units of 0.1 mm, with every y at or
 * below zero. A card page is one of three kinds: a lone OCR dot, a lone OCR number, or a framed
 * full card. A test sheet places card outlines and a barcode at the configured card places, then
 * adds a Data Matrix symbol, the identifier, the address and the date, plus an optional back page.
 * SheetCardPlace scales the configured offsets and clamps the result. The server sheet is the
 * sheet's base page plus one line of received data.
 */
#include "testpages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

const PageFonts kStationCardFonts = {{
    {"Verdana", 12, 400, false},
    {"Code-39-25", 24, 400, false},
    {"MRV Datamatrix", 6, 400, false},
    {"OCR-B", 12, 700, true},
}};
const PageFonts kLineCardFonts = {{
    {"Verdana", 12, 400, false},
    {"Code-39-25", 24, 400, false},
    {"MRV Datamatrix", 6, 400, false},
    {"OCR-B", 12, 400, true},
}};
const PageFonts kSheetFonts = {{
    {"Arial", 12, 400, false},
    {"Code-39-25", 32, 400, false},
    {"MRV Datamatrix", 6, 400, false},
    {"OCR-B", 12, 400, false},
}};
const PageFonts kServerSheetFonts = {{
    {"Arial", 12, 400, false},
    {"Code-39-25", 34, 400, false},
    {"MRV Datamatrix", 6, 400, false},
    {"OCR-B", 12, 400, false},
}};

const std::string kEvolisEjectSequence = "\x1bSe\r";

const char* const kSheetAddressLines[4] = {"Tavo GmbH", "Teststrasse 1", "12345 Teststadt", "Germany"};
const char* const kSheetPicture = "PAGE.bmp";

namespace {

// Vertical step, in page units, between the ten fixed Data Matrix text rows.
constexpr int kDataMatrixRowPitch = 6;
// The sheet's symbol: 12 points in 0.1 mm, MulDiv(12, 254, 72).
constexpr int kSheetSymbolEdge = 42;

// Offsets come from a configuration file that nothing range-checks; far-off places stay
// far off instead of wrapping round.
int clampToPage(std::int64_t v)
{
    // Plus or minus 10,000,000 page units is 1 km either way, far past any page, and it keeps the
    // narrowed value inside int.
    return static_cast<int>(std::clamp<std::int64_t>(v, -10'000'000, 10'000'000));
}

std::string pageLine(int page, int pages)
{
    char text[64];
    std::snprintf(text, sizeof text, "This is Page %d(%d)", page, pages);
    return text;
}

void addFixedRows(PageDrawing& d, int x, int y)
{
    // Rows run downwards from y: at y -250 they sit at -250, -256 and so on down to -304.
    for (int row = 0; row < 10; ++row)
        d.push_back(
            PageText{PRINT_FONT_DATAMATRIX, x, y - kDataMatrixRowPitch * row, kTestDataMatrixRows[row]});
}

void addAddressAndDate(PageDrawing& d, const std::string& dateTime)
{
    // The country line sits 100 units below the town line, while the other lines are 50 apart.
    const int ys[4] = {-600, -650, -700, -800};
    for (int i = 0; i < 4; ++i)
        d.push_back(PageText{PRINT_FONT_TEXT, 150, ys[i], kSheetAddressLines[i]});
    d.push_back(PageText{PRINT_FONT_TEXT, 150, -1100, dateTime});
}

} // namespace

PageExtent PageExtentFromMm(int widthMm, int heightMm)
{
    // For example, 54 mm by 86 mm gives right 539 and bottom -859, the last unit still inside the
    // printable area.
    return {widthMm * 10 - 1, 1 - heightMm * 10};
}

std::string FiveDigits(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%05d", number);
    return text;
}

CardPage FullCardPage(int number)
{
    // The y of -350 is stored, but the Full layout draws at fixed positions and does not read it.
    return {CardPage::Content::Full, number, -350};
}

CardPage EmptyCardPage(int dotY)
{
    return {CardPage::Content::Dot, 0, dotY};
}

CardPage NumberCardPage(int number)
{
    return {CardPage::Content::Number, number, -50};
}

bool CardStatusGetsPage(int statusCode)
{
    return statusCode == 0 || statusCode == 23 || statusCode == 24 || statusCode == 29;
}

bool IsEvolisPrinter(const std::string& printerName)
{
    return printerName.find("Evolis") != std::string::npos;
}

PageDrawing TestCardLayout(const CardPage& page, PageExtent extent, const std::string& dateLine)
{
    PageDrawing d;
    // Dot and Number pages hold a single text at (50, page.y) and no frame; only Full goes on to
    // the card layout below.
    switch (page.content) {
    case CardPage::Content::Dot:
        d.push_back(PageText{PRINT_FONT_OCR, 50, page.y, "."});
        return d;
    case CardPage::Content::Number:
        d.push_back(PageText{PRINT_FONT_OCR, 50, page.y, FiveDigits(page.number)});
        return d;
    case CardPage::Content::Full:
        break;
    }
    const std::string number = FiveDigits(page.number);
    // The frame comes first because it is filled white; anything drawn before it would be covered.
    d.push_back(PageRect{0, 0, extent.right, extent.bottom});
    d.push_back(PageText{PRINT_FONT_TEXT, 50, -50, "Tavo GmbH"});
    d.push_back(PageText{PRINT_FONT_TEXT, 50, -100, dateLine});
    d.push_back(PageText{PRINT_FONT_BARCODE, 50, -150, number});
    addFixedRows(d, 50, -250);
    d.push_back(PageText{PRINT_FONT_OCR, 50, -350, number});
    return d;
}

CardPlace SheetCardPlace(PageExtent extent, int xOffset, int yOffset)
{
    // Offsets are scaled to page units: x by 4.48 per step, moving the card left as xOffset grows,
    // and y by 7.2 per step, moving it up. For example, right 2099 with xOffset 100 gives 2099 -
    // 448 + 10 = 1661. The 64-bit arithmetic keeps large configured values from overflowing before
    // clampToPage.
    const std::int64_t right = std::int64_t{extent.right} - std::int64_t{xOffset} * 448 / 100 + 10;
    const std::int64_t bottom = std::int64_t{extent.bottom} - 10 + std::int64_t{yOffset} * 720 / 100;
    return {clampToPage(right), clampToPage(bottom)};
}

std::vector<PageDrawing> TestSheetLayout(const SheetPage& page, PageExtent extent,
                                         const std::string& dateTime)
{
    const SheetOptions& o = page.options;
    const std::string identifier = FiveDigits(page.cardCounter);
    const std::string barcode = "*" + identifier + "*";
    const std::string line = pageLine(page.pageNumber, o.pagesPerOrder);

    // The front page always exists; with printData false it stays without items.
    std::vector<PageDrawing> pages(1);
    PageDrawing& d = pages.front();
    // Any page of a multi-page order other than the last shows only its "This is Page n(m)" line;
    // the full sheet goes on page pagesPerOrder.
    if (o.printData && page.pageNumber != o.pagesPerOrder) {
        d.push_back(PageText{PRINT_FONT_TEXT, 150, -400, line});
    } else if (o.printData) {
        if (o.printSheetFrame) d.push_back(PageRect{0, 0, extent.right, extent.bottom});
        if (o.printText) d.push_back(PagePicture{kSheetPicture, -50, -1, 2100, -2900});

        bool first = true;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (!o.positions[row][column]) continue;
                const CardPlace p = SheetCardPlace(extent, o.xOffset[column], o.yOffset[row]);
                if (o.printCardFrame) {
                    // The card outline is 880 wide and 560 high, ending at the place's corner,
                    // with an inner box 440 wide and 120 high.
                    d.push_back(PageRect{p.right - 880, p.bottom + 560, p.right, p.bottom});
                    d.push_back(PageRect{p.right - 670, p.bottom + 360, p.right - 230, p.bottom + 240});
                }
                // Only the first selected place gets the barcode, scanning rows first and then
                // columns.
                if (first) d.push_back(PageText{PRINT_FONT_BARCODE, p.right - 580, p.bottom + 110, barcode});
                first = false;
            }
        }
        // When no place is selected, card-reject (0) and paper-passthrough (3) runs still get the
        // barcode, at the base page's spot.
        if (first && (o.runMode == 0 || o.runMode == 3))
            d.push_back(PageText{PRINT_FONT_BARCODE, 850, -2700, barcode});

        const int size = DataMatrixSymbolSize(static_cast<int>(identifier.size()));
        // If EncodeDataMatrix returns nothing, the fixed Data Matrix text rows are drawn at the
        // same corner instead.
        if (auto modules = EncodeDataMatrix(identifier, size))
            d.push_back(PageSymbol{800, -500, kSheetSymbolEdge, std::move(*modules)});
        else
            addFixedRows(d, 800, -500);

        d.push_back(PageText{PRINT_FONT_OCR, 150, -500, identifier});
        addAddressAndDate(d, dateTime);
        d.push_back(PageText{PRINT_FONT_TEXT, 150, -400, line});
    }
    // The back page holds only the page line, at the date line's height, and is added even when
    // printData is false.
    if (o.printDuplex) pages.push_back(PageDrawing{PageText{PRINT_FONT_TEXT, 150, -1100, line}});
    return pages;
}

PageDrawing TestSheetBasePage(const std::string& identifier, const std::string& dateTime)
{
    PageDrawing d;
    // The asterisks are Code 39's start and stop characters.
    d.push_back(PageText{PRINT_FONT_BARCODE, 850, -2700, "*" + identifier + "*"});
    d.push_back(PageText{PRINT_FONT_OCR, 150, -500, identifier});
    addAddressAndDate(d, dateTime);
    return d;
}

PageDrawing ServerSheetLayout(const ServerSheetPage& page, const std::string& dateTime)
{
    PageDrawing d = TestSheetBasePage(page.identifier, dateTime);
    // The received data sits at y -200, above the identifier and the page's other lines.
    d.push_back(PageText{PRINT_FONT_TEXT, 150, -200, "Received Data: " + page.receivedData});
    return d;
}
