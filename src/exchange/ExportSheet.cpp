/*
 * Builds ExportSheet rows from a database table or from an open Dataset. ReadTableSheet first
 * checks the table name and reads its columns. It then finds the key and opens a Dataset, either
 * on the table itself or on a join that puts the gage's identifiers in front. It sets the order
 * and the filter on that Dataset and hands it to SheetFromDataset. SheetFromDataset copies the
 * chosen columns of each visible row into typed values, with one header per column.
 */
#include "exchange/ExportSheet.h"

#include "db/Dataset.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SqlDialect.h"

namespace calvora {

namespace {

// The schema's key wins when the table name matches without regard to case. Otherwise the first
// column typed Key is used. When neither is found the key is empty, and the rows are left
// unordered.
QString keyOf(GageConnection &connection, const QString &table, const std::vector<FieldInfo> &infos)
{
    for (const TableDef &t : GageSchema())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0 && !t.key.isEmpty())
            return t.key;
    for (const FieldInfo &f : infos)
        if (f.type == FieldType::Key)
            return f.name;
    Q_UNUSED(connection);
    return {};
}

// The statement that reads a table linked to gages with the gage's serial number and
// suffix in front.
QString linkedQuery(const SqlDialect &d, const QString &table)
{
    // Every identifier goes through the dialect's quoting.
    const auto q = [&](const char *name) { return d.quoteIdentifier(QLatin1String(name)); };
    // For testpointresults, the calibration header supplies the date and the gage_id, the test
    // point supplies its text, and gagemaster supplies the serial number and suffix. LEFT JOINs
    // keep a result whose calibration or test point is missing; its added columns are then null.
    if (table.compare(QLatin1String("testpointresults"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT g.%1, g.%2, c.%3, p.%4, r.* FROM %5 r "
                              "LEFT JOIN %6 c ON c.%7 = r.%7 LEFT JOIN %8 p ON p.%9 = r.%9 "
                              "LEFT JOIN %10 g ON g.%11 = c.%11")
            .arg(q("gagesn"), q("suffix"), q("calibrationdate"), q("test_point"), q("testpointresults"),
                 q("calibrationheader"), q("calibration_id"), q("testpoints"), q("testpoint_id"))
            .arg(q("gagemaster"), q("gage_id"));
    // Other linked tables join gagemaster on their own gage_id.
    return QStringLiteral("SELECT g.%1, g.%2, t.* FROM %3 t LEFT JOIN %4 g ON g.%5 = t.%5")
        .arg(q("gagesn"), q("suffix"), d.quoteIdentifier(table.toLower()), q("gagemaster"), q("gage_id"));
}

}  // namespace

ExportSheet SheetFromDataset(const Dataset &dataset, const QStringList &columns, const QStringList &headers)
{
    ExportSheet sheet;
    sheet.name = dataset.tableName();
    std::vector<int> indexes;
    // A requested column the dataset lacks is skipped. headers[i] still follows the requested
    // position, so columns {a,x,b} with headers {A,X,B} and no x give the headers A and B.
    const QStringList names = columns.isEmpty() ? dataset.fieldNames() : columns;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int index = dataset.fieldIndex(names[i]);
        if (index < 0)
            continue;
        indexes.push_back(index);
        sheet.columns.push_back(dataset.fields()[size_t(index)]);
        // An empty or missing header falls back to the field's name.
        sheet.headers << (i < headers.size() && !headers[i].isEmpty() ? headers[i] : dataset.fields()[size_t(index)].name);
    }
    sheet.rows.reserve(size_t(dataset.recordCount()));
    // Rows are read by position, so the sheet follows the dataset's current filter and order.
    for (int row = 0; row < dataset.recordCount(); ++row) {
        std::vector<QVariant> values;
        values.reserve(indexes.size());
        for (int column : indexes)
            values.push_back(dataset.valueAt(row, column));
        sheet.rows.push_back(std::move(values));
    }
    return sheet;
}

bool TableIsLinkedToGage(const QString &table)
{
    for (const char *name : {"testpoints", "calibrationheader", "testpointresults"})
        if (table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TableSheet ReadTableSheet(GageConnection &connection, const QString &table, const QString &filter)
{
    TableSheet result;
    // The name is used in a query only after isSafeIdentifier accepts it. A refused name and a
    // missing table both give no columns and the same message.
    const std::vector<FieldInfo> infos = SqlDialect::isSafeIdentifier(table) ? connection.columnInfos(table)
                                                                              : std::vector<FieldInfo>();
    if (infos.empty()) {
        result.problem = QStringLiteral("The database has no table %1.").arg(table);
        return result;
    }
    const QString key = keyOf(connection, table, infos);
    Dataset dataset(&connection);
    // The join is used only when gagemaster exists; otherwise the table is read alone.
    const bool linked = TableIsLinkedToGage(table) && !connection.columnNames(QStringLiteral("gagemaster")).isEmpty();
    if (linked)
        dataset.setQuery(linkedQuery(connection.dialect(), table));
    else
        dataset.setTable(table, key);
    dataset.open();
    // The order is set after open, and the filter is applied after the order.
    if (!key.isEmpty())
        dataset.setOrder(key);
    if (!filter.isEmpty()) {
        try {
            dataset.setFilter(filter);
        } catch (const DatabaseError &e) {
            result.problem = QStringLiteral("Bad filter: %1").arg(e.message());
            return result;
        }
    }
    result.sheet = SheetFromDataset(dataset);
    // Replaces the name SheetFromDataset took from the dataset, so a sheet read through the join
    // still carries the table's name.
    result.sheet.name = table;
    return result;
}

}  // namespace calvora
