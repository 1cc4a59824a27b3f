// Schema maintenance in the database layer: the field-name rules of every engine, and
// what each command reports about itself, without any message or question: the words are
// the commands' business (tests/app/SchemaPromptsTest.cpp).
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/GageConnection.h"
#include "db/SchemaMaintenance.h"

using namespace calvora;

namespace {

// ---- name rules -----------------------------------------------------------------

struct NameCase {
    // Used as the gtest instance name through the generator below, so each label has to be unique
    // and made only of letters, digits and underscores.
    const char *label;
    Engine engine;
    QString name;
    bool accepted;
};

// Without this operator gtest prints a failing parameter as raw bytes; with it a failure names the
// case by its label.
std::ostream &operator<<(std::ostream &os, const NameCase &c)
{
    return os << c.label;
}

// The pairs pin each engine's length limit: 128 characters pass on SQLite and 129 fail, 64 and 65
// on MariaDB, and 63 on PostgreSQL. The PostgreSQL limit counts bytes, not characters: 32 copies
// of é are only 32 characters but 64 UTF-8 bytes, so they fail. Reserved words depend on the
// dialect ("vacuum" fails on SQLite but passes on MariaDB) and are matched without regard to case
// ("Select"). Letters beyond ASCII pass, while a digit outside ASCII does not.
const NameCase kNameCases[] = {
    {"SqlitePlain", Engine::Sqlite, QStringLiteral("torque_limit"), true},
    {"SqliteUnderscoreDigits", Engine::Sqlite, QStringLiteral("_cal2"), true},
    {"SqliteBeyondAscii", Engine::Sqlite, QStringLiteral("Prüfmaß_Größe"), true},
    {"SqliteEmpty", Engine::Sqlite, QString(), false},
    {"SqliteLeadingDigit", Engine::Sqlite, QStringLiteral("2nd_check"), false},
    {"SqliteBlank", Engine::Sqlite, QStringLiteral("torque limit"), false},
    {"SqliteDoubleQuote", Engine::Sqlite, QStringLiteral("a\"b"), false},
    {"SqliteSingleQuote", Engine::Sqlite, QStringLiteral("a'b"), false},
    {"SqliteSemicolon", Engine::Sqlite, QStringLiteral("x;DROP TABLE gagemaster"), false},
    {"SqliteHyphen", Engine::Sqlite, QStringLiteral("a-b"), false},
    {"SqliteNonAsciiDigit", Engine::Sqlite, QStringLiteral("a\u0663"), false},
    {"SqliteKeyword", Engine::Sqlite, QStringLiteral("Select"), false},
    {"SqliteKeywordOnlySqliteHas", Engine::Sqlite, QStringLiteral("vacuum"), false},
    {"SqliteRowid", Engine::Sqlite, QStringLiteral("rowid"), false},
    {"SqliteLongestName", Engine::Sqlite, QString(128, QLatin1Char('a')), true},
    {"SqliteTooLong", Engine::Sqlite, QString(129, QLatin1Char('a')), false},
    {"MariaDbPlain", Engine::MariaDb, QStringLiteral("torque_limit"), true},
    {"MariaDbReserved", Engine::MariaDb, QStringLiteral("interval"), false},
    {"MariaDbReservedLimit", Engine::MariaDb, QStringLiteral("LIMIT"), false},
    {"MariaDbNotReservedThere", Engine::MariaDb, QStringLiteral("vacuum"), true},
    {"MariaDbLongestName", Engine::MariaDb, QString(64, QLatin1Char('b')), true},
    {"MariaDbTooLong", Engine::MariaDb, QString(65, QLatin1Char('b')), false},
    {"PostgresReserved", Engine::PostgreSql, QStringLiteral("user"), false},
    {"PostgresSystemColumn", Engine::PostgreSql, QStringLiteral("xmin"), false},
    {"PostgresLongestName", Engine::PostgreSql, QString(63, QLatin1Char('c')), true},
    {"PostgresTooManyBytes", Engine::PostgreSql, QString(32, QChar(0x00E9)), false},
    {"SqlServerReserved", Engine::SqlServer, QStringLiteral("top"), false},
    {"SqlServerLongName", Engine::SqlServer, QString(100, QLatin1Char('d')), true},
    {"OracleReserved", Engine::Oracle, QStringLiteral("number"), false},
    {"OracleTooLong", Engine::Oracle, QString(31, QLatin1Char('e')), false},
    {"OtherOdbcReserved", Engine::OtherOdbc, QStringLiteral("value"), false},
    {"OtherOdbcPlain", Engine::OtherOdbc, QStringLiteral("torque_limit"), true},
};

// Each entry of kNameCases becomes its own test of the suite.
class FieldNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(FieldNameRule, AcceptsOnlyPlainUnreservedNamesWithinTheLimit)
{
    const NameCase &c = GetParam();
    // The dialect is built from the engine alone, so the name rules are judged without any
    // database.
    const auto dialect = SqlDialect::create(c.engine);
    const QString problem = FieldNameProblem(*dialect, c.name);
    // An empty problem text means the name was accepted; otherwise the text is the reason and is
    // printed when the expectation fails.
    EXPECT_EQ(problem.isEmpty(), c.accepted) << problem.toStdString();
}

// Test names come out as
// Engines/FieldNameRule.AcceptsOnlyPlainUnreservedNamesWithinTheLimit/<label>.
INSTANTIATE_TEST_SUITE_P(Engines, FieldNameRule, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.label); });

// ---- what the commands report ---------------------------------------------------------

class SchemaOutcomes : public ::testing::Test {
protected:
    // Every test gets a new embedded database in its own temporary folder, so a column added or
    // dropped by one case never reaches another. The later tests insert into gagemaster and its
    // child tables without creating them, so the opened database must already hold those tables.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("Gages.db"))).ok());
    }

    // Declared before the connection, so it is destroyed after it: members are torn down in
    // reverse order, and the database closes before its folder is removed.
    QTemporaryDir dir;
    GageConnection connection;
};

// add chooses addField or dropField; type is only passed to addField, and event and status are
// what the command must report.
struct OutcomeCase {
    const char *label;
    bool add;
    SchemaTable table;
    QString name;
    QString type;
    SchemaEvent event;
    SchemaStatus status;
};

std::ostream &operator<<(std::ostream &os, const OutcomeCase &c)
{
    return os << c.label;
}

// The existence check ignores case: "GAGESN" is refused as an existing column of the gage table.
// An empty name is reported as NoFieldName, separately from the other name rules. "gagesn" cannot
// be dropped from the calibration table because that table does not hold it, and Text(50) is
// expected to map to varchar(50).
const OutcomeCase kOutcomeCases[] = {
    {"AddPlainName", true, SchemaTable::Gage, QStringLiteral("torque_limit"), QStringLiteral("Text(50)"),
     SchemaEvent::FieldAdded, SchemaStatus::Done},
    {"AddEmptyName", true, SchemaTable::Gage, QString(), QStringLiteral("Integer"), SchemaEvent::NoFieldName,
     SchemaStatus::Refused},
    {"AddNameWithBlank", true, SchemaTable::Gage, QStringLiteral("torque limit"), QStringLiteral("Integer"),
     SchemaEvent::InvalidFieldName, SchemaStatus::Refused},
    {"AddUnknownType", true, SchemaTable::Calibration, QStringLiteral("torque_limit"), QStringLiteral("Currency"),
     SchemaEvent::UnknownFieldType, SchemaStatus::Refused},
    {"AddExistingInAnotherCase", true, SchemaTable::Gage, QStringLiteral("GAGESN"), QStringLiteral("Integer"),
     SchemaEvent::FieldExists, SchemaStatus::Refused},
    {"DropEmptyName", false, SchemaTable::Calibration, QString(), QString(), SchemaEvent::NoFieldName,
     SchemaStatus::Refused},
    {"DropMissing", false, SchemaTable::Calibration, QStringLiteral("gagesn"), QString(), SchemaEvent::FieldNotFound,
     SchemaStatus::Refused},
    {"DropRequiredKey", false, SchemaTable::Gage, QStringLiteral("GAGE_ID"), QString(), SchemaEvent::FieldRequired,
     SchemaStatus::Refused},
    {"DropOptionalColumn", false, SchemaTable::Calibration, QStringLiteral("calibrationmemo"), QString(),
     SchemaEvent::FieldDropped, SchemaStatus::Done},
};

// Combines the fresh-database fixture with the parameter, so every outcome case runs against an
// untouched schema.
class SchemaCommandOutcome : public SchemaOutcomes, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SchemaCommandOutcome, SaysWhatHappenedAndWhatItWasAbout)
{
    const OutcomeCase &c = GetParam();
    SchemaMaintenance service(connection);
    const SchemaOutcome o = c.add ? service.addField(c.table, c.name, c.type) : service.dropField(c.table, c.name);
    EXPECT_EQ(o.event, c.event);
    EXPECT_EQ(o.status, c.status);
    // ok() has to agree with status exactly: true for Done, false for both Refused and Failed.
    EXPECT_EQ(o.ok(), c.status == SchemaStatus::Done);
    EXPECT_EQ(o.table, c.table);
    // The name is echoed exactly as given, even where the table spells the column differently.
    EXPECT_EQ(o.name, c.name);
    // Refusals and successes carry no database text; only the failure test below expects error to
    // hold something.
    EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    // The details each event carries for the message above this layer.
    switch (c.event) {
    case SchemaEvent::FieldAdded: EXPECT_EQ(o.sqlType, QStringLiteral("varchar(50)")); break;
    case SchemaEvent::InvalidFieldName: EXPECT_FALSE(o.reason.isEmpty()); break;
    case SchemaEvent::UnknownFieldType: EXPECT_EQ(o.typeOption, c.type); break;
    case SchemaEvent::FieldRequired: EXPECT_EQ(o.column, QStringLiteral("gage_id")); break;  // the table's spelling
    default: break;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SchemaCommandOutcome, ::testing::ValuesIn(kOutcomeCases),
                         [](const ::testing::TestParamInfo<OutcomeCase> &info) { return std::string(info.param.label); });

TEST_F(SchemaOutcomes, CleanDatabaseCountsEachPassThatRemovedRows)
{
    // Calibration of missing gage 9, and a result of missing test point 500; the test
    // points are all linked.
    for (const char *sql : {"INSERT INTO gagemaster (gage_id, gagesn) VALUES (1, 'G1')",
                            "INSERT INTO calibrationheader (gage_id) VALUES (1), (9)",
                            "INSERT INTO testpoints (testpoint_id, gage_id) VALUES (10, 1)",
                            "INSERT INTO testpointresults (testpoint_id) VALUES (10), (500)"})
        connection.execute(QString::fromLatin1(sql));
    // The inserts leave two orphans: the header of gage 9, which gagemaster lacks, and the result
    // of test point 500, which testpoints lacks.
    const SchemaOutcome o = SchemaMaintenance(connection).cleanDatabase();
    ASSERT_EQ(o.event, SchemaEvent::Cleaned);
    EXPECT_EQ(o.counts.checked, 5);
    // removed counts only those two orphans; the linked header, test point and result stay.
    EXPECT_EQ(o.counts.removed, 2);
    // Only tables that lost rows are listed, in this order; testpoints lost nothing and has no
    // entry.
    ASSERT_EQ(o.removedByTable.size(), 2u);
    EXPECT_EQ(o.removedByTable[0].table, QStringLiteral("calibrationheader"));
    EXPECT_EQ(o.removedByTable[0].removed, 1);
    EXPECT_EQ(o.removedByTable[1].table, QStringLiteral("testpointresults"));
    EXPECT_EQ(o.removedByTable[1].removed, 1);
}

TEST_F(SchemaOutcomes, DatabaseErrorIsFailedWithTheDatabaseText)
{
    // The trigger aborts every delete from testpointresults with its own message. The orphan
    // result inserted next forces cleanDatabase to delete there, so the database error surfaces in
    // o.error.
    connection.execute(QStringLiteral("CREATE TRIGGER stop_results BEFORE DELETE ON testpointresults "
                                      "BEGIN SELECT RAISE(ABORT, 'results are protected'); END"));
    connection.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id) VALUES (500)"));
    const SchemaOutcome o = SchemaMaintenance(connection).cleanDatabase();
    EXPECT_EQ(o.event, SchemaEvent::DatabaseFailed);
    EXPECT_EQ(o.status, SchemaStatus::Failed);
    EXPECT_TRUE(o.error.contains(QLatin1String("results are protected"))) << o.error.toStdString();
    // A failed clean reports no per-table removals.
    EXPECT_TRUE(o.removedByTable.empty());
}

TEST_F(SchemaOutcomes, WithoutConnectionNothingRunsAndNoCompactionIsOffered)
{
    // With the embedded database open, compaction is offered.
    EXPECT_TRUE(SchemaMaintenance(connection).offersCompaction());
    connection.close();
    // The service is built after the close, and "x1" would pass the name rules, so the refusals
    // below come from the missing connection alone.
    SchemaMaintenance service(connection);
    EXPECT_FALSE(service.offersCompaction());
    for (const SchemaOutcome &o : {service.addField(SchemaTable::Gage, QStringLiteral("x1"), QStringLiteral("Integer")),
                                   service.dropField(SchemaTable::Gage, QStringLiteral("x1")), service.cleanDatabase()}) {
        EXPECT_EQ(o.event, SchemaEvent::NotConnected);
        EXPECT_EQ(o.status, SchemaStatus::Refused);
    }
}

}  // namespace
