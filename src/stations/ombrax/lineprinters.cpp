#include "lineprinters.h"

#include <QCoreApplication>
#include <QPrinterInfo>

namespace {

DefaultPrinterSource& source()
{
    static DefaultPrinterSource s;
    return s;
}

void releaseLinePrinters()
{
    linePrinters().sheet.reset();
    linePrinters().card.reset();
}

} // namespace

LinePrinters& linePrinters()
{
    static LinePrinters printers;
    static const bool released = [] {
        // Printers go while the application object still exists.
        if (QCoreApplication::instance()) qAddPostRoutine(releaseLinePrinters);
        return true;
    }();
    (void)released;
    return printers;
}

void setDefaultPrinterSource(DefaultPrinterSource s)
{
    source() = std::move(s);
}

ChosenPrinter DefaultPrinter()
{
    if (source()) return source()();
    ChosenPrinter chosen;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return chosen;
    chosen.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    chosen.name = info.printerName();
    return chosen;
}
