// Saving a calibration: the checks before, the rows written as one unit, the due date,
// the results and the choice of the calibration script.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "calibration/CalibrationSave.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

// Exercises SaveCalibration against an embedded database in a temporary directory. A fake prompter
// stands in for the dialogs and RecordingScripts stands in for the script engine. The fixture
// creates one active gage with a six-month frequency and two test points, and positions the gage
// dataset on it. Each test fills editor items, calls save, then reads the tables back through
// count and stored. The checks cover the due date arithmetic, the refusal and question dialogs,
// the all-or-nothing write when a value fails, and which calibration script is compiled and run.
struct DueCase {
    const char *name;
    QDate base;
    int months;
    QDate expected;
};

class DueDate : public ::testing::TestWithParam<DueCase> {};

// Each case checks one base date and month offset against the expected day.
TEST_P(DueDate, MovesByCalendarMonthsKeepingTheDayWithinTheMonth)
{
    EXPECT_EQ(NextDueDate(GetParam().base, GetParam().months), GetParam().expected);
}

// Jan 31 plus one month clamps to the last day of February: the 29th in 2024 and the 28th in 2023.
// Feb 29, 2024 plus twelve falls back to Feb 28, 2025. Mar 31, 2024 minus one gives Feb 29. Nov
// 30, 2026 plus three carries into 2027 and clamps to Feb 28. The lambda names each instance after
// its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueDate,
    ::testing::Values(DueCase{"LeapFebruary", QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
                      DueCase{"PlainFebruary", QDate(2023, 1, 31), 1, QDate(2023, 2, 28)},
                      DueCase{"YearFromALeapDay", QDate(2024, 2, 29), 12, QDate(2025, 2, 28)},
                      DueCase{"ZeroMonths", QDate(2026, 5, 17), 0, QDate(2026, 5, 17)},
                      DueCase{"Backwards", QDate(2024, 3, 31), -1, QDate(2024, 2, 29)},
                      DueCase{"CarriesIntoTheYear", QDate(2026, 11, 30), 3, QDate(2027, 2, 28)}),
    [](const auto &info) { return std::string(info.param.name); });

// Stands in for the script engine: it records every source handed to compile and counts the calls
// to execute, so tests can see which script ran.
class RecordingScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &source) override
    {
        compiled << source;
        // A source containing "broken" reports failure with -1, which lets a test check that a
        // script that fails to compile is not executed.
        return source.contains(QLatin1String("broken")) ? -1 : 0;
    }
    void execute() override { ++executed; }
    QStringList compiled;
    int executed = 0;
};

class SaveFixture : public ::testing::Test {
protected:
    // Any failed ASSERT here stops the test before its body runs, so no test works on a half-built
    // fixture.
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        // Gives calibrationheader a typed integer column, so tests can submit an item tagged
        // cycles whose text the column rejects.
        connection.execute(QStringLiteral("ALTER TABLE calibrationheader ADD COLUMN cycles INTEGER"));
        // Active, frequency 6 months, due 2026-01-01, no own script, so saves fall back to the
        // default script.
        gageId = addGage(true, 6);
        // Two test points with empty results; each entry keeps the row id of its testpoints row so
        // results can be written against it.
        for (const char *p : {"low", "high"}) {
            QSqlQuery q = connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                                             {gageId, QString::fromLatin1(p)});
            points.push_back({QString::fromLatin1(p), QString(), connection.lastInsertId(QStringLiteral("testpoints"), q)});
        }
        // The dataset is positioned on the new gage; later tests locate another gage before
        // saving, and the save then works on that row.
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), gageId));
    }

    // An empty ownScript is stored as NULL rather than as an empty string, so the gage has no own
    // script.
    QVariant addGage(bool active, int frequency, const QString &ownScript = {})
    {
        QSqlQuery q = connection.execute(
            QStringLiteral("INSERT INTO gagemaster (gagesn, active, frequency, duedate, calscript) VALUES "
                           "('G', ?, ?, '2026-01-01', ?)"),
            {active, frequency, ownScript.isEmpty() ? QVariant() : QVariant(ownScript)});
        return connection.lastInsertId(QStringLiteral("gagemaster"), q);
    }

    // The first item is calibratedby; an empty value there makes the save answer NoDataEntered.
    // The date item carries both its text and the QDate that the due date counts from.
    std::vector<CalibrationItem> editor(const QString &by = QStringLiteral("Pat"))
    {
        return {{QStringLiteral("calibratedby"), by, {}},
                {QStringLiteral("CalibrationDate"), QStringLiteral("2026-12-10"), QDate(2026, 12, 10)},
                {QStringLiteral("calibrationresult"), QStringLiteral("Pass"), {}}};
    }

    // The items vector is taken by value, so text the save clears reaches only this copy; tests
    // that check the clearing call SaveCalibration directly.
    CalibrationSaveResult save(std::vector<CalibrationItem> items, QVariant *id = nullptr)
    {
        return SaveCalibration(gages, connection, items, points, today, scripts, defaultScript, prompter, id);
    }

    // Returns -1 when the query yields no row, so a missing row never reads as a count of zero.
    int count(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = connection.select(sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Returns a null QVariant when no row matches.
    QVariant stored(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = connection.select(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection};
    QVariant gageId;
    std::vector<TestPointEntry> points;
    // Differs from the date item's date (2026-12-10), so a due date counted from today would show
    // up as 2027-06-14.
    QDate today{2026, 12, 14};
    RecordingScripts scripts;
    // The default program is already compiled and not displaced, so runs of it need no compile
    // until a gage's own script displaces it.
    DefaultCalibrationScript defaultScript{QStringLiteral("x = 1"), false};
    test::FakePrompter prompter;
};

TEST_F(SaveFixture, StoresTheRowTheDueDateAndOneResultPerTestPoint)
{
    // Only the first point gets a result; the second still gets a row, stored as an empty string.
    points[0].result = QStringLiteral("0.001");
    std::vector<CalibrationItem> items = editor();
    QVariant id;
    // The direct call passes items by reference, so the loop below sees the texts the save
    // cleared.
    ASSERT_EQ(SaveCalibration(gages, connection, items, points, today, scripts, defaultScript, prompter, &id),
              CalibrationSaveResult::Saved);
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_EQ(stored(QStringLiteral("SELECT calibratedby FROM calibrationheader WHERE calibration_id = ?"), {id}).toString(),
              QStringLiteral("Pat"));
    EXPECT_EQ(stored(QStringLiteral("SELECT gage_id FROM calibrationheader WHERE calibration_id = ?"), {id}), gageId);
    // Six months on from the date item's date.
    EXPECT_EQ(stored(QStringLiteral("SELECT duedate FROM gagemaster WHERE gage_id = ?"), {gageId}).toString(),
              QStringLiteral("2027-06-10"));
    // The gage dataset itself shows the new due date, not only the table: 2026-12-10 plus 6 months
    // gives 2027-06-10.
    EXPECT_EQ(gages.value(QStringLiteral("duedate")).toDate(), QDate(2027, 6, 10));
    // One result row for each of the two test points, one of them empty.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpointresults WHERE calibration_id = ?"), {id}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpointresults WHERE calibration_id = ? AND result = ''"), {id}), 1);
    for (const CalibrationItem &item : items)
        EXPECT_TRUE(item.text.isEmpty()) << item.tag.toStdString();

    // A second save writes a second row and only its own results.
    QVariant second;
    // The ids differ and the result count doubles to 4, so the second save added its own rows and
    // rewrote none of the first.
    ASSERT_EQ(save(editor(), &second), CalibrationSaveResult::Saved);
    EXPECT_NE(second, id);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM calibrationheader WHERE gage_id = ?"), {gageId}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpointresults")), 4);
}

TEST_F(SaveFixture, InactiveGageAsksAndEachAnswerDoesItsPart)
{
    connection.execute(QStringLiteral("UPDATE gagemaster SET active = 0"));
    // Reopen so the dataset reads the inactive state just written by SQL.
    gages.reopen();
    const struct {
        ActiveGageAnswer answer;
        CalibrationSaveResult result;
        int calibrations;
        bool activeAfter;
    } kCases[] = {
        {ActiveGageAnswer::No, CalibrationSaveResult::Declined, 0, false},
        {ActiveGageAnswer::Yes, CalibrationSaveResult::Saved, 1, false},
        {ActiveGageAnswer::ActivateAndSave, CalibrationSaveResult::Saved, 2, true},
    };
    // The counts are cumulative across the loop: No stores nothing (0), Yes stores but leaves the
    // gage inactive (1), and ActivateAndSave stores and activates (2).
    for (const auto &c : kCases) {
        prompter.activeAnswers.push_back(c.answer);
        EXPECT_EQ(save(editor()), c.result);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM calibrationheader")), c.calibrations);
        EXPECT_EQ(stored(QStringLiteral("SELECT active FROM gagemaster WHERE gage_id = ?"), {gageId}).toBool(), c.activeAfter);
    }
    // The gage stays inactive through the first two answers, so each of the three saves asks the
    // question again.
    EXPECT_EQ(prompter.activeQuestions, 3);
}

// "Activate and Save" is part of the save: a save that stores nothing leaves the gage
// inactive, in the database and in the gage table.
TEST_F(SaveFixture, ActivationIsStoredOnlyWithTheCalibration)
{
    connection.execute(QStringLiteral("UPDATE gagemaster SET active = 0"));
    gages.reopen();
    std::vector<CalibrationItem> failing = editor();
    failing.push_back({QStringLiteral("cycles"), QStringLiteral("twelve"), {}});
    prompter.activeAnswers = {ActiveGageAnswer::ActivateAndSave, ActiveGageAnswer::ActivateAndSave};
    // One save is refused for empty data and the other throws on the cycles text; after both,
    // neither the table nor the dataset shows the gage active.
    EXPECT_EQ(save(editor(QString())), CalibrationSaveResult::NoDataEntered);
    EXPECT_THROW(save(failing), DatabaseError);
    EXPECT_FALSE(stored(QStringLiteral("SELECT active FROM gagemaster WHERE gage_id = ?"), {gageId}).toBool());
    EXPECT_FALSE(gages.value(QStringLiteral("active")).toBool());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM calibrationheader")), 0);
}

TEST_F(SaveFixture, RefusalsAndTheValuesThatAreLeftOut)
{
    // Only the first item counts for "No data entered".
    EXPECT_EQ(save(editor(QString())), CalibrationSaveResult::NoDataEntered);
    // The refusal shows exactly one dialog, of kind 1, and writes no header row.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No data entered"));
    EXPECT_EQ(prompter.dialogs[0].kind, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM calibrationheader")), 0);

    // Too long for its column: reported, left empty, the rest is saved.
    std::vector<CalibrationItem> items = editor();
    // 51 characters are too long for the calibrationresult column.
    items[2].text = QString(51, QLatin1Char('x'));
    // A date item whose text was never filled: no calibration date, the due date
    // counts from the date the page set.
    items[1].text.clear();
    QVariant id;
    // The too-long value is reported in a second dialog with the text in quotes, and it is stored
    // as NULL while the row is still saved.
    ASSERT_EQ(save(items, &id), CalibrationSaveResult::Saved);
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[1].instruction, QStringLiteral("Error: String to big for field"));
    EXPECT_EQ(prompter.dialogs[1].content, QLatin1Char('"') + QString(51, QLatin1Char('x')) + QLatin1Char('"'));
    EXPECT_TRUE(stored(QStringLiteral("SELECT calibrationresult FROM calibrationheader WHERE calibration_id = ?"), {id}).isNull());
    // With its text cleared the date item stores no calibration date, yet the due date still
    // counts from its QDate: 2026-12-10 plus 6 months gives 2027-06-10.
    EXPECT_TRUE(stored(QStringLiteral("SELECT calibrationdate FROM calibrationheader WHERE calibration_id = ?"), {id}).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT duedate FROM gagemaster WHERE gage_id = ?"), {gageId}).toString(),
              QStringLiteral("2027-06-10"));
}

TEST_F(SaveFixture, ATextItsColumnCannotTakeStoresNothing)
{
    std::vector<CalibrationItem> items = editor();
    items.push_back({QStringLiteral("cycles"), QStringLiteral("twelve"), {}});
    // The failing value rolls back every write of the save: no header, no results, the due date
    // unchanged in table and dataset, and no script compiled or run.
    EXPECT_THROW(save(items), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM calibrationheader")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpointresults")), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT duedate FROM gagemaster WHERE gage_id = ?"), {gageId}).toString(),
              QStringLiteral("2026-01-01"));
    EXPECT_EQ(gages.value(QStringLiteral("duedate")).toDate(), QDate(2026, 1, 1));
    EXPECT_TRUE(scripts.compiled.isEmpty());
    EXPECT_EQ(scripts.executed, 0);

    // The same items with a readable integer save normally and store 12.
    items.back().text = QStringLiteral("12");
    EXPECT_EQ(save(items), CalibrationSaveResult::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT cycles FROM calibrationheader")).toInt(), 12);
}

TEST_F(SaveFixture, TheGagesOwnScriptDisplacesTheDefaultOne)
{
    // Two saves without an own script: the default program runs, compiled at start-up.
    ASSERT_EQ(save(editor()), CalibrationSaveResult::Saved);
    ASSERT_EQ(save(editor()), CalibrationSaveResult::Saved);
    // Two default runs with nothing compiled: the program compiled at start-up is reused.
    EXPECT_TRUE(scripts.compiled.isEmpty());
    EXPECT_EQ(scripts.executed, 2);

    // A gage with its own script: compiled and run; the next default run compiles again.
    const QVariant own = addGage(true, 12, QStringLiteral("print 1"));
    // Reopen so the dataset holds the gage just inserted, then locate it so the save works on that
    // gage.
    gages.reopen();
    ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), own));
    ASSERT_EQ(save(editor()), CalibrationSaveResult::Saved);
    // The own script is compiled and run (third execute), and the default is marked displaced.
    EXPECT_EQ(scripts.compiled, QStringList{"print 1"});
    EXPECT_TRUE(defaultScript.displaced);
    ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), gageId));
    ASSERT_EQ(save(editor()), CalibrationSaveResult::Saved);
    ASSERT_EQ(save(editor()), CalibrationSaveResult::Saved);
    // Back on the first gage, the first save recompiles "x = 1" and the next reuses it: five runs
    // in all, and the default is no longer displaced.
    EXPECT_EQ(scripts.compiled, (QStringList{"print 1", "x = 1"}));
    EXPECT_EQ(scripts.executed, 5);
    EXPECT_FALSE(defaultScript.displaced);

    // An own script that does not compile is not run; the calibration is saved.
    const QVariant broken = addGage(true, 12, QStringLiteral("broken"));
    gages.reopen();
    ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), broken));
    EXPECT_EQ(save(editor()), CalibrationSaveResult::Saved);
    // The compile of "broken" returns -1, so nothing runs and the execute count stays at 5, yet
    // the save still reports Saved.
    EXPECT_EQ(scripts.executed, 5);
}

}  // namespace
