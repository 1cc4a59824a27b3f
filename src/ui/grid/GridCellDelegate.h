#pragma once
// Paints the plain text cells of a DataGrid from a cache of laid-out texts. Shaping a
// text is most of what a repaint costs, and the grid shows the same texts again and
// again (a filter keystroke repaints every visible row; descriptions, locations and
// dates repeat), so each distinct text is laid out once per column width and font. The
// cache is keyed by the text itself, so a changed row, a reopen, a sort or a group simply
// asks for other texts. Cells with a check box, an icon, wrapped or multi-line text, an
// open editor or the focus frame are painted by QStyledItemDelegate as before.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <optional>

namespace calvora {

class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static bool isPlain(const QStyleOptionViewItem &opt);

    struct Key {
        QString text;
        int width;
        Qt::TextElideMode elide;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.text, key.width, int(key.elide)); }

    const QStaticText &laidOut(const QString &text, int width, const QFont &font, Qt::TextElideMode elide) const;

    static constexpr qsizetype kLimit = 20000;
    mutable QHash<Key, QStaticText> cache_;
    mutable QFont font_;
    mutable std::optional<QFontMetrics> metrics_;
};

}  // namespace calvora
