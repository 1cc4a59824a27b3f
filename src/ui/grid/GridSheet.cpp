/*
 * Builds an ExportSheet from what a DataGrid currently shows. The sheet takes the table name from
 * the data set. Columns are the grid's visible fields in their order, with the grid's captions.
 * There is one row per data row that passes the grid's filter, in the model's shown order, with
 * values read raw from the data set.
 */
#include "ui/grid/GridSheet.h"

#include "ui/grid/DataGrid.h"

namespace calvora {

ExportSheet GridSheet(const DataGrid &grid)
{
    ExportSheet sheet;
    const Dataset *dataset = grid.dataset();
    // Without a data set the sheet is returned empty: no name, columns or rows.
    if (!dataset)
        return sheet;
    sheet.name = dataset->tableName();
    std::vector<int> columns;
    for (const QString &field : grid.columnOrder()) {
        const int index = dataset->fieldIndex(field);
        // A field the data set does not know (index -1) or a hidden column is skipped. This keeps
        // columns, headers and every row's values the same length.
        if (index < 0 || !grid.isColumnVisible(field))
            continue;
        columns.push_back(index);
        sheet.columns.push_back(dataset->fields()[size_t(index)]);
        sheet.headers << grid.caption(field);
    }
    const GridModel *model = grid.gridModel();
    const int rows = model->filteredRowCount();
    sheet.rows.reserve(size_t(rows));
    // Positions run over filtered_ only, which holds data rows, so group rows never reach the
    // sheet.
    for (int position = 0; position < rows; ++position) {
        const int row = model->rowAtPosition(position);
        std::vector<QVariant> values;
        values.reserve(columns.size());
        for (int column : columns)
            values.push_back(dataset->valueAt(row, column));
        sheet.rows.push_back(std::move(values));
    }
    return sheet;
}

}  // namespace calvora
