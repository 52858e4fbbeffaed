#pragma once
#include "printchooser.h"
#include "printersink.h"

// The card printer of the card-mailing line, chosen with "Select" and kept for the
// program's run (the batch run prints its cards on it, landscape). The line's sheet printer
// is the printing layer's g_SheetPrinter.
extern ChosenPrinter g_CardPrinter;
// Lets the program drop the card printer while the application object still exists.
void ReleaseCardPrinterAtExit();

// The system's default printer into target; false (target unchanged) when there is none.
// Tests install their own source with setDefaultPrinterSource (printersink.h).
bool TakeLineDefaultPrinter(ChosenPrinter& target);
