/*
 * Tests, with GoogleTest, how the database layer chooses and opens a connection. It covers driver
 * and reported DBMS names mapped to a database kind or SQL engine, the engine-detecting ODBC open
 * with its retries, and the Access connection string. It also covers how file DSNs are found,
 * parsed, turned into driver strings and shown with passwords masked. Last come GageConnection's
 * embedded SQLite open, its statement execution and nested transactions. Tests that touch files
 * work inside a QTemporaryDir, so each starts from an empty folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/ConnectionStrings.h"
#include "db/DatabaseError.h"
#include "db/DatabaseKind.h"
#include "db/FileDsn.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

using namespace calvora;

namespace {

// Replaces the file at path with bytes. ASSERT_TRUE inside a void helper only returns from this
// helper when the open fails, so the calling test carries on and fails at its later checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file can't be opened, so a refused file that was deleted compares
// unequal to the non-empty bytes the test wrote.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Compares the kind as a plain integer, so the table depends on the enum's numeric order. The
// lowercase MySQL row shows the match ignores case, and both the empty name and an unrelated
// driver fall to 0.
TEST(DatabaseKind, DriverNames)
{
    const struct {
        const char *driver;
        int kind;
    } cases[] = {
        {"Oracle in OraClient11g_home1", 4},
        {"MySQL ODBC 5.1 Driver", 2},
        {"SQL Server Native Client 10.0", 3},
        {"Microsoft Access Driver (*.mdb)", 0},
        {"", 0},
        {"mysql odbc 8.0 driver", 2},
        // The last test that matches wins: Oracle, then MySQL, then SQL Server.
        {"Oracle MySQL bridge", 2},
        {"MySQL to SQL Server", 3},
        {"PostgreSQL Unicode", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(DatabaseKindFromDriver(QString::fromUtf8(c.driver))), c.kind) << c.driver;
}

// Maps the DBMS name a connected driver reports to an engine: MySQL and MariaDB share one engine,
// the lowercase sqlite row shows case is ignored, and an unknown or empty name gives OtherOdbc.
TEST(SqlDialect, EngineFromReportedDbmsName)
{
    const struct {
        const char *dbms;
        Engine engine;
    } cases[] = {
        {"MySQL", Engine::MariaDb},
        {"MariaDB", Engine::MariaDb},
        {"SQLite", Engine::Sqlite},
        {"PostgreSQL", Engine::PostgreSql},
        {"Microsoft SQL Server", Engine::SqlServer},
        {"Oracle", Engine::Oracle},
        {"sqlite", Engine::Sqlite},
        {"Foo DB", Engine::OtherOdbc},
        {"", Engine::OtherOdbc},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlDialect::engineFromDbmsName(QString::fromUtf8(c.dbms)), c.engine) << c.dbms;
}

// Guesses from the driver name alone, before any connection exists; the OdbcEngineDetection cases
// below show the reported DBMS name overriding this guess.
TEST(SqlDialect, EngineGuessedFromDriverName)
{
    const struct {
        const char *driver;
        Engine engine;
    } cases[] = {
        {"MySQL ODBC 8.0 Driver", Engine::MariaDb},
        {"MariaDB Unicode", Engine::MariaDb},
        {"PostgreSQL Unicode", Engine::PostgreSql},
        {"SQLite3", Engine::Sqlite},
        {"ODBC Driver 17 for SQL Server", Engine::SqlServer},
        {"Oracle in OraClient11g_home1", Engine::Oracle},
        {"Foo Driver", Engine::OtherOdbc},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlDialect::engineFromDriverName(QString::fromUtf8(c.driver)), c.engine) << c.driver;
}

// A fake ODBC driver for OpenOdbcForEngine: it reports dbms once connected, may refuse
// any extra connect options, or may not reach its server at all.
struct EngineConnectCase {
    // Suffix of the generated test name, and the only thing operator<< prints for a case.
    const char *name;
    const char *driver;
    // What the fake driver reports once an attempt succeeds; empty means it reports nothing.
    const char *dbms;
    // When true, each attempt that passes non-empty options fails with "options refused"; plain
    // attempts still connect.
    bool refusesOptions;
    // When true, every attempt fails, with a message that says whether options were passed, so the
    // test can tell which attempt's error was returned.
    bool unreachable;
    // Expected outcome; engine and connectedWithMariaDbOptions are checked only when this is true.
    bool ok;
    Engine engine;
    // Whether the last, successful attempt carried the MariaDB dialect's extra connect options
    // rather than none.
    bool connectedWithMariaDbOptions;
    // Expected number of open calls, failed and repeated ones included.
    int attempts;
    const char *error;  // the error reported on failure
};

// Prints only the case name, so GoogleTest failure messages name the row instead of dumping the
// struct's bytes.
std::ostream &operator<<(std::ostream &os, const EngineConnectCase &c)
{
    return os << c.name;
}

class OdbcEngineDetection : public ::testing::TestWithParam<EngineConnectCase> {};

TEST_P(OdbcEngineDetection, ReportedDbmsDecidesTheEngineAndTheConnectOptions)
{
    const EngineConnectCase &p = GetParam();
    QStringList attempts;
    bool connected = false;
    // Fake connect: logs each options string and clears connected first, so a failed attempt after
    // a successful one leaves dbmsName reporting nothing.
    auto open = [&](const QString &options) {
        attempts << options;
        connected = false;
        if (p.unreachable)
            return options.isEmpty() ? QStringLiteral("no server (plain)") : QStringLiteral("no server (options)");
        if (p.refusesOptions && !options.isEmpty())
            return QStringLiteral("options refused");
        connected = true;
        return QString();
    };
    auto dbmsName = [&] { return connected ? QString::fromUtf8(p.dbms) : QString(); };

    const OdbcEngineConnect r = OpenOdbcForEngine(QString::fromUtf8(p.driver), open, dbmsName);
    EXPECT_EQ(r.ok, p.ok);
    EXPECT_EQ(attempts.size(), p.attempts) << attempts.join(QStringLiteral(" | ")).toStdString();
    if (p.ok) {
        EXPECT_TRUE(connected);
        EXPECT_EQ(r.engine, p.engine);
        // The expected options come from the MariaDB dialect itself, so the table records only
        // whether they were used.
        const QString mariaDbOptions = SqlDialect::create(Engine::MariaDb)->extraConnectOptions();
        // The connection kept is the last attempt, so its options are either the MariaDB ones or
        // empty, and r.options reports that same string.
        EXPECT_EQ(attempts.last(), p.connectedWithMariaDbOptions ? mariaDbOptions : QString());
        EXPECT_EQ(r.options, attempts.last());
        EXPECT_TRUE(r.error.isEmpty());
    } else {
        EXPECT_EQ(r.error, QString::fromUtf8(p.error));
    }
}

// Attempt counts trace the retries. SqliteUnderMySqlName: the name suggests MariaDB, so the first
// attempt sends its options and connects, SQLite is reported, and a plain second attempt follows.
// MariaDbRefusingItsOptionsFails: the options attempt is refused, a plain one connects and reports
// MariaDB, which needs them, so the refusal comes back after 2 attempts.
// UnreachableServerReportsTheFirstError: options then plain both fail, and the options error is
// returned.
INSTANTIATE_TEST_SUITE_P(
    Drivers, OdbcEngineDetection,
    ::testing::Values(
        EngineConnectCase{"MariaDbUnderMySqlName", "MySQL ODBC 8.0 Driver", "MariaDB", false, false, true, Engine::MariaDb, true, 1, ""},
        // The MariaDB options sent to SQLite would make it use MariaDB's SQL: reconnect without.
        EngineConnectCase{"SqliteUnderMySqlName", "MySQL ODBC 5.1 Driver", "SQLite", false, false, true, Engine::Sqlite, false, 2, ""},
        EngineConnectCase{"SqliteUnderMySqlNameRefusingOptions", "MySQL ODBC 5.1 Driver", "SQLite", true, false, true, Engine::Sqlite, false, 2, ""},
        EngineConnectCase{"PostgresUnderMySqlName", "MySQL ODBC 5.1 Driver", "PostgreSQL", false, false, true, Engine::PostgreSql, false, 2, ""},
        EngineConnectCase{"SqliteUnderOtherName", "Foo Driver", "SQLite", false, false, true, Engine::Sqlite, false, 1, ""},
        // MariaDB behind a name of no database still gets its connect options.
        EngineConnectCase{"MariaDbUnderOtherName", "Foo Driver", "MariaDB", false, false, true, Engine::MariaDb, true, 2, ""},
        EngineConnectCase{"UnknownDbmsIsGenericOdbc", "MySQL ODBC 8.0 Driver", "Foo DB", false, false, true, Engine::OtherOdbc, false, 2, ""},
        EngineConnectCase{"NoDbmsNameKeepsTheGuess", "MySQL ODBC 8.0 Driver", "", false, false, true, Engine::MariaDb, true, 1, ""},
        // The engine needs the options it refused: fail with the refusal, not run without.
        EngineConnectCase{"MariaDbRefusingItsOptionsFails", "MySQL ODBC 8.0 Driver", "MariaDB", true, false, false, Engine::MariaDb, false, 2, "options refused"},
        EngineConnectCase{"UnreachableServerReportsTheFirstError", "MySQL ODBC 8.0 Driver", "MariaDB", false, true, false, Engine::MariaDb, false, 2, "no server (options)"},
        EngineConnectCase{"UnreachableWithoutOptionsTriesOnce", "Foo Driver", "SQLite", false, true, false, Engine::Sqlite, false, 1, "no server (plain)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The Data Source path is put in unquoted, spaces and all. The count of 17 semicolons catches a
// property added or dropped between the literal prefix, suffix and middle run checked.
TEST(ConnectionStrings, AccessStringIsBuiltExactly)
{
    const QString s = AccessConnectionString(QStringLiteral("/home/u/My Data/Gages.mdb"));
    EXPECT_TRUE(s.startsWith(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;User ID=Admin;Data Source=/home/u/My Data/Gages.mdb;Mode=Share Deny None;Extended Properties=\"\";")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False")));
    EXPECT_TRUE(s.contains(QStringLiteral(";Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;")));
    EXPECT_EQ(s.count(QLatin1Char(';')), 17);
}

// The data folder is passed with its trailing separator, and each expected path is a plain
// concatenation with it.
TEST(FileDsn, ResolutionFallsBackToTheDataFolder)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    writeFile(data + QStringLiteral("mine.dsn"), "[ODBC]\nDRIVER=X\n");
    const QString elsewhere = dir.path() + QStringLiteral("/sub/other.dsn");
    QDir().mkpath(dir.path() + QStringLiteral("/sub"));
    writeFile(elsewhere, "[ODBC]\n");

    EXPECT_EQ(ResolveFileDsn(elsewhere, data), elsewhere);                          // exists as given
    EXPECT_EQ(ResolveFileDsn(QStringLiteral("mine.dsn"), data), data + "mine.dsn");  // bare name in the folder
    // The fallback is gages.dsn in the data folder even though no such file was written here; an
    // empty name takes the same fallback.
    EXPECT_EQ(ResolveFileDsn(QStringLiteral("nowhere.dsn"), data), data + "gages.dsn");
    EXPECT_EQ(ResolveFileDsn(QString(), data), data + "gages.dsn");
}

// A comment line, a second section and a value holding ; and } exercise both the reader and the
// quoting.
TEST(FileDsn, DriverStringQuotesValuesAndKeepsDsnOptions)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/a.dsn");
    writeFile(path, "; comment\n[ODBC]\nDRIVER=MySQL ODBC 8.0 Driver\nSERVER=127.0.0.1\nPWD=a;b}c\nOPTION=3\n[Other]\nX=1\n");
    const FileDsn dsn = ReadFileDsn(path);
    EXPECT_EQ(dsn.driver, QStringLiteral("MySQL ODBC 8.0 Driver"));
    // Only [ODBC] keys other than DRIVER become keywords (SERVER, PWD, OPTION), while text keeps
    // the whole file, [Other] included.
    ASSERT_EQ(dsn.keywords.size(), 3);
    EXPECT_TRUE(dsn.text.contains(QStringLiteral("[Other]")));
    const QString s = OdbcDriverConnectString(dsn, QStringLiteral("OPTION=2;INITSTMT={SET a=';'}"));
    // DRIVER and the PWD value are braced with the inner } doubled, the DSN's OPTION=3 is kept
    // over the extra OPTION=2, and the extra INITSTMT is appended as given.
    EXPECT_EQ(s, QStringLiteral("DRIVER={MySQL ODBC 8.0 Driver};SERVER=127.0.0.1;PWD={a;b}}c};OPTION=3;INITSTMT={SET a=';'}"));

    // A DSN without a DRIVER key reads with an empty driver instead of failing.
    writeFile(path, "[ODBC]\nSERVER=x\n");
    EXPECT_TRUE(ReadFileDsn(path).driver.isEmpty());
}

class EmbeddedDatabase : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

TEST_F(EmbeddedDatabase, MissingFileIsCreatedWithTheWholeSchema)
{
    GageConnection c;
    const ConnectResult r = c.openEmbedded(path("Gages.mdb"));
    ASSERT_TRUE(r.ok()) << r.content.toStdString();
    EXPECT_TRUE(r.created);
    const SchemaCheck check = CheckGageSchema(c);
    EXPECT_TRUE(check.ok());
    EXPECT_TRUE(check.missingOptionalColumns.isEmpty());

    QSqlQuery q = c.select(QStringLiteral("SELECT permission FROM permissions"));
    QStringList permissions;
    while (q.next()) permissions << q.value(0).toString();
    EXPECT_EQ(permissions, PermissionNames());
    q = c.select(QStringLiteral("SELECT count(*) FROM gagecolumns WHERE FieldName = 'gagesn'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    q = c.select(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
}

TEST_F(EmbeddedDatabase, ExistingDatabaseKeepsItsData)
{
    {
        // This connection is destroyed at the end of the block, so the second open reads a file
        // that was written and closed.
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(path("g.db")).ok());
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn) VALUES (?)"), {QStringLiteral("SN-1")});
    }
    GageConnection c;
    const ConnectResult r = c.openEmbedded(path("g.db"));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.created);
    QSqlQuery q = c.select(QStringLiteral("SELECT gagesn FROM gagemaster"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SN-1"));
}

// Each file is written, refused and read back: the unchanged bytes show the refusal neither
// truncated the file nor wrote a schema into it.
TEST_F(EmbeddedDatabase, FilesThatAreNotOurDatabaseAreRefusedAndLeftAlone)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"access.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24) + QByteArray(2000, 'x'), "Microsoft Access"},
        {"ace.accdb", QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x02\x00\x00\x00", 24) + QByteArray(2000, 'y'), "Microsoft Access"},
        {"notes.txt", QByteArray("these are my notes, not a database\n"), "not a Calvora database"},
        {"broken.db", QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\xff'), ""},
    };
    for (const auto &c : cases) {
        writeFile(path(c.name), c.bytes);
        GageConnection connection;
        const ConnectResult r = connection.openEmbedded(path(c.name));
        EXPECT_EQ(r.status, ConnectStatus::DatabaseNotFound) << c.name;
        EXPECT_EQ(r.instruction, QStringLiteral("Database Not Found"));
        EXPECT_TRUE(r.content.startsWith(path(c.name))) << c.name;
        // The broken file's reason is empty, which every message contains, so for it only status,
        // title and path are checked.
        EXPECT_TRUE(r.content.contains(QLatin1String(c.reason))) << r.content.toStdString();
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(readFile(path(c.name)), c.bytes) << c.name;
    }
}

// DatabaseType::Access goes to the embedded SQLite file; driverLine must begin with SQLite and a
// three-part version.
TEST_F(EmbeddedDatabase, DriverLineNamesTheSqliteVersion)
{
    GageConnection c;
    const ConnectResult r = c.ConnectGageDatabase({DatabaseType::Access, path("Gages.mdb"), QString(), dir.path() + QLatin1Char('/')});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^SQLite 3\\.\\d+\\.\\d+")).match(r.driverLine).hasMatch())
        << r.driverLine.toStdString();
}

// Folders that don't exist are not created, and no file appears at the path.
TEST_F(EmbeddedDatabase, MissingFolderFailsWithTheDatabasePath)
{
    GageConnection c;
    const QString p = path("no/such/folder/Gages.mdb");
    const ConnectResult r = c.ConnectGageDatabase({DatabaseType::Access, p, QString(), dir.path() + QLatin1Char('/')});
    EXPECT_EQ(r.status, ConnectStatus::DatabaseNotFound);
    EXPECT_TRUE(r.content.startsWith(p));
    EXPECT_FALSE(QFile::exists(p));
}

// ExecuteSql is false for empty or blank SQL and for a statement that changes no rows (the table
// is still empty at the DELETE), and true once rows change.
TEST_F(EmbeddedDatabase, ExecuteSqlReportsAffectedRowsAndPassesErrorsOn)
{
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(path("g.db")).ok());
    EXPECT_FALSE(c.ExecuteSql(QString()));
    EXPECT_FALSE(c.ExecuteSql(QStringLiteral("   ")));
    EXPECT_FALSE(c.ExecuteSql(QStringLiteral("DELETE FROM gagemaster")));
    c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn) VALUES ('A')"));
    EXPECT_TRUE(c.ExecuteSql(QStringLiteral("UPDATE gagemaster SET suffix = '01'")));
    EXPECT_THROW(c.ExecuteSql(QStringLiteral("DELETE FROM nosuchtable")), DatabaseError);
    int restored = 0;
    // Set only after the first throw, so the count of 1 shows the restorer runs once for the
    // single failure that follows.
    c.setCursorRestorer([&] { ++restored; });
    EXPECT_THROW(c.ExecuteSql(QStringLiteral("garbage")), DatabaseError);
    EXPECT_EQ(restored, 1);
}

// The failing insert throws past an uncommitted t, and after it both the outer and inner inserts
// are gone, so the inner commit alone does not keep its row.
TEST_F(EmbeddedDatabase, TransactionIsAllOrNothing)
{
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(path("g.db")).ok());
    auto count = [&] {
        QSqlQuery q = c.select(QStringLiteral("SELECT count(*) FROM testpoints"));
        q.next();
        return q.value(0).toInt();
    };
    try {
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, '1 mm')"));
        {
            Transaction inner(c);  // joins the outer unit
            c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, '2 mm')"));
            inner.commit();
        }
        c.execute(QStringLiteral("INSERT INTO nosuchtable VALUES (1)"));
        t.commit();
        FAIL() << "the bad statement must throw";
    } catch (const DatabaseError &) {
    }
    EXPECT_EQ(count(), 0);
    {
        // A committed unit on its own keeps its row, so the 0 above came from the rollback, not
        // from a table that takes no inserts.
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, '1 mm')"));
        t.commit();
    }
    EXPECT_EQ(count(), 1);
}

// A missing DSN is reported with the fallback path gages.dsn, not the name asked for. Once
// gages.dsn exists with an unknown driver, the same request finds it and fails at the connect
// instead.
TEST(OdbcConnection, MissingDsnAndRefusedConnectionGiveTheirMessages)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    GageConnection c;
    ConnectResult r = c.ConnectGageDatabase({DatabaseType::Odbc, QString(), QStringLiteral("missing.dsn"), data});
    EXPECT_EQ(r.status, ConnectStatus::FileDsnNotFound);
    EXPECT_EQ(r.instruction, QStringLiteral("File DSN Not Found"));
    EXPECT_EQ(r.content, data + QStringLiteral("gages.dsn"));

    const QByteArray dsnText = "[ODBC]\r\nDRIVER=No Such Driver 1.0\r\nSERVER=127.0.0.1\r\n";
    writeFile(data + QStringLiteral("gages.dsn"), dsnText);
    r = c.ConnectGageDatabase({DatabaseType::Odbc, QString(), QStringLiteral("missing.dsn"), data});
    EXPECT_EQ(r.status, ConnectStatus::OdbcDatabaseNotFound);
    EXPECT_EQ(r.instruction, QStringLiteral("ODBC Database Not Found"));
    // The message is CRLF-joined: an error text, then filedsn= with the resolved path, then the
    // DSN text, which here has no password to mask.
    const QStringList parts = r.content.split(QStringLiteral("\r\n"));
    ASSERT_GE(parts.size(), 3);
    EXPECT_FALSE(parts[0].isEmpty());
    EXPECT_EQ(parts[1], QStringLiteral("filedsn=") + data + QStringLiteral("gages.dsn"));
    EXPECT_TRUE(r.content.endsWith(QString::fromUtf8(dsnText)));
    EXPECT_FALSE(c.isOpen());
}

// Messages show file DSNs and connection strings for diagnosis; the password in them
// must never be shown. Each row is a way a password is written.
TEST(FileDsn, SecretsAreMaskedInEveryMessage)
{
    // Key names match whole and ignoring case: Pass is masked but Passive is not, and UID=pwdless
    // stays though its value contains pwd. Spaces after the = go with the value, so "Password =
    // two words" keeps "Password =". A braced value is masked whole, with its ; and doubled }.
    const struct {
        const char *name, *text, *masked;
    } kCases[] = {
        {"ini PWD", "[ODBC]\r\nUID=sa\r\nPWD=s3cr;et\r\n", "[ODBC]\r\nUID=sa\r\nPWD=****\r\n"},
        {"ini Password with blanks", "Password = two words\nServer=db", "Password =****\nServer=db"},
        {"ini lower case and other names", "pwd=a\nSSLPassword=b\nClientSecret=c\nPass=d\nPassive=1",
         "pwd=****\nSSLPassword=****\nClientSecret=****\nPass=****\nPassive=1"},
        {"connection string", "DRIVER={MariaDB};UID=sa;PWD=abc;DATABASE=g", "DRIVER={MariaDB};UID=sa;PWD=****;DATABASE=g"},
        {"braced value with ; and }}", "DRIVER={X};PWD={a;b}}c};SERVER=s", "DRIVER={X};PWD=****;SERVER=s"},
        {"nothing secret", "[ODBC]\nDRIVER=X\nUID=pwdless\n", "[ODBC]\nDRIVER=X\nUID=pwdless\n"},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(MaskDsnSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.name;
}

// The window's "ODBC Database Not Found" and "File DSN Not Found" messages come from
// here: the password is masked, and a path that is no file DSN is named as such.
TEST(OdbcConnection, FailedConnectionsShowTheDsnWithoutItsPassword)
{
    // The unknown driver makes the connect fail, and the message carries the DSN text with PWD
    // masked.
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    writeFile(data + QStringLiteral("gages.dsn"), "[ODBC]\r\nDRIVER=No Such Driver 1.0\r\nUID=sa\r\nPWD=Hidden-42\r\n");
    GageConnection c;
    ConnectResult r = c.ConnectGageDatabase({DatabaseType::Odbc, QString(), QStringLiteral("gages.dsn"), data});
    EXPECT_EQ(r.status, ConnectStatus::OdbcDatabaseNotFound);
    EXPECT_FALSE(r.content.contains(QStringLiteral("Hidden-42"))) << r.content.toStdString();
    EXPECT_TRUE(r.content.contains(QStringLiteral("PWD=****"))) << r.content.toStdString();

    // A folder named like a DSN and a text file without an [ODBC] section both count as no file
    // DSN; content is the path asked for, even with gages.dsn present in the folder.
    QDir(data).mkdir(QStringLiteral("folder.dsn"));
    writeFile(data + QStringLiteral("text.dsn"), "just some words\n");
    for (const QString &path : {data + QStringLiteral("folder.dsn"), data + QStringLiteral("text.dsn")}) {
        r = c.openFileDsn(path);
        EXPECT_EQ(r.status, ConnectStatus::FileDsnNotFound) << path.toStdString();
        EXPECT_EQ(r.instruction, QStringLiteral("File DSN Not Found"));
        EXPECT_EQ(r.content, path);
    }
}
