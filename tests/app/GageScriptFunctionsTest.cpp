// The gage functions of the script language, driven end to end: scripts are compiled
// and run by CalibrationScript against a small embedded database and a recording window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>

#include "FakePrompter.h"
#include "app/CalibrationScript.h"
#include "app/DataModule.h"
#include "app/ExecuteFile.h"
#include "app/GageScriptHost.h"
#include "app/PageController.h"
#include "db/DateNumber.h"
#include "gages/Overdue.h"
#include "common/Clock.h"

using namespace calvora;

namespace {

// Converts by explicit length, so the whole UTF-16 buffer is taken and a zero character inside it
// does not cut the text short.
QString qs(const std::u16string &s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// The engine's messages (compiler errors, run-time notices) and beeps.
class RecordingScriptHost : public script::TScriptHost {
public:
    // Every ShowMessage text, in order. Compile errors land here, and output() prints them when a
    // compile fails.
    QStringList messages;
    int beeps = 0;

    void ShowMessage(const std::u16string &text) override { messages << qs(text); }
    // Answers as if the user cancelled: the value is emptied and false is returned, so no script
    // can wait on input.
    bool InputQuery(const std::u16string &, const std::u16string &, std::u16string &value) override
    {
        value.clear();
        return false;
    }
    // Clipboard writes are dropped and reads give empty text.
    void SetClipboardText(const std::u16string &) override {}
    std::u16string ClipboardText() override { return {}; }
    void Beep() override { ++beeps; }
    // Returns at once, so scripts that pause do not slow the run.
    void Sleep(int) override {}
};

// Stands in for the main window: records what the scripts ask of it.
class RecordingWindow : public GageScriptHost {
public:
    // One line per request, in order, such as "refresh 1", "page 3" or "print <path>". Tests
    // compare it as a whole list, so an extra or missing call fails.
    QStringList log;
    // The text scan$() returns; a test sets it before running a script.
    QString scan;

    void refreshGrid(int page) override { log << QStringLiteral("refresh %1").arg(page); }
    void showPage(int page) override { log << QStringLiteral("page %1").arg(page); }
    void selectLocatedRow(int page) override { log << QStringLiteral("select %1").arg(page); }
    QString scanText() const override { return scan; }
    void printReport(const QString &path, bool preview) override
    {
        log << (preview ? QStringLiteral("preview ") : QStringLiteral("print ")) + path;
    }
};

struct Outcome {
    // The value compile() returned. 0 means the source compiled; a failed compile shows as -2.
    int compile = 0;
    QString error;  // the error that ended the run
};

// Gives each test a fresh database file in its own temporary folder. Nothing written by one test
// is seen by another.
class GageScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.connection().openEmbedded(dir.path() + QStringLiteral("/g.db")).ok());
        // The rows are inserted before openAll so the datasets open with them. A is in, B has
        // checkedout 1, and C has checkedout 2 with a due date of 1 Nov 2026.
        data.connection().execute(QStringLiteral(
            "INSERT INTO gagemaster (gagesn, gagedescription, active, checkedout, duedate, frequency) VALUES "
            "('A', 'Caliper 150', 1, 0, '2026-12-01', 12), ('B', 'Micrometer', 1, 1, '2027-06-01', 12), "
            "('C', 'Gauge block', 1, 2, '2026-11-01', 6)"));
        data.openAll();
        // Filters against 15 Dec 2026. The locate cases expect C to be in the Overdue table and B,
        // due 1 Jun 2027, not to be.
        ApplyOverdueFilter(data.OverdueTable(), QStringLiteral("2026-12-15"), false);
        QDir(dir.path()).mkdir(QStringLiteral("udf"));
        // The trailing slash lets a bare file name be appended directly, as the saveprint and
        // printreport paths expect.
        udf = dir.path() + QStringLiteral("/udf/");
        // The database, window, prompter, clock and user data folder are handed to the script in
        // one context before any test compiles.
        GageScriptContext context;
        context.data = &data;
        context.window = &window;
        context.prompter = &prompter;
        context.clock = &clock;
        context.userDataFolder = udf;
        script.setContext(context);
    }

    Outcome run(const QString &source)
    {
        Outcome o;
        // A failed compile skips the run, leaving error empty and compile nonzero.
        o.compile = script.compile(source);
        if (o.compile != 0)
            return o;
        try {
            script.run();
        } catch (const std::exception &e) {
            o.error = QString::fromUtf8(e.what());
        }
        return o;
    }
    // Runs a script that must run cleanly and returns the print list.
    QStringList output(const QString &source)
    {
        const Outcome o = run(source);
        EXPECT_EQ(o.compile, 0) << source.toStdString() << messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(o.error, QString()) << source.toStdString();
        // This is the script's whole print list, which still holds lines from earlier runs until
        // clearprint or CLS empties it.
        return script.printLines();
    }
    QStringList messages() const { return host.messages; }

    QVariant stored(const QString &column, const QString &gagesn)
    {
        // Reads straight from gagemaster, so tests see what was stored and not what a dataset
        // shows. The column name is spliced into the SQL and the serial is bound. A missing row
        // gives an invalid QVariant.
        QSqlQuery q = data.connection().select(QStringLiteral("SELECT %1 FROM gagemaster WHERE gagesn = ?").arg(column), {gagesn});
        return q.next() ? q.value(0) : QVariant();
    }
    QString currentGage() { return data.gageTable().text(QStringLiteral("gagesn")); }
    void goToGage(const QString &gagesn) { ASSERT_TRUE(data.gageTable().locate(QStringLiteral("gagesn"), gagesn)); }

    QTemporaryDir dir;
    QString udf;
    DataModule data;
    RecordingWindow window;
    test::FakePrompter prompter;
    // Fixed at 14 Mar 2026 15:30. now() and every date derived from it are therefore known; the
    // NowIsTodayWithoutTime case shows now() drops the 15:30.
    FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(15, 30))};
    RecordingScriptHost host;
    // Declared after host, so it is built after host and destroyed before it while holding host's
    // address.
    CalibrationScript script{&host};
};

// PRINT writes a number with a blank on either side.
QString printed(double x)
{
    // Uses 13 significant digits in 'g' form, so printed(-1) is " -1 " and printed(2.9) is " 2.9
    // ".
    return QLatin1Char(' ') + QString::number(x, 'g', 13) + QLatin1Char(' ');
}

double dateNumber(int y, int m, int d)
{
    return toDateNumber(QDate(y, m, d));
}

}  // namespace

TEST(GageScriptFunctionList, HasTheThirtyTwoFunctionsInRegistrationOrder)
{
    // Each entry is compared as full text including the part after '@', and the position in the
    // list is checked as well as the name.
    static const char *const kExpected[] = {
        "getglobalnum@n", "setglobalnum@nn", "getglobal$@n",  "setglobal$@n$",  "instr@$$",       "doevents@",
        "false@",         "true@",           "setfield@$$",   "getfield$@$",    "setdatefield@$n", "getdatefield@$",
        "setnumfield@$n", "getnumfield@$",   "now@",          "incdate@nnnn",   "datestring$@n",  "dosql@$",
        "select@$",       "selectnext@",     "setselect@$$",  "getselect$@$",   "refresh@",       "executefile@$$",
        "clearprint@",    "saveprint@$",     "scan$@",        "setpage@n",      "locaterow@$$n",  "printreport@$",
        "previewreport@$", "beep@"};
    GageScriptFunctions functions;
    // The size is asserted first so the loop below never indexes past the list.
    ASSERT_EQ(functions.functionList().size(), std::size(kExpected));
    for (size_t i = 0; i < std::size(kExpected); ++i)
        EXPECT_EQ(qs(functions.functionList()[i].name), QLatin1String(kExpected[i])) << "entry " << i;
}

// Values the script functions compute without the database, one PRINT each.
struct ValueCase {
    const char *name;
    const char *expression;
    QString expected;
};
// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }

class GageScriptValues : public GageScriptTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(GageScriptValues, PrintsTheExpectedValue)
{
    const ValueCase &c = GetParam();
    // Each expression becomes one PRINT statement, and the print list must be exactly that one
    // line.
    EXPECT_EQ(output(QStringLiteral("PRINT ") + QLatin1String(c.expression)), QStringList{c.expected});
}

// Worked values: instr is 1-based, so "ca" in "abcabc" is at 3. A missing text, an empty text or a
// different case gives 0. Slots outside the range read and write as 0 or empty. A setglobal$ in
// range returns the stored text. For incdate, 14 Mar 2026 plus 1 day is 15 Mar, plus 2 months 15
// May, plus 3 years 15 May 2029.
INSTANTIATE_TEST_SUITE_P(
    Cases, GageScriptValues,
    ::testing::Values(
        ValueCase{"TrueIsMinusOne", "true()", printed(-1)}, ValueCase{"FalseIsZero", "false()", printed(0)},
        ValueCase{"InstrFindsTheFirstOccurrence", "instr(\"abcabc\", \"ca\")", printed(3)},
        ValueCase{"InstrOfAMissingText", "instr(\"abc\", \"x\")", printed(0)},
        ValueCase{"InstrOfTheEmptyText", "instr(\"abc\", \"\")", printed(0)},
        ValueCase{"InstrIsCaseSensitive", "instr(\"abc\", \"B\")", printed(0)},
        ValueCase{"StringSlotElevenIsEmpty", "\"[\"; getglobal$(11); \"]\"", QStringLiteral("[]")},
        ValueCase{"StringSlotZeroIsEmpty", "\"[\"; getglobal$(0); \"]\"", QStringLiteral("[]")},
        ValueCase{"NumberSlotOutsideIsZero", "getglobalnum(11) + getglobalnum(0) + getglobalnum(-3)", printed(0)},
        ValueCase{"SettingSlotElevenGivesZero", "setglobalnum(11, 5)", printed(0)},
        ValueCase{"SettingStringSlotZeroGivesEmpty", "\"[\"; setglobal$(0, \"x\"); \"]\"", QStringLiteral("[]")},
        ValueCase{"SettingAStringSlotGivesTheText", "setglobal$(4, \"kept\")", QStringLiteral("kept")},
        ValueCase{"NowIsTodayWithoutTime", "now()", printed(dateNumber(2026, 3, 14))},
        ValueCase{"IncdateTakesDaysMonthsYearsInSourceOrder", "incdate(now(), 1, 2, 3)", printed(dateNumber(2029, 5, 15))},
        ValueCase{"DatestringDropsTheTime", "datestring$(now() + 0.75)", FormatShortDate(QDate(2026, 3, 14))},
        ValueCase{"DoeventsGivesZero", "doevents()", printed(0)}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.name); });

TEST_F(GageScriptTest, SlotsKeepTheirValuesForLaterRuns)
{
    // Slot 10.9 is cut to slot 10. setglobalnum(11, 99) is outside the slots and stores nothing.
    output(QStringLiteral("x = setglobalnum(3, 42)\na$ = setglobal$(10.9, \"from the scan\")\nx = setglobalnum(11, 99)"));
    // A later run of another script sees them; int(k) picks the slot.
    EXPECT_EQ(output(QStringLiteral("PRINT getglobalnum(3.7); getglobal$(10)")), QStringList{printed(42) + QStringLiteral("from the scan")});
    // Every slot is read back through the functions object. Only 3 and 10 hold values, so neither
    // slot 11 nor the cut 10.9 spilled into a neighbouring slot.
    for (int k = 1; k <= GageScriptFunctions::kSlots; ++k) {
        EXPECT_EQ(script.functions().numberSlot(k), k == 3 ? 42 : 0) << k;
        EXPECT_EQ(script.functions().stringSlot(k), k == 10 ? QStringLiteral("from the scan") : QString()) << k;
    }
}

struct IncDateCase {
    const char *name;
    double date, days, months, years;
    double expected;
};
void PrintTo(const IncDateCase &c, std::ostream *os) { *os << c.name; }

// A plain parameterized test, since IncDateNumber is called directly with no script or database.
class IncDate : public ::testing::TestWithParam<IncDateCase> {};

TEST_P(IncDate, AddsDaysThenMonthsThenYears)
{
    const IncDateCase &c = GetParam();
    // Allows a few units in the last place, since the time of day rides along as a double
    // fraction.
    EXPECT_DOUBLE_EQ(IncDateNumber(c.date, c.days, c.months, c.years), c.expected);
}

// A day past the month's end is clamped: 31 Jan plus one month is 28 Feb, or 29 Feb in a leap
// year. Counts are cut toward zero, so 10 Jan plus 1.9 days, 1.9 months and -0.5 years is 11 Feb
// 2025. The date -1.25 is read as day -1 with a quarter day after its start, so one month on is 29
// Jan 1900 plus 0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncDate,
    ::testing::Values(
        IncDateCase{"MonthEndOfFebruary", dateNumber(2025, 1, 31), 0, 1, 0, dateNumber(2025, 2, 28)},
        IncDateCase{"MonthEndOfALeapFebruary", dateNumber(2024, 1, 31), 0, 1, 0, dateNumber(2024, 2, 29)},
        IncDateCase{"LeapDayPlusAYear", dateNumber(2024, 2, 29), 0, 0, 1, dateNumber(2025, 2, 28)},
        IncDateCase{"BackwardsToTheMonthEnd", dateNumber(2024, 3, 31), 0, -1, 0, dateNumber(2024, 2, 29)},
        IncDateCase{"ZeroArgumentsLeaveTheDate", dateNumber(2025, 1, 31) + 0.3, 0, 0, 0, dateNumber(2025, 1, 31) + 0.3},
        IncDateCase{"ZeroArgumentsLeaveEvenANonDate", 1e300, 0, 0, 0, 1e300},
        // Days come first: 30 Jan + 1 day is 31 Jan, + 1 month the end of February.
        IncDateCase{"DaysBeforeMonths", dateNumber(2025, 1, 30), 1, 1, 0, dateNumber(2025, 2, 28)},
        IncDateCase{"CountsAreCutToWholeNumbers", dateNumber(2025, 1, 10), 1.9, 1.9, -0.5, dateNumber(2025, 2, 11)},
        IncDateCase{"TimeOfDayIsKept", dateNumber(2025, 1, 31) + 0.75, 0, 1, 0, dateNumber(2025, 2, 28) + 0.75},
        IncDateCase{"BeforeTheEpochTheTimeCountsForward", -1.25, 0, 1, 0, toDateNumber(QDate(1900, 1, 29)) + 0.25}),
    [](const ::testing::TestParamInfo<IncDateCase> &info) { return std::string(info.param.name); });

TEST(IncDateLimits, LeavingTheYears1To9999IsAnError)
{
    EXPECT_THROW(IncDateNumber(dateNumber(9999, 12, 31), 1, 0, 0), script::EScriptError);
    EXPECT_THROW(IncDateNumber(dateNumber(9999, 6, 1), 0, 0, 1), script::EScriptError);
    // Months large enough to leave the year range raise the same error as a date past 9999.
    EXPECT_THROW(IncDateNumber(dateNumber(2025, 1, 1), 0, 1e12, 0), script::EScriptError);
    // NaN is refused once there is a count to add, while ZeroArgumentsLeaveEvenANonDate shows that
    // with zero counts even 1e300 comes back unchecked.
    EXPECT_THROW(IncDateNumber(std::nan(""), 0, 1, 0), script::EScriptError);
}

TEST_F(GageScriptTest, FieldsOfTheCurrentGageAreWrittenThroughAndReadBack)
{
    goToGage(QStringLiteral("B"));
    // Field names match in any case. An integer field cuts 2.9 to 2 and -2.9 to -2, while
    // frequency keeps 2.9. setdatefield of 14 Apr 2026 12:00 keeps only the date, and active,
    // stored as 1, reads back as -1.
    const QStringList out = output(QStringLiteral(
        "PRINT setfield(\"gagedescription\", \"Outside micrometer\")\n"
        "PRINT getfield$(\"GageDescription\")\n"
        "x = setnumfield(\"checkedout\", 2.9)\n"
        "x = setnumfield(\"frequency\", 2.9)\n"
        "PRINT getnumfield(\"checkedout\"); getnumfield(\"frequency\")\n"
        "x = setnumfield(\"checkedout\", -2.9)\n"
        "PRINT getnumfield(\"checkedout\")\n"
        "x = setdatefield(\"duedate\", incdate(now(), 0, 1, 0) + 0.5)\n"
        "PRINT getdatefield(\"duedate\")\n"
        "PRINT datestring$(getdatefield(\"duedate\")); \"|\"; getfield$(\"duedate\")\n"
        "PRINT getnumfield(\"active\")"));
    EXPECT_EQ(out, (QStringList{printed(-1), QStringLiteral("Outside micrometer"), printed(2) + printed(2.9), printed(-2),
                                // A date field keeps the date, not the time.
                                printed(dateNumber(2026, 4, 14)),
                                FormatShortDate(QDate(2026, 4, 14)) + QLatin1Char('|') + FormatShortDate(QDate(2026, 4, 14)),
                                printed(-1)}));
    EXPECT_EQ(stored(QStringLiteral("gagedescription"), QStringLiteral("B")).toString(), QStringLiteral("Outside micrometer"));
    EXPECT_EQ(stored(QStringLiteral("checkedout"), QStringLiteral("B")).toInt(), -2);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("frequency"), QStringLiteral("B")).toDouble(), 2.9);
    EXPECT_EQ(stored(QStringLiteral("duedate"), QStringLiteral("B")).toString().left(10), QStringLiteral("2026-04-14"));
    // After all the writes the gage table is back in Browse, so no set leaves the row being
    // edited.
    EXPECT_EQ(data.gageTable().state(), Dataset::State::Browse);
    // The other gages are untouched.
    EXPECT_EQ(stored(QStringLiteral("gagedescription"), QStringLiteral("A")).toString(), QStringLiteral("Caliper 150"));
}

// Empty text written to a date field stores NULL rather than an error or a zero date.
TEST_F(GageScriptTest, EmptyTextClearsADateField)
{
    goToGage(QStringLiteral("A"));
    output(QStringLiteral("x = setfield(\"duedate\", \"\")"));
    EXPECT_TRUE(stored(QStringLiteral("duedate"), QStringLiteral("A")).isNull());
}

// What each function does with a field the gage table does not have.
struct MissingFieldCase {
    const char *name;
    const char *statement;
    const char *printedOrError;  // the PRINT line, or the start of the error that ends the run
    // True when the statement must raise an error that stops the script, false when the script
    // carries on.
    bool endsTheRun;
};
void PrintTo(const MissingFieldCase &c, std::ostream *os) { *os << c.name; }

class GageScriptMissingField : public GageScriptTest, public ::testing::WithParamInterface<MissingFieldCase> {};

TEST_P(GageScriptMissingField, BehavesAsDocumented)
{
    const MissingFieldCase &c = GetParam();
    goToGage(QStringLiteral("A"));
    // The statement sits between two PRINT lines, so the print list shows whether the run got past
    // it: "before" alone when it ended the run, all three lines when it did not.
    const Outcome o = run(QStringLiteral("PRINT \"before\"\n") + QLatin1String(c.statement) + QStringLiteral("\nPRINT \"after\""));
    ASSERT_EQ(o.compile, 0);
    if (c.endsTheRun) {
        EXPECT_TRUE(o.error.startsWith(QLatin1String(c.printedOrError))) << o.error.toStdString();
        EXPECT_EQ(script.printLines(), QStringList{QStringLiteral("before")});
    } else {
        EXPECT_EQ(o.error, QString());
        EXPECT_EQ(script.printLines(), (QStringList{QStringLiteral("before"), QLatin1String(c.printedOrError), QStringLiteral("after")}));
    }
    // Either way the table ends in Browse and still on A, so a missing field neither leaves an
    // edit open nor moves the row.
    EXPECT_EQ(data.gageTable().state(), Dataset::State::Browse);
    EXPECT_EQ(currentGage(), QStringLiteral("A"));
}

// The three setters report -1 for a field that is not there and getnumfield gives 0. getfield$,
// getdatefield, locaterow and getselect$ raise an error beginning "Field 'nosuch' not found".
INSTANTIATE_TEST_SUITE_P(
    Cases, GageScriptMissingField,
    ::testing::Values(
        MissingFieldCase{"SetfieldReturnsTrue", "PRINT setfield(\"nosuch\", \"x\")", " -1 ", false},
        MissingFieldCase{"SetdatefieldReturnsTrue", "PRINT setdatefield(\"nosuch\", now())", " -1 ", false},
        MissingFieldCase{"SetnumfieldReturnsTrue", "PRINT setnumfield(\"nosuch\", 5)", " -1 ", false},
        MissingFieldCase{"GetnumfieldGivesZero", "PRINT getnumfield(\"nosuch\")", " 0 ", false},
        MissingFieldCase{"GetfieldEndsTheRun", "PRINT getfield$(\"nosuch\")", "Field 'nosuch' not found", true},
        MissingFieldCase{"GetdatefieldEndsTheRun", "PRINT getdatefield(\"nosuch\")", "Field 'nosuch' not found", true},
        MissingFieldCase{"LocaterowEndsTheRun", "PRINT locaterow(\"nosuch\", \"A\", 0)", "Field 'nosuch' not found", true},
        MissingFieldCase{"GetselectEndsTheRun", "n = select(\"SELECT gagesn FROM gagemaster\")\nPRINT getselect$(\"nosuch\")",
                         "Field 'nosuch' not found", true}),
    [](const ::testing::TestParamInfo<MissingFieldCase> &info) { return std::string(info.param.name); });

// Values a field cannot take end the run and leave the row as it was, on screen and stored.
struct RefusedValueCase {
    const char *name;
    const char *statement;
    const char *field;
};
void PrintTo(const RefusedValueCase &c, std::ostream *os) { *os << c.name; }

class GageScriptRefusedValue : public GageScriptTest, public ::testing::WithParamInterface<RefusedValueCase> {};

TEST_P(GageScriptRefusedValue, EndsTheRunAndChangesNothing)
{
    const RefusedValueCase &c = GetParam();
    goToGage(QStringLiteral("B"));
    const QString field = QLatin1String(c.field);
    // Both the stored and the shown value are taken before the run, so the test can show that
    // neither changed.
    const QVariant before = stored(field, QStringLiteral("B"));
    const QVariant shown = data.gageTable().value(field);
    const Outcome o = run(QLatin1String(c.statement));
    ASSERT_EQ(o.compile, 0);
    EXPECT_FALSE(o.error.isEmpty());
    EXPECT_EQ(stored(field, QStringLiteral("B")), before);
    EXPECT_EQ(data.gageTable().state(), Dataset::State::Browse);
    // The dataset shows the old value again, so a refused write is undone on screen as well as in
    // the table.
    EXPECT_EQ(data.gageTable().value(field), shown);
}

// 3000000000 is above 2147483647 and -2147483649 is one below -2147483648. 1E300 is no date
// number, and "twelve" and "soon" do not convert.
INSTANTIATE_TEST_SUITE_P(
    Cases, GageScriptRefusedValue,
    ::testing::Values(
        RefusedValueCase{"LettersInANumberField", "x = setfield(\"frequency\", \"twelve\")", "frequency"},
        RefusedValueCase{"TextThatIsNoDate", "x = setfield(\"duedate\", \"soon\")", "duedate"},
        RefusedValueCase{"BeyondThirtyTwoBits", "x = setnumfield(\"checkedout\", 3000000000)", "checkedout"},
        RefusedValueCase{"BelowThirtyTwoBits", "x = setnumfield(\"checkedout\", -2147483649)", "checkedout"},
        RefusedValueCase{"NotADateNumber", "x = setdatefield(\"duedate\", 1E300)", "duedate"}),
    [](const ::testing::TestParamInfo<RefusedValueCase> &info) { return std::string(info.param.name); });

TEST_F(GageScriptTest, ThirtyTwoBitLimitsThemselvesAreStored)
{
    goToGage(QStringLiteral("A"));
    // 2147483647.9 is cut to 2147483647 before the range check, so the fraction does not push it
    // over the limit.
    output(QStringLiteral("x = setnumfield(\"checkedout\", 2147483647.9)"));
    EXPECT_EQ(stored(QStringLiteral("checkedout"), QStringLiteral("A")).toLongLong(), 2147483647LL);
    output(QStringLiteral("x = setnumfield(\"checkedout\", -2147483648)"));
    EXPECT_EQ(stored(QStringLiteral("checkedout"), QStringLiteral("A")).toLongLong(), -2147483648LL);
}

TEST_F(GageScriptTest, SelectCountsRowsAndSelectnextStopsAtTheLastRow)
{
    // select gives the row count and sits on the first row; selectnext gives the 1-based row it
    // lands on. Here that is 3 and A, then 2 and B, then 3 and C. A further selectnext stays on C
    // and gives 3 again. An empty result gives 0, 0 and empty text.
    const QStringList out = output(QStringLiteral(
        "PRINT select(\"SELECT gagesn FROM gagemaster ORDER BY gagesn\"); getselect$(\"gagesn\")\n"
        "PRINT selectnext(); getselect$(\"gagesn\")\n"
        "PRINT selectnext(); getselect$(\"gagesn\")\n"
        "PRINT selectnext(); getselect$(\"gagesn\")\n"
        "PRINT select(\"SELECT gagesn FROM gagemaster WHERE gagesn = 'none'\"); selectnext(); \"[\"; getselect$(\"gagesn\"); \"]\""));
    EXPECT_EQ(out, (QStringList{printed(3) + QStringLiteral("A"), printed(2) + QStringLiteral("B"), printed(3) + QStringLiteral("C"),
                                printed(3) + QStringLiteral("C"), printed(0) + printed(0) + QStringLiteral("[]")}));
}

TEST_F(GageScriptTest, TheScriptQueryOutlivesTheRun)
{
    output(QStringLiteral("n = select(\"SELECT gagesn FROM gagemaster ORDER BY gagesn\")"));
    // The query opened in the previous run is still on A, so this run's selectnext moves to B and
    // gives 2.
    EXPECT_EQ(output(QStringLiteral("PRINT selectnext(); getselect$(\"gagesn\")")), QStringList{printed(2) + QStringLiteral("B")});
}

TEST_F(GageScriptTest, WithoutASelectTheQueryFunctionsGiveNothing)
{
    const QStringList out =
        output(QStringLiteral("PRINT selectnext(); \"[\"; getselect$(\"gagesn\"); \"]\"; setselect(\"gagesn\", \"Z\")"));
    EXPECT_EQ(out, QStringList{printed(0) + QStringLiteral("[]") + printed(0)});
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No dataset defined"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("Use select first"));
    EXPECT_EQ(prompter.dialogs[0].kind, 0);
    EXPECT_EQ(stored(QStringLiteral("gagesn"), QStringLiteral("Z")), QVariant());
}

TEST_F(GageScriptTest, SetselectWritesTheSelectedRowByItsKey)
{
    // The query skips A, so selectnext moves from B to C. setselect writes C's gagelocation
    // through gage_id and returns -1. setselect on a missing field also returns -1, and getselect$
    // reads "Lab 2" back from the query row.
    output(QStringLiteral("n = select(\"select gage_id, gagelocation from gagemaster where gagesn <> 'A' order by gagesn\")\n"
                          "n = selectnext()\n"
                          "PRINT setselect(\"gagelocation\", \"Lab 2\"); setselect(\"nosuch\", \"x\"); getselect$(\"gagelocation\")"));
    EXPECT_EQ(script.printLines(), QStringList{printed(-1) + printed(-1) + QStringLiteral("Lab 2")});
    EXPECT_EQ(stored(QStringLiteral("gagelocation"), QStringLiteral("C")).toString(), QStringLiteral("Lab 2"));
    EXPECT_TRUE(stored(QStringLiteral("gagelocation"), QStringLiteral("B")).isNull());
}

// Rows the script query cannot tell apart by key are not written.
struct ReadOnlySelectCase {
    const char *name;
    const char *sql;
};
void PrintTo(const ReadOnlySelectCase &c, std::ostream *os) { *os << c.name; }

class GageScriptReadOnlySelect : public GageScriptTest, public ::testing::WithParamInterface<ReadOnlySelectCase> {};

// Each query lacks a single-table gage_id key. setselect must end the run instead of guessing
// which row to write.
TEST_P(GageScriptReadOnlySelect, SetselectEndsTheRunAndWritesNothing)
{
    const Outcome o = run(QStringLiteral("n = select(\"") + QLatin1String(GetParam().sql)
                          + QStringLiteral("\")\nx = setselect(\"gagelocation\", \"Lab 9\")"));
    ASSERT_EQ(o.compile, 0);
    EXPECT_FALSE(o.error.isEmpty());
    // Counts across the whole table, so a write to any row would show.
    QSqlQuery q = data.connection().select(QStringLiteral("SELECT COUNT(*) FROM gagemaster WHERE gagelocation = 'Lab 9'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GageScriptReadOnlySelect,
    ::testing::Values(ReadOnlySelectCase{"WithoutTheKeyColumn", "SELECT gagesn, gagelocation FROM gagemaster"},
                      ReadOnlySelectCase{"OverAJoin",
                                         "SELECT g.gage_id, g.gagelocation FROM gagemaster g JOIN testpoints t ON t.gage_id = g.gage_id"},
                      ReadOnlySelectCase{"OverTwoTables", "SELECT gage_id, gagelocation FROM gagemaster, users"}),
    [](const ::testing::TestParamInfo<ReadOnlySelectCase> &info) { return std::string(info.param.name); });

TEST_F(GageScriptTest, DosqlRunsTheStatementAndBadSqlEndsTheRun)
{
    // dosql gives 0. Only gages with checkedout above 0, here B and C, get the owner, and A stays
    // null.
    output(QStringLiteral("PRINT dosql(\"UPDATE gagemaster SET owner = 'QA' WHERE checkedout > 0\")"));
    EXPECT_EQ(script.printLines(), QStringList{printed(0)});
    EXPECT_EQ(stored(QStringLiteral("owner"), QStringLiteral("B")).toString(), QStringLiteral("QA"));
    EXPECT_TRUE(stored(QStringLiteral("owner"), QStringLiteral("A")).isNull());

    // SQL against a missing table ends the run instead of returning a failure value.
    EXPECT_FALSE(run(QStringLiteral("x = dosql(\"UPDATE nosuchtable SET a = 1\")")).error.isEmpty());
    // A failed select leaves no script query behind.
    output(QStringLiteral("n = select(\"SELECT gagesn FROM gagemaster\")"));
    EXPECT_FALSE(run(QStringLiteral("n = select(\"SELECT FROM WHERE\")")).error.isEmpty());
    // The earlier successful query is gone too, not just the failed one.
    EXPECT_EQ(script.functions().scriptQuery(), nullptr);
    // CLS empties the print list first, so the only line is selectnext's 0 from having no query.
    EXPECT_EQ(output(QStringLiteral("CLS\nPRINT selectnext()")), QStringList{printed(0)});
}

TEST_F(GageScriptTest, PrintOutputAccumulatesUntilClearprint)
{
    // Two runs append to one list; clearprint empties it inside the third run before "third run"
    // is printed.
    output(QStringLiteral("PRINT \"first run\""));
    output(QStringLiteral("PRINT \"second run\""));
    EXPECT_EQ(script.printLines(), (QStringList{QStringLiteral("first run"), QStringLiteral("second run")}));
    output(QStringLiteral("x = clearprint()\nPRINT \"third run\""));
    EXPECT_EQ(script.printLines(), QStringList{QStringLiteral("third run")});
}

TEST_F(GageScriptTest, SaveprintPutsABareNameIntoTheUserDataFolder)
{
    // Items joined with ";" are printed without a separator, and the file holds one newline-ended
    // line per print line. The file is UTF-8, which is why "Größe" reads back intact.
    output(QStringLiteral("PRINT \"Gage\"; \"B\"\nPRINT \"Größe\"\nPRINT saveprint(\"report.txt\")"));
    QFile bare(udf + QStringLiteral("report.txt"));
    ASSERT_TRUE(bare.open(QIODevice::ReadOnly));
    // The list is saved as it was when saveprint ran.
    EXPECT_EQ(QString::fromUtf8(bare.readAll()), QStringLiteral("GageB\nGröße\n"));

    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere.txt");
    // A full path is used as given, not put under the user data folder.
    output(QStringLiteral("x = saveprint(\"%1\")").arg(elsewhere));
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_FALSE(QFile::exists(udf + QStringLiteral("elsewhere.txt")));

    // The nofolder directory does not exist and is not created, so the write fails and ends the
    // run.
    const Outcome o = run(QStringLiteral("x = saveprint(\"%1/nofolder/x.txt\")").arg(dir.path()));
    EXPECT_TRUE(o.error.startsWith(QLatin1String("Cannot create file"))) << o.error.toStdString();
}

// locaterow: the table of the Overdue (1), Check-In (2) or Find Gage (any other) grid.
struct LocateCase {
    const char *name;
    const char *field;
    const char *value;
    // 1 searches the Overdue table, 2 the Check-In table, and any other number the Find Gage
    // table.
    double grid;
    // -1 when the row was found and made current, 0 when it was not.
    double result;
    int page;              // whose table is searched
    const char *current;   // that table's current gage afterwards
};
void PrintTo(const LocateCase &c, std::ostream *os) { *os << c.name; }

class GageScriptLocate : public GageScriptTest, public ::testing::WithParamInterface<LocateCase> {};

TEST_P(GageScriptLocate, MovesToTheWholeValueOrStays)
{
    const LocateCase &c = GetParam();
    // Picks the dataset locaterow should search, using the same page rule as the grid number.
    Dataset &table = c.page == PageOverdue ? data.OverdueTable() : (c.page == PageCheckIn ? data.checkedOutTable() : data.gageTable());
    // Start away from the row looked for, so that finding it shows as a move.
    table.first();
    // If the first row is already the one looked for, step one row on. A success can then only
    // show as a move.
    if (table.text(QStringLiteral("gagesn")) == QLatin1String(c.current))
        table.next();
    const QString before = table.text(QStringLiteral("gagesn"));
    QString value = QLatin1String(c.value);
    // The date is written in the user's short date format at run time, since the text depends on
    // locale settings.
    if (value == QLatin1String("<due date of C>"))
        value = FormatShortDate(QDate(2026, 11, 1));
    EXPECT_EQ(output(QStringLiteral("PRINT locaterow(\"%1\", \"%2\", %3)").arg(QLatin1String(c.field), value).arg(c.grid)),
              QStringList{printed(c.result)});
    // On a miss the table stays on the row it started from.
    EXPECT_EQ(table.text(QStringLiteral("gagesn")), c.result ? QLatin1String(c.current) : before);
    // A hit asks the window to select the row on that page exactly once; a miss asks nothing.
    EXPECT_EQ(window.log, c.result ? QStringList{QStringLiteral("select %1").arg(c.page)} : QStringList());
}

// "c" misses because case matters, and "Micro" misses because only the whole value matches. B is
// not in the Overdue table, and A, with checkedout 0, is not in the Check-In table. The number
// field checkedout is found by the text "2", which matches C.
INSTANTIATE_TEST_SUITE_P(
    Cases, GageScriptLocate,
    ::testing::Values(LocateCase{"FindGage", "gagesn", "C", 0, -1, PageFindGage, "C"},
                      LocateCase{"AnyOtherNumberIsFindGage", "gagesn", "B", 7, -1, PageFindGage, "B"},
                      LocateCase{"CaseMatters", "gagesn", "c", 0, 0, PageFindGage, ""},
                      LocateCase{"WholeValueOnly", "gagedescription", "Micro", 0, 0, PageFindGage, ""},
                      LocateCase{"MissingValue", "gagesn", "Z", 0, 0, PageFindGage, ""},
                      LocateCase{"Overdue", "gagesn", "C", 1, -1, PageOverdue, "C"},
                      LocateCase{"NotOverdue", "gagesn", "B", 1, 0, PageOverdue, ""},
                      LocateCase{"CheckIn", "gagesn", "C", 2, -1, PageCheckIn, "C"},
                      LocateCase{"NotCheckedOut", "gagesn", "A", 2, 0, PageCheckIn, ""},
                      LocateCase{"ADateInTheUsersFormat", "duedate", "<due date of C>", 0, -1, PageFindGage, "C"},
                      LocateCase{"ANumberField", "checkedout", "2", 0, -1, PageFindGage, "C"}),
    [](const ::testing::TestParamInfo<LocateCase> &info) { return std::string(info.param.name); });

TEST_F(GageScriptTest, WindowFunctionsGoThroughTheHost)
{
    window.scan = QStringLiteral("SN-0042");
    // refresh() prints 0 and refreshes pages 1, 0 and 4 in that order. setpage cuts 3.7 to 3. A
    // bare report name gets the user data folder in front, a full path is kept, and an empty name
    // asks nothing of the window.
    const QStringList out = output(QStringLiteral(
        "PRINT refresh()\n"
        "x = setpage(3.7)\n"
        "PRINT scan$()\n"
        "x = printreport(\"labels.fr3\")\n"
        "x = previewreport(\"/reports/due.fr3\")\n"
        "x = printreport(\"\")\n"
        "x = beep()"));
    EXPECT_EQ(out, (QStringList{printed(0), QStringLiteral("SN-0042")}));
    EXPECT_EQ(window.log, (QStringList{QStringLiteral("refresh 1"), QStringLiteral("refresh 0"), QStringLiteral("refresh 4"),
                                       QStringLiteral("page 3"), QStringLiteral("print ") + udf + QStringLiteral("labels.fr3"),
                                       QStringLiteral("preview /reports/due.fr3")}));
    EXPECT_EQ(host.beeps, 1);
    // Page 5 is refused with an error that ends the run.
    EXPECT_FALSE(run(QStringLiteral("x = setpage(5)")).error.isEmpty());
}

TEST_F(GageScriptTest, ExecutefileStartsAProgramWithItsParameter)
{
    const QString marker = dir.path() + QStringLiteral("/started");
    // The parameter reaches the program as one argument, blanks and quotes included.
    const QString param = marker + QStringLiteral(" it's");
    // The file created is named after the whole parameter, blank and apostrophe included, proving
    // it arrived as one argument.
    EXPECT_EQ(output(QStringLiteral("PRINT executefile(\"/usr/bin/touch\", \"%1\")").arg(param)), QStringList{printed(-1)});
    // The program runs on its own, so the test polls for up to about five seconds before checking.
    for (int i = 0; i < 500 && !QFile::exists(param); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(param));
    EXPECT_FALSE(QFile::exists(marker));
    // CLS empties the earlier -1 line. A program that does not exist gives 0 instead of an error.
    EXPECT_EQ(output(QStringLiteral("CLS\nPRINT executefile(\"%1/no-such-program\", \"\")").arg(dir.path())), QStringList{printed(0)});
}

TEST_F(GageScriptTest, AFailedCompileKeepsThePreviousScript)
{
    ASSERT_EQ(script.compile(QStringLiteral("PRINT \"previous\"")), 0);
    EXPECT_EQ(script.compile(QStringLiteral("PRINT \"ok\"\nPRINT nosuchfunction(1)\n")), -2);
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_TRUE(host.messages.last().startsWith(QLatin1String("ERROR Line 2: "))) << host.messages.last().toStdString();
    // run executes the script kept from the last successful compile, so only "previous" is
    // printed.
    script.run();
    EXPECT_EQ(script.printLines(), QStringList{QStringLiteral("previous")});
}

TEST_F(GageScriptTest, AnErrorEndsTheRunAndTheNextRunStartsAfresh)
{
    // Division by zero ends the run after "one", and "two" is never printed.
    const Outcome o = run(QStringLiteral("PRINT \"one\"\nx = 1 / 0\nPRINT \"two\""));
    EXPECT_FALSE(o.error.isEmpty());
    EXPECT_FALSE(script.isRunning());
    // The next run starts normally. Its output joins "one" because the print list is not cleared
    // by a failed run.
    EXPECT_EQ(output(QStringLiteral("PRINT \"three\"")), (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

// No context is set. instr and scan$ still work, scan$ giving empty text, but the run ends before
// the third line prints. printreport also raises an error.
TEST(GageScriptWithoutDatabase, DatabaseFunctionsEndTheRunOthersWork)
{
    RecordingScriptHost host;
    CalibrationScript script(&host);
    ASSERT_EQ(script.compile(QStringLiteral("PRINT instr(\"abc\", \"c\"); \"[\"; scan$(); \"]\"\nx = refresh()\nPRINT getfield$(\"gagesn\")")), 0);
    EXPECT_THROW(script.run(), script::EScriptError);
    EXPECT_EQ(script.printLines(), QStringList{printed(3) + QStringLiteral("[]")});
    ASSERT_EQ(script.compile(QStringLiteral("x = printreport(\"a.fr3\")")), 0);
    EXPECT_THROW(script.run(), script::EScriptError);
}

// executefile@$$ started only programs: a document or a web address returned 0 and
// opened nothing. Documents, folders and addresses now go to the desktop's opener,
// programs are started with the parameter, and what names nothing returns 0.
TEST_F(GageScriptTest, ExecuteFileOpensDocumentsAndAddressesAndStartsPrograms)
{
    const QString pdf = udf + QStringLiteral("report.pdf");
    // An empty file is created only so that the name exists and classifies as a document.
    QFile(pdf).open(QIODevice::WriteOnly);
    const QString program = udf + QStringLiteral("tool.sh");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes its first argument to started.txt next to itself, so the test can see what the
        // program received.
        f.write("#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/started.txt\"\n");
    }
    // Owner execute permission is what makes the file classify as a program instead of a document.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QList<QUrl> opened;
    // The current context is copied and only openUrl replaced. setContext must be called again, or
    // the script keeps the old opener and the URLs would not be recorded.
    GageScriptContext context = script.functions().context();
    context.openUrl = [&opened](const QUrl &url) {
        opened << url;
        return true;
    };
    script.setContext(context);

    const struct {
        const char *name;
        QString file;
        ExecuteKind kind;
        const char *printed;
        QUrl url;
    } kCases[] = {
        {"document", pdf, ExecuteKind::Document, " -1 ", QUrl::fromLocalFile(pdf)},
        {"folder", udf, ExecuteKind::Document, " -1 ", QUrl::fromLocalFile(QFileInfo(udf).absoluteFilePath())},
        {"web address", QStringLiteral("https://example.org/manual"), ExecuteKind::Address, " -1 ",
         QUrl(QStringLiteral("https://example.org/manual"))},
        {"mail address", QStringLiteral("mailto:lab@example.org"), ExecuteKind::Address, " -1 ",
         QUrl(QStringLiteral("mailto:lab@example.org"))},
        {"program", program, ExecuteKind::Program, " -1 ", QUrl()},
        {"nothing", udf + QStringLiteral("missing.pdf"), ExecuteKind::NotFound, " 0 ", QUrl()},
    };
    for (const auto &c : kCases) {
        // The classification is checked directly, then the same file goes through the script. The
        // opener list is cleared each round so only this case's URL is compared.
        EXPECT_EQ(ClassifyExecuteFile(c.file).kind, c.kind) << c.name;
        opened.clear();
        const QStringList out = output(QStringLiteral("PRINT executefile(\"%1\", \"first arg\")").arg(c.file));
        ASSERT_FALSE(out.isEmpty()) << c.name;
        // Print lines pile up across the runs of this loop, so only the newest line belongs to
        // this case.
        EXPECT_EQ(out.last(), QString::fromLatin1(c.printed)) << c.name;
        EXPECT_EQ(opened, c.url.isEmpty() ? QList<QUrl>() : QList<QUrl>{c.url}) << c.name;
    }
    // The program got the parameter as its one argument.
    QFile started(udf + QStringLiteral("started.txt"));
    // The program runs on its own, so the test polls for up to about two seconds.
    for (int i = 0; i < 100 && !started.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // echo adds the newline. "first arg" arriving whole shows the parameter reached the program as
    // a single argument.
    EXPECT_EQ(started.readAll(), QByteArray("first arg\n"));
}
