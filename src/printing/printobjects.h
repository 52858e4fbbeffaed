#pragma once
#include <QFont>
#include <QPrinter>
#include <memory>
#include <optional>

// Fonts and printers of the printed test pages that stay set up across one run of a
// station or line test: an empty slot holds nothing. The program releases what is
// left before the application object goes.
enum PrintFontSlot { PRINT_FONT_TEXT, PRINT_FONT_BARCODE, PRINT_FONT_DATAMATRIX, PRINT_FONT_OCR };
enum PrinterSlot { PRINTER_SHEET, PRINTER_CARD };

extern std::optional<QFont> g_PrintFonts[4];
extern std::unique_ptr<QPrinter> g_PrinterDC[2];

void ReleasePrintObjects();
