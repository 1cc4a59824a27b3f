// The context menu of a DataGrid's column headings: sorting, grouping, the columns
// shown and the filter bars, each item calling the grid command of the same name.
#include "ui/grid/DataGrid.h"

#include "ui/grid/GridHeader.h"

#include <QMenu>

namespace calvora {

// Builds the header's context menu for the heading under `pos` and runs it at that point until it
// closes. The items that act on one column appear only when a field is found there. The checkable
// items take their ticks from the grid's current state each time the menu opens, so toggling one
// calls the matching setter with the new state.
void DataGrid::showHeaderMenu(const QPoint &pos)
{
    const int logical = header_->logicalIndexAt(pos);
    // When this field is empty, every item tied to a single column is left out below, and only the
    // grid-wide items remain.
    const QString field = model_->fieldOf(logical);
    QMenu menu(this);
    if (!field.isEmpty()) {
        menu.addAction(tr("Sort Ascending"), this, [this, field] {
            // Replaces the whole sort list with this one column, so any sort on several columns
            // ends here.
            setSortFields({{field, Qt::AscendingOrder}});
        });
        menu.addAction(tr("Sort Descending"), this, [this, field] {
            setSortFields({{field, Qt::DescendingOrder}});
        });
    }
    menu.addAction(tr("Clear Sorting"), this, &DataGrid::clearSorting);
    menu.addSeparator();
    if (!field.isEmpty()) {
        // Membership is tested without regard to case, so a group field stored in a different case
        // still shows as grouped.
        if (model_->groupFields().contains(field, Qt::CaseInsensitive))
            menu.addAction(tr("Remove from Grouping"), this, [this, field] { ungroupField(field); });
        else
            menu.addAction(tr("Group by This Column"), this, [this, field] { groupByField(field); });
    }
    QAction *groupBox = menu.addAction(tr("Show Group Header"), this, [this](bool on) { setGroupHeaderVisible(on); });
    groupBox->setCheckable(true);
    groupBox->setChecked(groupHeaderVisible_);
    menu.addAction(tr("Clear Grouping"), this, &DataGrid::clearGrouping);
    menu.addSeparator();
    if (!field.isEmpty())
        menu.addAction(tr("Hide This Column"), this, [this, field] { setColumnVisible(field, false); });
    QMenu *columns = menu.addMenu(tr("Columns"));
    // Each entry is ticked from isColumnVisible; unticking hides that column and ticking shows it
    // again.
    for (const QString &f : columnOrder()) {
        QAction *a = columns->addAction(captionOf(f), this, [this, f](bool on) { setColumnVisible(f, on); });
        a->setCheckable(true);
        a->setChecked(isColumnVisible(f));
    }
    menu.addSeparator();
    QAction *row = menu.addAction(tr("Filter Row"), this, [this](bool on) { setFilterRowVisible(on); });
    row->setCheckable(true);
    row->setChecked(filterRowVisible_);
    QAction *box = menu.addAction(tr("Filter Query"), this, [this](bool on) { setFilterBoxAlwaysShown(on); });
    box->setCheckable(true);
    box->setChecked(isFilterBoxAlwaysShown());
    menu.addAction(tr("Clear Filter"), this, &DataGrid::clearFilter);
    // `pos` is in header coordinates and is mapped to the screen; exec returns only after the menu
    // closes.
    menu.exec(header_->mapToGlobal(pos));
}

}  // namespace calvora
