/*
 * Turns an editor dialog into a picture, which is then saved as a bitmap file and printed.
 * snapshot grabs the widget, stretches it to the frame size and converts it to RGB32.
 * WriteSnapshotFile packs the pixels for BmpFileBytes. PrintDialogSnapshot writes that file first,
 * then asks for a printer and draws a new snapshot scaled to the page width.
 */
#include "snapshotprint.h"

#include "bmpfile.h"
#include "cp1252.h"
#include "filewriting.h"
#include "parametersheet.h"
#include "printchooser.h"
#include "uiseams.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

namespace {

// The client area stretched to the window's outer size, as the snapshot shows it.
QImage snapshot(QWidget* dialog)
{
    const QSize outer = dialog->frameGeometry().size();
    QImage image = dialog->grab().toImage();
    // grab covers only the client area, so it is stretched to the frame size; an empty frame size
    // leaves it as grabbed.
    if (image.size() != outer && !outer.isEmpty())
        image = image.scaled(outer, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 lets each scan line be read below as an array of QRgb.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool WriteSnapshotFile(QWidget* dialog, const std::string& path)
{
    const QImage image = snapshot(dialog);
    const auto width = static_cast<uint32_t>(image.width());
    const auto height = static_cast<uint32_t>(image.height());
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        for (uint32_t x = 0; x < width; ++x)
            pixels.push_back(line[x] & 0xFFFFFF);
    }
    const auto bytes = BmpFileBytes(width, height, pixels);
    return WriteFileReplacing(path, std::string(bytes.begin(), bytes.end()));
}

void PrintDialogSnapshot(QWidget* dialog, const ParameterEditorModel& model)
{
    if (!dialog) return;
    const std::string path = SnapshotFileName(model);
    // A file that cannot be written is reported, and printing still goes on.
    if (!WriteSnapshotFile(dialog, path)) ShowMessage("Cannot create File: " + path, MsgIcon::Exclamation);

    ChosenPrinter chosen;
    // A cancelled printer choice ends the function without any message.
    if (!ChoosePrinter(dialog, chosen)) return;
    QPrinter& printer = *chosen.printer;
    printer.setDocName(QStringLiteral("Tavo"));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!printer.isValid()) {
        ReportPrintFailure();
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        ReportPrintFailure();
        return;
    }
    // Work in 0.1 mm across the printable width, y downwards from its top.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // Example: a printable width of 190 mm gives 1900 logical units.
    const int pageWidth = static_cast<int>(printable.width() * 10);
    const int pageHeight = static_cast<int>(printable.height() * 10);
    // The viewport is the whole device, and the window maps the 0.1 mm units onto it.
    painter.setViewport(0, 0, printer.width(), printer.height());
    painter.setWindow(0, 0, pageWidth, pageHeight);
    const QImage image = snapshot(dialog);
    const int w = pageWidth - 3;
    // Integer arithmetic keeps the aspect ratio: an 800x600 image at w = 1897 gives h =
    // 1897*600/800 = 1422.
    const int h = image.width() > 0 ? w * image.height() / image.width() : 0;
    // A frame one unit outside the image, starting 10 mm below the top of the printable area.
    painter.drawRect(QRect(QPoint(1, 99), QPoint(pageWidth, 101 + h)));
    painter.drawImage(QRect(2, 100, w, h), image);
    painter.end();
}
