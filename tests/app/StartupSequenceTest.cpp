// The order of the start-up steps and where a failing step leaves the program, driven
// through a host that records the steps instead of a window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "FakePrompter.h"
#include "app/StartupSequence.h"
#include "db/DatabaseError.h"

using namespace calvora;

namespace {

enum class Login { Succeeds, Cancelled, CannotBeRecorded };

// The defaults describe a start in which every step succeeds. Each case names only the fields that
// differ, through designated initializers.
struct StartupCase {
    const char *name;
    ConnectStatus connection = ConnectStatus::Connected;
    const char *connectionWarning = "";
    bool databaseServer = false;
    // A non-empty text makes openDatabaseViews throw a DatabaseError carrying that text.
    const char *openFailure = "";  // the database error of opening the data sets, if any
    Login login = Login::Succeeds;
    bool programGoesOn = true;
    const char *steps;  // what the host was asked to do, in order
    const char *shown;  // what the user was told, in order
};

// Each override appends its step name. The results of connect and login come from the case, so one
// host plays every case.
class RecordingHost : public StartupHost {
public:
    explicit RecordingHost(const StartupCase &c) : case_(c) {}
    QStringList steps;

    void markRunning() override { steps << QStringLiteral("mark"); }
    void readSettings() override { steps << QStringLiteral("settings"); }
    ConnectResult connectDatabase() override
    {
        steps << QStringLiteral("connect");
        ConnectResult r;
        r.status = case_.connection;
        // The instruction and content are fixed, so "dialog: Cannot connect" or "message: why not"
        // in the shown texts tells which of the two the sequence used.
        r.instruction = QStringLiteral("Cannot connect");
        r.content = QStringLiteral("why not");
        r.warning = QString::fromLatin1(case_.connectionWarning);
        return r;
    }
    void openDatabaseViews() override
    {
        steps << QStringLiteral("open");
        if (*case_.openFailure)
            throw DatabaseError(QString::fromLatin1(case_.openFailure));
    }
    void showColourLabels() override { steps << QStringLiteral("labels"); }
    bool logIn() override
    {
        steps << QStringLiteral("login");
        // A login that cannot be recorded throws instead of returning, like a database locked
        // while the login is written.
        if (case_.login == Login::CannotBeRecorded)
            throw DatabaseError(QStringLiteral("database is locked"));
        return case_.login == Login::Succeeds;
    }
    void startScriptEngine() override { steps << QStringLiteral("script"); }
    void applyChosenLanguage() override { steps << QStringLiteral("language"); }
    void fillCustomReportList() override { steps << QStringLiteral("reports"); }
    void showFirstPage() override { steps << QStringLiteral("first-page"); }
    // This is a question rather than a step, so it is not recorded.
    bool usesDatabaseServer() override { return case_.databaseServer; }
    void closeDatabase() override { steps << QStringLiteral("close"); }

private:
    // Only a reference is held, so the case must outlive the host. The kCases entries and the
    // local case in the last test both do.
    const StartupCase &case_;
};

// Dialogs by their instruction, plain messages by their first line.
QString shownTexts(const test::FakePrompter &prompter)
{
    // Dialogs come before messages whatever order they were shown in. Only a message's first line
    // is kept, so a long message is compared by its opening.
    QStringList shown;
    for (const auto &dialog : prompter.dialogs)
        shown << QStringLiteral("dialog: ") + dialog.instruction;
    for (const QString &message : prompter.messages)
        shown << QStringLiteral("message: ") + message.section(QLatin1Char('\n'), 0, 0);
    return shown.join(QStringLiteral(" | "));
}

// A missing embedded file or a read-only database stops right after connect, while a missing DSN
// or unreachable server still shows the first page. A damage found on opening is followed by
// close, and by the first page only on a server. A cancelled login ends without close, but a login
// that cannot be recorded closes first.
const StartupCase kCases[] = {
    {.name = "EveryStepSucceeds",
     .steps = "mark settings connect open labels login script language reports first-page",
     .shown = ""},
    {.name = "SharedFileWarningIsShownAndStartUpGoesOn",
     .connectionWarning = "on a network share",
     .steps = "mark settings connect open labels login script language reports first-page",
     .shown = "dialog: Shared Database File"},
    // The embedded file missing leaves the pages inactive.
    {.name = "MissingDatabaseFileLeavesThePagesInactive",
     .connection = ConnectStatus::DatabaseNotFound,
     .steps = "mark settings connect",
     .shown = "dialog: Cannot connect"},
    {.name = "MissingDsnFileShowsTheFirstPageWithoutData",
     .connection = ConnectStatus::FileDsnNotFound,
     .steps = "mark settings connect first-page",
     .shown = "dialog: Cannot connect"},
    {.name = "UnreachableServerShowsTheFirstPageWithoutData",
     .connection = ConnectStatus::OdbcDatabaseNotFound,
     .steps = "mark settings connect first-page",
     .shown = "dialog: Cannot connect"},
    {.name = "ReadOnlyDatabaseIsAnErrorAndLeavesThePagesInactive",
     .connection = ConnectStatus::DatabaseReadOnly,
     .steps = "mark settings connect",
     .shown = "message: why not"},
    {.name = "DamagedEmbeddedDatabaseIsClosedAndThePagesStayInactive",
     .openFailure = "missing table gagemaster",
     .steps = "mark settings connect open close",
     .shown = "message: missing table gagemaster"},
    {.name = "DamagedServerDatabaseIsClosedAndTheFirstPageShows",
     .databaseServer = true,
     .openFailure = "missing table gagemaster",
     .steps = "mark settings connect open close first-page",
     .shown = "message: missing table gagemaster"},
    {.name = "CancelledLoginEndsTheProgram",
     .login = Login::Cancelled,
     .programGoesOn = false,
     .steps = "mark settings connect open labels login",
     .shown = ""},
    {.name = "LoginThatCannotBeRecordedEndsTheProgramAfterClosing",
     .login = Login::CannotBeRecorded,
     .programGoesOn = false,
     .steps = "mark settings connect open labels login close",
     .shown = "message: The database is locked: another program has been writing to it for longer than Calvora "
              "waits, so the login could not be recorded."},
};

class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, RunsTheStepsInOrderAndStopsWhereAStepFails)
{
    const StartupCase &c = GetParam();
    RecordingHost host(c);
    test::FakePrompter prompter;
    // run() returns whether the program goes on, which is false only in the two login cases.
    EXPECT_EQ(StartupSequence(host, prompter).run(), c.programGoesOn);
    EXPECT_EQ(host.steps.join(QLatin1Char(' ')), QString::fromLatin1(c.steps));
    EXPECT_EQ(shownTexts(prompter), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, Startup, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The table checks only the message's first line; this test checks the rest, which must end with
// the database error's own text.
TEST(StartupLoginFailure, NamesTheErrorAndSaysTheProgramEnds)
{
    // steps and shown stay empty because this test compares neither.
    const StartupCase c{
        .name = "LoginFailure", .login = Login::CannotBeRecorded, .programGoesOn = false, .steps = "", .shown = ""};
    RecordingHost host(c);
    test::FakePrompter prompter;
    StartupSequence(host, prompter).run();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains(QLatin1String("Calvora ends now")));
    EXPECT_TRUE(prompter.messages[0].endsWith(QLatin1String("database is locked")));
}

}  // namespace
