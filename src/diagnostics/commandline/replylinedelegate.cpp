/*
 * Draws reply lines from text layouts kept per text and font, and gives every row one size.
 * measure lays a line out when the list receives it and raises m_widest. sizeHint returns the
 * style's size for one entry, widened to m_widest. paint draws a kept layout where the style would
 * draw the text, and hands every case it does not reproduce to the base delegate. Layouts live in
 * two generations of at most kKeptLines each, and all are dropped when the font changes or forget
 * is called.
 */
#include "replylinedelegate.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Wide enough for any line: a laid-out line keeps to the left whatever the row's width.
constexpr int kUnboundedWidth = 1 << 20;

} // namespace

ReplyLineDelegate::ReplyLineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

ReplyLineDelegate::~ReplyLineDelegate() = default;

void ReplyLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The text's place as the style works it out: the row less a margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    // A kept layout is used only for non-empty, left-to-right, left-aligned, unwrapped text with
    // no focus frame or open editor over it.
    const bool asLaidOut = !opt.text.isEmpty() && opt.direction == Qt::LeftToRight &&
                           (QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignLeft) &&
                           !(opt.features & QStyleOptionViewItem::WrapText) &&
                           !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing));
    const Line* line = asLaidOut ? &laidOut(opt.text, opt.font) : nullptr;
    // A line wider than the text area would be shortened by the style, so it too goes to the base
    // delegate; for example, a 300-pixel line in a 280-pixel text area.
    if (!line || line->width > textRect.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row without its text: background and selection.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The pen follows the style's palette group: Disabled when the row is not enabled, Inactive
    // when the window is not active, otherwise Normal.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    // A zero-width box of the line's height is aligned inside the text area, so a vertically
    // centred row puts the line in its middle.
    const int top =
        QStyle::alignedRect(opt.direction, opt.displayAlignment, QSize(0, line->height), textRect).top();
    painter->save();
    // The clip keeps a layout taller than its row from painting into the neighbouring rows.
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    line->layout->draw(painter, QPointF(textRect.x(), top));
    painter->restore();
}

const ReplyLineDelegate::Line& ReplyLineDelegate::laidOut(const QString& text, const QFont& font) const
{
    // A new font makes every kept layout stale, so both generations go.
    if (font != m_linesFont) {
        m_lines.clear();
        m_olderLines.clear();
        m_linesFont = font;
    }
    if (auto found = m_lines.find(text); found != m_lines.end()) return found->second;
    // When the newer generation is full it replaces the older one, and whatever the older one held
    // is lost; lines found there below move back into the newer one.
    if (m_lines.size() >= kKeptLines) {
        m_olderLines = std::move(m_lines);
        m_lines.clear();
    }
    // The entry is created first, then filled either from the older generation or by laying the
    // text out.
    Line& line = m_lines[text];
    if (auto older = m_olderLines.find(text); older != m_olderLines.end()) {
        line = std::move(older->second);
        m_olderLines.erase(older);
        return line;
    }
    // As the style lays out an entry's text that does not wrap, left to right.
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(Qt::AlignLeft);
    line.layout = std::make_unique<QTextLayout>(text, font);
    line.layout->setTextOption(textOption);
    line.layout->setCacheEnabled(true);
    line.layout->beginLayout();
    qreal y = 0;
    // Manual wrap breaks only at line separators; each resulting line is placed under the one
    // before it, and the widest natural width is kept.
    for (QTextLine l = line.layout->createLine(); l.isValid(); l = line.layout->createLine()) {
        l.setLineWidth(kUnboundedWidth);
        l.setPosition(QPointF(0, y));
        y += l.height();
        line.width = std::max(line.width, l.naturalTextWidth());
    }
    line.layout->endLayout();
    // The height is the height of the whole layout's bounding rectangle, rounded to whole pixels.
    line.height = line.layout->boundingRect().size().toSize().height();
    return line;
}

QSize ReplyLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // The base delegate is asked again only when the text or the font differs from the last call,
    // so repeated calls for the same entry reuse the kept size.
    if (!m_sized.isValid() || text != m_sizedText || option.font != m_sizedFont) {
        m_sized = QStyledItemDelegate::sizeHint(option, index);
        m_sizedText = text;
        m_sizedFont = option.font;
    }
    // The width is the larger of the two; for example, a style width of 180 and m_widest of 640
    // give 640, so every row can scroll to the widest line.
    return {std::max(m_sized.width(), m_widest), m_sized.height()};
}

void ReplyLineDelegate::measure(const QListWidget& list, const QString& text)
{
    // As the style sizes an entry: the text's width and a margin on each side.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // The width is rounded up: 301.2 pixels counts as 302, and then the two margins are added.
    const int width = static_cast<int>(std::ceil(laidOut(text, list.font()).width));
    // m_widest only grows until forget sets it back to zero.
    m_widest = std::max(m_widest, width + 2 * margin);
}

void ReplyLineDelegate::forget()
{
    // Dropping the layouts here also frees those of lines that are no longer listed.
    m_widest = 0;
    m_lines.clear();
    m_olderLines.clear();
}
