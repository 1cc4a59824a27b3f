/*
 * Adds two things to the QTreeView under a DataGrid: committing an open editor, and painting group
 * rows. Data rows are drawn the normal way. A group row is drawn as one band across the viewport,
 * with its branch indicator and its caption in bold, ignoring column boundaries.
 */
#include "ui/grid/GridView.h"

#include "ui/grid/GridModel.h"

#include <QHeaderView>
#include <QPainter>

namespace calvora {

// Writes an open cell editor's text through the model and closes it.
void GridView::commitOpenEditor()
{
    // Outside the editing state there is no open editor, so nothing is committed.
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.data(GridModel::GroupRowRole).toBool()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    int level = 0;
    // Depth counts parent levels, so a top-level group (level 0) reserves one indentation step for
    // its branch and a second-level group reserves two.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++level;
    // The negative header offset keeps the band and its text aligned with the columns when the
    // view is scrolled sideways.
    const int left = -header()->offset();
    const int indent = indentation() * (level + 1);
    // Current is matched by row and parent but not column, so the whole band highlights whichever
    // column of the group row is current.
    const bool current = currentIndex().isValid() && currentIndex().row() == index.row()
                         && currentIndex().parent() == index.parent();
    painter->save();
    painter->fillRect(option.rect, current ? palette().highlight() : palette().button());
    drawBranches(painter, QRect(left, option.rect.top(), indent, option.rect.height()), index);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(current ? palette().highlightedText().color() : palette().buttonText().color());
    const QRect text(left + indent + 4, option.rect.top(), viewport()->width() - left - indent - 8, option.rect.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

}  // namespace calvora
