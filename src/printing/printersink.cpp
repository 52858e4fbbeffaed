/*
 * Connects the page layouts to Qt printers. A PrinterPageSink turns each job into page drawings
 * for the printer's printable area, stamped with today's date or the current time, and draws them
 * in a single painter session. QtPrinterSetUp opens such sinks: a card printer through the print
 * chooser, and a sheet printer from g_SheetPrinter, which OpenSheetPrinter borrows rather than
 * owns. An empty card page for an Evolis printer goes through the raw spooler instead.
 */
#include "printersink.h"

#include "carddate.h"
#include "pagepainter.h"
#include "pagerender.h"
#include "qtseams.h"
#include "rawprint.h"

#include <QApplication>
#include <QPainter>
#include <QPrinterInfo>

ChosenPrinter g_SheetPrinter;

namespace {

std::vector<PageDrawing> jobPages(const PrintJob& job, PageExtent extent)
{
    if (const auto* card = std::get_if<CardPage>(&job))
        return {TestCardLayout(*card, extent, TodayCardDate())};
    if (const auto* sheet = std::get_if<SheetPage>(&job))
        return TestSheetLayout(*sheet, extent, NowSheetDateTime());
    if (const auto* server = std::get_if<ServerSheetPage>(&job))
        return {ServerSheetLayout(*server, NowSheetDateTime())};
    // A BlankPage yields one drawing with no items, so the job still prints one empty page.
    return {PageDrawing{}};
}

QString pdfBase(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat) return {};
    QString name = printer.outputFileName();
    // "cards.pdf" gives the base "cards", so jobs go to "cards-1.pdf", "cards-2.pdf" and so on.
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

class QtPrinterSetUp : public PrinterSetUp {
public:
    std::unique_ptr<PageSink> chooseCardPrinter(CardPrintChoice choice) override
    {
        ChosenPrinter chosen;
        switch (printChooser().choose(QApplication::activeWindow(), chosen)) {
        case PrintChooser::Result::Cancelled:
            return nullptr;
        case PrintChooser::Result::NoPrinter:
            break;
        case PrintChooser::Result::Chosen:
            if (chosen.printer) return openCardPrinter(choice, chosen);
            break;
        }
        // NoPrinter and a Chosen answer without a printer both end in this message.
        ShowMessage("Cannot open Printer", MsgIcon::Exclamation);
        return nullptr;
    }

    std::unique_ptr<PageSink> openSheetPrinter(const SheetPrinterSetUp& setUp) override
    {
        return OpenSheetPrinter(g_SheetPrinter, setUp);
    }

private:
    static std::unique_ptr<PageSink> openCardPrinter(CardPrintChoice choice, ChosenPrinter& chosen)
    {
        const std::string name = chosen.name.toStdString();
        if (choice == CardPrintChoice::EmptyPage && IsEvolisPrinter(name)) {
            std::unique_ptr<PageSink> raw = MakeRawCardSink(rawSpooler().open(name));
            if (!raw) ShowMessage("Cannot open Printer", MsgIcon::Exclamation);
            return raw;
        }
        chosen.printer->setPageOrientation(QPageLayout::Landscape);
        // The owning sink takes the printer out of chosen.
        return std::make_unique<PrinterPageSink>(std::move(chosen.printer), "Tavo Card", kStationCardFonts);
    }
};

QtPrinterSetUp qtPrinterSetUp;

} // namespace

PrinterPageSink::PrinterPageSink(QPrinter& printer, std::string documentName, PageFonts fonts)
    : m_printer(&printer), m_documentName(std::move(documentName)), m_fonts(std::move(fonts)),
      m_pdfBase(pdfBase(printer))
{
}

// m_owned is declared before m_printer, so it already holds the printer when m_printer takes its
// address.
PrinterPageSink::PrinterPageSink(std::unique_ptr<QPrinter> printer, std::string documentName, PageFonts fonts)
    : m_owned(std::move(printer)), m_printer(m_owned.get()), m_documentName(std::move(documentName)),
      m_fonts(std::move(fonts)), m_pdfBase(pdfBase(*m_printer))
{
}

bool PrinterPageSink::print(const PrintJob& job)
{
    // Counted before the file is named, and whether or not the printer takes the job, so the first
    // job writes "-1.pdf".
    ++m_jobs;
    QPrinter& printer = *m_printer;
    printer.setDocName(toQ(m_documentName));
    if (!m_pdfBase.isEmpty()) printer.setOutputFileName(m_pdfBase + QStringLiteral("-%1.pdf").arg(m_jobs));

    // The frame's extent is the printable area in whole millimetres.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const PageExtent extent =
        PageExtentFromMm(static_cast<int>(printable.width()), static_cast<int>(printable.height()));
    const std::vector<PageDrawing> pages = jobPages(job, extent);

    QPainter painter;
    if (!painter.begin(&printer)) {
        ReportRefusedJob(m_documentName);
        return false;
    }
    // A pen of width 0 is cosmetic: one device pixel wide at any resolution.
    painter.setPen(QPen(Qt::black, 0));
    PagePainter page(painter, printer.logicalDpiX(), printer.logicalDpiY());
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) printer.newPage();
        DrawPageItems(page, pages[i], m_fonts, [this](const std::string& file) {
            // One notice per sink, however many pictures or jobs fail.
            if (m_pictureNoted) return;
            m_pictureNoted = true;
            SetStatusText(file + " cannot be read; the sheets are printed without it");
        });
    }
    if (!painter.end()) {
        ReportRefusedJob(m_documentName);
        return false;
    }
    return true;
}

namespace {

DefaultPrinterSource& defaultPrinterSource()
{
    // Function-local static, empty until a test installs a source.
    static DefaultPrinterSource s;
    return s;
}

} // namespace

void setDefaultPrinterSource(DefaultPrinterSource source)
{
    defaultPrinterSource() = std::move(source);
}

bool TakeDefaultPrinter(ChosenPrinter& target)
{
    // An installed source answers alone, and the system is not asked.
    if (defaultPrinterSource()) return defaultPrinterSource()(target);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    target.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    target.name = info.printerName();
    return true;
}

std::unique_ptr<PageSink> OpenSheetPrinter(ChosenPrinter& selected, const SheetPrinterSetUp& setUp)
{
    if (!selected.printer) {
        ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
        return nullptr;
    }
    QPrinter& printer = *selected.printer;
    // The sheet printer is shared, so orientation and duplex are set again for every run; the sink
    // only borrows the printer, so selected must outlive it.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDuplex(setUp.duplex ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
    return std::make_unique<PrinterPageSink>(printer, setUp.documentName, setUp.fonts);
}

void InstallQtPrinting()
{
    setPrinterSetUp(&qtPrinterSetUp);
}
