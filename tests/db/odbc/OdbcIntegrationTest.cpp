// The database layer against real servers through ODBC file DSNs: MariaDB through the
// MariaDB driver registered under a MySQL name, PostgreSQL through psqlODBC and SQLite
// through the SQLite ODBC driver; then drivers registered under misleading names (the
// SQLite driver as "MySQL ODBC 5.1 Driver" and as "Foo Driver", the MariaDB driver under
// a name of no database), where the engine must come from what the driver reports while
// DatabaseKind still follows the driver name. The CTest fixture starts the servers and
// writes the DSN files into CALVORA_ODBC_ENV.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>
#include <thread>

#include "DemoData.h"
#include "audit/AuditTables.h"
#include "audit/AuditTrail.h"
#include "audit/AuditVerify.h"
#include "FakePrompter.h"
#include "app/controllers/SchemaPrompts.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "gages/GageCopy.h"
#include "gages/SerialNumbers.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SchemaMaintenance.h"
#include "db/Transaction.h"

using namespace calvora;

namespace {

struct Target {
    const char *dsn;
    int kind;
    Engine engine;
};

std::ostream &operator<<(std::ostream &os, const Target &t)
{
    return os << t.dsn;
}

class OdbcDatabase : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
        if (env.isEmpty())
            GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
        folder = env + QLatin1Char('/');
        // The drivers are registered in the fixture's own unixODBC configuration.
        qputenv("ODBCSYSINI", env.toLocal8Bit());
        qputenv("ODBCINI", (folder + QStringLiteral("odbc.ini")).toLocal8Bit());
        const ConnectResult r = c.ConnectGageDatabase({DatabaseType::Odbc, QString(), QString::fromUtf8(GetParam().dsn), folder});
        ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
        // A fresh schema for every test.
        for (const TableDef &t : GageSchema())
            if (c.columnNames(t.name).size() > 0)
                c.execute(QStringLiteral("DROP TABLE %1").arg(c.dialect().quoteIdentifier(t.name)));
        CreateGageSchema(c);
    }

    QString folder;
    GageConnection c;
};

}  // namespace

TEST_P(OdbcDatabase, KindEngineAndSchema)
{
    EXPECT_EQ(int(c.databaseKind()), GetParam().kind);
    EXPECT_EQ(c.dialect().engine(), GetParam().engine);
    EXPECT_EQ(c.connectionString(), QStringLiteral("filedsn=") + folder + QString::fromUtf8(GetParam().dsn));
    EXPECT_TRUE(CheckGageSchema(c).ok());
    QSqlQuery q = c.select(QStringLiteral("SELECT count(*) FROM permissions"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 13);  // the ten of old, Sign Calibrations, Override Standards, View Audit Trail
}

TEST_P(OdbcDatabase, DatasetOperationsWriteThrough)
{
    Dataset gages(&c);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.setOrder(QStringLiteral("gagesn"));
    gages.open();
    EXPECT_EQ(gages.recordCount(), 0);
    const struct {
        const char *sn;
        int status;
        QDate due;
    } rows[] = {{"B-2", 1, QDate(2026, 12, 1)}, {"A-1", 0, QDate(2027, 1, 5)}, {"C-3", 28, QDate(2026, 11, 30)}};
    for (const auto &r : rows) {
        gages.append();
        gages.setValue(QStringLiteral("gagesn"), QString::fromUtf8(r.sn));
        gages.setValue(QStringLiteral("checkedout"), r.status);
        gages.setValue(QStringLiteral("duedate"), r.due);
        gages.setValue(QStringLiteral("active"), true);
        gages.setValue(QStringLiteral("frequency"), 12.0);
        gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("Messschieber \"Größe\" 'x' ; 10\\20"));
        gages.post();
        EXPECT_GT(gages.value(QStringLiteral("gage_id")).toLongLong(), 0);
    }
    gages.reopen();
    ASSERT_EQ(gages.recordCount(), 3);
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("C-3"));  // reopen keeps the row
    gages.first();
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-1"));
    EXPECT_EQ(gages.value(QStringLiteral("duedate")).toDate(), QDate(2027, 1, 5));
    EXPECT_EQ(gages.value(QStringLiteral("gagedescription")).toString(),
              QStringLiteral("Messschieber \"Größe\" 'x' ; 10\\20"));
    EXPECT_TRUE(gages.value(QStringLiteral("active")).toBool());

    gages.setFilter(QStringLiteral("(duedate < #2026-12-15#) and (active <>0) and (frequency > 0)"));
    EXPECT_EQ(gages.recordCount(), 2);
    gages.setFilter(QStringLiteral("CheckedOut>0"));
    EXPECT_EQ(gages.recordCount(), 2);
    gages.clearFilter();

    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("b-2")));
    const qlonglong id = gages.value(QStringLiteral("gage_id")).toLongLong();
    gages.edit();
    gages.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab 2"));
    gages.post();

    Dataset points(&c);
    points.setTable(QStringLiteral("testpoints"));
    points.setMaster(&gages, QStringLiteral("gage_id"), QStringLiteral("gage_id"));
    points.open();
    points.append();
    points.setValue(QStringLiteral("test_point"), QStringLiteral("25 mm"));
    points.post();
    EXPECT_EQ(points.value(QStringLiteral("gage_id")).toLongLong(), id);

    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("C-3")));
    EXPECT_EQ(points.recordCount(), 0);
    gages.remove();

    Dataset fresh(&c);
    fresh.setTable(QStringLiteral("gagemaster"));
    fresh.open();
    EXPECT_EQ(fresh.recordCount(), 2);
    ASSERT_TRUE(fresh.locate(QStringLiteral("gage_id"), id));
    EXPECT_EQ(fresh.value(QStringLiteral("gagelocation")).toString(), QStringLiteral("Lab 2"));
    QSqlQuery q = c.select(QStringLiteral("SELECT test_point FROM testpoints WHERE gage_id = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c.dialect().fromDatabase(q.value(0), FieldType::Text).toString(), QStringLiteral("25 mm"));
}

TEST_P(OdbcDatabase, ExecuteSqlAndTransactions)
{
    EXPECT_FALSE(c.ExecuteSql(QString()));
    EXPECT_FALSE(c.ExecuteSql(QStringLiteral("DELETE FROM testpoints")));
    c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"), {7, QStringLiteral("1")});
    // MariaDB reports matched rows (OPTION=2), so an update to the same value counts.
    EXPECT_TRUE(c.ExecuteSql(QStringLiteral("UPDATE testpoints SET test_point = '1'")));
    EXPECT_THROW(c.ExecuteSql(QStringLiteral("DELETE FROM no_such_table")), DatabaseError);

    try {
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (8, '2')"));
        c.execute(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
        t.commit();
    } catch (const DatabaseError &) {
    }
    QSqlQuery q = c.select(QStringLiteral("SELECT count(*) FROM testpoints"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_P(OdbcDatabase, SerialNumberExpressionRunsOnTheEngine)
{
    c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn) VALUES ('CAL-0041'), ('CAL-0107')"));
    QSqlQuery q = c.select(QStringLiteral("SELECT Max(%1) FROM gagemaster").arg(c.dialect().rightExpression(QStringLiteral("gagesn"), 4)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c.dialect().fromDatabase(q.value(0), FieldType::Text).toString(), QStringLiteral("0107"));
    // A bound text finds text the engine stored itself, as the login's user lookup needs.
    q = c.select(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagesn = ?"), {QStringLiteral("CAL-0107")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_P(OdbcDatabase, SerialNumbersAndCopiesFollowTheirRulesOnTheEngine)
{
    test::FakePrompter prompter;
    c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, frequency) VALUES "
                             "('P-0099', '00', 12), ('P-0007', '00', 12), ('X-9999', '00', 12), ('O''B-017', '07', 6)"));
    const struct {
        const char *prefix;
        int digits;
        const char *expected;
    } kCases[] = {{"P-", 4, "P-0100"}, {"Q-", 4, "Q-0001"}, {"X-", 4, "X-10000"}, {"O'B-", 3, "O'B-018"}};
    for (const auto &k : kCases) {
        const auto serial = NextSerialNumber(c, QString::fromUtf8(k.prefix), k.digits, prompter);
        ASSERT_TRUE(serial.has_value()) << k.prefix;
        EXPECT_EQ(*serial, QString::fromUtf8(k.expected)) << k.prefix;
    }
    // A copy with "Increment when copy": the next suffix under the serial number, with
    // the key read back the engine's way.
    Dataset gages(&c), points(&c);
    gages.setTable(QStringLiteral("gagemaster"));
    points.setTable(QStringLiteral("testpoints"));
    points.setMaster(&gages, QStringLiteral("gage_id"), QStringLiteral("gage_id"));
    gages.open();
    points.open();
    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("O'B-017")));
    const QVariant id = CopyToNewGage(gages, points, c, {true, 2}, prompter, {});
    QSqlQuery q = c.select(QStringLiteral("SELECT gagesn, suffix FROM gagemaster WHERE gage_id = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c.dialect().fromDatabase(q.value(0), FieldType::Text).toString(), QStringLiteral("O'B-017"));
    EXPECT_EQ(c.dialect().fromDatabase(q.value(1), FieldType::Text).toString(), QStringLiteral("08"));
}

TEST_P(OdbcDatabase, SchemaMaintenanceAddsAndDropsFieldsAndCleans)
{
    test::FakePrompter prompter;
    SchemaPrompts service(c, prompter);
    auto lastMessage = [&] {
        return prompter.dialogs.empty() ? std::string() : prompter.dialogs.back().instruction.toStdString();
    };
    // Every type option on both tables, then dropped again.
    for (const SchemaTable table : {SchemaTable::Gage, SchemaTable::Calibration}) {
        const QString sqlTable = SchemaTableSqlName(table);
        for (const QString &option : AddFieldTypeOptions()) {
            const QString name = QStringLiteral("User_") + QString(option).remove(QRegularExpression(QStringLiteral("\\W")));
            const SchemaOutcome added = service.addField(table, name, option);
            ASSERT_TRUE(added.ok()) << option.toStdString() << ": " << added.error.toStdString() << lastMessage();
            EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("New Field Created"));
            EXPECT_TRUE(c.columnNames(sqlTable).contains(name, Qt::CaseInsensitive));
        }
        // The new text column stores and returns a value.
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                      .arg(c.dialect().quoteIdentifier(sqlTable), c.dialect().quoteIdentifier(QStringLiteral("User_Text50"))),
                  {QStringLiteral("45 Nm")});
        for (const QString &option : AddFieldTypeOptions()) {
            const QString name = QStringLiteral("User_") + QString(option).remove(QRegularExpression(QStringLiteral("\\W")));
            const SchemaOutcome dropped = service.dropField(table, name);
            ASSERT_TRUE(dropped.ok()) << option.toStdString() << ": " << dropped.error.toStdString() << lastMessage();
            EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Deleted Field"));
            EXPECT_FALSE(c.columnNames(sqlTable).contains(name, Qt::CaseInsensitive));
        }
    }
    // A reserved word and an existing column are refused before any SQL runs.
    EXPECT_EQ(service.addField(SchemaTable::Gage, QStringLiteral("select"), QStringLiteral("Integer")).status,
              SchemaStatus::Refused);
    EXPECT_EQ(service.addField(SchemaTable::Gage, QStringLiteral("GageSN"), QStringLiteral("Integer")).status,
              SchemaStatus::Refused);

    c.execute(QStringLiteral("DELETE FROM gagemaster"));
    c.execute(QStringLiteral("DELETE FROM calibrationheader"));
    // Dead links: 2 calibrations, 2 test points and 3 results (one of a test point
    // that goes in pass 2) among 10 child rows.
    c.execute(QStringLiteral("INSERT INTO gagemaster (gage_id, gagesn) VALUES (1, 'G1')"));
    c.execute(QStringLiteral("INSERT INTO gagemaster (gage_id, gagesn) VALUES (2, 'G2')"));
    for (const char *gage : {"1", "99", "NULL"})
        c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id) VALUES (%1)").arg(QLatin1String(gage)));
    c.execute(QStringLiteral("INSERT INTO testpoints (testpoint_id, gage_id) VALUES (10, 1)"));
    c.execute(QStringLiteral("INSERT INTO testpoints (testpoint_id, gage_id) VALUES (11, 99)"));
    c.execute(QStringLiteral("INSERT INTO testpoints (testpoint_id, gage_id) VALUES (12, NULL)"));
    c.execute(QStringLiteral("DELETE FROM testpointresults"));
    for (const char *tp : {"10", "11", "500", "NULL"})
        c.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id) VALUES (%1)").arg(QLatin1String(tp)));
    CleanCounts counts;
    ASSERT_TRUE(service.cleanDatabase(&counts).ok()) << lastMessage();
    EXPECT_EQ(counts.removed, 7);
    EXPECT_EQ(counts.checked, 10);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("7 dead links removed"));
    QSqlQuery left = c.select(QStringLiteral("SELECT testpoint_id FROM testpointresults"));
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 10);
    EXPECT_FALSE(left.next());
}

// Two programs numbering gages at the same moment: each takes the highest number and
// writes it plus one, so without a lock both can read the same highest number and hand
// out one serial number twice.
TEST_P(OdbcDatabase, SerialNumbersStayUniqueWhenTwoProgramsGenerateAtOnce)
{
    constexpr int kGagesEach = 60;
    for (int i = 0; i < 2 * kGagesEach; ++i)
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagedescription) VALUES (?)"),
                  {QStringLiteral("program %1").arg(i % 2)});
    const QString dsn = QString::fromUtf8(GetParam().dsn);
    std::vector<QString> failures(2);
    auto program = [&](int which) {
        try {
            GageConnection own;
            const ConnectResult r = own.ConnectGageDatabase({DatabaseType::Odbc, QString(), dsn, folder});
            if (!r.ok()) {
                failures[which] = r.instruction + QStringLiteral(": ") + r.content;
                return;
            }
            test::FakePrompter prompter;
            Dataset gages(&own);
            gages.setTable(QStringLiteral("gagemaster"));
            gages.setRowCondition(QStringLiteral("gagedescription = ?"), {QStringLiteral("program %1").arg(which)});
            gages.open();
            for (gages.first(); !gages.eof(); gages.next())
                if (!GenerateSerialNumber(gages, own, QStringLiteral("RACE-"), 4, true, prompter))
                    failures[which] = QStringLiteral("no number for gage ") + gages.text(QStringLiteral("gage_id"));
        } catch (const std::exception &e) {
            failures[which] = QString::fromUtf8(e.what());
        }
    };
    std::thread first(program, 0), second(program, 1);
    first.join();
    second.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();

    QSqlQuery q = c.select(QStringLiteral("SELECT gagesn FROM gagemaster"));
    QSet<QString> seen;
    int numbered = 0;
    while (q.next()) {
        const QString serial = c.dialect().fromDatabase(q.value(0), FieldType::Text).toString();
        if (serial.isEmpty())
            continue;
        ++numbered;
        EXPECT_FALSE(seen.contains(serial)) << "taken twice: " << serial.toStdString();
        seen.insert(serial);
    }
    EXPECT_EQ(numbered, 2 * kGagesEach);
    EXPECT_TRUE(seen.contains(QStringLiteral("RACE-%1").arg(2 * kGagesEach, 4, 10, QLatin1Char('0'))));
}

// Two programs editing the same gage: the second save of a column the first one changed
// meanwhile is refused, a save of another column keeps both; a program's own second
// edit compares against what the engine stored of its first (a time without its
// milliseconds, a number as the column holds it).
TEST_P(OdbcDatabase, AStaleEditIsRefusedInsteadOfOverwritingAnotherUsersChange)
{
    c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagedescription, gagelocation) VALUES ('S-1', 'Caliper', 'Lab 1')"));
    GageConnection other;
    ASSERT_TRUE(other.ConnectGageDatabase({DatabaseType::Odbc, QString(), QString::fromUtf8(GetParam().dsn), folder}).ok());
    Dataset mine(&c), theirs(&other);
    for (Dataset *d : {&mine, &theirs}) {
        d->setRefuseStaleEdits(true);
        d->setTable(QStringLiteral("gagemaster"));
        d->open();
        ASSERT_TRUE(d->locate(QStringLiteral("gagesn"), QStringLiteral("S-1")));
    }
    theirs.edit();
    theirs.setValue(QStringLiteral("gagedescription"), QStringLiteral("Outside caliper"));
    theirs.post();

    mine.edit();
    mine.setValue(QStringLiteral("gagedescription"), QStringLiteral("Depth caliper"));
    EXPECT_THROW(mine.post(), RowChangedError);
    mine.cancel();
    mine.edit();
    mine.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab 2"));
    mine.post();
    QSqlQuery q = c.select(QStringLiteral("SELECT gagedescription, gagelocation FROM gagemaster WHERE gagesn = 'S-1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c.dialect().fromDatabase(q.value(0), FieldType::Text).toString(), QStringLiteral("Outside caliper"));
    EXPECT_EQ(c.dialect().fromDatabase(q.value(1), FieldType::Text).toString(), QStringLiteral("Lab 2"));

    // The program's own edits one after another are no conflict.
    for (double frequency : {0.1 + 0.2, 12.345, 1e-7}) {
        mine.edit();
        mine.setValue(QStringLiteral("frequency"), frequency);
        mine.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab %1 ").arg(frequency));
        EXPECT_NO_THROW(mine.post()) << frequency;
    }
}

// Demo data goes in as multi-row INSERTs with keys the loader counts itself on the
// servers: every result must join a calibration and a test point of one gage, a second
// load must count on from the first, and the program's own inserts afterwards must get
// keys of their own (PostgreSQL's sequences do not see keys written explicitly).
TEST_P(OdbcDatabase, DemoDataKeepsItsRowsTogetherAndLeavesTheKeysUsable)
{
    DemoOptions options;
    options.gages = 37;  // batches of the server dialects do not divide this evenly
    options.calibrationsPerGage = 3;
    options.testPointsPerGage = 3;
    options.today = QDate(2026, 12, 14);
    DemoCounts total;
    for (std::uint32_t seed : {1u, 2u}) {
        options.seed = seed;
        const DemoCounts n = GenerateDemoData(c, options);
        total.gages += n.gages;
        total.calibrations += n.calibrations;
        total.results += n.results;
    }
    auto count = [&](const char *sql) {
        QSqlQuery q = c.select(QString::fromUtf8(sql));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM gagemaster"), 2 * 37);
    EXPECT_EQ(count("SELECT COUNT(*) FROM calibrationheader"), total.calibrations);
    EXPECT_EQ(count("SELECT COUNT(*) FROM testpointresults r JOIN calibrationheader h ON h.calibration_id = r.calibration_id "
                    "JOIN testpoints p ON p.testpoint_id = r.testpoint_id AND p.gage_id = h.gage_id "
                    "JOIN gagemaster g ON g.gage_id = h.gage_id"),
              total.results);

    Dataset gages(&c);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.open();
    gages.append();
    gages.setValue(QStringLiteral("gagesn"), QStringLiteral("AFTER-DEMO"));
    ASSERT_NO_THROW(gages.post());
    EXPECT_EQ(gages.value(QStringLiteral("gage_id")).toLongLong(), count("SELECT MAX(gage_id) FROM gagemaster"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM gagemaster"), 2 * 37 + 1);
}

// The server stopped while the program is connected, then started again: the command
// that meets the stopped server says so clearly and stores nothing, a transaction broken
// off leaves nothing half-written, what was saved before is there afterwards, and the
// first command once the server is back connects again by itself.
class OdbcServer : public OdbcDatabase {};

TEST_P(OdbcServer, AServerThatGoesAwayLosesNothingSavedAndIsReachedAgainWhenBack)
{
    const QString server = QString::fromUtf8(GetParam().dsn).section(QLatin1Char('.'), 0, 0);
    auto serverDoes = [&](const char *action) {
        QProcess script;
        script.start(QStringLiteral(CALVORA_ODBC_SCRIPTS "/restart.sh"),
                     {folder, server, QString::fromLatin1(action)});
        return script.waitForFinished(120000) && script.exitCode() == 0;
    };
    Dataset gages(&c);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.open();
    gages.append();
    gages.setValue(QStringLiteral("gagesn"), QStringLiteral("KEPT"));
    gages.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab 1"));
    gages.post();

    Transaction broken(c);
    c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibratedby) VALUES (?, 'half')"),
              {gages.value(QStringLiteral("gage_id"))});
    ASSERT_TRUE(serverDoes("stop"));
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO testpointresults (calibration_id, result) VALUES (1, 'x')")),
                 ConnectionLostError);
    EXPECT_THROW(broken.commit(), DatabaseError);

    gages.edit();
    gages.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab 2"));
    try {
        gages.post();
        ADD_FAILURE() << "a post to a stopped server went through";
    } catch (const ConnectionLostError &e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("The connection to the database server was lost"))) << e.what();
    }
    gages.cancel();
    EXPECT_TRUE(c.connectionLost());
    EXPECT_THROW(c.select(QStringLiteral("SELECT 1")), ConnectionLostError);  // still away

    ASSERT_TRUE(serverDoes("start"));
    QSqlQuery q = c.select(QStringLiteral("SELECT gagelocation FROM gagemaster WHERE gagesn = 'KEPT'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(c.dialect().fromDatabase(q.value(0), FieldType::Text).toString(), QStringLiteral("Lab 1"));
    EXPECT_FALSE(c.connectionLost());
    q = c.select(QStringLiteral("SELECT COUNT(*) FROM calibrationheader"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    gages.edit();
    gages.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab 2"));
    EXPECT_NO_THROW(gages.post());
}

// The audit trail on the engine: two programs editing at once extend one chain (the
// chain head row is locked by each writing transaction), values read back as recorded,
// an entry edited with plain SQL is named and a field changed outside is listed.
TEST_P(OdbcDatabase, AuditTrailKeepsOneChainUnderTwoWritersAndNamesTampering)
{
    for (const TableDef &t : AuditTables())
        if (!c.columnNames(t.name).isEmpty())
            c.execute(QStringLiteral("DROP TABLE %1").arg(c.dialect().quoteIdentifier(t.name)));
    AuditTrail::attach(c, {QStringLiteral("setup"), QStringLiteral("ws"), QStringLiteral("tests")});
    {
        Dataset gages(&c);
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        for (const char *sn : {"A-1", "B-2"}) {
            gages.append();
            gages.setValue(QStringLiteral("gagesn"), QString::fromLatin1(sn));
            gages.setValue(QStringLiteral("duedate"), QDate(2027, 3, 31));
            gages.setValue(QStringLiteral("active"), true);
            gages.setValue(QStringLiteral("frequency"), 1.1);
            gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("Größe \"x\" ; 'y'"));
            gages.post();
        }
    }
    constexpr int kEdits = 25;
    const QString dsn = QString::fromUtf8(GetParam().dsn);
    std::vector<QString> failures(2);
    auto program = [&](int which) {
        try {
            GageConnection own;
            const ConnectResult r = own.ConnectGageDatabase({DatabaseType::Odbc, QString(), dsn, folder});
            if (!r.ok()) {
                failures[size_t(which)] = r.instruction;
                return;
            }
            AuditTrail::attach(own, {QStringLiteral("user%1").arg(which), QStringLiteral("ws"), QStringLiteral("tests")});
            Dataset gages(&own);
            gages.setTable(QStringLiteral("gagemaster"));
            gages.open();
            gages.locate(QStringLiteral("gagesn"), which == 0 ? QStringLiteral("A-1") : QStringLiteral("B-2"));
            for (int i = 0; i < kEdits; ++i) {
                gages.setValue(QStringLiteral("gagememo"), QStringLiteral("edit %1 by %2").arg(i).arg(which));
                gages.post();
            }
        } catch (const std::exception &e) {
            failures[size_t(which)] = QString::fromUtf8(e.what());
        }
    };
    std::thread first(program, 0), second(program, 1);
    first.join();
    second.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    AuditVerification r = VerifyAuditTrail(c);
    EXPECT_TRUE(r.ok()) << AuditVerificationReport(r).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.entries, 2 * 6 + 2 * kEdits);

    c.execute(QStringLiteral("UPDATE gagemaster SET gagelocation = 'Shed' WHERE gagesn = 'A-1'"));
    r = VerifyAuditTrail(c);
    ASSERT_EQ(r.outside.size(), 1u);
    EXPECT_EQ(r.outside[0].field.toLower(), QStringLiteral("gagelocation"));

    QSqlQuery q = c.select(QStringLiteral("SELECT min(audit_id) FROM audittrail WHERE fieldname = 'gagememo'"));
    ASSERT_TRUE(q.next());
    const qint64 tampered = q.value(0).toLongLong();
    c.execute(QStringLiteral("UPDATE audittrail SET newvalue = 'forged' WHERE audit_id = ?"), {tampered});
    r = VerifyAuditTrail(c);
    ASSERT_TRUE(r.broken.has_value());
    EXPECT_EQ(r.broken->auditId, tampered);
}

// (The "odbc" prefix lets `ctest -R odbc` pick these up together with the fixture.)
INSTANTIATE_TEST_SUITE_P(odbc, OdbcDatabase,
                         ::testing::Values(Target{"mariadb.dsn", 2, Engine::MariaDb},
                                           Target{"postgres.dsn", 0, Engine::PostgreSql},
                                           Target{"sqlite.dsn", 0, Engine::Sqlite},
                                           Target{"sqlite_as_mysql.dsn", 2, Engine::Sqlite},
                                           Target{"sqlite_as_foo.dsn", 0, Engine::Sqlite},
                                           Target{"mariadb_as_other.dsn", 0, Engine::MariaDb}),
                         [](const auto &info) {
                             return QString::fromUtf8(info.param.dsn).section(QLatin1Char('.'), 0, 0).toStdString();
                         });
// The servers of their own, which a test may stop and start again.
INSTANTIATE_TEST_SUITE_P(odbc, OdbcServer,
                         ::testing::Values(Target{"mariadb.dsn", 2, Engine::MariaDb},
                                           Target{"postgres.dsn", 0, Engine::PostgreSql}),
                         [](const auto &info) {
                             return QString::fromUtf8(info.param.dsn).section(QLatin1Char('.'), 0, 0).toStdString();
                         });
