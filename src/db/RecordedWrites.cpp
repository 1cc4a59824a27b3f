/*
 * Builds INSERT, UPDATE and DELETE statements from a table name, column values and a caller's
 * WHERE condition. Each changed row is reported to the connection's change log when that log
 * records the table. With a log, every write runs inside one Transaction, so the rows read
 * beforehand, the statement and the log entries are committed together. UPDATE and DELETE first
 * read the affected rows with the same condition and parameters. Without a log, the statement runs
 * alone and nothing is read back.
 */
#include "db/RecordedWrites.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>

#include "db/FieldType.h"
#include "db/GageConnection.h"
#include "db/RowChangeLog.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

// Column names, and for each row its values in that same column order.
struct Rows {
    QStringList columns;
    std::vector<std::vector<QVariant>> values;
};

// The rows a statement is about to change, as the data sets read them.
Rows rowsWhere(GageConnection &connection, const QString &table, const QString &condition, const QVariantList &params)
{
    // The column list comes from columnInfos, so each value is passed through fromDatabase with
    // its logical type. The condition is pasted into the SQL as text, and its placeholders are
    // bound to params.
    const SqlDialect &d = connection.dialect();
    const std::vector<FieldInfo> fields = connection.columnInfos(table);
    Rows rows;
    QStringList quoted;
    for (const FieldInfo &f : fields) {
        rows.columns << f.name;
        quoted << d.quoteIdentifier(f.name);
    }
    QSqlQuery q = connection.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                        .arg(quoted.join(QStringLiteral(", ")), d.quoteIdentifier(table), condition),
                                    params);
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (int i = 0; i < int(fields.size()); ++i)
            row.push_back(d.fromDatabase(q.value(i), fields[size_t(i)].type));
        rows.values.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

QVariant InsertRecorded(GageConnection &connection, const QString &table, const QString &keyColumn,
                        const ColumnValues &values)
{
    const SqlDialect &d = connection.dialect();
    RowChangeLog *log = connection.changeLogFor(table);
    QStringList columns, marks;
    QVariantList params;
    bool keyGiven = false;
    for (const auto &[name, value] : values) {
        columns << d.quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << value;
        keyGiven = keyGiven || name.compare(keyColumn, Qt::CaseInsensitive) == 0;
    }
    // Opened only when a log is attached; the commit below is reached only after both the insert
    // and the log entry have succeeded.
    std::optional<Transaction> unit;
    if (log)
        unit.emplace(connection);
    QSqlQuery q = connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(d.quoteIdentifier(table), columns.join(QStringLiteral(", ")),
                                              marks.join(QStringLiteral(", "))),
                                     params);
    QVariant key;
    // The key is read back only when a key column is named and the caller did not supply it. For
    // example, keyColumn "ID" with a value given for "id" matches regardless of case, so no lookup
    // is made and null is returned.
    if (!keyColumn.isEmpty() && !keyGiven)
        key = d.fromDatabase(connection.lastInsertId(table, q), FieldType::Key);
    if (log) {
        RowChange change{RowAction::Insert, table, {}, {}, {}};
        // The assigned key is logged first so that the entry holds the whole new row.
        if (!key.isNull()) {
            change.columns << keyColumn;
            change.after.push_back(key);
        }
        for (const auto &[name, value] : values) {
            change.columns << name;
            change.after.push_back(value);
        }
        log->record(connection, change);
        unit->commit();
    }
    return key;
}

int UpdateRecorded(GageConnection &connection, const QString &table, const ColumnValues &values,
                   const QString &condition, const QVariantList &params)
{
    const SqlDialect &d = connection.dialect();
    RowChangeLog *log = connection.changeLogFor(table);
    QStringList sets;
    QVariantList all;
    for (const auto &[name, value] : values) {
        sets << d.quoteIdentifier(name) + QStringLiteral(" = ?");
        all << value;
    }
    // The SET placeholders come before the condition's in the statement, so the condition's params
    // are appended after the new values.
    all << params;
    std::optional<Transaction> unit;
    if (log)
        unit.emplace(connection);
    Rows before;
    // Read inside the transaction and before the update, with params alone, since the condition
    // holds only their placeholders.
    if (log)
        before = rowsWhere(connection, table, condition, params);
    QSqlQuery q = connection.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(d.quoteIdentifier(table), sets.join(QStringLiteral(", ")), condition),
        all);
    const int changed = q.numRowsAffected();
    if (log) {
        for (const std::vector<QVariant> &row : before.values) {
            // After starts as a copy of before, then each column named in values is overwritten,
            // matching names regardless of case. For example, before {ID=5, Name="A"} with values
            // {name="B"} gives after {5, "B"}.
            RowChange change{RowAction::Update, table, before.columns, row, row};
            for (const auto &[name, value] : values)
                for (int i = 0; i < before.columns.size(); ++i)
                    if (before.columns[i].compare(name, Qt::CaseInsensitive) == 0)
                        change.after[size_t(i)] = value;
            log->record(connection, change);
        }
        unit->commit();
    }
    return changed;
}

int DeleteRecorded(GageConnection &connection, const QString &table, const QString &condition, const QVariantList &params)
{
    RowChangeLog *log = connection.changeLogFor(table);
    std::optional<Transaction> unit;
    if (log)
        unit.emplace(connection);
    Rows before;
    if (log)
        before = rowsWhere(connection, table, condition, params);
    QSqlQuery q = connection.execute(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(connection.dialect().quoteIdentifier(table), condition), params);
    const int deleted = q.numRowsAffected();
    if (log) {
        for (const std::vector<QVariant> &row : before.values)
            log->record(connection, {RowAction::Delete, table, before.columns, row, {}});
        unit->commit();
    }
    return deleted;
}

}  // namespace calvora
