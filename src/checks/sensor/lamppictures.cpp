/*
 * Maps the lamp colours to RGB values and draws a 32 x 32 round lamp picture for each colour. The
 * pictures are cached per colour on first use.
 */
#include "lamppictures.h"

#include <QPainter>
#include <QRadialGradient>
#include <array>

QColor LampQColor(LampColour colour)
{
    switch (colour) {
    case LampColour::Green:
        return QColor(0, 200, 0);
    case LampColour::Red:
        return QColor(230, 0, 0);
    case LampColour::Blue:
        return QColor(0, 70, 255);
    case LampColour::Yellow:
        return QColor(255, 225, 0);
    case LampColour::Black:
        return QColor(0, 0, 0);
    case LampColour::White:
        return QColor(255, 255, 255);
    case LampColour::Silver:
        return QColor(192, 192, 192);
    case LampColour::Grey:
        return QColor(110, 110, 110);
    }
    // Reached only for a value outside the eight enumerators, which falls back to black.
    return QColor(0, 0, 0);
}

namespace {

QPixmap drawLamp(LampColour colour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = LampQColor(colour);
    // A round lamp with a soft highlight; the centre keeps the lamp's own colour so the
    // state reads at a glance.
    QRadialGradient glow(QPointF(12, 11), 18);
    glow.setColorAt(0.0, base.lighter(colour == LampColour::Black ? 300 : 130));
    glow.setColorAt(0.35, base);
    glow.setColorAt(1.0, base.darker(140));
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(glow);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawEllipse(QRectF(12, 12, 8, 8));
    return pm;
}

} // namespace

const QPixmap& LampPixmap(LampColour colour)
{
    // Lazy cache indexed by the enum value: a null pixmap means not drawn yet. The eight slots
    // match the eight colours of LampQColor, and the returned reference stays valid until the
    // program ends.
    static std::array<QPixmap, 8> pictures;
    QPixmap& pm = pictures[static_cast<size_t>(colour)];
    if (pm.isNull()) pm = drawLamp(colour);
    return pm;
}
