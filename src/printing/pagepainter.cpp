/*
 * Draws page items given in tenths of a millimetre onto a QPainter, converting to device pixels
 * with y flipped. selectFont decides whether the current face is real text or a barcode face to be
 * drawn as bars or modules, and text() follows that decision, so a font must be selected before
 * text is drawn; the constructor selects a default for that reason. Font heights use the
 * resolution reported for the printer's queue rather than Qt's drawing resolution, so text keeps
 * the size the pages were laid out for.
 */
#include "pagepainter.h"

#include "barcodes.h"
#include "printresolution.h"
#include "qtseams.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

// Geometry of the barcode faces when they are drawn instead of written, in page units
// per point of the font's size. The Data Matrix module is half the size, so the two
// module rows of a character fill the row pitch the page layouts use (6 units for
// size 6). The Code 39 bars keep clear of the next line of the layouts.
constexpr double kCode39ModulePerPoint = 0.08;
constexpr double kCode39HeightPerPoint = 0.8;
constexpr double kDataMatrixModulePerPoint = 0.5;

// Rounds half away from zero, and answers -1 for a zero divisor.
int mulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const double exact = static_cast<double>(a) * b / c;
    return static_cast<int>(std::lround(exact));
}

} // namespace

int PrintFontHeight(int size, int dpiY)
{
    // The negative divisor makes the result a character height: size 10 at 600 dpi gives 10 * 600
    // / -183 = -32.8, rounded to -33.
    return mulDiv(size, dpiY, -183);
}

int FontResolutionOf(const QPaintDevice* device, double dpiY)
{
    const auto* printer = dynamic_cast<const QPrinter*>(device);
    if (!printer) return static_cast<int>(std::lround(dpiY));
    if (printer->outputFormat() == QPrinter::PdfFormat) return FontResolution(0);
    return FontResolution(QueueResolution(printer->printerName().toStdString()));
}

bool FontInstalled(const QString& face)
{
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

void InstallPrintFontSubstitutions()
{
    // The guard means the substitutions are inserted only once, although each PagePainter calls
    // this.
    static bool done = false;
    if (done) return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("OCR-B"), QStringLiteral("OCR B"));
}

// m_fontDpiY reads m_dpiY, which is declared and so initialised before it; a resolution of zero or
// less falls back to 96.
PagePainter::PagePainter(QPainter& painter, double dpiX, double dpiY)
    : m_painter(painter), m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96),
      m_fontDpiY(FontResolutionOf(painter.device(), m_dpiY))
{
    InstallPrintFontSubstitutions();
    selectFont(PrintFont{QStringLiteral("Arial"), 10});
}

void PagePainter::selectFont(const PrintFont& font)
{
    m_font = font;
    m_face = Face::Text;
    if (font.face.compare(QLatin1String("Code-39-25"), Qt::CaseInsensitive) == 0 && !FontInstalled(font.face))
        m_face = Face::Code39;
    if (font.face.compare(QLatin1String("MRV Datamatrix"), Qt::CaseInsensitive) == 0 &&
        !FontInstalled(font.face))
        m_face = Face::DataMatrix;
    // Barcode faces set no QFont; text() draws them itself from m_font.size.
    if (m_face != Face::Text) return;

    const int height = font.height != 0 ? font.height : PrintFontHeight(font.size, m_fontDpiY);
    // Page units are 0.1 mm, 254 to the inch: a height of -33 at 600 dpi gives 33 * 600 / 254 =
    // 77.95, so 78 pixels.
    const double pixels = std::abs(height) * m_dpiY / 254.0;
    QFont f(font.face);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    f.setFixedPitch(font.fixedPitch);
    f.setStyleHint(font.fixedPitch ? QFont::TypeWriter : QFont::AnyStyle);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    if (height > 0) {
        // A positive height is the whole cell; the font's size is its character height.
        QFontMetricsF metrics(f, m_painter.device());
        if (metrics.height() > 0)
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * pixels / metrics.height()))));
    }
    m_painter.setFont(f);
}

void PagePainter::rectangle(int left, int top, int right, int bottom)
{
    const QPointF a = toDevice(left, top);
    const QPointF b = toDevice(right, bottom);
    m_painter.save();
    m_painter.setBrush(Qt::white);
    m_painter.drawRect(QRectF(a, b).normalized());
    m_painter.restore();
}

void PagePainter::text(int x, int y, const std::string& cp1252)
{
    const QPointF at = toDevice(x, y);
    switch (m_face) {
    case Face::Code39: {
        // Size 10 at 600 dpi gives bars 0.8 units (about 1.9 pixels) wide and 8 units (about 18.9
        // pixels) tall.
        const double module = m_font.size * kCode39ModulePerPoint * m_dpiX / 254.0;
        const double height = m_font.size * kCode39HeightPerPoint * m_dpiY / 254.0;
        DrawCode39Bars(m_painter, at, cp1252, module, height);
        return;
    }
    case Face::DataMatrix: {
        const double module = m_font.size * kDataMatrixModulePerPoint * m_dpiY / 254.0;
        DrawDataMatrixRow(m_painter, at, cp1252, module);
        return;
    }
    case Face::Text:
        break;
    }
    QFontMetricsF metrics(m_painter.font(), m_painter.device());
    // drawText places the baseline, so the ascent is added to put the top of the cell at y.
    m_painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), toQ(cp1252));
}

void PagePainter::image(const QImage& picture, int x, int y, int width, int height)
{
    const QPointF a = toDevice(x, y);
    const QPointF b = toDevice(static_cast<double>(x) + width, static_cast<double>(y) + height);
    const QRectF target = QRectF(a, b);
    // A negative extent mirrors the picture, as a stretched copy would.
    m_painter.save();
    QRectF normal = target.normalized();
    QTransform flip;
    flip.translate(normal.center().x(), normal.center().y());
    // Page y grows upwards, so a negative page height gives a positive device height and draws
    // upright, while a positive one is mirrored about the centre.
    flip.scale(target.width() < 0 ? -1 : 1, target.height() < 0 ? -1 : 1);
    flip.translate(-normal.center().x(), -normal.center().y());
    m_painter.setTransform(flip, true);
    m_painter.drawImage(normal, picture);
    m_painter.restore();
}
