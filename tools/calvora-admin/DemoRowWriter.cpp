/*
 * Two ways to store the generator's rows behind DemoRowWriter; create() picks one by the dialect's
 * multi-row insert limit. RowByRowWriter prepares a single-row INSERT per table and reads each new
 * key back from the engine. BatchedWriter assigns keys itself by counting up from each table's MAX
 * key, buffers the bound values, and writes them as multi-row INSERTs. Its finish() flushes what
 * is left and runs the dialect's catch-up statement per table. Both index their tables by the
 * DemoTable value, so the order in demoTables() must follow the enum.
 */
#include "DemoRowWriter.h"

#include <QSqlError>
#include <array>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"

namespace calvora {

namespace {

// A table's name, its key column, and its other columns in the order the generator passes the
// values.
struct TableColumns {
    const char *table;
    const char *key;
    QStringList columns;
};

// Built once on first call and indexed by DemoTable, so the order must stay Gage, TestPoint,
// Calibration, Result.
const std::array<TableColumns, 4> &demoTables()
{
    static const std::array<TableColumns, 4> tables = {{
        {"gagemaster", "gage_id",
         {"gagesn", "suffix", "active", "checkedout", "duedate", "frequency", "gagedescription", "gagelocation",
          "gagememo", "gagetype", "manufacturer", "modelnumber", "owner"}},
        {"testpoints", "testpoint_id", {"gage_id", "test_point"}},
        {"calibrationheader", "calibration_id", {"gage_id", "calibrationdate", "calibratedby", "calibrationresult"}},
        {"testpointresults", "testpointresults_id", {"testpoint_id", "calibration_id", "result"}},
    }};
    return tables;
}

const TableColumns &columnsOf(DemoTable table) { return demoTables()[size_t(table)]; }

// The error keeps only the first 200 characters of the statement, since batched statements can be
// very long.
QSqlQuery prepare(GageConnection &c, const QString &sql)
{
    QSqlQuery q(c.database());
    if (!q.prepare(sql))
        throw DatabaseError(q.lastQuery().left(200) + QStringLiteral(": ") + q.lastError().text());
    return q;
}

// Binds by position, so values must hold exactly one entry per placeholder in the prepared
// statement.
void runBound(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
}

// "INSERT INTO t (a, b) VALUES (?,?),(?,?)" for rows rows of columns.
QString insertStatement(const QString &table, const QStringList &columns, int rows)
{
    // One row's placeholder group: 3 columns give "(?,?,?)", and 2 rows join to "(?,?,?),(?,?,?)".
    QString one = QStringLiteral("(?");
    for (int i = 1; i < columns.size(); ++i)
        one += QStringLiteral(",?");
    one += QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
    // Reserves room for every group and its separating comma, so appending does not reallocate.
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += one;
    }
    return sql;
}

class RowByRowWriter : public DemoRowWriter {
public:
    explicit RowByRowWriter(GageConnection &connection) : connection_(connection)
    {
        for (size_t t = 0; t < tables_.size(); ++t) {
            const TableColumns &def = demoTables()[t];
            const QString table = QLatin1String(def.table);
            tables_[t].insert = prepare(connection, insertStatement(table, def.columns, 1));
            const QString keyQuery = connection.dialect().lastInsertIdQuery(table);
            // An empty query from the dialect means the key comes from QSqlQuery::lastInsertId
            // instead.
            if (!keyQuery.isEmpty()) {
                tables_[t].keyQuery = prepare(connection, keyQuery);
                tables_[t].useKeyQuery = true;
            }
        }
    }

    qlonglong add(DemoTable table, const QVariantList &values) override
    {
        Table &t = tables_[size_t(table)];
        runBound(t.insert, values);
        QVariant key;
        if (t.useKeyQuery) {
            if (!t.keyQuery.exec())
                throw DatabaseError(t.keyQuery.lastError().text());
            if (t.keyQuery.next())
                key = t.keyQuery.value(0);
            // Releases the key query's result, so the same prepared query can run again on the
            // next add().
            t.keyQuery.finish();
        } else {
            key = t.insert.lastInsertId();
        }
        bool ok = false;
        const qlonglong value = key.toLongLong(&ok);
        // A missing row or a non-numeric key throws, since the later rows that refer to it would
        // otherwise get a wrong parent.
        if (!ok)
            throw DatabaseError(QStringLiteral("The database did not report the key of the new row."));
        return value;
    }

    // Nothing is held back, so there is nothing to write.
    void finish() override {}

private:
    struct Table {
        QSqlQuery insert;
        QSqlQuery keyQuery;
        bool useKeyQuery = false;
    };
    GageConnection &connection_;
    std::array<Table, 4> tables_;
};

class BatchedWriter : public DemoRowWriter {
public:
    BatchedWriter(GageConnection &connection, int valuesPerStatement) : connection_(connection)
    {
        for (size_t t = 0; t < tables_.size(); ++t) {
            const TableColumns &def = demoTables()[t];
            Table &table = tables_[t];
            // The key column goes first, because this writer inserts its own keys explicitly.
            table.columns = QStringList{QLatin1String(def.key)} + def.columns;
            // Rows per statement are the bound-value limit divided by the column count, kept
            // within 1..2000. With a limit of 1000, gagemaster (14 columns with the key) takes 71
            // rows and testpoints (3) takes 333.
            table.rowsPerStatement = qBound(1, valuesPerStatement / int(table.columns.size()), 2000);
            QSqlQuery max = connection.select(
                QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(def.key), QLatin1String(def.table)));
            // On an empty table MAX yields NULL, which converts to 0, so the first key is 1.
            table.lastKey = max.next() ? max.value(0).toLongLong() : 0;
            table.pending.reserve(table.rowsPerStatement * table.columns.size());
        }
    }

    qlonglong add(DemoTable which, const QVariantList &values) override
    {
        Table &t = tables_[size_t(which)];
        // Keys continue from the largest seen, so rows added by anyone else before the commit
        // would collide with them.
        const qlonglong key = ++t.lastKey;
        t.pending.append(key);
        t.pending.append(values);
        // Writes as soon as a full batch is held, so the cached full-size statement is used.
        if (t.pending.size() >= t.rowsPerStatement * t.columns.size())
            flush(which);
        return key;
    }

    void finish() override
    {
        // Flushes each table in enum order, then runs the dialect's statement for that table only
        // when the dialect gives one.
        for (size_t t = 0; t < tables_.size(); ++t) {
            flush(DemoTable(t));
            const TableColumns &def = demoTables()[t];
            const QString catchUp = connection_.dialect().keyGeneratorCatchUp(QLatin1String(def.table), QLatin1String(def.key));
            if (!catchUp.isEmpty())
                connection_.execute(catchUp);
        }
    }

private:
    struct Table {
        QStringList columns;
        int rowsPerStatement = 1;
        qlonglong lastKey = 0;
        QVariantList pending;
        QSqlQuery full;  // prepared on first use for a whole batch
        bool prepared = false;
    };

    void flush(DemoTable which)
    {
        Table &t = tables_[size_t(which)];
        const int rows = int(t.pending.size() / t.columns.size());
        if (rows == 0)
            return;
        const QString table = QLatin1String(columnsOf(which).table);
        // Full batches reuse one statement prepared on first use. A shorter batch only occurs from
        // finish(), so its statement is prepared once and not kept.
        if (rows == t.rowsPerStatement) {
            if (!t.prepared) {
                t.full = prepare(connection_, insertStatement(table, t.columns, rows));
                t.prepared = true;
            }
            runBound(t.full, t.pending);
        } else {
            QSqlQuery tail = prepare(connection_, insertStatement(table, t.columns, rows));
            runBound(tail, t.pending);
        }
        // Clears the buffer so the next batch starts fresh; the lastKey counter carries on.
        t.pending.clear();
    }

    GageConnection &connection_;
    std::array<Table, 4> tables_;
};

}  // namespace

std::unique_ptr<DemoRowWriter> MakeRowByRowWriter(GageConnection &connection)
{
    return std::make_unique<RowByRowWriter>(connection);
}

std::unique_ptr<DemoRowWriter> MakeBatchedWriter(GageConnection &connection, int valuesPerStatement)
{
    return std::make_unique<BatchedWriter>(connection, valuesPerStatement);
}

std::unique_ptr<DemoRowWriter> DemoRowWriter::create(GageConnection &connection)
{
    // A value of 0 or less means the engine takes no multi-row INSERTs, so rows are written one at
    // a time.
    const int values = connection.dialect().multiRowInsertValues();
    if (values > 0)
        return MakeBatchedWriter(connection, values);
    return MakeRowByRowWriter(connection);
}

}  // namespace calvora
