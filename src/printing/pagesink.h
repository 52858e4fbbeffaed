#pragma once
#include "testpages.h"

#include <memory>
#include <string>
#include <variant>

// How engines print: they hand a job to a PageSink and learn whether the printer took
// it. A sink is one printer set up for one run (its fonts, orientation, document name);
// each job is a print job of its own. The program's sinks draw on Qt printers or send
// raw bytes through the spooler; tests record the jobs or print each to a PDF file.

struct BlankPage { // one empty page: a form feed
    bool operator==(const BlankPage&) const = default;
};
using PrintJob = std::variant<CardPage, SheetPage, ServerSheetPage, BlankPage>;

class PageSink {
public:
    virtual ~PageSink() = default;
    // Prints one job. False when the printer or its spooler refused it; the sink has
    // then said so once in the message line, and the caller decides what follows.
    virtual bool print(const PrintJob& job) = 0;
};

// The message line's text for a refused job: "Printer refused the job "Tavo Card"".
void ReportRefusedJob(const std::string& documentName);

// The sheet step's print of one sheet: the job carries the next page of the order, and
// the page counter moves on only when the printer took the job.
bool PrintTestSheet(PageSink& sink, const SheetOptions& options, int cardCounter, int& pageCounter);

// What a card run prints on its card printer.
enum class CardPrintChoice { Full, EmptyPage };

// How a run's sheet printer is prepared.
struct SheetPrinterSetUp {
    bool duplex = false; // "PrintDuplex": a back page, short-edge binding
    PageFonts fonts = kSheetFonts;
    std::string documentName = "Tavo Sheet";
};

// Where engines get their printers. The program installs the printing layer's
// (InstallQtPrinting); tests install their own. Without one, every set-up fails with
// its message.
class PrinterSetUp {
public:
    virtual ~PrinterSetUp() = default;
    // A card run's printer: the print dialog, landscape, document "Tavo Card". On an
    // "Evolis" printer the empty page is the raw eject sequence. Nothing when the
    // technician cancelled (nothing said) or the printer cannot be opened ("Cannot open
    // Printer").
    virtual std::unique_ptr<PageSink> chooseCardPrinter(CardPrintChoice choice) = 0;
    // The sheet printer chosen for the card-mailing line or the server emulation,
    // portrait. Nothing, after "Cannot open printer port", when there is none.
    virtual std::unique_ptr<PageSink> openSheetPrinter(const SheetPrinterSetUp& setUp) = 0;
};
PrinterSetUp& printerSetUp();
void setPrinterSetUp(PrinterSetUp* setUp); // nullptr restores the default (no printers)
