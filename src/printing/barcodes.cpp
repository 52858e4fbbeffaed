#include "barcodes.h"

#include <zint.h>

#include <QPainterPath>
#include <cctype>
#include <memory>

const char* const kTestDataMatrixRows[10] = {"D1D1991199", "D229045A4C", "51A0CA3309", "5A922C30BC",
                                             "F0C12BC7A9", "541AAD035C", "51AE4D33A9", "5ABD42AE6C",
                                             "D39DFA70C8", "DCEDCEDDDD"};

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

} // namespace

bool DrawCode39Bars(QPainter& painter, QPointF topLeft, const std::string& text, double module, double height)
{
    // A barcode font draws its '*' glyph as the start and stop pattern; the encoder adds
    // both itself, so they are taken off the data and, where the text has none, off the
    // drawing.
    std::string data = text;
    const bool withStart = !data.empty() && data.front() == '*';
    if (withStart) data.erase(0, 1);
    const bool withStop = !data.empty() && data.back() == '*';
    if (withStop) data.pop_back();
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
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) return false;

    // Each character is the same number of modules wide, one narrow gap between two.
    const int characters = static_cast<int>(data.size()) + 2;
    const int cell = (symbol->width - (characters - 1)) / characters;
    const double firstModule = withStart ? 0 : cell + 1;
    const double endModule = withStop ? symbol->width : symbol->width - cell - 1;
    const double unitsPerModule = symbol->vector->width / symbol->width;

    QPainterPath bars;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        const double start = r->x / unitsPerModule;
        const double width = r->width / unitsPerModule;
        if (start < firstModule - 0.01 || start + width > endModule + 0.01) continue;
        bars.addRect(
            QRectF(topLeft.x() + (start - firstModule) * module, topLeft.y(), width * module, height));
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
    modules.setFillRule(Qt::WindingFill);
    // A hair of overlap so that neighbouring modules print as one dark area.
    const double overlap = module * 0.04;
    for (size_t i = 0; i < row.size(); ++i) {
        const int bits = hexValue(row[i]);
        for (int bit = 0; bit < 4; ++bit) {
            if (!(bits & (1 << bit))) continue;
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
