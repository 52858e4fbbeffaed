#pragma once
#include "datamatrix.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

// The printed test pages of the station and line tests, as plain data: what a page shows,
// where and in which font. The printing layer's sinks draw these items on a printer
// (pagerender.h); tests compare them directly.
//
// Page units are 0.1 mm, origin at the top-left corner of the printable area, y growing
// upwards (every point on the page has y <= 0). A text stands by the top-left corner of
// its character cell.

// The four fonts of a printed page, in slot order.
enum PrintFontSlot { PRINT_FONT_TEXT, PRINT_FONT_BARCODE, PRINT_FONT_DATAMATRIX, PRINT_FONT_OCR };

// A font as a page asks for it. Its character height on a printer is
// size * vertical dots per inch / 183 page units, rounded, for the resolution of the
// printer's queue (printresolution.h).
struct FontSpec {
    std::string face;
    int size = 12;
    int weight = 400; // 400 normal, 700 bold
    bool fixedPitch = false;
    bool operator==(const FontSpec&) const = default;
};
using PageFonts = std::array<FontSpec, 4>; // by PrintFontSlot

extern const PageFonts kStationCardFonts; // chip station runs: Verdana 12, Code 39 24, bold OCR-B
extern const PageFonts kLineCardFonts;    // card-mailing line's card printer
extern const PageFonts kSheetFonts;       // test sheets: Arial 12, Code 39 32
extern const PageFonts kServerSheetFonts; // server emulation: as the sheets, Code 39 34

// What a page holds.
struct PageRect { // a frame with the current pen, filled white
    int left, top, right, bottom;
    bool operator==(const PageRect&) const = default;
};
struct PageText {
    PrintFontSlot font;
    int x, y;
    std::string text; // code page 1252
    bool operator==(const PageText&) const = default;
};
struct PagePicture { // a picture file stretched to (x, y) and the extents; negative height runs down
    std::string file;
    int x, y, width, height;
    bool operator==(const PagePicture&) const = default;
};
struct PageSymbol { // a Data Matrix symbol drawn module by module into its square
    int left, top, edge;
    DataMatrixModules modules;
    bool operator==(const PageSymbol&) const = default;
};
using PageItem = std::variant<PageRect, PageText, PagePicture, PageSymbol>;
using PageDrawing = std::vector<PageItem>; // one page, in drawing order

// The page frame of a printer: right edge 10 x width - 1, bottom edge 1 - 10 x height,
// from the printable width and height in whole millimetres.
struct PageExtent {
    int right = 0;
    int bottom = 0;
};
PageExtent PageExtentFromMm(int widthMm, int heightMm);

// "%05d": the card number and the sheet identifier.
std::string FiveDigits(int number);

// ---- Test card --------------------------------------------------------------------------

// One card job of a card run or the card-mailing line.
struct CardPage {
    enum class Content {
        Full,   // frame, "Tavo GmbH", date, barcode, fixed Data Matrix rows, OCR number
        Dot,    // "." in the OCR font at (50, y): the empty page
        Number, // the number in the OCR font at (50, y)
    };
    Content content = Content::Full;
    int number = 1;
    int y = -350;
    bool operator==(const CardPage&) const = default;
};
constexpr int kEmptyPageDotSingleStation = -350;
constexpr int kEmptyPageDotEightStation = -50;
CardPage FullCardPage(int number);
CardPage EmptyCardPage(int dotY);
CardPage NumberCardPage(int number); // the line's card without full print: at (50, -50)

// A card run prints a page for a card whose final status is 0 (okay), 23 (cannot separate
// a card), 24 (time-out) or 29 (no cards in the feeder).
bool CardStatusGetsPage(int statusCode);

// Card printers whose name contains "Evolis" (case-sensitive) take the raw eject
// sequence instead of an empty page.
bool IsEvolisPrinter(const std::string& printerName);
extern const std::string kEvolisEjectSequence; // ESC "S" "e" CR

PageDrawing TestCardLayout(const CardPage& page, PageExtent extent, const std::string& dateLine);

// ---- Test sheet -------------------------------------------------------------------------

// The run values a sheet shows, as they stood at the start of the run.
struct SheetOptions {
    int runMode = 1;       // 0 card reject, 1 card + paper, 2 paper reject, 3 paper passthrough
    int pagesPerOrder = 1; // 1 to 4
    // Card places: [row - 1][column - 1]; row 1 is the lowest, column 1 the left,
    // 2 the right and 3 the middle.
    bool positions[4][3] = {};
    int xOffset[3] = {}; // by column
    int yOffset[4] = {}; // by row
    bool printData = true;
    bool printText = false; // the background picture PAGE.bmp
    bool printSheetFrame = false;
    bool printCardFrame = false;
    bool printDuplex = false;
    bool operator==(const SheetOptions&) const = default;
};

// One sheet job. pageNumber is the page of the order this job prints (1 to pagesPerOrder).
struct SheetPage {
    SheetOptions options;
    int cardCounter = 0; // the identifier "%05d"
    int pageNumber = 1;
    bool operator==(const SheetPage&) const = default;
};

// The right and bottom edges of the card outline at a place, from its offsets.
struct CardPlace {
    int right, bottom;
};
CardPlace SheetCardPlace(PageExtent extent, int xOffset, int yOffset);

// The four address lines of the sheets: company, street, postcode and town, country.
extern const char* const kSheetAddressLines[4];
extern const char* const kSheetPicture; // "PAGE.bmp", from the working directory

// The front page and, with duplex printing, the back page. dateTime is the sheet's date
// line with the time ("Monday, 2nd March 2026 - 14:05:09").
std::vector<PageDrawing> TestSheetLayout(const SheetPage& page, PageExtent extent,
                                         const std::string& dateTime);

// The page the server emulation prints for each request: the base of the test sheet
// (barcode at (850, -2700), identifier, address, date line) and the data received.
struct ServerSheetPage {
    std::string identifier;
    std::string receivedData;
    bool operator==(const ServerSheetPage&) const = default;
};
PageDrawing TestSheetBasePage(const std::string& identifier, const std::string& dateTime);
PageDrawing ServerSheetLayout(const ServerSheetPage& page, const std::string& dateTime);
