#include "lineprinters.h"

#include "printersink.h"

#include <QCoreApplication>

ChosenPrinter g_CardPrinter;

namespace {

DefaultPrinterSource& source()
{
    static DefaultPrinterSource s;
    return s;
}

void releaseCardPrinter()
{
    g_CardPrinter = ChosenPrinter();
}

} // namespace

void ReleaseCardPrinterAtExit()
{
    static const bool registered = [] {
        if (QCoreApplication::instance()) qAddPostRoutine(releaseCardPrinter);
        return true;
    }();
    (void)registered;
}

void setDefaultPrinterSource(DefaultPrinterSource s)
{
    source() = std::move(s);
}

bool TakeLineDefaultPrinter(ChosenPrinter& target)
{
    return source() ? source()(target) : TakeDefaultPrinter(target);
}
