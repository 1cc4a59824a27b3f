/*
 * Adds and removes field layout rows: adding scans every row for the highest Order, deleting runs
 * a DELETE by id on the table and then reopens the data set.
 */
#include "FieldLayoutRows.h"

#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora {

void AppendFieldLayoutRow(Dataset &layout)
{
    int order = 0;
    const int orderField = layout.fieldIndex(QStringLiteral("Order"));
    for (int row = 0; row < layout.recordCount(); ++row)
        order = qMax(order, layout.valueAt(row, orderField).toInt());
    layout.append();
    layout.setValue(QStringLiteral("Order"), order + 1);
    layout.post();
}

void DeleteFieldLayoutRow(GageConnection &connection, Dataset &layout)
{
    if (layout.isEmpty())
        return;
    const int id = layout.value(QStringLiteral("id")).toInt();
    // A row whose id is 0 or less sends no DELETE; the reopen still runs.
    if (id > 0)
        connection.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(layout.tableName()), {id});
    layout.close();
    layout.open();
}

}  // namespace calvora
