// Schema maintenance as the user meets it: adding and dropping user columns with their
// messages, Clean Database against a fixture of known dead links with its questions,
// the hand-off to the compaction tool, and calvora-admin's schema commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "app/controllers/SchemaMessages.h"
#include "app/controllers/SchemaPrompts.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/SchemaMaintenance.h"
#include "db/Transaction.h"

using namespace calvora;
using calvora::test::FakePrompter;

namespace {

// ---- adding and dropping columns ------------------------------------------------------

class SchemaCommands : public ::testing::Test {
protected:
    // Each test gets a new database file in its own temporary directory. The hooks count busy
    // calls up and down, record each table that was refreshed and collect the status texts. Tests
    // can then check that busy calls balance out and that a refresh happens only after a change.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // missing directory.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Gages.db"));
        // The tests later insert into gagemaster, calibrationheader, testpoints and
        // testpointresults without creating them, so opening a new file has to leave those tables
        // in place.
        const ConnectResult r = connection.openEmbedded(path);
        ASSERT_TRUE(r.ok()) << r.content.toStdString();
        // On adds 1 and off subtracts 1, so busyDepth is 0 after a command exactly when every
        // busy-on was matched by a busy-off.
        hooks.busy = [this](bool on) { busyDepth += on ? 1 : -1; };
        hooks.refresh = [this](SchemaTable t) { refreshed.push_back(t); };
        hooks.status = [this](const QString &text) { statusTexts << text; };
    }

    // A new SchemaPrompts is built for each call around the same connection, prompter and hooks,
    // so anything recorded across calls lives in the fixture and not in the service.
    SchemaPrompts service() { return SchemaPrompts(connection, prompter, hooks); }
    QStringList columns(const QString &table) { return connection.columnNames(table); }
    // Returns the first column of the first row as an integer, or -1 when the query yields no row,
    // so an empty result is not mistaken for a count of zero.
    qint64 count(const QString &sql)
    {
        QSqlQuery q = connection.select(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    QTemporaryDir dir;
    QString path;
    GageConnection connection;
    FakePrompter prompter;
    SchemaPrompts::Hooks hooks;
    int busyDepth = 0;
    std::vector<SchemaTable> refreshed;
    QStringList statusTexts;
};

TEST_F(SchemaCommands, AddThenDropFieldOnBothTables)
{
    // Each entry pairs the enum with the SQL name used to look up columns and the caption the
    // messages print. For the calibration table the caption's case differs from the SQL name.
    struct {
        SchemaTable table;
        const char *sqlName;
        const char *caption;
    } const tables[] = {{SchemaTable::Gage, "gagemaster", "gagemaster"},
                        {SchemaTable::Calibration, "calibrationheader", "CalibrationHeader"}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.caption);
        prompter.dialogs.clear();
        refreshed.clear();
        const QString table = QString::fromLatin1(t.sqlName);

        // The "Text(50)" option shows up in the message as varchar(50), so the message reports the
        // SQL type rather than the option text.
        EXPECT_TRUE(service().addField(t.table, QStringLiteral("torque_limit"), QStringLiteral("Text(50)")).ok());
        EXPECT_TRUE(columns(table).contains(QStringLiteral("torque_limit")));
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("New Field Created"));
        EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("\"torque_limit\", type = varchar(50)"));

        // Typed in another case, the name still finds the column.
        EXPECT_TRUE(service().dropField(t.table, QStringLiteral("Torque_Limit")).ok());
        // The check ignores case, so a column left behind under any spelling still fails the test.
        EXPECT_FALSE(columns(table).contains(QStringLiteral("torque_limit"), Qt::CaseInsensitive));
        ASSERT_EQ(prompter.dialogs.size(), 2u);
        EXPECT_EQ(prompter.dialogs[1].instruction, QStringLiteral("Deleted Field"));
        EXPECT_EQ(prompter.dialogs[1].content, QStringLiteral("\"Torque_Limit\" in ") + QLatin1String(t.caption));

        // Each of the two successful commands refreshes its own table once, and only that table.
        EXPECT_EQ(refreshed, (std::vector<SchemaTable>{t.table, t.table}));
        EXPECT_EQ(busyDepth, 0);
    }
}

TEST_F(SchemaCommands, EveryTypeOptionMakesAColumnThatKeepsItsValues)
{
    // Each column is named "user_" plus the option with its non-word characters removed, so
    // "Text(50)" gives "user_Text50". The insert below relies on one option reducing to "Memo".
    for (const QString &option : AddFieldTypeOptions()) {
        const QString name = QStringLiteral("user_") + QString(option).remove(QRegularExpression(QStringLiteral("\\W")));
        ASSERT_TRUE(service().addField(SchemaTable::Gage, name, option).ok()) << option.toStdString();
    }
    // A memo of digits stays text (no numeric affinity on SQLite).
    connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, user_Memo) VALUES ('A1', '007')"));
    // Reading back '007' as the same string shows that the memo column kept the leading zeros.
    QSqlQuery q = connection.select(QStringLiteral("SELECT user_Memo FROM gagemaster WHERE gagesn = 'A1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("007"));
}

// add chooses addField or dropField, and type is only used for adds. An empty content is compared
// only for "Need Field Name", where an empty text is itself the expected value.
struct RefusalCase {
    const char *label;
    bool add;
    SchemaTable table;
    QString name;
    QString type;
    QString instruction;
    QString content;  // empty: not checked
};

// Printing only the label keeps gtest failure messages readable instead of dumping the bytes of
// the struct.
std::ostream &operator<<(std::ostream &os, const RefusalCase &c)
{
    return os << c.label;
}

// Every case must come back as Refused with a single dialog. DropMissingCalibrationColumn names
// gagesn, a gagemaster column, so the lookup is made per table. AddExistingColumn and
// DropKeyInAnotherCase show that both checks ignore case.
const RefusalCase kRefusals[] = {
    {"AddEmptyName", true, SchemaTable::Gage, QString(), QStringLiteral("Integer"), QStringLiteral("Need Field Name"),
     QString()},
    {"DropEmptyName", false, SchemaTable::Gage, QString(), QString(), QStringLiteral("Need Field Name"), QString()},
    {"AddNameWithBlank", true, SchemaTable::Gage, QStringLiteral("torque limit"), QStringLiteral("Integer"),
     QStringLiteral("Invalid field name"), {}},
    {"AddInjection", true, SchemaTable::Gage, QStringLiteral("x INT; DROP TABLE gagemaster; --"),
     QStringLiteral("Integer"), QStringLiteral("Invalid field name"), {}},
    {"AddReservedWord", true, SchemaTable::Calibration, QStringLiteral("order"), QStringLiteral("Integer"),
     QStringLiteral("Invalid field name"), {}},
    {"AddExistingColumn", true, SchemaTable::Gage, QStringLiteral("GAGESN"), QStringLiteral("Integer"),
     QStringLiteral("Field already exists"), QStringLiteral("GAGESN is already a field of table gagemaster")},
    {"AddUnknownType", true, SchemaTable::Gage, QStringLiteral("torque_limit"), QStringLiteral("Currency"),
     QStringLiteral("Unknown field type"), {}},
    {"DropMissingGageColumn", false, SchemaTable::Gage, QStringLiteral("no_such"), QString(),
     QStringLiteral("Field not found in table gagemaster"), QStringLiteral("no_such")},
    {"DropMissingCalibrationColumn", false, SchemaTable::Calibration, QStringLiteral("gagesn"), QString(),
     QStringLiteral("Field not found in table CalibrationHeader"), QStringLiteral("gagesn")},
    // The columns the program needs: without them it refuses the database at the next
    // start ("missing column: gagemaster.checkedout").
    {"DropCheckedOut", false, SchemaTable::Gage, QStringLiteral("checkedout"), QString(),
     QStringLiteral("Field cannot be deleted"),
     QStringLiteral("checkedout in gagemaster is a field Calvora needs; only fields added to the table can be deleted.")},
    {"DropKeyInAnotherCase", false, SchemaTable::Gage, QStringLiteral("GAGE_ID"), QString(),
     QStringLiteral("Field cannot be deleted"), {}},
    {"DropDueDate", false, SchemaTable::Gage, QStringLiteral("duedate"), QString(), QStringLiteral("Field cannot be deleted"), {}},
    {"DropSuffix", false, SchemaTable::Gage, QStringLiteral("suffix"), QString(), QStringLiteral("Field cannot be deleted"), {}},
    {"DropCalibrationLink", false, SchemaTable::Calibration, QStringLiteral("gage_id"), QString(),
     QStringLiteral("Field cannot be deleted"),
     QStringLiteral("gage_id in CalibrationHeader is a field Calvora needs; only fields added to the table can be deleted.")},
    {"DropCalibrationDate", false, SchemaTable::Calibration, QStringLiteral("calibrationdate"), QString(),
     QStringLiteral("Field cannot be deleted"), {}},
};

// Inheriting SchemaCommands gives each parameter its own fresh database and hooks.
class SchemaRefusal : public SchemaCommands, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SchemaRefusal, ShowsOneMessageAndChangesNothing)
{
    const RefusalCase &c = GetParam();
    const QStringList gageBefore = columns(QStringLiteral("gagemaster"));
    const QStringList calibrationBefore = columns(QStringLiteral("calibrationheader"));
    // The call is chosen by c.add, so a single test body covers refusals of both commands.
    const SchemaOutcome outcome =
        c.add ? service().addField(c.table, c.name, c.type) : service().dropField(c.table, c.name);
    EXPECT_EQ(outcome.status, SchemaStatus::Refused);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, c.instruction);
    EXPECT_EQ(prompter.dialogs[0].kind, 0);
    // Content is compared only when the case expects it, or for "Need Field Name", whose expected
    // content is empty.
    if (c.instruction == QLatin1String("Need Field Name") || !c.content.isEmpty())
        EXPECT_EQ(prompter.dialogs[0].content, c.content);
    // The columns of both tables are compared, so a refusal on one table that changed the other
    // would also fail.
    EXPECT_EQ(columns(QStringLiteral("gagemaster")), gageBefore);
    EXPECT_EQ(columns(QStringLiteral("calibrationheader")), calibrationBefore);
    // No refresh may follow a refusal, whatever the table.
    EXPECT_TRUE(refreshed.empty());
}

// The generator turns each label into the test name, so labels must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Inputs, SchemaRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.label); });

TEST_F(SchemaCommands, DatabaseErrorIsReturnedAndTheColumnStays)
{
    // SQLite cannot drop an indexed column: the error goes to the caller, no message
    // of the command is shown and nothing is refreshed. (A user column with an index:
    // the program's own indexed columns are refused before any SQL runs.)
    connection.execute(QStringLiteral("ALTER TABLE gagemaster ADD shelf INTEGER"));
    // The index is what makes SQLite reject the drop, so the failure comes from the database and
    // not from the command's own checks.
    connection.execute(QStringLiteral("CREATE INDEX gagemaster_shelf ON gagemaster (shelf)"));
    const SchemaOutcome outcome = service().dropField(SchemaTable::Gage, QStringLiteral("shelf"));
    // Failed differs from Refused: the error text is handed back in outcome.error instead of being
    // shown as a dialog.
    EXPECT_EQ(outcome.status, SchemaStatus::Failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_TRUE(refreshed.empty());
    // Busy is switched off again even when the SQL fails.
    EXPECT_EQ(busyDepth, 0);
    EXPECT_TRUE(columns(QStringLiteral("gagemaster")).contains(QStringLiteral("shelf")));
}

TEST_F(SchemaCommands, WithoutConnectionNothingRuns)
{
    // The connection is closed before any service is built, so both commands meet it already
    // closed.
    connection.close();
    EXPECT_EQ(service().addField(SchemaTable::Gage, QStringLiteral("x1"), QStringLiteral("Integer")).status,
              SchemaStatus::Refused);
    EXPECT_EQ(service().cleanDatabase().status, SchemaStatus::Refused);
    // One dialog per command. Only the second, from cleanDatabase, has its instruction checked.
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[1].instruction, QStringLiteral("No database connected"));
}

// ---- Clean Database -------------------------------------------------------------------

// Gages 1 and 2. Calibrations: of gage 1, of missing gage 99, without a gage.
// Test points: 10 of gage 1, 11 of gage 99, 12 without a gage. Results: of test point
// 10, of 11 (which goes in pass 2, so the result goes in pass 3), of missing 500,
// without a test point. Checked 3 + 3 + 4 = 10, removed 2 + 2 + 3 = 7.
class CleanDatabase : public SchemaCommands {
protected:
    // The base SetUp runs first so the database exists before the rows are inserted.
    void SetUp() override
    {
        SchemaCommands::SetUp();
        // Rows with NULL links count as dead links just like rows pointing at missing parents.
        for (const char *sql : {
                 "INSERT INTO gagemaster (gage_id, gagesn) VALUES (1, 'G1'), (2, 'G2')",
                 "INSERT INTO calibrationheader (gage_id) VALUES (1), (99), (NULL)",
                 "INSERT INTO testpoints (testpoint_id, gage_id) VALUES (10, 1), (11, 99), (12, NULL)",
                 "INSERT INTO testpointresults (testpoint_id) VALUES (10), (11), (500), (NULL)",
             })
            connection.execute(QString::fromLatin1(sql));
    }

    // The order is fixed as gagemaster, calibrationheader, testpoints, testpointresults, and the
    // tests index into it.
    std::vector<qint64> rowCounts()
    {
        return {count(QStringLiteral("SELECT COUNT(*) FROM gagemaster")),
                count(QStringLiteral("SELECT COUNT(*) FROM calibrationheader")),
                count(QStringLiteral("SELECT COUNT(*) FROM testpoints")),
                count(QStringLiteral("SELECT COUNT(*) FROM testpointresults"))};
    }
};

// Passing a CleanCounts pointer makes the service also report its totals to the caller.
TEST_F(CleanDatabase, RemovesTheDeadLinksOfThreePassesAndCountsAsTheWalk)
{
    CleanCounts counts;
    ASSERT_TRUE(service().cleanDatabase(&counts).ok());
    EXPECT_EQ(counts.removed, 7);
    EXPECT_EQ(counts.checked, 10);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("7 dead links removed"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("10 records checked"));
    // What remains is 2 gages, the calibration of gage 1, test point 10 and the result of test
    // point 10.
    EXPECT_EQ(rowCounts(), (std::vector<qint64>{2, 1, 1, 1}));
    // count() reads the first value of the only remaining row, so this checks that the row belongs
    // to gage 1, not that a count is 1.
    EXPECT_EQ(count(QStringLiteral("SELECT gage_id FROM calibrationheader")), 1);
    // In the same way, this checks that the only remaining result belongs to test point 10.
    EXPECT_EQ(count(QStringLiteral("SELECT testpoint_id FROM testpointresults")), 10);
    // One status text per pass, in pass order, with 2 + 2 + 3 = 7 removed. gagemaster is never
    // cleaned and has no text.
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("2 dead links removed from calibrationheader"),
                                        QStringLiteral("2 dead links removed from testpoints"),
                                        QStringLiteral("3 dead links removed from testpointresults")}));
    EXPECT_EQ(busyDepth, 0);

    // A consistent database: nothing removed, every child row still checked.
    prompter.dialogs.clear();
    ASSERT_TRUE(service().cleanDatabase().ok());
    // After the first clean, the child rows left are one calibration, one test point and one
    // result, so 3 are checked and none is removed.
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("0 dead links removed"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("3 records checked"));
}

TEST_F(CleanDatabase, FailureInTheLastPassLeavesEverythingAsItWas)
{
    // The trigger aborts any delete from testpointresults, so the third pass fails after passes 1
    // and 2 have already deleted rows.
    connection.execute(QStringLiteral("CREATE TRIGGER stop_results BEFORE DELETE ON testpointresults "
                                      "BEGIN SELECT RAISE(ABORT, 'results are protected'); END"));
    const std::vector<qint64> before = rowCounts();
    const SchemaOutcome outcome = service().cleanDatabase();
    EXPECT_EQ(outcome.status, SchemaStatus::Failed);
    EXPECT_TRUE(outcome.error.contains(QLatin1String("results are protected"))) << outcome.error.toStdString();
    // Row counts equal to those from before the run mean that all three passes must share one
    // transaction that is rolled back as a whole.
    EXPECT_EQ(rowCounts(), before);  // passes 1 and 2 were undone as well
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_EQ(busyDepth, 0);
    // The connection is usable afterwards.
    connection.execute(QStringLiteral("DROP TRIGGER stop_results"));
    // A later clean succeeds, which shows the failed run left no transaction open on the
    // connection.
    EXPECT_TRUE(service().cleanDatabase().ok());
}

// The answers are listed in the order of the dialogs each case expects. instructions is the exact
// sequence shown, compact is the expected result flag, and menuClosed says whether the callback
// must run.
struct CommandCase {
    const char *label;
    std::vector<DialogButton> answers;
    bool closeConnection;
    QStringList instructions;
    bool compact;
    bool menuClosed;
};

std::ostream &operator<<(std::ostream &os, const CommandCase &c)
{
    return os << c.label;
}

const QString kQuestion = QStringLiteral("Clean Database. Continue?");
const QString kCompact = QStringLiteral("Do you want to Compact Database?");
// YesThenCompact answers Yes to the question, Ok to the result and Yes to compaction.
// NoStillAsksForCompaction skips the cleaning and its result but is still asked about compaction,
// and the menu stays open. NoConnection shows the connection message after Yes and asks nothing
// more.
const CommandCase kCommandCases[] = {
    {"YesThenCompact", {DialogButton::Yes, DialogButton::Ok, DialogButton::Yes}, false,
     {kQuestion, QStringLiteral("7 dead links removed"), kCompact}, true, true},
    {"YesThenNoCompaction", {DialogButton::Yes, DialogButton::Ok, DialogButton::No}, false,
     {kQuestion, QStringLiteral("7 dead links removed"), kCompact}, false, true},
    {"NoStillAsksForCompaction", {DialogButton::No, DialogButton::Yes}, false, {kQuestion, kCompact}, true, false},
    {"NoConnection", {DialogButton::Yes}, true, {kQuestion, QStringLiteral("No database connected")}, false, true},
};

class CleanDatabaseCommand : public CleanDatabase, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CleanDatabaseCommand, AsksAndCleansInTheOrderOfTheCommand)
{
    const CommandCase &c = GetParam();
    prompter.buttons.assign(c.answers.begin(), c.answers.end());
    if (c.closeConnection)
        connection.close();
    bool menuClosed = false;
    // The callback only sets a flag, so the test sees whether the command chose to close the menu.
    const auto result = service().cleanDatabaseCommand([&] { menuClosed = true; });
    QStringList shown;
    for (const auto &d : prompter.dialogs)
        shown << d.instruction;
    EXPECT_EQ(shown, c.instructions);
    EXPECT_EQ(result.compact, c.compact);
    EXPECT_EQ(menuClosed, c.menuClosed);
    // In every connected case the last dialog is the compaction question, and its content carries
    // the restart notice.
    if (!c.closeConnection)
        EXPECT_EQ(prompter.dialogs.back().content,
                  QStringLiteral("Access Database. You will need to restart program after to reconnect to database"));
}

INSTANTIATE_TEST_SUITE_P(Answers, CleanDatabaseCommand, ::testing::ValuesIn(kCommandCases),
                         [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.label); });

// ---- compaction -------------------------------------------------------------------

TEST_F(CleanDatabase, CompactionRunsOnlyOnceTheConnectionIsClosed)
{
    // The tool's path comes from a macro set by the build.
    const QString tool = QStringLiteral(CALVORA_SHRINKWELL_PATH);
    // Connected, the program's shared lock keeps the tool from replacing the file.
    const CompactionResult refused = RunCompactionTool(tool, path);
    // started but not compacted: the process ran but did not compact while this connection was
    // open.
    EXPECT_TRUE(refused.started);
    EXPECT_FALSE(refused.compacted);
    ASSERT_FALSE(refused.lines.isEmpty());
    // The tool's first output line names the file it was given.
    EXPECT_EQ(refused.lines.front(), QStringLiteral("Filename= ") + path);

    connection.close();
    const CompactionResult done = RunCompactionTool(tool, path);
    EXPECT_TRUE(done.compacted) << done.lines.join(QLatin1Char('\n')).toStdString();
    // ShowCompactionResult turns the result into a dialog whose content carries the tool's output.
    ShowCompactionResult(prompter, done);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Database compacted"));
    EXPECT_TRUE(prompter.dialogs.back().content.contains(QLatin1String("Renameing temp file")));

    // The data is still there.
    ASSERT_TRUE(connection.openEmbedded(path, false).ok());
    // Compaction kept every row the fixture inserted (2, 3, 3, 4), since no clean ran in this
    // test.
    EXPECT_EQ(rowCounts(), (std::vector<qint64>{2, 3, 3, 4}));
}

TEST(CompactionTool, FileNameIsOneArgumentAndFailuresAreReported)
{
    QTemporaryDir dir;
    // A stand-in tool that echoes its arguments, one a line.
    const QString tool = dir.filePath(QStringLiteral("echo-tool"));
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script prints each argument on its own line prefixed with "arg=", then the fixed line.
    f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"arg=$a\"; done\necho 'Renameing temp file'\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The name holds a blank, a semicolon, $(...) and quotes. Passed through a shell, it would
    // split into several arguments or run touch.
    const QString file = dir.filePath(QStringLiteral("my gages; $(touch x) \"q\".db"));
    const CompactionResult r = RunCompactionTool(tool, file);
    EXPECT_TRUE(r.compacted);
    // A single arg line equal to the whole name shows the path reached the tool as one argument,
    // unexpanded.
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("arg=") + file, QStringLiteral("Renameing temp file")}));
    // x would appear in the current working directory if $(touch x) had run.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));

    const CompactionResult missing = RunCompactionTool(dir.filePath(QStringLiteral("no-such-tool")), file);
    // A tool that cannot be started reports started false, and the dialog below names its path.
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.compacted);
    FakePrompter prompter;
    ShowCompactionResult(prompter, missing);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Compaction failed"));
    EXPECT_TRUE(prompter.dialogs.back().content.contains(QLatin1String("no-such-tool")));
}

}  // namespace

// ---- calvora-admin ------------------------------------------------------------------

namespace {

// DBFILE is replaced by the database path. out must match stdout line for line, while err is only
// a prefix of stderr.
struct AdminCase {
    const char *label;
    QStringList args;  // DBFILE stands for the database
    int exitCode;
    QStringList out;
    QStringList err;  // only the first lines are compared
};

std::ostream &operator<<(std::ostream &os, const AdminCase &c)
{
    return os << c.label;
}

// Exit codes: 0 on success, 1 for refusals, failures and a missing file, 2 for an unknown table.
// DropField shows that calibrationmemo exists in a new database and can be dropped.
const AdminCase kAdminCases[] = {
    {"AddField",
     {"field", "add", "DBFILE", "--table", "gagemaster", "torque_limit", "Integer"},
     0,
     {"New Field Created", "\"torque_limit\", type = INT"},
     {}},
    {"DropField",
     {"field", "drop", "DBFILE", "--table", "calibrationheader", "calibrationmemo"},
     0,
     {"Deleted Field", "\"calibrationmemo\" in CalibrationHeader"},
     {}},
    {"NameWithBlank",
     {"field", "add", "DBFILE", "--table", "gagemaster", "torque limit", "Integer"},
     1,
     {},
     {"Invalid field name"}},
    {"UnknownType",
     {"field", "add", "DBFILE", "--table", "gagemaster", "torque_limit", "Currency"},
     1,
     {},
     {"Unknown field type"}},
    {"DropMissing",
     {"field", "drop", "DBFILE", "--table", "calibrationheader", "nosuch"},
     1,
     {},
     {"Field not found in table CalibrationHeader", "nosuch"}},
    {"DatabaseError",
     {"field", "drop", "DBFILE", "--table", "gagemaster", "gagesn"},
     1,
     {},
     {}},
    {"UnknownTable", {"field", "add", "DBFILE", "--table", "gages", "x1", "Integer"}, 2, {}, {}},
    {"Clean", {"clean", "DBFILE"}, 0, {"0 dead links removed", "0 records checked"}, {}},
    {"MissingDatabase", {"clean", "DBFILE-missing"}, 1, {}, {}},
};

class AdminSchemaCommand : public ::testing::TestWithParam<AdminCase> {};

TEST_P(AdminSchemaCommand, PrintsTheMessagesAndExitsWithTheOutcome)
{
    const AdminCase &c = GetParam();
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Gages.db"));
    {
        GageConnection connection;
        ASSERT_TRUE(connection.openEmbedded(db).ok());
    }
    QStringList args;
    for (const QString &a : c.args)
        args << (a.startsWith(QLatin1String("DBFILE")) ? dir.filePath(QStringLiteral("Gages.db") + a.mid(6)) : a);
    QProcess p;
    p.start(QStringLiteral(CALVORA_ADMIN_PATH), args);
    // If the process runs past 60 seconds, the ASSERT ends the test instead of comparing partial
    // output.
    ASSERT_TRUE(p.waitForFinished(60000));
    // SkipEmptyParts drops the empty piece after the final newline, along with any blank lines.
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList err = QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(p.exitCode(), c.exitCode) << err.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(out, c.out);
    if (c.exitCode != 0)
        EXPECT_FALSE(err.isEmpty());
    // Only the first c.err.size() lines of stderr are compared, so an empty c.err compares
    // nothing.
    EXPECT_EQ(err.mid(0, int(c.err.size())), c.err);
}

INSTANTIATE_TEST_SUITE_P(Commands, AdminSchemaCommand, ::testing::ValuesIn(kAdminCases),
                         [](const ::testing::TestParamInfo<AdminCase> &info) { return std::string(info.param.label); });

}  // namespace

namespace {

TEST_F(CleanDatabase, DatabaseLockedByAnotherProgramChangesNothing)
{
    // A 100 ms busy timeout makes each command give up on the lock quickly instead of waiting.
    connection.execute(QStringLiteral("PRAGMA busy_timeout=100"));
    GageConnection other;
    ASSERT_TRUE(other.openEmbedded(path, false).ok());
    // The insert inside this open transaction takes the write lock, and it holds until commit.
    Transaction writer(other);  // holds the write lock, as another copy saving would
    other.execute(QStringLiteral("INSERT INTO gagemaster (gagesn) VALUES ('other')"));

    const std::vector<qint64> before = rowCounts();
    const QStringList gageColumns = columns(QStringLiteral("gagemaster"));
    // All three commands run while the lock is held, and each must fail with an error mentioning
    // "locked".
    for (const SchemaOutcome &outcome :
         {service().addField(SchemaTable::Gage, QStringLiteral("torque_limit"), QStringLiteral("Integer")),
          service().dropField(SchemaTable::Calibration, QStringLiteral("calibrationmemo")), service().cleanDatabase()}) {
        EXPECT_EQ(outcome.status, SchemaStatus::Failed);
        EXPECT_TRUE(outcome.error.contains(QLatin1String("locked"), Qt::CaseInsensitive)) << outcome.error.toStdString();
    }
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_EQ(busyDepth, 0);
    // Commit releases the lock before the checks. gagemaster's row count is not compared because
    // the committed insert adds a row, so only testpoints and testpointresults are compared.
    writer.commit();
    EXPECT_EQ(columns(QStringLiteral("gagemaster")), gageColumns);
    EXPECT_TRUE(columns(QStringLiteral("calibrationheader")).contains(QStringLiteral("calibrationmemo")));
    EXPECT_EQ(rowCounts()[2], before[2]);
    EXPECT_EQ(rowCounts()[3], before[3]);
}

}  // namespace
