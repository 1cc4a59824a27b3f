// The impact report over the small history of TraceFixture: the window of doubt, the
// calibrations that used a failed standard in it, and the failed gage's own movements.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "TraceFixture.h"
#include "db/GageConnection.h"
#include "reports/ImpactReport.h"
#include "reports/ImpactReportFiles.h"

using namespace calvora;

namespace {

// Each test opens a fresh embedded database in its own temporary folder and builds the
// TraceFixture history into it, so changes made by one test do not reach the next.
class ImpactOfAFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
        history.build(connection);
    }

    // These look up the ids the fixture recorded, by gage serial or by a serial-and-date key such
    // as "S 2026-01-12".
    qlonglong id(const char *serial) { return history.gage[QLatin1String(serial)]; }
    qlonglong cal(const char *key) { return history.calibration[QLatin1String(key)]; }

    // Formats each impacted calibration as "serial date result status", so a whole list can be
    // compared in one check.
    QStringList calibrations(const ImpactReport &r)
    {
        QStringList rows;
        for (const ImpactedCalibration &c : r.calibrations)
            rows << QStringLiteral("%1 %2 %3 %4").arg(c.serial, c.date.toString(Qt::ISODate), c.result, StatusName(c.currentStatus));
        return rows;
    }

    // An open span shows "now" as its end, and trimmed removes the trailing space left when the
    // note is empty.
    QStringList spans(const ImpactReport &r)
    {
        QStringList rows;
        for (const MovementSpan &m : r.movements)
            rows << QStringLiteral("%1 %2..%3 %4 %5")
                        .arg(StatusName(m.status), m.from.date().toString(Qt::ISODate),
                             m.to.isValid() ? m.to.date().toString(Qt::ISODate) : QStringLiteral("now"), m.user, m.note)
                        .trimmed();
        return rows;
    }

    QTemporaryDir dir;
    GageConnection connection;
    test::TraceFixture history;
};

TEST_F(ImpactOfAFailure, StandardListsTheCalibrationsInItsWindowOnly)
{
    const std::optional<qlonglong> failing = LatestFailure(connection, id("S"));
    ASSERT_TRUE(failing);
    EXPECT_EQ(*failing, cal("S 2026-01-12"));
    const DoubtWindow w = WindowForFailure(connection, id("S"), *failing);
    EXPECT_EQ(w.from, QDate(2025, 1, 10));  // the last Pass before, not the first one
    EXPECT_EQ(w.to, QDate(2026, 1, 12));
    EXPECT_EQ(w.passCalibrationId.toLongLong(), cal("S 2025-01-10"));

    const ImpactReport r = BuildImpactReport(connection, id("S"), w);
    EXPECT_TRUE(r.isStandard);
    // Only G1 and G2, calibrated inside the window, are listed, each with its gage's current
    // status rather than the calibration date's.
    EXPECT_EQ(calibrations(r), (QStringList{QStringLiteral("G1 2025-03-14 Fail In"), QStringLiteral("G2 2025-09-22 Pass Checked Out")}));
}

TEST_F(ImpactOfAFailure, GageListsWhoHadItInItsOwnWindow)
{
    const DoubtWindow w = WindowForFailure(connection, id("G1"), cal("G1 2025-03-14"));
    EXPECT_EQ(w.from, QDate(2024, 6, 1));
    const ImpactReport r = BuildImpactReport(connection, id("G1"), w);
    EXPECT_FALSE(r.isStandard);
    EXPECT_TRUE(r.calibrations.empty());
    // Where it was when the window opened, and every move up to the failure.
    EXPECT_EQ(spans(r), (QStringList{QStringLiteral("In 2024-03-01..2024-12-20 frank"),
                                     QStringLiteral("Checked Out 2024-12-20..2025-02-01 carol line 3"),
                                     QStringLiteral("In 2025-02-01..2025-06-01 dave")}));
}

TEST_F(ImpactOfAFailure, WindowStartsAtTheFirstCalibrationWithoutAnEarlierPass)
{
    // Marks every calibration of S as Fail, so no Pass precedes the failure.
    connection.execute(QStringLiteral("UPDATE calibrationheader SET calibrationresult = 'Fail' WHERE gage_id = ?"), {id("S")});
    const DoubtWindow w = WindowForFailure(connection, id("S"), cal("S 2026-01-12"));
    // With no Pass, the window opens at S's first calibration, 2024-01-09, which is early enough
    // to take in G0's calibration as well.
    EXPECT_EQ(w.from, QDate(2024, 1, 9));
    EXPECT_TRUE(w.passCalibrationId.isNull());
    EXPECT_EQ(calibrations(BuildImpactReport(connection, id("S"), w)).size(), 3);  // G0 too
}

// The as-found verdict proposed from the readings decides over the recorded result.
TEST_F(ImpactOfAFailure, ProposedAsFoundVerdictDecidesOverTheRecordedResult)
{
    // The decisions table is created by this test, and its one row gives a proposed result that
    // differs from the recorded one.
    connection.execute(QStringLiteral("CREATE TABLE calibrationdecisions (calibration_id INTEGER, decision_rule TEXT, "
                                      "proposed_result TEXT, override_reason TEXT)"));
    // Recorded Pass after an adjustment: found out of tolerance all the same.
    connection.execute(QStringLiteral("INSERT INTO calibrationdecisions VALUES (?, 'simple', 'Adjusted', 'tech')"),
                       {cal("S 2025-01-10")});
    // The proposed 'Adjusted' result counts as not found in tolerance even though the recorded
    // result is Pass. The 2024-01-09 calibration has no decision row and stays in tolerance.
    EXPECT_FALSE(FoundInTolerance(connection, cal("S 2025-01-10")));
    EXPECT_TRUE(FoundInTolerance(connection, cal("S 2024-01-09")));
    // With 2025-01-10 no longer in tolerance, the window reaches back to 2024-01-09, and with a
    // cutoff of 2025-12-31 that same calibration becomes the latest failure.
    EXPECT_EQ(WindowForFailure(connection, id("S"), cal("S 2026-01-12")).from, QDate(2024, 1, 9));
    EXPECT_EQ(LatestFailure(connection, id("S"), QDate(2025, 12, 31)), cal("S 2025-01-10"));
}

TEST_F(ImpactOfAFailure, CsvHasOneLinePerRowWithItsKindFirst)
{
    const ImpactReport r = BuildImpactReport(connection, id("S"), WindowForFailure(connection, id("S"), cal("S 2026-01-12")));
    // Rows end in CR LF and empty pieces are dropped, so the count covers only written rows.
    const QStringList lines = ImpactReportCsv(r).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // Fields are separated by semicolons, and unused fields stay empty, so the window row and the
    // calibration row both have 13 fields.
    EXPECT_EQ(lines[1], QStringLiteral("window;S;;Gage S;%1;;;;;2025-01-10;2026-01-12;;").arg(cal("S 2026-01-12")));
    EXPECT_EQ(lines[2], QStringLiteral("calibration;G1;;Gage G1;%1;2025-03-14;Fail;In;2027-01-01;;;;").arg(cal("G1 2025-03-14")));
}

}  // namespace
