/*
 * Holds the process-wide PrinterSetUp, which refuses every printer with a message until another is
 * installed, and the sheet step's print.
 */
#include "pagesink.h"

#include "uiseams.h"

namespace {

class NoPrinters : public PrinterSetUp {
public:
    std::unique_ptr<PageSink> chooseCardPrinter(CardPrintChoice) override
    {
        ShowMessage("Cannot open Printer", MsgIcon::Exclamation);
        return nullptr;
    }
    std::unique_ptr<PageSink> openSheetPrinter(const SheetPrinterSetUp&) override
    {
        ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
        return nullptr;
    }
};

NoPrinters noPrinters;
PrinterSetUp* currentSetUp = &noPrinters;

} // namespace

PrinterSetUp& printerSetUp()
{
    return *currentSetUp;
}

void setPrinterSetUp(PrinterSetUp* setUp)
{
    currentSetUp = setUp ? setUp : &noPrinters;
}

void ReportRefusedJob(const std::string& documentName)
{
    SetStatusText("Printer refused the job \"" + documentName + "\"");
}

bool PrintTestSheet(PageSink& sink, const SheetOptions& options, int cardCounter, int& pageCounter)
{
    // The job gets the next page number before the counter moves, so a refused sheet leaves the
    // counter as it was.
    if (!sink.print(SheetPage{options, cardCounter, pageCounter + 1})) return false;
    ++pageCounter;
    return true;
}
