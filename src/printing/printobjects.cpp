/*
 * Empties every font and printer slot and resets g_SheetPrinter to a fresh ChosenPrinter().
 */
#include "printobjects.h"

#include "printersink.h"

std::optional<QFont> g_PrintFonts[4];
std::unique_ptr<QPrinter> g_PrinterDC[2];

void ReleasePrintObjects()
{
    for (auto& f : g_PrintFonts)
        f.reset();
    for (auto& p : g_PrinterDC)
        p.reset();
    g_SheetPrinter = ChosenPrinter();
}
