#pragma once

#include <QList>
#include <QVariantList>

namespace calvora {

class DataGrid;

// The gage_id values of a grid's selected rows, in selection order (the commands work
// through them from the last to the first).
QVariantList SelectedGageIds(const DataGrid &grid);

// The gage that becomes current when `rows` (Dataset rows) leave the grid: the first row
// shown after the last of them that is not among them, else the last one shown before
// them; null when none is left.
QVariant NeighbourGageId(const DataGrid &grid, const QList<int> &rows);

}  // namespace calvora
