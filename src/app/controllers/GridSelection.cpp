/*
 * Reads gage_id values from a grid's Dataset: the ids of the selected rows, and the id of the row
 * to go to when some rows leave the grid. Both give empty results when the grid has no open
 * dataset or no gage_id column.
 */
#include "GridSelection.h"

#include <algorithm>
#include <vector>

#include "db/Dataset.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

QVariantList SelectedGageIds(const DataGrid &grid)
{
    QVariantList ids;
    const Dataset *ds = grid.dataset();
    if (!ds || !ds->isOpen())
        return ids;
    const int column = ds->fieldIndex(QStringLiteral("gage_id"));
    if (column < 0)
        return ids;
    QList<int> rows = grid.selectedRows();  // from the last shown to the first
    // selectedRows lists rows from the last shown to the first, so reversing yields selection
    // order.
    std::reverse(rows.begin(), rows.end());
    for (int row : rows)
        ids << QVariant(ds->valueAt(row, column));
    return ids;
}

QVariant NeighbourGageId(const DataGrid &grid, const QList<int> &rows)
{
    const Dataset *ds = grid.dataset();
    const GridModel *model = grid.gridModel();
    if (!ds || !ds->isOpen() || !model || rows.isEmpty())
        return {};
    const int column = ds->fieldIndex(QStringLiteral("gage_id"));
    if (column < 0)
        return {};
    // Positions among the data rows as the grid shows them.
    const int count = model->filteredRowCount();
    // Example: five shown rows with leaving rows at positions 1 and 3 give first 1 and last 3;
    // position 4 is returned. With only four shown rows the backward search returns position 0;
    // position 2, between them, is never chosen.
    std::vector<bool> leaving(size_t(count), false);
    int first = count, last = -1;
    for (int position = 0; position < count; ++position)
        if (rows.contains(model->rowAtPosition(position))) {
            leaving[size_t(position)] = true;
            first = std::min(first, position);
            last = std::max(last, position);
        }
    // None of the rows are among those shown, so there is no neighbour.
    if (last < 0)
        return {};
    for (int position = last + 1; position < count; ++position)
        if (!leaving[size_t(position)])
            return ds->valueAt(model->rowAtPosition(position), column);
    for (int position = first - 1; position >= 0; --position)
        if (!leaving[size_t(position)])
            return ds->valueAt(model->rowAtPosition(position), column);
    return {};
}

}  // namespace calvora
