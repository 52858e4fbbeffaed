#pragma once
#include <string>

class PagePainter;
class QWidget;

// The layout of the test card, in page units (0.1 mm, y up from the top-left corner of
// the printable area): a frame round the printable area (width and height in whole
// millimetres), the company line, the date line, a Code 39 barcode, the fixed Data Matrix
// symbol and two lines in the OCR font.
void DrawTestCard(PagePainter& page, int printableWidthMm, int printableHeightMm,
                  const std::string& dateLine);

// Test/print sheet: prints the test card on a printer the technician chooses (landscape
// on "Evolis" card printers). Cancel prints nothing; a print that cannot be made shows
// the "Fehler!" box. True when the card was printed.
bool PrintTestCard(QWidget* parent);
