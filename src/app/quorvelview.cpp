/*
 * Draws the start page on screen and on the printer through the same DrawStartPage routine,
 * working in page units so one layout serves both devices. The view maps its own pixel size to
 * page units, while printing first fits the view's on-screen proportions into the printable area.
 */
#include "quorvelview.h"

#include "globals.h"
#include "pagepainter.h"
#include "pictures.h"
#include "viewgeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>

void DrawStartPage(PagePainter& page, int left, int top, int right, int bottom, bool partnerVariant)
{
    PrintFont slogan{QStringLiteral("Arial"), 10, 900};
    slogan.height = 100; // 10 mm
    page.selectFont(slogan);
    page.painter().setPen(QPen(Qt::black, 0));
    // The frame sits 15 units (1.5 mm) inside the rectangle; with y up, moving inward means
    // subtracting from top and adding to bottom.
    page.rectangle(left + 15, top - 15, right - 15, bottom + 15);
    if (partnerVariant) {
        page.image(StartPicture(true), left + 40, top - 40, right - 58, bottom + 58);
        return;
    }
    page.image(StartPicture(false), left + 40, top - 130, right - 80, bottom + 280);
    page.text(left + 30, top - 20, "Service and set-up tool");
    page.text(left + 30, bottom + 140, "identify - configure - check - test");
}

CQuorvelView::CQuorvelView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void CQuorvelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PagePainter page(painter, logicalDpiX(), logicalDpiY());
    const int right = static_cast<int>(page.toPageX(width()));
    const int bottom = static_cast<int>(page.toPageY(height()));
    DrawStartPage(page, 0, 0, right, bottom, g_VariantActive != 0);
}

bool CQuorvelView::printOn(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const DeviceRect printable{0, 0, paint.width(), paint.height()};
    // Ratio of vertical to horizontal printer dots, so the fit keeps the picture's shape on
    // printers with unequal resolutions; 1.0 stands in when the horizontal dpi is zero, avoiding a
    // division by zero.
    const double aspect =
        printer.logicalDpiX() > 0 ? double(printer.logicalDpiY()) / printer.logicalDpiX() : 1.0;
    const DeviceRect fitted = FitClientToPrintRect(width(), height(), printable, aspect);
    PagePainter page(painter, printer.logicalDpiX(), printer.logicalDpiY());
    DrawStartPage(page, static_cast<int>(page.toPageX(fitted.left)),
                  static_cast<int>(page.toPageY(fitted.top)), static_cast<int>(page.toPageX(fitted.right)),
                  static_cast<int>(page.toPageY(fitted.bottom)), g_VariantActive != 0);
    // end() tells whether the page was finished, so a failure there also yields false.
    return painter.end();
}
