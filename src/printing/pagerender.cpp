/*
 * Draws one page's list of frames, texts, pictures and encoded symbols through a PagePainter. A
 * text selects its font only when the font differs from the last one, and each symbol is filled as
 * a single path of module squares.
 */
#include "pagerender.h"

#include "pagepainter.h"

#include <QImage>
#include <QPainterPath>

namespace {

// height stays 0, so the printed size follows spec.size and the printer's resolution.
PrintFont printFont(const FontSpec& spec)
{
    PrintFont f;
    f.face = QString::fromLatin1(spec.face.c_str());
    f.size = spec.size;
    f.weight = spec.weight;
    f.fixedPitch = spec.fixedPitch;
    return f;
}

void drawSymbol(PagePainter& page, const PageSymbol& s)
{
    const int n = s.modules.size;
    if (n <= 0) return;
    // An edge of 100 units with 10 modules gives modules of 10 units and an overlap of 0.4.
    const double module = static_cast<double>(s.edge) / n;
    // A hair of overlap so that neighbouring modules print as one dark area.
    const double overlap = module * 0.04;
    QPainterPath path;
    // Winding fill keeps the overlapping squares dark where they meet; odd-even fill would clear
    // the overlaps.
    path.setFillRule(Qt::WindingFill);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            if (!s.modules.at(row, column)) continue;
            const double x = s.left + column * module;
            // Page y grows upwards, so each row lies below the one before it.
            const double y = s.top - row * module;
            path.addRect(
                QRectF(page.toDevice(x, y), page.toDevice(x + module + overlap, y - module - overlap)));
        }
    }
    QPainter& p = page.painter();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}

} // namespace

void DrawPageItems(PagePainter& page, const PageDrawing& items, const PageFonts& fonts,
                   const std::function<void(const std::string& file)>& pictureMissing)
{
    // -1 matches no font index, so the first text always selects its font.
    int selected = -1;
    for (const PageItem& item : items) {
        if (const auto* r = std::get_if<PageRect>(&item)) {
            page.rectangle(r->left, r->top, r->right, r->bottom);
        } else if (const auto* t = std::get_if<PageText>(&item)) {
            if (t->font != selected) {
                page.selectFont(printFont(fonts[t->font]));
                selected = t->font;
            }
            page.text(t->x, t->y, t->text);
        } else if (const auto* pic = std::get_if<PagePicture>(&item)) {
            // The picture is read from its file each time the item is drawn.
            const QImage picture(QString::fromLocal8Bit(pic->file.c_str()));
            if (picture.isNull()) {
                if (pictureMissing) pictureMissing(pic->file);
                continue;
            }
            page.image(picture, pic->x, pic->y, pic->width, pic->height);
        } else if (const auto* s = std::get_if<PageSymbol>(&item)) {
            drawSymbol(page, *s);
        }
    }
}
