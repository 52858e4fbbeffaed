/*
 * Prints one test card page: the user chooses a printer, the page is oriented for that printer,
 * and DrawTestCard lays out plain text, a barcode, data-matrix rows and OCR digits in page units.
 * A failure to start or finish the page is reported and returns false.
 */
#include "testcardprint.h"

#include "barcodes.h"
#include "carddate.h"
#include "pagepainter.h"
#include "printchooser.h"

#include <QPainter>
#include <QPrinter>
#include <cmath>

void DrawTestCard(PagePainter& page, int printableWidthMm, int printableHeightMm, const std::string& dateLine)
{
    const PrintFont text{QStringLiteral("Arial"), 10};
    const PrintFont barcode{QStringLiteral("Code-39-25"), 34};
    const PrintFont dataMatrix{QStringLiteral("MRV Datamatrix"), 6};
    const PrintFont ocr{QStringLiteral("OCR-B"), 12};

    page.painter().setPen(QPen(Qt::black, 0));
    page.selectFont(text);
    // Page units are 0.1 mm with y up, so the frame runs from 0 down to minus the height; the 1
    // keeps it inside the page, e.g. 85 mm wide gives a right edge of 849.
    page.rectangle(0, 0, printableWidthMm * 10 - 1, 1 - printableHeightMm * 10);
    page.text(50, -50, "Tavo GmbH");
    page.text(50, -100, dateLine);
    page.selectFont(barcode);
    page.text(50, -150, "*1234567890*");
    page.selectFont(dataMatrix);
    for (int row = 0; row < 10; ++row)
        page.text(50, -250 - 6 * row, kTestDataMatrixRows[row]);
    page.selectFont(ocr);
    page.text(50, -350, "1234567890");
    page.text(200, -180, "1234567890");
}

bool PrintTestCard(QWidget* parent)
{
    ChosenPrinter chosen;
    if (!ChoosePrinter(parent, chosen)) return false;
    QPrinter& printer = *chosen.printer;
    printer.setPageOrientation(OrientationForPrinter(chosen.name));
    printer.setDocName(QStringLiteral("Tavo"));

    QPainter painter;
    if (!painter.begin(&printer)) {
        ReportPrintFailure();
        return false;
    }
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    PagePainter page(painter, printer.logicalDpiX(), printer.logicalDpiY());
    DrawTestCard(page, static_cast<int>(printable.width()), static_cast<int>(printable.height()),
                 TodayCardDate());
    if (!painter.end()) {
        ReportPrintFailure();
        return false;
    }
    return true;
}
