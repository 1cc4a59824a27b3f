// A process killed while it saves calibrations leaves each calibration whole or absent:
// every stored calibration has all its results, and the gage's due date belongs to the
// newest stored calibration.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "calibration/CalibrationSave.h"
#include "calibration/TestPointLimits.h"
#include "db/GageConnection.h"

using namespace calvora;

// Runs a separate save-loop program on a shared database, kills it at a random moment with
// SIGKILL, then inspects the database for partly written calibrations. Before the rounds start,
// one gage with a 12-month frequency and a set of test points is created. After each kill, SQL
// checks that every header has its full set of results, that no result lacks its header, and that
// the gage's due date is 12 months after the newest calibration date. The second test repeats this
// with limits on the points, and also checks readings, out-of-tolerance events and decisions.
TEST(KilledSave, LeavesWholeCalibrationsOnly)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("gages.db"));
    constexpr int kPoints = 10;
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database).ok());
        c.execute(QStringLiteral("INSERT INTO gagemaster (gage_id, gagesn, active, frequency, duedate) "
                                 "VALUES (1, 'K-1', 1, 12, '2000-01-01')"));
        for (int p = 1; p <= kPoints; ++p)
            c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, ?)"),
                      {QStringLiteral("point %1").arg(p)});
    }
    // A fixed seed makes the kill delays the same on every run.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        // The child reports readiness on its output, and the wait gives it up to 30 seconds before
        // the random delay of 1 to 40 ms begins.
        child.start(QStringLiteral(SAVE_LOOP_CHILD_PATH), {database});
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(1000, 40000));
        child.kill();  // SIGKILL: no handler, no clean-up
        child.waitForFinished();

        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database, false).ok());
        // A result counts only when its text equals the calibration date's day offset from
        // 2000-01-01, so results written for another calibration do not fill a header's set. The
        // query lists every header whose count differs from kPoints.
        QSqlQuery bad = c.select(QStringLiteral(
            "SELECT h.calibration_id, count(r.calibration_id) FROM calibrationheader h "
            "LEFT JOIN testpointresults r ON r.calibration_id = h.calibration_id "
            "AND r.result = CAST(CAST(julianday(h.calibrationdate) - julianday('2000-01-01') AS INTEGER) AS TEXT) "
            "GROUP BY h.calibration_id HAVING count(r.calibration_id) <> ?"),
                                 {kPoints});
        EXPECT_FALSE(bad.next()) << "calibration " << bad.value(0).toLongLong() << " has " << bad.value(1).toInt()
                                 << " results";
        // A result row whose calibration_id has no header would be left over from a save that was
        // not stored.
        QSqlQuery orphans = c.select(QStringLiteral(
            "SELECT count(*) FROM testpointresults WHERE calibration_id NOT IN (SELECT calibration_id FROM calibrationheader)"));
        ASSERT_TRUE(orphans.next());
        EXPECT_EQ(orphans.value(0).toInt(), 0);
        QSqlQuery newest = c.select(QStringLiteral(
            "SELECT (SELECT max(calibrationdate) FROM calibrationheader), duedate, "
            "(SELECT count(*) FROM calibrationheader) FROM gagemaster WHERE gage_id = 1"));
        ASSERT_TRUE(newest.next());
        // The header count must exceed the round number: after round 0 at least one calibration
        // exists, after round 1 at least two, and so on.
        ASSERT_GT(newest.value(2).toInt(), round);  // at least one more save each round
        // The due date in gagemaster must equal the newest calibration date plus 12 months, so the
        // header and the gage update were stored together.
        EXPECT_EQ(NextDueDate(newest.value(0).toDate(), 12), newest.value(1).toDate());
    }
}

// The same with readings: each stored calibration has all its results and readings, an
// out-of-tolerance event exactly when its readings failed, and nothing of a calibration
// that was not stored is left behind.
TEST(KilledSave, LeavesWholeCalibrationsWithReadingsOnly)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("gages.db"));
    constexpr int kPoints = 6;
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database).ok());
        c.execute(QStringLiteral("INSERT INTO gagemaster (gage_id, gagesn, active, frequency, duedate) "
                                 "VALUES (1, 'K-1', 1, 12, '2000-01-01')"));
        for (int p = 1; p <= kPoints; ++p) {
            QSqlQuery q = c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, ?)"),
                                    {QStringLiteral("point %1").arg(p)});
            // Each point gets a nominal of 10.0 and limits of 9.99 and 10.01, each with 3 decimals
            // and the unit mm, so the child's readings can be judged.
            WritePointLimits(c, {c.lastInsertId(QStringLiteral("testpoints"), q).toLongLong(), {10.0, 3}, {9.99, 3},
                                 {10.01, 3}, QStringLiteral("mm"), std::nullopt, std::nullopt});
        }
    }
    QRandomGenerator random(20261215);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        // The extra argument selects the run that also writes readings.
        child.start(QStringLiteral(SAVE_LOOP_CHILD_PATH), {database, QStringLiteral("readings")});
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(1000, 40000));
        child.kill();
        child.waitForFinished();

        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database, false).ok());
        // Per calibration: results, readings, events; odd days failed.
        QSqlQuery bad = c.select(QStringLiteral(
            "SELECT h.calibration_id, "
            "(SELECT count(*) FROM testpointresults r WHERE r.calibration_id = h.calibration_id), "
            "(SELECT count(*) FROM testpointreadings d WHERE d.calibration_id = h.calibration_id), "
            "(SELECT count(*) FROM ootevents o WHERE o.calibration_id = h.calibration_id), "
            "CAST(julianday(h.calibrationdate) - julianday('2000-01-01') AS INTEGER) % 2, h.calibrationresult "
            "FROM calibrationheader h"));
        int calibrations = 0;
        while (bad.next()) {
            ++calibrations;
            // Column 4 is the day offset modulo 2; the checks expect odd days to be the failed
            // calibrations.
            const bool failed = bad.value(4).toInt() == 1;
            EXPECT_EQ(bad.value(1).toInt(), kPoints) << "calibration " << bad.value(0).toLongLong();
            EXPECT_EQ(bad.value(2).toInt(), kPoints) << "calibration " << bad.value(0).toLongLong();
            // A failed calibration has exactly one out-of-tolerance event and a passed one has
            // none, and calibrationresult agrees with the same parity.
            EXPECT_EQ(bad.value(3).toInt(), failed ? 1 : 0) << "calibration " << bad.value(0).toLongLong();
            EXPECT_EQ(bad.value(5).toString(), failed ? QStringLiteral("Fail") : QStringLiteral("Pass"));
        }
        // As in the first test, each round must leave more calibrations than the round number.
        ASSERT_GT(calibrations, round);
        // None of the four child tables may hold a row whose calibration has no header.
        for (const char *table : {"testpointresults", "testpointreadings", "ootevents", "calibrationdecisions"}) {
            QSqlQuery orphans = c.select(QStringLiteral("SELECT count(*) FROM %1 WHERE calibration_id NOT IN "
                                                        "(SELECT calibration_id FROM calibrationheader)")
                                             .arg(QLatin1String(table)));
            ASSERT_TRUE(orphans.next());
            EXPECT_EQ(orphans.value(0).toInt(), 0) << table;
        }
    }
}
