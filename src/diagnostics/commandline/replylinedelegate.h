#pragma once
#include <QFont>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>
#include <unordered_map>

class QListWidget;
class QTextLayout;

// Draws the command line's reply list. A board that streams has the list redrawn many
// times a second with every line in view, and the style lays an entry's text out anew
// several times each time it draws it (shaping it, and finding fonts for characters the
// list's font lacks), which is most of a redraw. This delegate lays a line out once,
// when it is measured, keeps it while it is in use and draws it where and as the style
// draws it; the style draws the rest of the row. What the style draws otherwise (the
// entry with the focus frame, which goes over the text, a line shortened to fit its row,
// a right-to-left list) is left to the style.
//
// It also gives every entry one size (otherwise every new entry has each one measured
// again): the height of a line and the width of the widest line measured since the list
// was last emptied, so that a long line can still be scrolled to.
class ReplyLineDelegate : public QStyledItemDelegate {
public:
    // Laid-out lines kept in each of two generations: when the newer one is full, the
    // older goes and the lines used since stay.
    static constexpr size_t kKeptLines = 128;

    explicit ReplyLineDelegate(QObject* parent = nullptr);
    ~ReplyLineDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A line the list is given: laid out in the list's font, its width counted.
    void measure(const QListWidget& list, const QString& text);
    // The list was emptied.
    void forget();

private:
    struct Line {
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
        int height = 0;
    };
    const Line& laidOut(const QString& text, const QFont& font) const;

    int m_widest = 0;
    mutable std::unordered_map<QString, Line> m_lines;
    mutable std::unordered_map<QString, Line> m_olderLines;
    mutable QFont m_linesFont;
    // The style's size for the first entry, which the list asks for at every layout.
    mutable QString m_sizedText;
    mutable QFont m_sizedFont;
    mutable QSize m_sized;
};
