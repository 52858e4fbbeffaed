/*
 * Paints the program's pictures with QPainter instead of loading them from files: the start
 * picture in a normal and a partner layout, the About logo and the 32 x 32 toolbar icons. drawCard
 * is the shared helper that paints a tilted card with chip and stripe into both start pictures.
 * StartPicture keeps one finished image per variant in a function-local cache, while LogoPicture
 * and CommandIcon paint a fresh image on every call.
 */
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace {

// Paints a card filling r, turned by angle degrees; save and restore keep the rotation, pen and
// brush from leaking into the caller's painter. Corner radius, chip and stripe are fractions of r,
// so the card scales with its rectangle.
void drawCard(QPainter& p, QRectF r, QColor body, qreal angle)
{
    p.save();
    // Translate, rotate, translate back turns the card about its own centre; rotating about the
    // origin alone would swing it away from r.
    p.translate(r.center());
    p.rotate(angle);
    p.translate(-r.center());
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.setBrush(body);
    p.drawRoundedRect(r, r.height() * 0.08, r.height() * 0.08);
    // The chip contacts.
    QRectF chip(r.left() + r.width() * 0.12, r.top() + r.height() * 0.32, r.width() * 0.16,
                r.height() * 0.24);
    p.setBrush(QColor(222, 190, 90));
    p.setPen(QPen(QColor(150, 120, 40), 1));
    p.drawRoundedRect(chip, 3, 3);
    p.drawLine(QPointF(chip.left(), chip.center().y()), QPointF(chip.right(), chip.center().y()));
    p.drawLine(QPointF(chip.center().x(), chip.top()), QPointF(chip.center().x(), chip.bottom()));
    // The magnetic stripe.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30, 200));
    // The stripe starts 28% of the height above the bottom edge and is 12% tall: for a 108-pixel
    // card that is a 13-pixel band about 30 pixels up.
    p.drawRect(QRectF(r.left(), r.bottom() - r.height() * 0.28, r.width(), r.height() * 0.12));
    p.restore();
}

QImage drawStartPicture(bool partnerVariant)
{
    if (partnerVariant) {
        QImage image(1024, 898, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient sky(QPointF(512, 380), 700);
        sky.setColorAt(0, QColor(236, 244, 230));
        sky.setColorAt(1, QColor(70, 120, 80));
        p.fillRect(image.rect(), sky);
        // A line of boards and paper carriers passing through.
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(QColor(40, 80, 50), 3));
            p.setBrush(QColor(250, 250, 245));
            p.drawRect(QRectF(90 + i * 150, 560, 110, 150));
            drawCard(p, QRectF(105 + i * 150, 600, 80, 50), QColor(60, 110 + i * 15, 170), -8 + i * 3);
        }
        p.setPen(QPen(QColor(40, 80, 50), 8));
        p.drawLine(60, 730, 964, 730);
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(150);
        title.setBold(true);
        p.setFont(title);
        p.setPen(QColor(30, 60, 40));
        p.drawText(QRect(0, 160, 1024, 200), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Quorvel"));
        QFont sub(QStringLiteral("DejaVu Sans"));
        sub.setPixelSize(44);
        p.setFont(sub);
        p.drawText(QRect(0, 360, 1024, 80), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("card-mailing line service"));
        return image;
    }
    QImage image(680, 270, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 680, 270);
    bg.setColorAt(0, QColor(16, 42, 92));
    bg.setColorAt(1, QColor(18, 120, 140));
    p.fillRect(image.rect(), bg);
    // The cards are painted back to front, so the white one at +6 degrees lies over the red one.
    drawCard(p, QRectF(440, 28, 170, 108), QColor(200, 60, 50), -12);
    drawCard(p, QRectF(482, 62, 170, 108), QColor(240, 240, 240), 6);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(88);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(30, 24, 410, 110), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(22);
    p.setFont(sub);
    p.setPen(QColor(210, 230, 240));
    p.drawText(QRect(36, 136, 380, 64), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("service tool for card-processing machines"));
    return image;
}

} // namespace

QImage StartPicture(bool partnerVariant)
{
    // Drawn once per variant: the view repaints it often.
    static QImage pictures[2];
    // A null image marks a variant not drawn yet; the returned QImage shares its data with the
    // cached one until either is changed.
    QImage& picture = pictures[partnerVariant ? 1 : 0];
    if (picture.isNull()) picture = drawStartPicture(partnerVariant);
    return picture;
}

QImage LogoPicture(bool partnerVariant)
{
    const QSize size = partnerVariant ? QSize(240, 210) : QSize(217, 83);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor mark = partnerVariant ? QColor(50, 110, 60) : QColor(20, 70, 130);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    if (partnerVariant) {
        p.drawEllipse(QRectF(60, 20, 120, 120));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(90, 50, 60, 60));
    } else {
        p.drawRoundedRect(QRectF(8, 12, 60, 60), 12, 12);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(22, 26, 32, 32));
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(partnerVariant ? 34 : 30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(mark);
    if (partnerVariant)
        p.drawText(QRect(0, 150, 240, 50), Qt::AlignCenter, QStringLiteral("Quorvel"));
    else
        p.drawText(QRect(78, 12, 139, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    return image;
}

QIcon CommandIcon(int commandId)
{
    struct Look {
        int id;
        const char* label;
        QRgb colour;
    };
    static const Look looks[] = {
        {57607, "Prn", 0x505050}, {32771, "Sen", 0x2e7d32},  {32772, "Mot", 0x1565c0},
        {32778, "SN", 0x6a1b9a},  {32779, "Rel", 0x6a1b9a},  {32810, "Rst", 0xc62828},
        {32817, "232", 0x37474f}, {32836, "Snf", 0x37474f},  {32777, "Chip", 0xef6c00},
        {32832, "Omb", 0x00838f}, {32788, "Line", 0x00838f}, {32773, "Port", 0x455a64},
        {32829, "Par", 0x1565c0}, {32841, "165", 0x8d6e63},  {32842, "800", 0x8d6e63},
        {57664, "?", 0x1976d2},
    };
    // Linear search over the table; an id not in it gets the grey-blue fallback tile with no
    // label.
    const Look* look = nullptr;
    for (const auto& l : looks)
        if (l.id == commandId) look = &l;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(look ? look->colour : 0x607d8b));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont f(QStringLiteral("DejaVu Sans"));
    const QString label = QString::fromLatin1(look ? look->label : "");
    // Longer labels get smaller type to fit the 30-pixel tile: four letters such as "Line" get 9
    // pixels, three such as "Mot" 11, one or two 14.
    f.setPixelSize(label.size() > 3 ? 9 : label.size() > 2 ? 11 : 14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, label);
    // The painter must end before the pixmap goes into QIcon, because until then it still paints
    // into it.
    p.end();
    return QIcon(pixmap);
}
