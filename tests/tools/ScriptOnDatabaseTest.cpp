// calvora-basic --database: a script selects gages, changes fields through the script
// query and the gage table, and reads them back, run as a child process against an
// embedded database and (with the ODBC fixture) against MariaDB through a file DSN.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/GageConnection.h"
#include "db/Schema.h"

using namespace calvora;

namespace {

// What one run of the tool leaves behind: its exit code and its standard output and error decoded
// as UTF-8, all three filled by basic().
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The bulk change an administrator would script: every gage of the store moves to the
// lab, one gage is found in the Find Gage list and gets a new description.
constexpr const char *kBulkChange = R"(n = select("SELECT gage_id, gagesn, gagelocation FROM gagemaster WHERE gagelocation = 'Store' ORDER BY gagesn")
PRINT "store "; n
FOR i = 1 TO n
IF i > 1 THEN r = selectnext()
r = setselect("gagelocation", "Lab 7")
NEXT i
refresh()
PRINT "found "; locaterow("gagesn", "B-2", 0)
r = setfield("gagedescription", "Bulk edited")
PRINT getfield$("gagesn"); "|"; getfield$("gagelocation"); "|"; getfield$("gagedescription")
PRINT "missing "; locaterow("gagesn", "Z-9", 0)
PRINT "overdue "; locaterow("gagesn", "C-3", 1)
PRINT "scan "; scan$()
)";

class ScriptOnDatabase : public ::testing::Test {
protected:
    // Fresh tables with three gages: two in the store, one long overdue.
    void fill(GageConnection &c)
    {
        // A table counts as present when it reports any column; dropping it first lets fill() run
        // on a database that already holds the schema, such as the shared MariaDB one, and still
        // start from empty tables.
        for (const TableDef &t : GageSchema())
            if (c.columnNames(t.name).size() > 0)
                c.execute(QStringLiteral("DROP TABLE %1").arg(c.dialect().quoteIdentifier(t.name)));
        CreateGageSchema(c);
        // A-1 and B-2 sit in the store and fall due in 2099, while C-3 is in the shop and fell due
        // in 2001. So the script's store select finds 2 rows and only C-3 is overdue.
        const struct {
            const char *sn, *location;
            QDate due;
        } rows[] = {{"A-1", "Store", QDate(2099, 1, 1)}, {"B-2", "Store", QDate(2099, 1, 1)}, {"C-3", "Shop", QDate(2001, 1, 1)}};
        for (const auto &r : rows)
            c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagelocation, duedate, frequency, active, checkedout) "
                                     "VALUES (?, ?, ?, 12, ?, 0)"),
                      {QString::fromUtf8(r.sn), QString::fromUtf8(r.location), r.due, true});
    }

    // The script is written to bulk.bas in the scratch folder, replacing the file an earlier call
    // wrote. The tool gets the caller's options, then --data-folder with that folder, and the
    // script path last.
    ToolRun basic(const QStringList &options, const QString &script)
    {
        QFile file(dir.filePath(QStringLiteral("bulk.bas")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        file.close();
        QProcess p;
        p.start(QStringLiteral(CALVORA_BASIC_PATH), options + QStringList{QStringLiteral("--data-folder"), dir.path(),
                                                                       file.fileName()});
        // A failed open or a run past 60 seconds only marks the test failed; the exit code and
        // output are still read and returned.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    void checkBulkChange(GageConnection &c, const QString &database)
    {
        // The --scan value "B-2 'x'" is what the script's scan$() prints back, quotes included.
        const ToolRun r = basic({QStringLiteral("--database"), database, QStringLiteral("--scan"), QStringLiteral("B-2 'x'")},
                            QString::fromUtf8(kBulkChange));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Numbers print with a blank on each side, hence "store  2 ". For the found B-2 and for
        // C-3 with the last argument 1, locaterow prints -1; for the absent Z-9 it prints 0.
        EXPECT_EQ(r.out.toStdString(), "store  2 \nfound  -1 \nB-2|Lab 7|Bulk edited\nmissing  0 \noverdue  -1 \n"
                                       "scan B-2 'x'\n");
        // The rows are read back through the test's own connection, not the tool's, so the check
        // covers what reached the database. Both store gages end in Lab 7 and only B-2 carries the
        // description.
        QSqlQuery q = c.select(QStringLiteral("SELECT gagesn, gagelocation, gagedescription FROM gagemaster ORDER BY gagesn"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
        EXPECT_EQ(rows.join(QLatin1Char(',')).toStdString(), (QStringList{QStringLiteral("A-1|Lab 7|"), QStringLiteral("B-2|Lab 7|Bulk edited"),
                                     QStringLiteral("C-3|Shop|")}).join(QLatin1Char(',')).toStdString());
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(ScriptOnDatabase, EmbeddedDatabase)
{
    const QString database = dir.filePath(QStringLiteral("Gages.mdb"));
    GageConnection c;
    // The same file path is later passed to the tool as --database, so the child process opens the
    // tables filled here.
    ASSERT_TRUE(c.openEmbedded(database, true).ok());
    fill(c);
    checkBulkChange(c, database);
}

TEST_F(ScriptOnDatabase, RefusalsAndErrors)
{
    const QString database = dir.filePath(QStringLiteral("Gages.mdb"));
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database, true).ok());
        fill(c);
    }
    // Exit code 2 marks bad arguments, 1 a compile error, 3 a failing database call, and 0 the
    // report case, where the script goes on to print "after". An empty err text matches any error
    // output.
    const QStringList db{QStringLiteral("--database"), database};
    const struct {
        const char *name;
        QStringList options;
        const char *script;
        int exitCode;
        const char *err;
    } kCases[] = {
        // A mistyped path creates nothing.
        {"missing file", {QStringLiteral("--database"), dir.filePath(QStringLiteral("Gagse.mdb"))}, "PRINT 1", 2,
         "does not exist"},
        {"no database for --scan", {QStringLiteral("--scan"), QStringLiteral("x")}, "PRINT 1", 2, "need --database"},
        {"compile error", db, "PRINT getfield$(", 1, "ERROR Line 1"},
        {"unknown field", db, "PRINT locaterow(\"nosuchfield\", \"x\", 0)", 3, "nosuchfield"},
        {"bad SQL", db, "PRINT select(\"SELEKT 1\")", 3, ""},
        {"report", db, "printreport(\"Gage.fr3\")\nPRINT \"after\"", 0, "needs the program"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = basic(c.options, QString::fromUtf8(c.script));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
    }
    // The mistyped name must not have been created by the "missing file" run.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Gagse.mdb"))));
}

// Needs the ODBC fixture (CALVORA_ODBC_ENV): MariaDB through the file DSN.
TEST_F(ScriptOnDatabase, MariaDbThroughAFileDsn)
{
    const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
    if (env.isEmpty())
        GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
    // The child process inherits these variables, so the tool finds the same ODBC configuration as
    // this connection.
    qputenv("ODBCSYSINI", env.toLocal8Bit());
    qputenv("ODBCINI", (env + QStringLiteral("/odbc.ini")).toLocal8Bit());
    const QString dsn = env + QStringLiteral("/mariadb.dsn");
    GageConnection c;
    const ConnectResult r = c.openFileDsn(dsn);
    ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
    fill(c);
    // The DSN file path takes the place of the database file as the tool's --database argument.
    checkBulkChange(c, dsn);
}

int main(int argc, char **argv)
{
    // The Qt application object is created before the tests, which use Qt's SQL and process
    // classes.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
