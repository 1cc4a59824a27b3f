// Reference standards on a calibration: which standards are refused and why, what an
// override needs and stores, and the snapshot that later edits of the standard leave alone.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "calibration/CalibrationSave.h"
#include "calibration/MeasurementTables.h"
#include "calibration/ReferenceStandards.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

// Stub script runner, as in the other save tests: compile returns 0 and execute does nothing.
class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

// Gage G-1 is calibrated with standard S-1, itself calibrated on 2026-01-15 (calibration
// kept in `standardCalibration`) and due on 2026-06-30.
class StandardsOnSave : public ::testing::Test {
protected:
    // The standard starts active, not checked out and marked as a reference standard, so only the
    // refusal cases' own edits make it unusable. Its calibration row's key is kept so the
    // snapshot's certificate can be compared with it.
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        EnsureMeasurementTables(connection);
        standardId = insertGage(QStringLiteral("S-1"), QStringLiteral("2026-06-30"));
        QSqlQuery c = connection.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, "
                                                        "calibrationresult) VALUES (?, '2026-01-15', 'Pass')"),
                                         {standardId});
        standardCalibration = connection.lastInsertId(QStringLiteral("calibrationheader"), c).toLongLong();
        SetReferenceStandard(connection, standardId, true);
        gageId = insertGage(QStringLiteral("G-1"), QStringLiteral("2026-01-01"));
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), gageId));
    }

    // Every gage gets active 1, checkedout 0 and a 12-month frequency; only serial and due date
    // differ.
    qlonglong insertGage(const QString &serial, const QString &due)
    {
        QSqlQuery g = connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, frequency, "
                                                        "duedate) VALUES (?, 1, 0, 12, ?)"),
                                         {serial, due});
        return connection.lastInsertId(QStringLiteral("gagemaster"), g).toLongLong();
    }

    // Lists S-1 as the only standard and passes no test points, so only the standards check
    // decides the result. calibrationId is reset so a refused save leaves it null and never keeps
    // an earlier id.
    CalibrationSaveResult saveOn(const QDate &date, bool mayOverride = false)
    {
        MeasuredSave measured;
        measured.standards.standardIds = {standardId};
        measured.standards.mayOverride = mayOverride;
        measured.standards.user = QStringLiteral("tech");
        std::vector<CalibrationItem> items{{QStringLiteral("CalibrationDate"), date.toString(Qt::ISODate), date},
                                           {QStringLiteral("calibrationresult"), QStringLiteral("Pass"), {}}};
        calibrationId = QVariant();
        return SaveCalibration(gages, connection, items, {}, date, scripts, defaultScript, prompter, &calibrationId,
                               &measured);
    }

    int count(const QString &table)
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM ") + table);
        // -1 when no row comes back, so it cannot pass for an empty table.
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection};
    qlonglong standardId = 0;
    qlonglong standardCalibration = 0;
    qlonglong gageId = 0;
    QVariant calibrationId;
    NoScripts scripts;
    DefaultCalibrationScript defaultScript;
    test::FakePrompter prompter;
};

// A calibration dated on the standard's due date itself is accepted. The standard is then given a
// new serial, a later due date and a newer calibration, yet the snapshot keeps the values from the
// time of saving.
TEST_F(StandardsOnSave, SnapshotIsStoredAndLaterEditsOfTheStandardLeaveIt)
{
    ASSERT_EQ(saveOn(QDate(2026, 6, 30)), CalibrationSaveResult::Saved);
    connection.execute(QStringLiteral("UPDATE gagemaster SET duedate = '2027-06-30', gagesn = 'S-1b' WHERE gage_id = ?"),
                       {standardId});
    connection.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate) VALUES (?, '2026-07-01')"),
                       {standardId});

    const std::vector<StandardSnapshot> used = ReadCalibrationStandards(connection, calibrationId);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].gageId, standardId);
    EXPECT_EQ(used[0].serial, QStringLiteral("S-1"));
    EXPECT_EQ(used[0].lastCalibration, QDate(2026, 1, 15));
    // The certificate is the key of the standard's calibration row made in SetUp.
    EXPECT_EQ(used[0].certificate.toLongLong(), standardCalibration);
    EXPECT_EQ(used[0].dueDate, QDate(2026, 6, 30));
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_EQ(count(QStringLiteral("calibrationoverrides")), 0);
}

// Each refused state: the message names the standard and its due date, and nothing of
// the calibration is stored.
struct RefusalCase {
    const char *name;
    // Empty when the case leaves the standard as set up.
    const char *change;  // SQL run on the standard first (bound: its gage_id)
    QDate date;
    const char *expected;
};

class StandardRefusals : public StandardsOnSave, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StandardRefusals, RefuseWithTheStandardAndItsDueDateAndStoreNothing)
{
    const RefusalCase &c = GetParam();
    // Checks the first character, so an empty `change` runs no SQL.
    if (*c.change)
        connection.execute(QString::fromLatin1(c.change), {standardId});
    EXPECT_EQ(saveOn(c.date), CalibrationSaveResult::StandardRefused);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_TRUE(prompter.dialogs[0].instruction.contains(QStringLiteral("S-1"))) << prompter.dialogs[0].instruction.toStdString();
    EXPECT_TRUE(prompter.dialogs[0].instruction.contains(QString::fromLatin1(c.expected)))
        << prompter.dialogs[0].instruction.toStdString();
    EXPECT_TRUE(prompter.dialogs[0].instruction.contains(QStringLiteral("2026-06-30")));
    // The one header row left is the standard's own from SetUp; the refused save added none.
    EXPECT_EQ(count(QStringLiteral("calibrationheader")), 1);  // the standard's own
    EXPECT_EQ(count(QStringLiteral("calibrationstandards")), 0);
}

// A date after the due date fails on its own. The other two cases use a date before it, so only
// the edited state causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardRefusals,
    ::testing::Values(RefusalCase{"DueBeforeTheCalibration", "", QDate(2026, 7, 1), "was due on"},
                      RefusalCase{"OutForCalibration", "UPDATE gagemaster SET checkedout = 2 WHERE gage_id = ?",
                                  QDate(2026, 5, 1), "out for calibration"},
                      RefusalCase{"Inactive", "UPDATE gagemaster SET active = 0 WHERE gage_id = ?", QDate(2026, 5, 1),
                                  "inactive"}),
    [](const auto &info) { return std::string(info.param.name); });

// With mayOverride, a due standard asks for a reason once, and the prompt shows the due date. The
// reason is stored with its surrounding spaces removed, and the snapshot is still written.
TEST_F(StandardsOnSave, OverrideAsksForAReasonAndStoresIt)
{
    prompter.inputs = {QStringLiteral("  recalibration booked, standard checked against S-2  ")};
    ASSERT_EQ(saveOn(QDate(2026, 7, 1), true), CalibrationSaveResult::Saved);
    ASSERT_EQ(prompter.inputPrompts.size(), 1);
    EXPECT_TRUE(prompter.inputPrompts[0].contains(QStringLiteral("2026-06-30")));
    EXPECT_EQ(ReadStandardsOverride(connection, calibrationId), QStringLiteral("recalibration booked, standard checked against S-2"));
    EXPECT_EQ(ReadCalibrationStandards(connection, calibrationId).size(), 1u);
}

// A reason of spaces only counts as none: the save is refused and neither a header nor an override
// row is written.
TEST_F(StandardsOnSave, OverrideWithoutAReasonStoresNothing)
{
    prompter.inputs = {QStringLiteral("   ")};
    EXPECT_EQ(saveOn(QDate(2026, 7, 1), true), CalibrationSaveResult::StandardRefused);
    EXPECT_EQ(count(QStringLiteral("calibrationheader")), 1);
    EXPECT_EQ(count(QStringLiteral("calibrationoverrides")), 0);
}

TEST(StandardLookups, FindStandardRefusesUnknownAndUnmarkedGages)
{
    QTemporaryDir dir;
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
    EnsureMeasurementTables(c);
    // The gage gets the explicit key 7, so the later calls can use it directly.
    c.execute(QStringLiteral("INSERT INTO gagemaster (gage_id, gagesn, active) VALUES (7, 'P-7', 1)"));
    EXPECT_TRUE(FindStandard(c, QStringLiteral("nope")).problem.contains(QStringLiteral("No gage")));
    EXPECT_TRUE(FindStandard(c, QStringLiteral("P-7")).problem.contains(QStringLiteral("not a reference standard")));
    // Marking twice must be harmless; the lookup after it still finds exactly this gage.
    SetReferenceStandard(c, 7, true);
    SetReferenceStandard(c, 7, true);
    // The lowercase "p-7" finds serial P-7, so the serial match ignores case.
    const StandardLookup found = FindStandard(c, QStringLiteral("p-7"));
    ASSERT_TRUE(found.standard);
    EXPECT_EQ(found.standard->gageId, 7);
    SetReferenceStandard(c, 7, false);
    EXPECT_FALSE(IsReferenceStandard(c, 7));
}

}  // namespace
