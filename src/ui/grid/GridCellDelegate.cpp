/*
 * Draws a plain text cell by painting the style's item background and then a cached QStaticText,
 * and hands every other cell to QStyledItemDelegate. paint decides through isPlain which path a
 * cell takes, and laidOut keeps the elided, prepared texts keyed by text, width and elide mode,
 * dropping them all when the font changes or the cache fills.
 */
#include "ui/grid/GridCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace calvora {

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // isPlain must see the text that initStyleOption put in opt, so the test comes before the text
    // is moved out below.
    initStyleOption(&opt, index);
    if (!isPlain(opt)) {
        // The untouched option is passed on, so the base delegate fills it in itself.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString text = std::move(opt.text);
    // With the text emptied, PE_PanelItemViewItem paints only the panel and draws no text over the
    // cached one.
    opt.text.clear();
    // The background as the style paints it for the cell (selection, hover, a
    // background brush of the model), then the text as the style places it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (text.isEmpty())
        return;
    // The text keeps the focus frame margin plus one pixel from each side: if the style returns 2,
    // a 100-pixel cell lays its text out in 94 pixels.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
    if (box.width() <= 0)
        return;
    const QStaticText &laid = laidOut(text, box.width(), opt.font, opt.textElideMode);
    const QSizeF size = laid.size();
    qreal x = box.left();
    if (opt.displayAlignment & Qt::AlignRight)
        x = box.left() + box.width() - size.width();
    else if (opt.displayAlignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    // Vertical centring is the default; AlignTop or AlignBottom replace it, while horizontal
    // placement stays at the left unless AlignRight or AlignHCenter is set.
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (opt.displayAlignment & Qt::AlignTop)
        y = box.top();
    else if (opt.displayAlignment & Qt::AlignBottom)
        y = box.top() + box.height() - size.height();

    // A disabled cell takes the Disabled colours; an enabled one in a window that is not active
    // takes the Inactive ones.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
    painter->drawStaticText(QPointF(x, y), laid);
    painter->restore();
}

bool GridCellDelegate::isPlain(const QStyleOptionViewItem &opt)
{
    constexpr QStyleOptionViewItem::ViewItemFeatures special =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    return !(opt.features & special) && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
           && opt.direction == Qt::LeftToRight && opt.textElideMode != Qt::ElideNone
           && !opt.text.contains(QChar::LineSeparator) && !opt.text.contains(QLatin1Char('\n'));
}

// The returned reference points into cache_ and holds only until the next call, which may clear or
// grow the cache.
const QStaticText &GridCellDelegate::laidOut(const QString &text, int width, const QFont &font,
                                            Qt::TextElideMode elide) const
{
    // The font metrics used for eliding belong to one font, so a new font drops every laid-out
    // text with them.
    if (!metrics_ || font != font_) {
        cache_.clear();
        font_ = font;
        metrics_.emplace(font);
    }
    Key key{text, width, elide};
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd())
        return *it;
    // Enough for every text of several screens of every column; past that the
    // texts seen long ago go, all at once.
    if (cache_.size() >= kLimit)
        cache_.clear();
    QStaticText laid(metrics_->elidedText(text, elide, width));
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return *cache_.insert(std::move(key), std::move(laid));
}

}  // namespace calvora
