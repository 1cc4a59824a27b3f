/*
 * Defines the two audit tables and creates whichever are missing, even when another program
 * creates them at the same time. build gives the column definitions, and createStatement turns one
 * of them into the dialect's CREATE TABLE. EnsureAuditTables creates the missing tables, adds the
 * gage index to a trail it has just created and makes sure the chain-head row with head_id 1
 * exists.
 */
#include "audit/AuditTables.h"

#include <algorithm>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"

namespace calvora {

namespace {

using F = FieldType;

std::vector<TableDef> build()
{
    // auditchainhead has no key column; its one row is found by head_id 1.
    return {
        {QStringLiteral("audittrail"),
         {{"audit_id", F::Key},
          {"changedat", F::Text, 30},
          {"username", F::Text, 50},
          {"workstation", F::Text, 100},
          {"program", F::Text, 50},
          {"tablename", F::Text, 64},
          {"rowkey", F::Text, 100},
          {"gage_id", F::Integer},
          {"calibration_id", F::Integer},
          {"action", F::Text, 10},
          {"fieldname", F::Text, 64},
          {"oldvalue", F::Memo},
          {"newvalue", F::Memo},
          {"reason", F::Memo},
          {"prevhash", F::Text, 64},
          {"rowhash", F::Text, 64}},
         QStringLiteral("audit_id")},
        {QStringLiteral("auditchainhead"), {{"head_id", F::Integer}, {"lasthash", F::Text, 64}}, QString()},
    };
}

QString createStatement(const SqlDialect &d, const TableDef &table)
{
    QStringList columns;
    for (const ColumnDef &c : table.columns)
        columns << d.quoteIdentifier(c.name) + QLatin1Char(' ')
                       + (c.type == F::Key ? d.keyColumnDefinition() : d.columnType(c.type, c.size));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(d.quoteIdentifier(table.name), columns.join(QStringLiteral(", ")));
}

bool headRowExists(GageConnection &connection)
{
    QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM auditchainhead WHERE head_id = 1"));
    // True only when the row with head_id 1 exists.
    return q.next() && q.value(0).toInt() > 0;
}

// A failed statement is fine when what it was to make is there afterwards: another
// program made it at the same moment.
template <typename Make, typename Made>
void makeUnlessMade(Make make, Made made)
{
    try {
        make();
    } catch (const DatabaseError &) {
        // The original error is rethrown when the table or row is still absent afterwards.
        if (!made())
            throw;
    }
}

}  // namespace

const std::vector<TableDef> &AuditTables()
{
    // Built once on the first call and shared from then on.
    static const std::vector<TableDef> tables = build();
    return tables;
}

QStringList MissingAuditTables(GageConnection &connection)
{
    QStringList missing;
    for (const TableDef &t : AuditTables())
        if (connection.columnNames(t.name).isEmpty())
            missing << t.name;
    return missing;
}

QStringList EnsureAuditTables(GageConnection &connection)
{
    QStringList created;
    for (const QString &name : MissingAuditTables(connection)) {
        // The names come from AuditTables, so the search always finds a table.
        const TableDef &table = *std::find_if(AuditTables().begin(), AuditTables().end(),
                                              [&](const TableDef &t) { return t.name == name; });
        makeUnlessMade([&] { connection.execute(createStatement(connection.dialect(), table)); },
                       [&] { return !connection.columnNames(name).isEmpty(); });
        // The name is listed as created even when another program made the table first.
        created << name;
    }
    // The index is tried only when this call created the trail.
    if (created.contains(QStringLiteral("audittrail"))) {
        // The trail of one gage is what Edit Gage's Changes tab reads.
        try {
            connection.execute(QStringLiteral("CREATE INDEX ix_audittrail_gage ON audittrail (gage_id)"));
        } catch (const DatabaseError &) {
            // made by another program at the same moment; an index only speeds reading
        }
    }
    if (!headRowExists(connection))
        makeUnlessMade([&] { connection.execute(QStringLiteral("INSERT INTO auditchainhead (head_id, lasthash) VALUES (1, '')")); },
                       [&] { return headRowExists(connection); });
    return created;
}

}  // namespace calvora
