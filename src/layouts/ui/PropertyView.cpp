#include "PropertyView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

namespace calvora::layouts {

PropertyView::PropertyView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAllColumnsShowFocus(false);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->hide();
    setMouseTracking(true);  // the resize cursor over the caption line
}

void PropertyView::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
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

namespace {
constexpr int kDividerGrip = 3;     // pixels either side of the line that catch the mouse
constexpr int kMinimumColumn = 20;  // neither column is dragged narrower than this
}  // namespace

bool PropertyView::onDivider(int x) const
{
    return std::abs(x - header()->sectionSize(0)) <= kDividerGrip;
}

void PropertyView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDivider(int(event->position().x()))) {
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
        header()->resizeSection(0, std::clamp(x, kMinimumColumn, std::max(kMinimumColumn, viewport()->width() - kMinimumColumn)));
        event->accept();
        return;
    }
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
        draggingDivider_ = false;
        event->accept();
        return;
    }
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
