#pragma once
#include "printchooser.h"

#include <functional>
#include <string>

// One empty page on the system's default printer, so that it feeds a blank sheet (the
// form feed of the single-machine tests). The printer is the caller's for this job only;
// the sheet printer of the line tools stays as it is.
enum class BlankSheetResult { Printed, NoDefaultPrinter, CannotOpen, Refused };
BlankSheetResult PrintBlankSheet(const std::string& documentName);

// Where the default printer comes from; tests install a PDF printer or none. An empty
// source restores the system's default printer.
using BlankSheetPrinterSource = std::function<bool(ChosenPrinter& target)>;
void setBlankSheetPrinterSource(BlankSheetPrinterSource source);
