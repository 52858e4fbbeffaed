/*
 * Draws the lamp squares of the check dialogs and caches them: lampColor gives each Lamp its fill,
 * the Lamp overload picks the mark, the QColor overload draws and caches, and lampIcon wraps the
 * result for buttons. Lamp::None gives an invalid colour and so a null pixmap and an empty icon.
 */
#include "lamps.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

QColor lampColor(Lamp lamp)
{
    switch (lamp) {
    case Lamp::Green:
        return QColor(0, 200, 0);
    case Lamp::Red:
        return QColor(230, 0, 0);
    case Lamp::Yellow:
        return QColor(255, 230, 0);
    case Lamp::Black:
        return QColor(0, 0, 0);
    case Lamp::GreyPlus:
    case Lamp::GreyMinus:
        return QColor(160, 160, 160);
    case Lamp::Silver:
        return QColor(200, 200, 210);
    case Lamp::None:
        break;
    }
    return QColor();
}

QPixmap lampPixmap(const QColor& fill, int size, LampMark mark)
{
    if (size <= 0 || !fill.isValid()) return QPixmap();
    // The key holds the ARGB value as eight hex digits, the mark and the size, so each combination
    // is drawn once while it stays in QPixmapCache; an evicted entry is simply drawn again.
    const QString key = QStringLiteral("quorvel-lamp-%1-%2-%3")
                            .arg(fill.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(static_cast<int>(mark))
                            .arg(size);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;

    pixmap = QPixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(fill);
    // With a one-pixel pen the outline of a rect covers one pixel more than its width, so size - 1
    // keeps the frame inside the square.
    painter.drawRect(0, 0, size - 1, size - 1);
    if (mark != LampMark::None) {
        // For size 16: margin 4, mid 8, thick 2, so the bar is 8 x 2 at (4, 7) and the plus adds a
        // 2 x 8 bar at (7, 4).
        const int margin = std::max(2, size / 4);
        const int mid = size / 2;
        const int thick = std::max(1, size / 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRect(margin, mid - thick / 2, size - 2 * margin, thick);
        if (mark == LampMark::Plus) painter.drawRect(mid - thick / 2, margin, thick, size - 2 * margin);
    }
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap lampPixmap(Lamp lamp, int size)
{
    switch (lamp) {
    case Lamp::None:
        return QPixmap();
    case Lamp::GreyPlus:
        return lampPixmap(lampColor(lamp), size, LampMark::Plus);
    case Lamp::GreyMinus:
        return lampPixmap(lampColor(lamp), size, LampMark::Minus);
    default:
        return lampPixmap(lampColor(lamp), size, LampMark::None);
    }
}

QIcon lampIcon(Lamp lamp, int size)
{
    const QPixmap pixmap = lampPixmap(lamp, size);
    if (pixmap.isNull()) return QIcon();
    QIcon icon;
    // The same picture for the disabled state: a disabled line keeps showing its state.
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}
