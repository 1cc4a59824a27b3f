#include "GridSelection.h"

#include <algorithm>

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
    std::reverse(rows.begin(), rows.end());
    for (int row : rows)
        ids << QVariant(ds->valueAt(row, column));
    return ids;
}

}  // namespace calvora
