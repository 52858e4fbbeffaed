#pragma once
#include "pagesink.h"
#include "printchooser.h"

#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <string>

// Test pages on a Qt printer: each job is one print job (a painter from begin to end),
// drawn with the sink's fonts at the printer's resolution. A printer that writes a PDF
// file writes each job to a file of its own: "<name>-<job>.pdf" (job from 1).
class PrinterPageSink : public PageSink {
public:
    // Draws on a printer that outlives the sink (the sheet printer).
    PrinterPageSink(QPrinter& printer, std::string documentName, PageFonts fonts);
    // Owns its printer (a card run's).
    PrinterPageSink(std::unique_ptr<QPrinter> printer, std::string documentName, PageFonts fonts);

    bool print(const PrintJob& job) override;

    QPrinter& printer() { return *m_printer; }
    int jobsStarted() const { return m_jobs; }

private:
    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer;
    std::string m_documentName;
    PageFonts m_fonts;
    QString m_pdfBase;
    int m_jobs = 0;
    bool m_pictureNoted = false;
};

// The sheet printer of the card-mailing line and the server emulation: the system's
// default printer or one the technician selected. It stays set while sinks draw on it.
extern ChosenPrinter g_SheetPrinter;

// Makes the system's default printer the target; false (target unchanged) when there is
// none.
bool TakeDefaultPrinter(ChosenPrinter& target);
// Where TakeDefaultPrinter looks: tests install their own source; an empty one restores
// the system's.
using DefaultPrinterSource = std::function<bool(ChosenPrinter& target)>;
void setDefaultPrinterSource(DefaultPrinterSource source);

// Sets up a selected printer for a run of sheets: portrait, duplex as asked. Nothing,
// after "Cannot open printer port", when no printer is selected.
std::unique_ptr<PageSink> OpenSheetPrinter(ChosenPrinter& selected, const SheetPrinterSetUp& setUp);

// Installs the printing layer's PrinterSetUp: the print dialog (PrintChooser) for card
// runs, g_SheetPrinter for sheets, raw jobs through rawSpooler().
void InstallQtPrinting();
