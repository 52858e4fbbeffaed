/*
 * Asks the technician for a printer through a replaceable PrintChooser, the system print dialog
 * unless another is installed. Its answer becomes success, a silent cancel or the German failure
 * box. Card orientation is also decided here from the printer's name.
 */
#include "printchooser.h"

#include "uiseams.h"

#include <QPrintDialog>

namespace {

class DialogChooser : public PrintChooser {
public:
    Result choose(QWidget* parent, ChosenPrinter& chosen) override
    {
        // The printer is moved into chosen only on success; on every other return the unique_ptr
        // deletes it.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), parent);
        // One page, no ranges, no selection.
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted) return Result::Cancelled;
        if (!printer->isValid()) return Result::NoPrinter;
        chosen.name = printer->printerName();
        chosen.printer = std::move(printer);
        return Result::Chosen;
    }
};

DialogChooser dialogChooser;
PrintChooser* currentChooser = &dialogChooser;

} // namespace

PrintChooser& printChooser()
{
    return *currentChooser;
}
void setPrintChooser(PrintChooser* chooser)
{
    currentChooser = chooser ? chooser : &dialogChooser;
}

QPageLayout::Orientation OrientationForPrinter(const QString& printerName)
{
    // A name that contains "evolis" only in lower case stays portrait.
    return printerName.contains(QLatin1String("Evolis"), Qt::CaseSensitive) ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait;
}

void ReportPrintFailure()
{
    ShowMessage("Fehler! Dokument konnte nicht gedruckt werden", MsgIcon::Exclamation, MsgButtons::Ok,
                "Fehler!");
}

bool ChoosePrinter(QWidget* parent, ChosenPrinter& chosen)
{
    switch (printChooser().choose(parent, chosen)) {
    case PrintChooser::Result::Cancelled:
        return false;
    case PrintChooser::Result::NoPrinter:
        ReportPrintFailure();
        return false;
    case PrintChooser::Result::Chosen:
        break;
    }
    // A chooser that answers Chosen without setting a printer is reported as a failure too.
    if (chosen.printer) return true;
    ReportPrintFailure();
    return false;
}
