// The block reader of the data sets (ReadOdbcRows) against real servers: every field
// type, NULLs, texts longer than its buffers, accents and characters beyond the basic
// plane, and more rows than one block, read exactly as the row-by-row path through Qt
// and the dialect reads them. The CTest fixture starts the servers.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QTime>

#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/OdbcRowReader.h"
#include "db/RowStore.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

using namespace calvora;

namespace {

// Dropped and created again in SetUp on each server, so each test starts with an empty table.
const QString kTable = QStringLiteral("blockreadcheck");

// size matters only for the Text column (40 characters) and is passed to columnType; the other
// columns give 0.
struct Column {
    const char *name;
    FieldType type;
    int size;
};

// The position in this array is the column index everywhere: in the SELECT list, in RowStore, and
// in the checks below (1 label, 2 notes, 3 count, 5 due).
const Column kColumns[] = {
    {"id", FieldType::Key, 0},         {"label", FieldType::Text, 40},   {"notes", FieldType::Memo, 0},
    {"count", FieldType::Integer, 0},  {"reading", FieldType::Float, 0}, {"due", FieldType::Date, 0},
    {"at", FieldType::Time, 0},        {"active", FieldType::Boolean, 0}, {"stamp", FieldType::DateTime, 0},
};

// Includes Key for id, so it matches selectAll's columns one for one.
std::vector<FieldType> columnTypes()
{
    std::vector<FieldType> types;
    for (const Column &c : kColumns)
        types.push_back(c.type);
    return types;
}

QString sqlText(const QString &s)
{
    // Doubles every single quote and wraps the result, so a'b becomes 'a''b'.
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Row i of the table as SQL literals. Every kind of value turns up, NULL in every
// column, and the long texts straddle the reader's 1024-character buffers.
QStringList rowLiterals(int i)
{
    // Each column has its own period: a value is NULL when i % every == 3. For the label (every
    // 11) that means rows 3, 14, 25 and so on. Row 3 is therefore NULL even though its label would
    // have been the emoji text.
    const auto orNull = [&](int every, const QString &literal) { return i % every == 3 ? QStringLiteral("NULL") : literal; };
    QString label;
    // Row 2 gets an empty label and 2 % 11 is not 3, so it stays an empty string rather than NULL.
    // Row 8 gets "🙂 Ω 8". The spot checks read both.
    switch (i % 5) {
    case 0: label = QStringLiteral("Lab %1").arg(i % 7); break;                  // repeats
    case 1: label = QStringLiteral("Größe ñ é %1 \"x\" 'y'").arg(i); break;       // accents, quotes
    case 2: label = QString(); break;                                            // empty, not null
    case 3: label = QStringLiteral("🙂 Ω %1").arg(i); break;                      // beyond the basic plane
    default: label = QStringLiteral("unique-%1").arg(i); break;
    }
    QString notes;
    // Row 50 gets the long text, and 50 % 13 is not 3, so it is stored; the spot check reads it
    // back.
    if (i % 50 == 0)
        notes = QStringLiteral("Prüfprotokoll 🙂 ").repeated(300) + QString::number(i);  // ~5,000 characters
    else if (i % 50 == 1)
        notes = QString(1023, QLatin1Char('m'));  // exactly fills the buffer
    else if (i % 50 == 2)
        notes = QString(1024, QLatin1Char('n'));  // one character beyond it
    else
        notes = QStringLiteral("note %1").arg(i);
    // Row 4 falls due on 2026-01-05 and is not NULL (4 % 8 is 4), as the spot check expects.
    const QDate due = QDate(2026, 1, 1).addDays(i);
    // One literal per column except id, whose value the key column supplies. For row 4 the count
    // is 4*37-5000 = -4852. The float uses 17 significant digits so it is written without loss.
    return {orNull(11, sqlText(label)),
            orNull(13, sqlText(notes)),
            orNull(7, QString::number(i * 37 - 5000)),
            orNull(9, QString::number(i * 0.25 - 17.125, 'g', 17)),
            orNull(8, sqlText(due.toString(Qt::ISODate))),
            orNull(6, sqlText(QTime(i % 24, i % 60, (i * 7) % 60).toString(QStringLiteral("HH:mm:ss")))),
            orNull(5, QString::number(i % 2)),
            orNull(10, sqlText(due.toString(Qt::ISODate) + QStringLiteral(" 13:45:10")))};
}

// The parameter is the DSN file name, so one run per server.
class OdbcBlockRead : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
        if (env.isEmpty())
            GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
        const QString folder = env + QLatin1Char('/');
        // unixODBC reads these variables, and they must be set before the connection is made.
        qputenv("ODBCSYSINI", env.toLocal8Bit());
        qputenv("ODBCINI", (folder + QStringLiteral("odbc.ini")).toLocal8Bit());
        const ConnectResult r = c.ConnectGageDatabase({DatabaseType::Odbc, QString(), QString::fromUtf8(GetParam()), folder});
        ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
        const SqlDialect &d = c.dialect();
        // Columns found means a table is left over from an earlier run; dropping it keeps the row
        // counts exact.
        if (!c.columnNames(kTable).isEmpty())
            c.execute(QStringLiteral("DROP TABLE ") + kTable);
        QStringList definitions;
        for (const Column &col : kColumns)
            definitions << d.quoteIdentifier(QString::fromUtf8(col.name)) + QLatin1Char(' ')
                               + (col.type == FieldType::Key ? d.keyColumnDefinition() : d.columnType(col.type, col.size));
        c.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, definitions.join(QStringLiteral(", "))));
    }

    // Inserts in batches of 100 rows, all in one transaction committed at the end. For 1234 rows
    // that is 13 statements, the last holding 34 rows.
    void fill(int rows)
    {
        QStringList names;
        for (const Column &col : kColumns)
            if (col.type != FieldType::Key)
                names << c.dialect().quoteIdentifier(QString::fromUtf8(col.name));
        Transaction t(c);
        for (int first = 0; first < rows; first += 100) {
            QStringList values;
            for (int i = first; i < qMin(rows, first + 100); ++i)
                values << QLatin1Char('(') + rowLiterals(i).join(QStringLiteral(", ")) + QLatin1Char(')');
            c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                          .arg(kTable, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        }
        t.commit();
    }

    QString selectAll() const
    {
        QStringList names;
        for (const Column &col : kColumns)
            names << c.dialect().quoteIdentifier(QString::fromUtf8(col.name));
        // The columns are listed by name in kColumns order, never as *, so column indices match
        // columnTypes().
        return QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), kTable);
    }

    // The row-by-row path the block reader stands in for.
    void readThroughQt(const QString &sql, const QVariantList &params, RowStore &store)
    {
        const std::vector<FieldType> types = columnTypes();
        // Each value goes through the dialect's fromDatabase with its column's type, the same
        // conversion the data sets use.
        QSqlQuery q = c.select(sql, params);
        while (q.next()) {
            const int row = store.appendRow();
            for (int col = 0; col < int(types.size()); ++col)
                store.set(row, col, c.dialect().fromDatabase(q.value(col), types[std::size_t(col)]));
        }
    }

    static void expectSameRows(const RowStore &blocks, const RowStore &qt)
    {
        ASSERT_EQ(blocks.rows(), qt.rows());
        for (int r = 0; r < qt.rows(); ++r)
            for (int col = 0; col < qt.columns(); ++col) {
                const QVariant a = blocks.value(r, col), b = qt.value(r, col);
                // The type is compared first, so a value read as the wrong kind fails here before
                // the values are compared.
                ASSERT_EQ(a.metaType(), b.metaType()) << kColumns[col].name << " row " << r;
                ASSERT_EQ(a, b) << kColumns[col].name << " row " << r << ": " << a.toString().left(60).toStdString()
                                << " / " << b.toString().left(60).toStdString();
            }
    }

    GageConnection c;
};

}  // namespace

TEST_P(OdbcBlockRead, EveryFieldTypeReadsAsTheRowByRowPathReadsIt)
{
    fill(1234);  // two full blocks and part of a third
    const QString sql = selectAll() + QStringLiteral(" ORDER BY id");
    RowStore blocks(columnTypes()), qt(columnTypes());
    // false means the block reader gave up, so the test fails instead of comparing an empty store.
    ASSERT_TRUE(ReadOdbcRows(c.odbcHandle(), c.odbcReaderState(), sql, {}, columnTypes(), blocks)) << "the block read gave up";
    readThroughQt(sql, {}, qt);
    EXPECT_EQ(qt.rows(), 1234);
    expectSameRows(blocks, qt);
    // Spot checks against the values written, so that both paths cannot be wrong alike.
    EXPECT_EQ(blocks.value(50, 2).toString(), QStringLiteral("Prüfprotokoll 🙂 ").repeated(300) + QStringLiteral("50"));
    EXPECT_EQ(blocks.value(8, 1).toString(), QStringLiteral("🙂 Ω 8"));
    // Row 2's label is empty but not NULL, while row 3's is NULL.
    EXPECT_EQ(blocks.value(2, 1).toString(), QString());
    EXPECT_FALSE(blocks.isNull(2, 1));
    EXPECT_TRUE(blocks.isNull(3, 1));
    EXPECT_EQ(blocks.value(4, 5).toDate(), QDate(2026, 1, 5));
    EXPECT_EQ(blocks.value(4, 3).toLongLong(), 4 * 37 - 5000);
}

TEST_P(OdbcBlockRead, BoundParametersSelectTheSameRows)
{
    fill(120);
    const QString sql = selectAll()
                        + QStringLiteral(" WHERE (count < ? AND reading < ?) OR label = ? OR due = ? ORDER BY id");
    // count < -2000 holds for rows up to 81 and reading < 0.5 for rows up to 70, while rows whose
    // value is NULL drop out. The label is row 1's, with its quotes and accents.
    const QVariantList params{-2000, 0.5, QStringLiteral("Größe ñ é 1 \"x\" 'y'"), QDate(2026, 3, 1)};
    RowStore blocks(columnTypes()), qt(columnTypes());
    ASSERT_TRUE(ReadOdbcRows(c.odbcHandle(), c.odbcReaderState(), sql, params, columnTypes(), blocks));
    readThroughQt(sql, params, qt);
    EXPECT_GT(qt.rows(), 3);
    expectSameRows(blocks, qt);
}

TEST_P(OdbcBlockRead, WhatTheReaderCannotDoFallsBackToQtAndErrorsStillReachTheCaller)
{
    fill(3);
    RowStore store(columnTypes());
    // A Date column read as an Integer, a parameter of a type it does not bind, a bad
    // statement, no connection: the reader declines, the data set still works.
    std::vector<FieldType> wrongTypes = columnTypes();
    // Index 5 is "due", a Date column.
    wrongTypes[5] = FieldType::Integer;
    EXPECT_FALSE(ReadOdbcRows(c.odbcHandle(), c.odbcReaderState(), selectAll(), {}, wrongTypes, store));
    EXPECT_FALSE(ReadOdbcRows(c.odbcHandle(), c.odbcReaderState(), selectAll() + QStringLiteral(" WHERE label = ?"),
                              {QByteArray("x")}, columnTypes(), store));
    EXPECT_FALSE(ReadOdbcRows(c.odbcHandle(), c.odbcReaderState(), QStringLiteral("SELECT nothing FROM nowhere"), {}, columnTypes(), store));
    // A null handle has to be declined rather than used.
    EXPECT_FALSE(ReadOdbcRows(nullptr, c.odbcReaderState(), selectAll(), {}, columnTypes(), store));

    // After the declines, the Dataset still opens the table and sees all three rows.
    Dataset rows(&c);
    rows.setTable(kTable);
    ASSERT_NO_THROW(rows.open());
    EXPECT_EQ(rows.recordCount(), 3);
    Dataset missing(&c);
    missing.setTable(QStringLiteral("no_such_table"));
    // A missing table still reaches the caller as a DatabaseError.
    EXPECT_THROW(missing.open(), DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(odbc, OdbcBlockRead, ::testing::Values("mariadb.dsn", "postgres.dsn"),
                         [](const auto &info) {
                             // "mariadb.dsn" becomes the test suffix "mariadb".
                             return QString::fromUtf8(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
                         });
