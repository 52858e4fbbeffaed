#pragma once
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <memory>

class QWidget;

// The printer the technician picks for one print job. Tests answer with a printer that
// writes a PDF file.
struct ChosenPrinter {
    std::unique_ptr<QPrinter> printer;
    QString name; // the printer's name as the print dialog shows it
};

class PrintChooser {
public:
    enum class Result { Chosen, Cancelled, NoPrinter };
    virtual ~PrintChooser() = default;
    virtual Result choose(QWidget* parent, ChosenPrinter& chosen) = 0;
};

// Asks for a printer: true with chosen.printer set; false when the technician cancelled
// (nothing said) or no printer could be had ("Fehler!" box).
bool ChoosePrinter(QWidget* parent, ChosenPrinter& chosen);

// The print dialog of the system; tests install their own chooser.
PrintChooser& printChooser();
void setPrintChooser(PrintChooser* chooser); // nullptr restores the print dialog

// Card printers whose name contains "Evolis" take the card landscape; every other
// printer portrait (the name test is case-sensitive).
QPageLayout::Orientation OrientationForPrinter(const QString& printerName);

// "Fehler! Dokument konnte nicht gedruckt werden" with the caption "Fehler!".
void ReportPrintFailure();
