/*
 * Implements a header-less two-column property tree whose caption column either fits its widest
 * caption or keeps a width given by the caller or dragged by the user. chosenWidth_ decides which:
 * while it is empty, fitCaptions runs again on model resets, inserted rows, caption changes and
 * resizes; once it is set, fitCaptions does nothing. Press, move and release share
 * draggingDivider_ to drag the line painted over the rows. Right-button releases become the
 * rightReleased signal, and commitOpenEditor and cancelOpenEditor close an in-place editor from
 * outside.
 */
#include "layouts/ui/PropertyView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace calvora::layouts {

namespace {
constexpr int kDividerGrip = 3;     // pixels either side of the line that catch the mouse
constexpr int kMinimumColumn = 20;  // neither column is dragged narrower than this
}  // namespace

PropertyView::PropertyView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged and AnyKeyPressed let a value be edited by moving onto it or by typing over
    // it, without a double click.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAllColumnsShowFocus(false);
    // With the header hidden, only section 0 is sized by hand; stretching makes the value column
    // take whatever width is left.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->hide();
    setMouseTracking(true);  // the resize cursor over the caption line
}

void PropertyView::setModel(QAbstractItemModel *newModel)
{
    // Removes every connection from the old model to this view, the refit connections made below
    // among them, so a replaced model no longer refits the column.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTreeView::setModel(newModel);
    if (!newModel)
        return;
    // New rows or captions (a layout applied, a language changed): fit again.
    connect(newModel, &QAbstractItemModel::modelReset, this, &PropertyView::fitCaptions);
    connect(newModel, &QAbstractItemModel::rowsInserted, this, &PropertyView::fitCaptions);
    // Only a change whose top-left cell is in the caption column refits: editing a value in column
    // 1 leaves the width alone.
    connect(newModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft) {
                if (topLeft.column() == 0)
                    fitCaptions();
            });
    // Fits the rows the new model already has.
    fitCaptions();
}

void PropertyView::setCaptionWidth(std::optional<int> width)
{
    chosenWidth_ = width;
    // A negative width is kept in chosenWidth_ but sizes the section to 0.
    if (width)
        header()->resizeSection(0, std::max(0, *width));
    else
        fitCaptions();
}

int PropertyView::captionWidth() const
{
    // The section's actual size, which is the fitted width while no width is chosen.
    return header()->sectionSize(0);
}

void PropertyView::fitCaptions()
{
    // A chosen width always wins; with no model there is nothing to measure.
    if (chosenWidth_ || !model())
        return;
    // The widest caption with the cell's margins, as the view draws it.
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, sizeHintForIndex(model()->index(row, 0)).width());
    // Room for the divider's grip on both sides, so the area that catches the mouse does not cover
    // caption text.
    int width = widest + 2 * kDividerGrip;
    // Example: widest 250 gives 256; with a 300-pixel viewport (above 120) it is capped at 200,
    // leaving 100 for values. With a 110-pixel viewport there is no cap and the width stays 256.
    if (viewport()->width() > kMinimumValueWidth + kMinimumColumn)
        width = std::min(width, viewport()->width() - kMinimumValueWidth);
    header()->resizeSection(0, std::max(kMinimumColumn, width));
}

void PropertyView::commitOpenEditor()
{
    // Outside EditingState nothing is open, so nothing is looked up.
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Writes the editor's value to the model before closing, so the edit is kept.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void PropertyView::cancelOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void PropertyView::paintEvent(QPaintEvent *event)
{
    // The base draws the rows first, so the line lands on top of them.
    QTreeView::paintEvent(event);
    // The line between captions and values, over the whole height, so that it can be
    // seen where it can be dragged.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Mid));
    // The header offset keeps the line with horizontal scrolling; minus 1 puts it on the caption
    // column's last pixel (section 120, offset 0: x = 119).
    const int x = header()->sectionSize(0) - header()->offset() - 1;
    painter.drawLine(x, 0, x, viewport()->height());
}

void PropertyView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Runs after the base resize so the new viewport width is used for the cap.
    fitCaptions();
}

bool PropertyView::onDivider(int x) const
{
    // Example: with section 120, x from 117 to 123 catches the divider.
    return std::abs(x - header()->sectionSize(0)) <= kDividerGrip;
}

void PropertyView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDivider(int(event->position().x()))) {
        // Accepting the press keeps the tree from selecting a row or opening an editor.
        draggingDivider_ = true;
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void PropertyView::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    if (draggingDivider_) {
        // Dragging sets a chosen width, so fitting stops until setCaptionWidth(nullopt). Example:
        // viewport 300 clamps x to 20..280; viewport 30 gives an upper bound of max(20, 10) = 20,
        // so the width stays 20.
        chosenWidth_ = std::clamp(x, kMinimumColumn, std::max(kMinimumColumn, viewport()->width() - kMinimumColumn));
        header()->resizeSection(0, *chosenWidth_);
        // Repaints so the line drawn in paintEvent follows the new width.
        viewport()->update();
        event->accept();
        return;
    }
    // The cursor changes only while no button is held, so a selection drag keeps its cursor.
    if (event->buttons() == Qt::NoButton) {
        if (onDivider(x))
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QTreeView::mouseMoveEvent(event);
}

void PropertyView::mouseReleaseEvent(QMouseEvent *event)
{
    if (draggingDivider_) {
        // Ends the drag; the release is swallowed since the base never saw the press.
        draggingDivider_ = false;
        event->accept();
        return;
    }
    // Right releases never reach the base, even over empty space. Over a row, the caption cell
    // becomes current before the signal carries the screen position.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            setCurrentIndex(index.siblingAtColumn(0));
            emit rightReleased(index, event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

}  // namespace calvora::layouts
