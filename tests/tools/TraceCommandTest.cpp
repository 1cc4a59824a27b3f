// Traceability through the console tools, run as child processes against an embedded
// database and (with the ODBC fixture) MariaDB and PostgreSQL through file DSNs:
// calvora-report trace over TraceFixture's history, checked field by field; standards
// marked, used, refused and overridden through calvora-admin; and status changes made by
// a calvora-basic script (one gage, and a bulk change through a query), each with its
// one movement row.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "TraceFixture.h"
#include "calibration/MeasurementTables.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/TraceTables.h"

using namespace calvora;

namespace {

// Holds one finished child run: its exit code and both output streams decoded as UTF-8; exitCode
// stays -1 only if the struct is filled some other way.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program directly with the argument list, with no shell in between, and waits up to 60
// seconds. A run that takes longer fails the test through the expectation, but whatever exit code
// and output QProcess holds are still returned, so the caller's checks also run and report.
ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The tool paths are compile definitions, so these tests always run the tools built alongside
// them.
ToolRun admin(const QStringList &args) { return run(QStringLiteral(CALVORA_ADMIN_PATH), args); }
ToolRun report(const QStringList &args) { return run(QStringLiteral(CALVORA_REPORT_PATH), args); }

// The tools end CSV lines with CRLF. SkipEmptyParts drops the empty piece after the final line
// break. A missing file yields the single line "<no file>", so a comparison fails and shows that
// text instead of an empty list.
QStringList csvLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// One test body per database: "" is an embedded file, else a file DSN of the ODBC fixture.
class Traceability : public ::testing::TestWithParam<const char *> {
protected:
    // A server parameter needs CALVORA_ODBC_ENV, the folder where the fixture keeps odbc.ini and
    // the DSN files. Servers keep their tables between tests, so every known table that already
    // exists (it has column names) is dropped and the schema is created again. The embedded case
    // opens a new file in this test's own temporary folder.
    void SetUp() override
    {
        if (*GetParam()) {
            const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
            if (env.isEmpty())
                GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
            qputenv("ODBCSYSINI", env.toLocal8Bit());
            qputenv("ODBCINI", (env + QStringLiteral("/odbc.ini")).toLocal8Bit());
            database = env + QLatin1Char('/') + QLatin1String(GetParam());
            const ConnectResult r = connection.openFileDsn(database);
            ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
            // Tables are dropped in list order: the trace tables, then the measurement tables,
            // then the gage schema.
            for (const auto *tables : {&TraceTables(), &MeasurementTables(), &GageSchema()})
                for (const TableDef &t : *tables)
                    if (!connection.columnNames(t.name).isEmpty())
                        connection.execute(QStringLiteral("DROP TABLE %1").arg(connection.dialect().quoteIdentifier(t.name)));
            CreateGageSchema(connection);
        } else {
            database = dir.filePath(QStringLiteral("Gages.mdb"));
            ASSERT_TRUE(connection.openEmbedded(database, true).ok());
        }
    }

    QString one(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = connection.select(sql, params);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // Members are destroyed in reverse order, so the connection closes before the temporary folder
    // with the embedded file is removed.
    QTemporaryDir dir;
    QString database;
    GageConnection connection;
};

TEST_P(Traceability, TraceWritesTheWindowTheCalibrationsAndTheMovements)
{
    test::TraceFixture history;
    history.build(connection);
    // The database assigns calibration ids, so the expected lines look them up in the fixture's
    // map by a "serial date" key instead of using fixed numbers.
    const auto cal = [&](const char *key) { return QString::number(history.calibration[QLatin1String(key)]); };
    const QString csv = dir.filePath(QStringLiteral("s.csv"));
    ToolRun r = report({"trace", "--database", database, "--gage", "S", "--out", csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Fields are separated by semicolons. After the header comes S's own window line, from
    // 2025-01-10 to 2026-01-12. Then comes one line for each calibration of another gage made
    // inside that window, here G1 and G2.
    EXPECT_EQ(csvLines(csv),
              (QStringList{"kind;gagesn;suffix;description;calibration_id;calibrationdate;calibrationresult;status;duedate;"
                           "from;to;username;note",
                           "window;S;;Gage S;" + cal("S 2026-01-12") + ";;;;;2025-01-10;2026-01-12;;",
                           "calibration;G1;;Gage G1;" + cal("G1 2025-03-14") + ";2025-03-14;Fail;In;2027-01-01;;;;",
                           "calibration;G2;;Gage G2;" + cal("G2 2025-09-22") + ";2025-09-22;Pass;Checked Out;2027-01-01;;;;"}));

    const QString g1 = dir.filePath(QStringLiteral("g1.csv"));
    r = report({"trace", "--database", database, "--gage", "G1", "--out", g1});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // mid(1) skips the header line. For G1 the window is followed by its movements, each with its
    // from/to times, user and note.
    EXPECT_EQ(csvLines(g1).mid(1),
              (QStringList{"window;G1;;Gage G1;" + cal("G1 2025-03-14") + ";;;;;2024-06-01;2025-03-14;;",
                           "movement;G1;;Gage G1;;;;In;;2024-03-01T08:00:00.000Z;2024-12-20T10:15:00.000Z;frank;",
                           "movement;G1;;Gage G1;;;;Checked Out;;2024-12-20T10:15:00.000Z;2025-02-01T16:00:00.000Z;carol;line 3",
                           "movement;G1;;Gage G1;;;;In;;2025-02-01T16:00:00.000Z;2025-06-01T07:30:00.000Z;dave;"}));

    // A range given by hand: from Edit Gage "any gage and date range".
    const QString range = dir.filePath(QStringLiteral("range.csv"));
    // The window from 2025-06-01 to 2026-12-31 leaves out G1's calibration of 2025-03-14. That
    // leaves four lines: the header, the window line, then G2 and G3.
    r = report({"trace", "--database", database, "--gage", "S", "--from", "2025-06-01", "--to", "2026-12-31", "--out", range});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = csvLines(range);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("calibration;G2;"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("calibration;G3;"))) << lines[3].toStdString();

    // PDF and HTML output are checked only by existing and being larger than 200 bytes.
    for (const char *ext : {"pdf", "html"}) {
        const QString file = dir.filePath(QStringLiteral("s.") + QLatin1String(ext));
        r = report({"trace", "--database", database, "--gage", "S", "--out", file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_GT(QFile(file).size(), 200) << ext;
    }
}

TEST_P(Traceability, TraceRefusesBadInputWithItsExitStatus)
{
    test::TraceFixture history;
    history.build(connection);
    const QString out = dir.filePath(QStringLiteral("x.csv"));
    // Usage errors (missing option, wrong extension, bad date) end with exit status 2. Data errors
    // (unknown serial, no out-of-tolerance calibration) end with 1. Standard error must contain
    // the given text in every case.
    const struct {
        QStringList args;
        int exit;
        const char *message;
    } kCases[] = {
        {{"--gage", "S", "--out", out}, 2, "--database is required"},
        {{"--database", database, "--gage", "S", "--out", dir.filePath(QStringLiteral("x.txt"))}, 2, ".csv, .pdf or .html"},
        {{"--database", database, "--gage", "S", "--from", "2025-13-01", "--out", out}, 2, "is not a date"},
        {{"--database", database, "--gage", "NOPE", "--out", out}, 1, "No gage has the serial number NOPE"},
        {{"--database", database, "--gage", "G4", "--out", out}, 1, "no calibration found out of tolerance"},
    };
    for (const auto &k : kCases) {
        const ToolRun r = report(QStringList{"trace"} + k.args);
        EXPECT_EQ(r.exitCode, k.exit) << k.message;
        EXPECT_TRUE(r.err.contains(QLatin1String(k.message))) << r.err.toStdString();
    }
    // Every case is refused, so x.csv must not have been written.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_P(Traceability, StandardsAreMarkedRefusedOverriddenAndKeptAsTheyWere)
{
    // The values bind in order: STD-1 is active and due on 2026-06-30; W-1 is active and due on
    // 2026-01-01.
    connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, frequency, duedate, checkedout) "
                                      "VALUES ('STD-1', ?, 12, ?, 0), ('W-1', ?, 12, ?, 0)"),
                       {true, QDate(2026, 6, 30), true, QDate(2026, 1, 1)});
    // One shared command: calibrate W-1 by Ann against STD-1. Each call appends its own date.
    const QStringList add{"calibration", "add", database, "--gage", "W-1", "--by", "Ann", "--standard", "STD-1"};
    // Refused because STD-1 has not been marked as a reference standard yet.
    ToolRun r = admin(add + QStringList{"--date", "2026-06-01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not a reference standard"))) << r.err.toStdString();

    r = admin({"standard", "mark", database, "--gage", "STD-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = admin(add + QStringList{"--date", "2026-06-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 2026-07-01 is after STD-1's due date of 2026-06-30, so this call is refused and only the
    // first calibration exists.
    r = admin(add + QStringList{"--date", "2026-07-01"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("STD-1 was due on 2026-06-30"))) << r.err.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM calibrationheader")), QStringLiteral("1"));

    // The override reason lets the late calibration through. The reason and the --by user are
    // stored in calibrationoverrides.
    r = admin(add + QStringList{"--date", "2026-07-01", "--override-reason", "checked against STD-2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT reason FROM calibrationoverrides")), QStringLiteral("checked against STD-2"));
    EXPECT_EQ(one(QStringLiteral("SELECT username FROM calibrationoverrides")), QStringLiteral("Ann"));

    // Moving STD-1's due date to 2030 after both calibrations must not change the standards table.
    // Both rows, one per accepted calibration, must still hold 2026-06-30, the date in force when
    // the standard was used.
    connection.execute(QStringLiteral("UPDATE gagemaster SET duedate = ? WHERE gagesn = 'STD-1'"), {QDate(2030, 1, 1)});
    QSqlQuery q = connection.select(QStringLiteral("SELECT standardsn, standardduedate FROM calibrationstandards"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("STD-1"));
        EXPECT_EQ(connection.dialect().fromDatabase(q.value(1), FieldType::Date).toDate(), QDate(2026, 6, 30));
    }
    EXPECT_EQ(rows, 2);

    // The certificate of the newest calibration prints the standard as it was used.
    const QString certificate = dir.filePath(QStringLiteral("certificate.csv"));
    // The newest calibration is the 2026-07-01 one. Its certificate line for STD-1 must end with
    // 2026-06-30, not with the 2030 date now in gagemaster.
    r = report({"render", "--database", database, "--template",
                QStringLiteral(CALVORA_STARTER_REPORTS "/CalibrationCertificate.fr3"), "--report", "calibration", "--gage",
                "W-1", "--out", certificate});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList printed = csvLines(certificate).filter(QStringLiteral("STD-1"));
    ASSERT_EQ(printed.size(), 1) << csvLines(certificate).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(printed[0].endsWith(QStringLiteral("2026-06-30"))) << printed[0].toStdString();

    // Unmarking removes the only reference standard, which leaves referencestandards empty.
    r = admin({"standard", "unmark", database, "--gage", "STD-1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM referencestandards")), QStringLiteral("0"));
}

// A script's status changes, one at the current gage and a bulk change through a query,
// are logged like the window's: one row per gage moved.
TEST_P(Traceability, ScriptStatusChangesWriteOneMovementEach)
{
    // A-1 and B-1 are in Store and C-1 is in Lab. All three start with checkedout 0, which is the
    // old status every movement should record.
    connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, gagelocation) VALUES "
                                      "('A-1', ?, 0, ?, 'Store'), ('B-1', ?, 0, ?, 'Store'), ('C-1', ?, 0, ?, 'Lab')"),
                       {true, QDate(2030, 1, 1), true, QDate(2030, 1, 1), true, QDate(2030, 1, 1)});
    const QString script = dir.filePath(QStringLiteral("move.bas"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script first finds C-1 and sets it to 2. It then selects the Store gages ordered by
    // serial, which gives A-1 and then B-1. It steps to the next row on every pass but the first
    // and sets each row to 1.
    f.write("r = locaterow(\"gagesn\", \"C-1\", 0)\n"
            "r = setfield(\"checkedout\", \"2\")\n"
            "n = select(\"SELECT gage_id, gagesn, checkedout FROM gagemaster WHERE gagelocation = 'Store' ORDER BY gagesn\")\n"
            "FOR i = 1 TO n\n"
            "IF i > 1 THEN r = selectnext()\n"
            "r = setselect(\"checkedout\", \"1\")\n"
            "NEXT i\n");
    f.close();
    const ToolRun r = run(QStringLiteral(CALVORA_BASIC_PATH), {"--database", database, "--data-folder", dir.path(), script});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QSqlQuery q = connection.select(QStringLiteral("SELECT g.gagesn, m.oldstatus, m.newstatus FROM gagemovements m "
                                                   "JOIN gagemaster g ON g.gage_id = m.gage_id ORDER BY m.movement_id"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2>%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // Ordered by movement_id: C-1's single change comes first, then one row each for A-1 and B-1.
    // A duplicate or missing movement would change this list.
    EXPECT_EQ(rows, (QStringList{"C-1 0>2", "A-1 0>1", "B-1 0>1"}));
}

// The embedded run uses the empty parameter. Server runs take their test names from the text
// before the dot, so "mariadb.dsn" becomes "mariadb".
INSTANTIATE_TEST_SUITE_P(Embedded, Traceability, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(Servers, Traceability, ::testing::Values("mariadb.dsn", "postgres.dsn"), [](const auto &info) {
    return QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
});

}  // namespace

int main(int argc, char **argv)
{
    // The application object exists for the whole run, before any test opens a database connection
    // or starts a process.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
