/*
 * Fills a data set's row cache from the database. For a table SELECT, ReadTableRows tries SQLite's
 * reader first, then ODBC block reading while the connection is up, then a Qt query. It converts
 * values held in another form by the dialect. ReadQueryRows always goes through Qt, because a
 * query's columns are only known from its result record.
 */
#include "db/DatasetReading.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "db/DatasetRows.h"
#include "db/DatasetSql.h"
#include "db/GageConnection.h"
#include "db/OdbcRowReader.h"
#include "db/QueryFields.h"
#include "db/SqliteRowReader.h"

namespace calvora {

namespace {

std::vector<FieldType> typesOf(const std::vector<FieldInfo> &fields)
{
    std::vector<FieldType> types;
    types.reserve(fields.size());
    for (const FieldInfo &f : fields)
        types.push_back(f.type);
    return types;
}

void readThroughQt(QSqlQuery &query, const SqlDialect &dialect, const std::vector<FieldType> &types, DatasetRows &rows)
{
    // Each result row becomes a stored row, and each cell is converted by the dialect to its
    // column's field type.
    rows.reset(types);
    RowStore &store = rows.readStore();
    const int columns = int(types.size());
    while (query.next()) {
        const int row = rows.appendStoredRow();
        for (int c = 0; c < columns; ++c)
            store.set(row, c, dialect.fromDatabase(query.value(c), types[std::size_t(c)]));
    }
}

}  // namespace

void ReadTableRows(GageConnection &connection, const SqlStatement &select, const std::vector<FieldInfo> &fields,
                   DatasetRows &rows)
{
    const SqlDialect &dialect = connection.dialect();
    const std::vector<FieldType> types = typesOf(fields);
    rows.reset(types);
    RowStore &store = rows.readStore();
    // When the SQLite reader has filled the store, the rows are listed; text found in a non-text
    // column is then converted by the dialect, while Text and Memo columns are skipped because
    // text is already their form.
    if (ReadSqliteRows(connection.database(), select.sql, select.params, types, store)) {
        rows.listStoredRows();
        for (int c = 0; c < int(types.size()); ++c) {
            if (types[std::size_t(c)] == FieldType::Text || types[std::size_t(c)] == FieldType::Memo)
                continue;
            for (int r = 0; r < store.rows(); ++r)
                if (store.holdsText(r, c))
                    store.set(r, c, dialect.fromDatabase(store.value(r, c), types[std::size_t(c)]));
        }
        return;
    }
    // ODBC is tried only while the connection is not lost and has an ODBC handle.
    if (void *odbc = connection.connectionLost() ? nullptr : connection.odbcHandle()) {
        if (ReadOdbcRows(odbc, connection.odbcReaderState(), select.sql, select.params, types, store)) {
            rows.listStoredRows();
            return;
        }
        // Partial rows from a failed block read are dropped, so the Qt read below starts empty.
        rows.reset(types);  // whatever the block read took before it gave up
    }
    QSqlQuery query = connection.select(select.sql, select.params);
    readThroughQt(query, dialect, types, rows);
}

std::vector<FieldInfo> ReadQueryRows(GageConnection &connection, const SqlStatement &query, const QString &table,
                                     const QString &keyField, DatasetRows &rows)
{
    QSqlQuery q = connection.select(query.sql, query.params);
    // The field list comes from the result's record, so it must be taken before the rows are read
    // by type.
    std::vector<FieldInfo> fields = QueryFieldInfos(q.record(), table, keyField);
    readThroughQt(q, connection.dialect(), typesOf(fields), rows);
    return fields;
}

}  // namespace calvora
