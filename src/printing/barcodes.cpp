/*
 * Draws two barcode forms with a QPainter: Code 39 encoded by zint, whose vector bars are rescaled
 * into module units, and rows of a hexadecimal Data Matrix font drawn as 2 x 2 cells. Both
 * functions collect their rectangles into one path, fill it black with no pen, and restore the
 * painter's state afterwards.
 */
#include "barcodes.h"

#include <zint.h>

#include <QPainterPath>
#include <cctype>
#include <memory>

namespace {

struct SymbolDeleter {
    // Lets the unique_ptr free the symbol on every return path.
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int hexValue(char c)
{
    // Any character that is no hexadecimal digit gives 0, which draws an empty cell.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

} // namespace

bool DrawCode39Bars(QPainter& painter, QPointF topLeft, const std::string& text, double module, double height)
{
    // The '*' start and stop characters frame every Code 39 symbol, whether the text
    // carries them or not: the encoder adds both, so they are taken off the data.
    std::string data = text;
    if (!data.empty() && data.front() == '*') data.erase(0, 1);
    if (!data.empty() && data.back() == '*') data.pop_back();
    // An inner '*' cannot be data; "**" is empty once stripped and also gives false.
    if (data.empty() || data.find('*') != std::string::npos) return false;
    for (char& c : data)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return false;
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    symbol->height = 10;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()), 0);
    // Results below ZINT_ERROR, which are warnings, are still drawn.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) return false;
    // The vector's width divided by the module count gives vector units per module; dividing x
    // positions by it turns them into module counts, which are then scaled by module.
    const double unitsPerModule = symbol->vector->width / symbol->width;

    QPainterPath bars;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        const double start = r->x / unitsPerModule;
        const double width = r->width / unitsPerModule;
        bars.addRect(QRectF(topLeft.x() + start * module, topLeft.y(), width * module, height));
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(bars);
    painter.restore();
    return true;
}

void DrawDataMatrixRow(QPainter& painter, QPointF topLeft, const std::string& row, double module)
{
    QPainterPath modules;
    // Winding fill keeps the overlapping rectangles dark where an odd-even fill would leave holes.
    modules.setFillRule(Qt::WindingFill);
    // A hair of overlap so that neighbouring modules print as one dark area.
    const double overlap = module * 0.04;
    for (size_t i = 0; i < row.size(); ++i) {
        const int bits = hexValue(row[i]);
        for (int bit = 0; bit < 4; ++bit) {
            if (!(bits & (1 << bit))) continue;
            // Example: '9' at i = 1 sets bits 0 and 3, giving cells at x offsets 2 and 3 modules
            // and y offsets 0 and 1.
            const double x = topLeft.x() + (2.0 * static_cast<double>(i) + (bit & 1)) * module;
            const double y = topLeft.y() + ((bit >> 1) & 1) * module;
            modules.addRect(QRectF(x, y, module + overlap, module + overlap));
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(modules);
    painter.restore();
}
