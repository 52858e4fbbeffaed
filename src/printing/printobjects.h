#pragma once
#include "testpages.h"

#include <QFont>
#include <QPrinter>
#include <memory>
#include <optional>

// Fonts and printers of the printed test pages that stay set up across one run of a
// station or line test: an empty slot holds nothing. The program releases what is
// left before the application object goes, the sheet printer (g_SheetPrinter) too.
enum PrinterSlot { PRINTER_SHEET, PRINTER_CARD };

extern std::optional<QFont> g_PrintFonts[4];
extern std::unique_ptr<QPrinter> g_PrinterDC[2];

void ReleasePrintObjects();
