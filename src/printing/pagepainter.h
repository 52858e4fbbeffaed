#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <string>

// A font as the page code asks for it. The character height follows the printer:
// size * vertical dots per inch / 183 page units (rounded, at the resolution PagePainter
// computes fonts for), unless height gives it in page units (negative: character height,
// positive: cell height).
struct PrintFont {
    QString face;
    int size = 10;
    int weight = 400; // 100 to 900, 400 normal, 700 bold
    bool fixedPitch = false;
    int height = 0;
};

// The font height of a size on a printer, MulDiv(size, dpiY, -183): negative, a
// character height in page units.
int PrintFontHeight(int size, int dpiY);

// Draws a page in units of 0.1 mm with the origin at the top-left corner of the
// printable area (or of the widget) and y growing upwards, so every point on the page
// has y <= 0. Texts are placed by the top-left corner of their character cell.
//
// On a printer the font heights are computed for the resolution of its queue
// (printresolution.h; 600 dpi for a PDF file), not for the resolution Qt draws at; on a
// widget for the widget's.
//
// The barcode faces "Code-39-25" and "MRV Datamatrix" are drawn as the symbols they
// stand for when no such font is installed.
class PagePainter {
public:
    PagePainter(QPainter& painter, double dpiX, double dpiY);

    QPainter& painter() { return m_painter; }
    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }
    int fontDpiY() const { return m_fontDpiY; } // what font heights are computed for
    QPointF toDevice(double x, double y) const { return {x * m_dpiX / 254.0, -y * m_dpiY / 254.0}; }
    double toPageX(double deviceX) const { return deviceX * 254.0 / m_dpiX; }
    double toPageY(double deviceY) const { return -deviceY * 254.0 / m_dpiY; }

    void selectFont(const PrintFont& font);
    const PrintFont& currentFont() const { return m_font; }

    // A frame with the current pen, filled white, between two corners.
    void rectangle(int left, int top, int right, int bottom);
    // Text in code page 1252 at the top-left corner (x, y).
    void text(int x, int y, const std::string& cp1252);
    // An image stretched to the origin (x, y) and the extents width and height; a
    // negative height runs downwards.
    void image(const QImage& picture, int x, int y, int width, int height);

private:
    enum class Face { Text, Code39, DataMatrix };
    QPainter& m_painter;
    double m_dpiX;
    double m_dpiY;
    int m_fontDpiY;
    PrintFont m_font;
    Face m_face = Face::Text;
};

// The vertical resolution a page's font heights are computed for on a device drawn at
// dpiY: on a printer FontResolution of its queue's (none for a PDF file), else dpiY.
int FontResolutionOf(const QPaintDevice* device, double dpiY);

// Whether a font family of this name is installed (substitutes do not count).
bool FontInstalled(const QString& face);

// The Windows faces the printed pages ask for, mapped to the fonts a Debian system has:
// Arial, Verdana, Courier New and OCR-B.
void InstallPrintFontSubstitutions();
