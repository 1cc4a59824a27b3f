// Saving a calibration with readings: what is judged and stored together, what a
// failure or a bad reading leaves behind, and a database made before the measurement
// tables existed.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "calibration/CalibrationSave.h"
#include "calibration/MeasurementTables.h"
#include "calibration/OutOfToleranceRegister.h"
#include "calibration/TestPointLimits.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

// Stub script runner: compile always returns 0 and execute does nothing, so a save here runs no
// calibration script.
class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

// A gage due every 12 months with two test points: "10 mm" with limits 9.990-10.010 and
// U = 0.002, and "note" without limits (free text).
class SaveWithReadings : public ::testing::Test {
protected:
    // Each test gets a new embedded database in its own temporary directory, so no rows carry over
    // between tests. Both test points are read back into `points` with an empty second field and
    // their new ids, and the dataset is positioned on the gage because SaveCalibration works on
    // its current row.
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        QSqlQuery g = connection.execute(QStringLiteral(
            "INSERT INTO gagemaster (gagesn, active, frequency, duedate) VALUES ('M-1', 1, 12, '2026-01-01')"));
        // lastInsertId takes the table and the query that did the insert, so it is read right
        // after each INSERT.
        gageId = connection.lastInsertId(QStringLiteral("gagemaster"), g);
        for (const char *p : {"10 mm", "note"}) {
            QSqlQuery q = connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                                             {gageId, QString::fromLatin1(p)});
            points.push_back({QString::fromLatin1(p), QString(), connection.lastInsertId(QStringLiteral("testpoints"), q)});
        }
        // The dataset is opened only after the rows exist; FailureOrBadReadingLeavesNothing later
        // reads the due date from its current row to check the in-memory copy too.
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), gageId));
    }

    // Only "10 mm" gets limits: nominal 10.0, low 9.99, high 10.01, each with 3 decimals, unit mm,
    // and uncertainty 0.002. "note" has none and stays free text.
    void setLimits()
    {
        WritePointLimits(connection, {points[0].testPointId.toLongLong(), {10.0, 3}, {9.99, 3}, {10.01, 3},
                                      QStringLiteral("mm"), std::nullopt, MeasuredNumber{0.002, 3}});
    }

    // Passing no MeasuredSave saves the plain way; when one is given, SaveCalibration fills its
    // `judged` part, which the tests then read. `calibrationId` receives the new header's key.
    CalibrationSaveResult save(calvora::MeasuredSave *measured = nullptr, const QString &result = {})
    {
        std::vector<CalibrationItem> items{{QStringLiteral("CalibrationDate"), QStringLiteral("2026-12-10"),
                                            QDate(2026, 12, 10)},
                                           {QStringLiteral("calibrationresult"), result, {}}};
        return SaveCalibration(gages, connection, items, points, QDate(2026, 12, 14), scripts, defaultScript, prompter,
                               &calibrationId, measured);
    }

    QString stored(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = connection.select(sql, params);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    QTemporaryDir dir;
    GageConnection connection;
    // Declared after `connection` because it holds that connection's address; members are built in
    // declaration order.
    Dataset gages{&connection};
    QVariant gageId;
    QVariant calibrationId;
    std::vector<TestPointEntry> points;
    NoScripts scripts;
    DefaultCalibrationScript defaultScript;
    test::FakePrompter prompter;
};

// As found 10.013 is above the 10.010 limit, so it fails. As left 10.0070 is still judged Pass
// under the guard-band rule, which together gives Adjusted. The as-left decimals are 4 because the
// typed text has four, trailing zero included. Only one readings row is written, because "note"
// has no limits.
TEST_F(SaveWithReadings, AdjustedGageStoresReadingsVerdictAndOpensAnEvent)
{
    setLimits();
    points[0].asFound = QStringLiteral("10.013");
    points[0].asLeft = QStringLiteral("10.0070");
    points[1].result = QStringLiteral("clean");
    calvora::MeasuredSave measured;
    measured.rule = DecisionRule{DecisionRule::Kind::GuardBand, 1.0};
    ASSERT_EQ(save(&measured), CalibrationSaveResult::Saved);

    EXPECT_EQ(CalibrationVerdictText(measured.judged.verdict), QStringLiteral("Adjusted"));
    EXPECT_EQ(stored(QStringLiteral("SELECT calibrationresult FROM calibrationheader")), QStringLiteral("Adjusted"));
    // The old result column holds the as-left reading as typed, free text stays free.
    EXPECT_EQ(stored(QStringLiteral("SELECT result FROM testpointresults WHERE testpoint_id = ?"), {points[0].testPointId}),
              QStringLiteral("10.0070"));
    EXPECT_EQ(stored(QStringLiteral("SELECT result FROM testpointresults WHERE testpoint_id = ?"), {points[1].testPointId}),
              QStringLiteral("clean"));
    EXPECT_EQ(stored(QStringLiteral("SELECT verdict_found || '/' || verdict_left || '/' || as_left_decimals "
                                    "FROM testpointreadings WHERE calibration_id = ?"),
                     {calibrationId}),
              QStringLiteral("Fail/Pass/4"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM testpointreadings")), QStringLiteral("1"));
    // The rule is stored in the text form "guard:1": the guard-band kind and its factor 1.0.
    EXPECT_EQ(stored(QStringLiteral("SELECT decision_rule FROM calibrationdecisions WHERE calibration_id = ?"),
                     {calibrationId}),
              QStringLiteral("guard:1"));
    const std::vector<OotEvent> open = ListOotEvents(connection, OotFilter::Open);
    ASSERT_EQ(open.size(), 1u);
    // The event opened by the save is the one reported back in `measured.judged`, and it lists
    // only the failing as-found reading.
    EXPECT_EQ(QVariant(open[0].id), measured.judged.ootEventId);
    EXPECT_EQ(open[0].calibrationId, calibrationId.toLongLong());
    EXPECT_EQ(open[0].failedReadings, QStringLiteral("10 mm: as found 10.013 Fail"));
    // The due date moves on 12 months (the gage's frequency) from the calibration date passed in
    // `items`.
    EXPECT_EQ(stored(QStringLiteral("SELECT duedate FROM gagemaster")).left(10), QStringLiteral("2027-12-10"));
}

// The typed "Fail" differs from the proposed Pass, so the header keeps what was typed and the
// decision row keeps both the proposal and the reason. No event is opened, although the stored
// result is Fail.
TEST_F(SaveWithReadings, OverriddenVerdictKeepsTheReasonAndPassOpensNoEvent)
{
    setLimits();
    points[0].asFound = QStringLiteral("10.009");  // a plain pass under the gage's default rule
    calvora::MeasuredSave measured;
    measured.overrideReason = QStringLiteral("customer limits are tighter");
    ASSERT_EQ(save(&measured, QStringLiteral("Fail")), CalibrationSaveResult::Saved);
    EXPECT_EQ(CalibrationVerdictText(measured.judged.verdict), QStringLiteral("Pass"));
    EXPECT_EQ(stored(QStringLiteral("SELECT calibrationresult FROM calibrationheader")), QStringLiteral("Fail"));
    EXPECT_EQ(stored(QStringLiteral("SELECT proposed_result || ': ' || override_reason FROM calibrationdecisions")),
              QStringLiteral("Pass: customer limits are tighter"));
    EXPECT_TRUE(ListOotEvents(connection, OotFilter::All).empty());
}

// 10.020 fails and would open an event; the trigger makes that insert abort. The save throws, and
// every row written before it must be rolled back.
TEST_F(SaveWithReadings, FailureOrBadReadingLeavesNothing)
{
    setLimits();
    points[0].asFound = QStringLiteral("10.020");
    // The event is the last row written: refusing it must take back all the others.
    connection.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ootevents "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(save(), DatabaseError);
    // "ten" is not a number, so the save stops with ReadingRefused and a dialog quoting the test
    // point's name.
    points[0].asFound = QStringLiteral("ten");
    EXPECT_EQ(save(), CalibrationSaveResult::ReadingRefused);
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_TRUE(prompter.dialogs.back().instruction.contains(QStringLiteral("\"10 mm\"")))
        << prompter.dialogs.back().instruction.toStdString();
    // Covers both failed saves above: neither one leaves a row in any of the five tables.
    for (const char *table : {"calibrationheader", "testpointresults", "testpointreadings", "calibrationdecisions",
                              "ootevents"})
        EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), QStringLiteral("0"))
            << table;
    EXPECT_EQ(stored(QStringLiteral("SELECT duedate FROM gagemaster")).left(10), QStringLiteral("2026-01-01"));
    // The dataset's own copy of the row must also still show the old due date, not only the
    // database.
    EXPECT_EQ(gages.value(QStringLiteral("duedate")).toDate(), QDate(2026, 1, 1));
}

// A fresh database lacks every measurement table. A plain save without MeasuredSave does not
// create them, and it stores the typed result as before.
TEST_F(SaveWithReadings, DatabaseWithoutTheNewTablesWorksAndGetsThemOnFirstUse)
{
    // What a database of the previous version holds: none of the measurement tables.
    EXPECT_EQ(MissingMeasurementTables(connection).size(), MeasurementTables().size());
    points[0].result = QStringLiteral("10.01");
    ASSERT_EQ(save(), CalibrationSaveResult::Saved);
    EXPECT_EQ(MissingMeasurementTables(connection).size(), MeasurementTables().size());
    EXPECT_EQ(stored(QStringLiteral("SELECT result FROM testpointresults WHERE testpoint_id = ?"), {points[0].testPointId}),
              QStringLiteral("10.01"));

    // A reading on a test point without limits is its result, unjudged.
    points[0].result.clear();
    points[0].asFound = QStringLiteral("10.02");
    calvora::MeasuredSave measured;
    // Only a save with a MeasuredSave creates the missing tables.
    ASSERT_EQ(save(&measured, QStringLiteral("Pass")), CalibrationSaveResult::Saved);
    EXPECT_TRUE(MissingMeasurementTables(connection).isEmpty());
    EXPECT_EQ(measured.judged.verdict, CalibrationVerdict::None);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM testpointreadings")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT result FROM testpointresults WHERE calibration_id = ? AND testpoint_id = ?"),
                     {calibrationId, points[0].testPointId}),
              QStringLiteral("10.02"));
}

// An event opens from the failing 10.020 reading. CloseOotEvent returns an empty string on success
// and a message otherwise.
TEST_F(SaveWithReadings, EventClosesOnlyWithDispositionAndImpactAssessment)
{
    setLimits();
    points[0].asFound = QStringLiteral("10.020");
    ASSERT_EQ(save(), CalibrationSaveResult::Saved);
    const qlonglong id = ListOotEvents(connection, OotFilter::Open).at(0).id;
    OotClosing closing{QString(), QStringLiteral("parts since June re-measured"), true, QStringLiteral("Ann"), {}};
    // No disposition is given, so closing is refused.
    EXPECT_FALSE(CloseOotEvent(connection, id, closing).isEmpty());
    closing.disposition = QStringLiteral("Scrapped");
    // Whitespace-only impact assessment counts as missing; the event stays open.
    closing.impactAssessment = QStringLiteral("  ");
    EXPECT_FALSE(CloseOotEvent(connection, id, closing).isEmpty());
    EXPECT_EQ(ListOotEvents(connection, OotFilter::Open).size(), 1u);
    closing.impactAssessment = QStringLiteral("parts since June re-measured");
    EXPECT_EQ(CloseOotEvent(connection, id, closing), QString());
    EXPECT_FALSE(CloseOotEvent(connection, id, closing).isEmpty());  // already closed
    // The third argument filters by serial: "M-" finds gage M-1 and "X-" finds nothing.
    const std::vector<OotEvent> closed = ListOotEvents(connection, OotFilter::Closed, QStringLiteral("M-"));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].disposition, QStringLiteral("Scrapped"));
    EXPECT_TRUE(closed[0].customerNotified);
    EXPECT_TRUE(ListOotEvents(connection, OotFilter::All, QStringLiteral("X-")).empty());
}

}  // namespace
