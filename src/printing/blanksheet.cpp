/*
 * Prints one blank page on a printer taken from a replaceable source. The source is a
 * function-local static, so setBlankSheetPrinterSource affects every later PrintBlankSheet.
 */
#include "blanksheet.h"

#include "pagesink.h"
#include "printersink.h"

namespace {

BlankSheetPrinterSource& source()
{
    static BlankSheetPrinterSource s;
    return s;
}

} // namespace

void setBlankSheetPrinterSource(BlankSheetPrinterSource s)
{
    source() = std::move(s);
}

BlankSheetResult PrintBlankSheet(const std::string& documentName)
{
    ChosenPrinter printer;
    // An empty std::function falls back to TakeDefaultPrinter.
    const bool found = source() ? source()(printer) : TakeDefaultPrinter(printer);
    if (!found) return BlankSheetResult::NoDefaultPrinter;
    // A source that found no usable printer object counts as CannotOpen, not as NoDefaultPrinter.
    if (!printer.printer || !printer.printer->isValid()) return BlankSheetResult::CannotOpen;
    printer.printer->setPageOrientation(QPageLayout::Portrait);
    PrinterPageSink sink(*printer.printer, documentName, kSheetFonts);
    return sink.print(BlankPage{}) ? BlankSheetResult::Printed : BlankSheetResult::Refused;
}
