/*
 * Keeps the line's card printer and releases it when the application shuts down.
 */
#include "lineprinters.h"

#include "printersink.h"

#include <QCoreApplication>

ChosenPrinter g_CardPrinter;

namespace {

void releaseCardPrinter()
{
    g_CardPrinter = ChosenPrinter();
}

} // namespace

void ReleaseCardPrinterAtExit()
{
    // Registers at most once, and only when an application object exists.
    static const bool registered = [] {
        if (QCoreApplication::instance()) qAddPostRoutine(releaseCardPrinter);
        return true;
    }();
    (void)registered;
}

bool TakeLineDefaultPrinter(ChosenPrinter& target)
{
    return TakeDefaultPrinter(target);
}
