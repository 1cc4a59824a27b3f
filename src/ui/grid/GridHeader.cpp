/*
 * Runs the grid's column headings with a row of filter editors under them, custom sort arrows and
 * a drag out to the group-by box. syncEditors keeps one QLineEdit per logical section and
 * positionEditors places them in the strip that sizeHint adds below the headings. Editor edits
 * reach the grid as filterEdited, while setEditorText loads text from the model without emitting.
 * A left press remembers its section; dragging it upward starts a column drag, after endOwnMove
 * has ended Qt's own section move.
 */
#include "ui/grid/GridHeader.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/GroupByBox.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace calvora {

GridHeader::GridHeader(GridModel *model, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), model_(model)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    setHighlightSections(false);
    // Qt's own indicator stays hidden because paintSection draws the arrows for every sort column.
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Any change of section sizes, order or layout moves the filter editors with their sections.
    connect(this, &QHeaderView::sectionResized, this, [this] { positionEditors(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { positionEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { positionEditors(); });
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { syncEditors(); });
}

void GridHeader::setFilterRowVisible(bool visible)
{
    filterRow_ = visible;
    // updateGeometry makes the view ask sizeHint again, which adds the editor strip's height.
    updateGeometry();
    positionEditors();
    viewport()->update();
}

void GridHeader::syncEditors()
{
    const int n = count();
    if (int(editors_.size()) == n)
        return;
    // The count can change while Qt walks this header's children (hiding the window
    // lays the view out again), so editors that are no longer needed are deleted
    // later rather than at once, and the ones still needed are kept.
    while (int(editors_.size()) > n) {
        QLineEdit *e = editors_.back();
        editors_.pop_back();
        e->hide();
        e->deleteLater();
    }
    for (int logical = int(editors_.size()); logical < n; ++logical) {
        auto *e = new QLineEdit(this);
        e->setFrame(false);
        e->setClearButtonEnabled(true);
        e->setPlaceholderText(QStringLiteral("\u2315"));
        editorHeight_ = std::max(editorHeight_, e->sizeHint().height());
        // The lambda captures the logical index and asks the model for the field only when the
        // text changes, so an edit reports the field that logical column holds at that moment.
        connect(e, &QLineEdit::textChanged, this, [this, logical](const QString &text) {
            if (!settingText_)
                emit filterEdited(model_->fieldOf(logical), text);
        });
        editors_.push_back(e);
    }
    // Each editor is loaded with the model's current filter; setEditorText keeps this from
    // emitting filterEdited back.
    for (int logical = 0; logical < n; ++logical)
        setEditorText(logical, model_->columnFilter(model_->fieldOf(logical)));
    nameEditors();
    positionEditors();
}

void GridHeader::nameEditors()
{
    for (int logical = 0; logical < int(editors_.size()); ++logical) {
        const QString caption = captionOf(logical);
        editors_[logical]->setToolTip(tr("Show rows whose %1 contains the text").arg(caption));
        editors_[logical]->setAccessibleName(tr("Filter %1").arg(caption));
    }
}

void GridHeader::setEditorText(int logical, const QString &text)
{
    // An out-of-range column or an unchanged text does nothing; settingText_ marks the change as
    // the grid's own, so the textChanged handler emits nothing.
    if (logical < 0 || logical >= int(editors_.size()) || editors_[logical]->text() == text)
        return;
    settingText_ = true;
    editors_[logical]->setText(text);
    settingText_ = false;
}

void GridHeader::clearEditors()
{
    for (int i = 0; i < int(editors_.size()); ++i)
        setEditorText(i, QString());
}

QLineEdit *GridHeader::editor(int logical) const
{
    // Null for a column that has no editor.
    return logical >= 0 && logical < int(editors_.size()) ? editors_[logical] : nullptr;
}

void GridHeader::positionEditors()
{
    const int h = editorHeight();
    for (int logical = 0; logical < int(editors_.size()); ++logical) {
        QLineEdit *e = editors_[logical];
        if (!filterRow_ || isSectionHidden(logical)) {
            e->hide();
            continue;
        }
        // Each editor sits at the bottom of its section, one pixel in from each edge: a section at
        // x 100 that is 80 wide gets an editor at x 101 that is 78 wide, never narrower than zero.
        e->setGeometry(sectionViewportPosition(logical) + 1, height() - h, std::max(0, sectionSize(logical) - 2), h);
        e->show();
    }
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.rheight() += editorHeight();
    return s;
}

void GridHeader::syncSortIndicator()
{
    const QList<GridModel::SortField> sorts = model_->sortFields();
    // Only the first sort field drives Qt's indicator; with no sorting the section is -1.
    const int logical = sorts.isEmpty() ? -1 : model_->columnOf(sorts.first().field);
    const Qt::SortOrder order = logical >= 0 ? sorts.first().order : Qt::AscendingOrder;
    if (logical != sortIndicatorSection() || order != sortIndicatorOrder())
        setSortIndicator(logical, order);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    QRect r = rect;
    // The heading is painted in the upper part only, leaving the editor strip below free.
    r.setHeight(rect.height() - editorHeight());
    painter->save();
    QHeaderView::paintSection(painter, r, logical);
    painter->restore();

    // Sort arrows; with several sort columns each carries its rank.
    const QString field = model_->fieldOf(logical);
    const QList<GridModel::SortField> sorts = model_->sortFields();
    for (int i = 0; i < sorts.size(); ++i) {
        // Fields match without regard to case, and the loop stops at the first match, so a column
        // shows one arrow and its rank.
        if (sorts[i].field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().buttonText());
        // The arrow's centre is 8 pixels in from the right edge and points up for ascending order.
        const int cx = r.right() - 8, cy = r.center().y();
        QPolygon arrow;
        if (sorts[i].order == Qt::AscendingOrder)
            arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
        else
            arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
        painter->drawPolygon(arrow);
        if (sorts.size() > 1) {
            QFont f = font();
            f.setPointSizeF(f.pointSizeF() * 0.7);
            painter->setFont(f);
            painter->setPen(palette().buttonText().color());
            // The rank, 1 for the first sort field, is right-aligned in a 12-pixel box ending 6
            // pixels left of the arrow's centre, at 70% of the font size.
            painter->drawText(QRect(cx - 18, r.top(), 12, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                              QString::number(i + 1));
        }
        painter->restore();
        break;
    }
}

void GridHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    positionEditors();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    pressedSection_ = -1;
    if (event->button() == Qt::LeftButton) {
        pressPos_ = event->position().toPoint();
        // The pressed section is what mouseMoveEvent will drag to the group-by box; a press of any
        // other button clears it.
        pressedSection_ = logicalIndexAt(pressPos_);
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging a heading up into the group-by box groups by its column.
    if (pressedSection_ >= 0 && (event->buttons() & Qt::LeftButton) && groupDragEnabled_
        && event->position().y() < -4) {
        const int logical = pressedSection_;
        // Clearing the section first keeps later move events during this drag from starting
        // another one.
        pressedSection_ = -1;
        endOwnMove();
        auto *mime = new QMimeData;
        // The drop carries the field name as UTF-8, and the pixmap shows the heading without its
        // editor strip.
        mime->setData(QLatin1String(kGridColumnMime), model_->fieldOf(logical).toUtf8());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height() - editorHeight());
        drag->setPixmap(viewport()->grab(section));
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Clearing the section here keeps a later move with no press from starting a drag.
    pressedSection_ = -1;
    // QHeaderView emits sectionClicked from inside its release handler, and only for
    // a press and release on the same section that neither moved nor resized it.
    // The click handler reads the modifiers of this release (Shift adds a sort
    // column): the keys held at the click itself, whatever the application's
    // keyboard state says by the time the handler runs.
    clickModifiers_ = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
    // Outside a release the modifiers read as none.
    clickModifiers_ = Qt::NoModifier;
}

void GridHeader::endOwnMove()
{
    // Qt may have started moving the pressed section; a synthetic move and release at the press
    // point end that move where it began, with suppressClick_ set only while they are handled.
    suppressClick_ = true;
    const QPointF p(pressPos_);
    QMouseEvent move(QEvent::MouseMove, p, mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QHeaderView::mouseMoveEvent(&move);
    QMouseEvent release(QEvent::MouseButtonRelease, p, mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QHeaderView::mouseReleaseEvent(&release);
    suppressClick_ = false;
}

QString GridHeader::captionOf(int logical) const
{
    // The caption is the model's header text for the field's column, or the field name when the
    // model has no column for it.
    const int column = model_->columnOf(model_->fieldOf(logical));
    return column >= 0 ? model_->headerData(column, Qt::Horizontal).toString() : model_->fieldOf(logical);
}

}  // namespace calvora
