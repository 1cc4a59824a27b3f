/*
 * Builds CREATE TABLE statements from table definitions through the connection's SQL dialect, and
 * finds or creates the tables a database lacks. A table counts as absent when the connection
 * reports no column names for it.
 */
#include "db/TableCreation.h"

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"

namespace calvora {

namespace {

// Key columns take the dialect's whole key definition instead of a column type; on SQLite, for
// example, a Key column becomes INTEGER PRIMARY KEY AUTOINCREMENT.
QString createStatement(const SqlDialect &d, const TableDef &table)
{
    QStringList columns;
    for (const ColumnDef &c : table.columns)
        columns << d.quoteIdentifier(c.name) + QLatin1Char(' ')
                       + (c.type == FieldType::Key ? d.keyColumnDefinition() : d.columnType(c.type, c.size));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(d.quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

}  // namespace

QStringList MissingTables(GageConnection &connection, const std::vector<TableDef> &tables)
{
    QStringList missing;
    for (const TableDef &t : tables)
        if (connection.columnNames(t.name).isEmpty())
            missing << t.name;
    return missing;
}

QStringList EnsureTables(GageConnection &connection, const std::vector<TableDef> &tables)
{
    QStringList created;
    for (const TableDef &table : tables) {
        if (!connection.columnNames(table.name).isEmpty())
            continue;
        try {
            connection.execute(createStatement(connection.dialect(), table));
            created << table.name;
        } catch (const DatabaseError &) {
            // A failed CREATE is forgiven only if the table exists afterwards, as when another
            // program made it first; otherwise the error goes on to the caller.
            if (connection.columnNames(table.name).isEmpty())
                throw;
        }
    }
    return created;
}

}  // namespace calvora
