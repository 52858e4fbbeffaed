/*
 * Draws the solid status squares and the tool icon. The squares are cached in the shared
 * g_StatusBitmaps slots given by the kSquares table. FlashSquare uses a cached square when its
 * slot is filled and otherwise draws one, so it also works before LoadFlashSquares or after
 * ReleaseFlashSquares.
 */
#include "flashwidgets.h"

#include "sharedobjects.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace {

struct Square {
    FlashLamp lamp;
    int slot;
    QColor colour;
};

// The slot numbers are fixed places in g_StatusBitmaps; Silver sits in slot 8, not 3.
const Square kSquares[] = {
    {FlashLamp::Green, 0, QColor(0, 255, 0)},
    {FlashLamp::Red, 1, QColor(255, 0, 0)},
    {FlashLamp::Blue, 2, QColor(0, 0, 255)},
    {FlashLamp::Silver, 8, QColor(192, 192, 192)},
};

const Square& squareOf(FlashLamp lamp)
{
    for (const auto& s : kSquares)
        if (s.lamp == lamp) return s;
    // Each of the four lamps is in the table; any other value falls back to silver.
    return kSquares[3];
}

QPixmap drawSquare(const QColor& colour)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return p;
}

} // namespace

void LoadFlashSquares()
{
    for (const auto& s : kSquares)
        g_StatusBitmaps[s.slot] = drawSquare(s.colour);
}

void ReleaseFlashSquares()
{
    // Empties the same four slots that LoadFlashSquares fills, in a different order; every other
    // slot is left untouched.
    for (int slot : {2, 8, 0, 1})
        g_StatusBitmaps[slot].reset();
}

QPixmap FlashSquare(FlashLamp lamp)
{
    const Square& s = squareOf(lamp);
    if (g_StatusBitmaps[s.slot]) return *g_StatusBitmaps[s.slot];
    return drawSquare(s.colour);
}

QPixmap FlashToolIcon(const QString& family)
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    // The pins of a chip on both sides.
    for (int y = 10; y <= 38; y += 7) {
        painter.drawLine(2, y, 8, y);
        painter.drawLine(40, y, 46, y);
    }
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRect(8, 6, 32, 36);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 6, 32, 36), Qt::AlignCenter, family);
    return p;
}
