#include "db/TableCreation.h"

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"

namespace calvora {

namespace {

QString createStatement(const SqlDialect &d, const TableDef &table)
{
    QStringList columns;
    for (const ColumnDef &c : table.columns)
        columns << d.quoteIdentifier(c.name) + QLatin1Char(' ')
                       + (c.type == FieldType::Key ? d.keyColumnDefinition() : d.columnType(c.type, c.size));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(d.quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

}  // namespace

bool HasTable(GageConnection &connection, const QString &table)
{
    return !connection.columnNames(table).isEmpty();
}

QStringList MissingTables(GageConnection &connection, const std::vector<TableDef> &tables)
{
    QStringList missing;
    for (const TableDef &t : tables)
        if (!HasTable(connection, t.name))
            missing << t.name;
    return missing;
}

QStringList EnsureTables(GageConnection &connection, const std::vector<TableDef> &tables)
{
    QStringList created;
    for (const TableDef &table : tables) {
        if (HasTable(connection, table.name))
            continue;
        try {
            connection.execute(createStatement(connection.dialect(), table));
            created << table.name;
        } catch (const DatabaseError &) {
            if (!HasTable(connection, table.name))
                throw;
        }
    }
    return created;
}

}  // namespace calvora
