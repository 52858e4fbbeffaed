#pragma once
#include "printchooser.h"

#include <QPrinter>
#include <functional>
#include <memory>

// The sheet printer and the card printer of the card-mailing line. They outlive the line
// dialog: a card printer chosen once stays the card printer for the program's run, and the
// batch run prints on them. The sheet printer is portrait, the card printer landscape.
struct LinePrinters {
    std::unique_ptr<QPrinter> sheet;
    std::unique_ptr<QPrinter> card;
};
LinePrinters& linePrinters();

// The system's default printer with its name; no printer when there is none. Tests
// install their own source; an empty one restores the system's.
using DefaultPrinterSource = std::function<ChosenPrinter()>;
void setDefaultPrinterSource(DefaultPrinterSource source);
ChosenPrinter DefaultPrinter();
