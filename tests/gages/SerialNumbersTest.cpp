// "Generate S/N" and "Copy to New Gage" on a real embedded database.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "gages/GageCopy.h"
#include "gages/SerialNumbers.h"

using namespace calvora;

namespace {

// Each test gets a fresh embedded database in its own temporary directory, a data set on
// gagemaster and one on testpoints whose rows follow the current gage by gage_id. The fake
// prompter records every dialog in prompter.dialogs and answers with the buttons a test pushes
// onto prompter.buttons.
class GageFixture : public ::testing::Test {
protected:
    // The data sets are only configured here; openOn opens them after a test has inserted its
    // rows.
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        gages.setTable(QStringLiteral("gagemaster"));
        points.setTable(QStringLiteral("testpoints"));
        points.setMaster(&gages, QStringLiteral("gage_id"), QStringLiteral("gage_id"));
    }

    // Every gage is stored inactive, with the given status in checkedout, frequency 6 and
    // description Caliper. A null serial or suffix is bound as a null QVariant, so
    // addGage(QString()) stores a gage with no serial number at all. Returns the new gage_id.
    QVariant addGage(const QString &serial, const QString &suffix = {}, int status = 0)
    {
        QSqlQuery q = connection.execute(
            QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, active, checkedout, duedate, frequency, "
                           "gagedescription) VALUES (?, ?, 0, ?, '2027-03-01', 6, 'Caliper')"),
            {serial.isNull() ? QVariant() : QVariant(serial), suffix.isNull() ? QVariant() : QVariant(suffix), status});
        return connection.lastInsertId(QStringLiteral("gagemaster"), q);
    }

    // ASSERT_TRUE in a void helper ends only the helper on failure, not the test that called it.
    void openOn(const QVariant &id)
    {
        gages.open();
        points.open();
        ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), id));
    }

    // Reads the first column of the first row as an integer; it gives -1 when the query yields no
    // row, so a missing row is told apart from a count of 0.
    int count(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = connection.select(sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection};
    Dataset points{&connection};
    test::FakePrompter prompter;
};

// One NextSerialNumber case: the serial numbers stored first, the prefix and digit count passed
// in, and the string expected back.
struct SerialCase {
    const char *name;
    std::vector<const char *> existing;
    const char *prefix;
    int digits;
    const char *expected;
};

class NextSerial : public GageFixture, public ::testing::WithParamInterface<SerialCase> {};

// With P-0012, P-0099 and P-0050 stored, the highest running number under P- is 99, so the result
// is P-0100, padded to four digits. From P-9999 the result is P-10000, which keeps all five
// digits. A valid case shows no dialog.
TEST_P(NextSerial, IsTheHighestNumberUnderThePrefixPlusOne)
{
    for (const char *serial : GetParam().existing)
        addGage(QString::fromUtf8(serial));
    const auto serial = NextSerialNumber(connection, QString::fromUtf8(GetParam().prefix), GetParam().digits, prompter);
    ASSERT_TRUE(serial.has_value());
    EXPECT_EQ(*serial, QString::fromUtf8(GetParam().expected));
    EXPECT_TRUE(prompter.dialogs.empty());
}

// Under the prefix P-0 only P-0003 counts. Its running part 003 becomes 4, which is padded to four
// digits as 0004, giving P-00004. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextSerial,
    ::testing::Values(SerialCase{"FirstUnderAPrefix", {"X-0007"}, "P-", 4, "P-0001"},
                      SerialCase{"Carries", {"P-0012", "P-0099", "P-0050"}, "P-", 4, "P-0100"},
                      SerialCase{"GrowsBeyondTheDigitsNeverCut", {"P-9999"}, "P-", 4, "P-10000"},
                      SerialCase{"PrefixWithAQuote", {"O'B-017", "OB-900"}, "O'B-", 3, "O'B-018"},
                      SerialCase{"OtherPrefixesDoNotCount", {"PX-0500", "P-0003"}, "P-0", 4, "P-00004"},
                      SerialCase{"EmptyPrefixTakesEveryGage", {"A0002", "B0010"}, "", 4, "0011"}),
    [](const auto &info) { return std::string(info.param.name); });

// The running part 00A1 of P-00A1 is not a number. GenerateSerialNumber returns false after one
// message that quotes the running part and names the gage by its id, and the current gage keeps
// its empty serial number.
TEST_F(GageFixture, ARunningNumberThatIsNotANumberNamesItsGageAndWritesNothing)
{
    addGage(QStringLiteral("P-0004"));
    const QVariant bad = addGage(QStringLiteral("P-00A1"));
    const QVariant current = addGage(QString());
    openOn(current);
    EXPECT_FALSE(GenerateSerialNumber(gages, connection, QStringLiteral("P-"), 4, true, prompter));
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Bad Serial Number in 00A1"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("Gage_id=") + bad.toString());
    EXPECT_TRUE(gages.text(QStringLiteral("gagesn")).isEmpty());
}

TEST_F(GageFixture, GenerateAsksOnlyBeforeReplacingAndNeedsTheEditorRow)
{
    addGage(QStringLiteral("P-0041"));
    const QVariant blank = addGage(QString());
    const QVariant named = addGage(QStringLiteral("OLD-1"));

    // No serial number yet: nothing is asked, the number is saved at once.
    openOn(blank);
    // P-0041 is the highest, so the blank gage receives P-0042, and the count query shows the
    // number is already in the database, not only in the data set.
    EXPECT_TRUE(GenerateSerialNumber(gages, connection, QStringLiteral("P-"), 4, true, prompter));
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagesn = 'P-0042'")), 1);

    // One to replace: the question; "No" keeps it.
    ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), named));
    // P-0042 now exists, so the offer is P-0043. No button is queued, false comes back and the
    // serial number OLD-1 stays.
    EXPECT_FALSE(GenerateSerialNumber(gages, connection, QStringLiteral("P-"), 4, true, prompter));
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Replace Existing Serial Number With:\r\nP-0043?"));
    EXPECT_EQ(prompter.dialogs[0].kind, 2);
    EXPECT_EQ(gages.text(QStringLiteral("gagesn")), QStringLiteral("OLD-1"));

    // "Yes", but the editor has no gagesn row.
    prompter.buttons.push_back(DialogButton::Yes);
    // The false fifth argument stands for the editor without a gagesn row. The question is asked
    // again as the second dialog and answered Yes, then the third dialog reports the missing row,
    // and OLD-1 is still what is stored.
    EXPECT_FALSE(GenerateSerialNumber(gages, connection, QStringLiteral("P-"), 4, false, prompter));
    ASSERT_EQ(prompter.dialogs.size(), 3u);
    EXPECT_EQ(prompter.dialogs[2].instruction, QStringLiteral("Field \"Gagesn\" not found in grid"));
    EXPECT_EQ(prompter.dialogs[2].content, QStringLiteral("Need Row in data editor for field \"gagesn\""));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagesn = 'OLD-1'")), 1);
}

// An empty highestSuffix adds no second gage, and an empty message means that only the final
// "copied" dialog is expected.
struct CopyCase {
    const char *name;
    const char *suffix;        // of the copied gage
    const char *highestSuffix; // of another gage under the same serial number
    bool increment;
    const char *expectedSerial;
    const char *expectedSuffix;
    const char *message;  // the first message, before "copied"
};

class Copy : public GageFixture, public ::testing::WithParamInterface<CopyCase> {};

// The original, G-100 with status 2, is stored inactive, yet the copy must come out active and
// keep status 2 and frequency 6. The callback must receive the same id that CopyToNewGage returns.
TEST_P(Copy, SerialNumberAndSuffixFollowTheIncrementRule)
{
    const CopyCase &c = GetParam();
    const QVariant original = addGage(QStringLiteral("G-100"), QString::fromUtf8(c.suffix), 2);
    if (*c.highestSuffix)
        addGage(QStringLiteral("G-100"), QString::fromUtf8(c.highestSuffix));
    openOn(original);
    QVariant shown;
    const QVariant id = CopyToNewGage(gages, points, connection, {c.increment, 2}, prompter,
                                      [&](const QVariant &newId) { shown = newId; });
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(shown, id);
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT gagesn, suffix, active, checkedout, frequency FROM gagemaster WHERE gage_id = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.expectedSerial));
    EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(c.expectedSuffix));
    EXPECT_EQ(q.value(2).toInt(), 1);  // the copy is active
    EXPECT_EQ(q.value(3).toInt(), 2);  // the status is copied
    EXPECT_EQ(q.value(4).toDouble(), 6.0);
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Gage data has been copied to this new gage"));
    // With a single dialog there is no earlier message, and the empty string is compared with the
    // case's empty message.
    EXPECT_EQ(prompter.dialogs.size() > 1 ? prompter.dialogs[0].instruction : QString(), QString::fromUtf8(c.message));
}

// With 03 copied and 07 the highest suffix under G-100, incrementing gives 08 in the same width,
// and from 99 it gives 100 rather than cutting to two digits. An empty suffix clears both serial
// and suffix even with increment on. A bad highest suffix 0X is reported, and the copy keeps 03.
INSTANTIATE_TEST_SUITE_P(
    Cases, Copy,
    ::testing::Values(CopyCase{"NoIncrementClearsSerialAndSuffix", "03", "07", false, "", "", ""},
                      CopyCase{"IncrementTakesTheNextFreeSuffix", "03", "07", true, "G-100", "08", ""},
                      CopyCase{"IncrementWithAnEmptySuffixCopiesNeither", "", "07", true, "", "", ""},
                      CopyCase{"IncrementPadsNeverCuts", "03", "99", true, "G-100", "100", ""},
                      CopyCase{"BadSuffixIsReportedAndTheCopyGoesOn", "03", "0X", true, "G-100", "03",
                               "Bad Suffix Number in 0X"}),
    [](const auto &info) { return std::string(info.param.name); });

// The copy gets its own three test point rows while the original keeps its three. A description
// that was edited but not yet posted goes into the copy.
TEST_F(GageFixture, CopyTakesTheTestPointsAndPendingEditsAlong)
{
    const QVariant original = addGage(QStringLiteral("G-7"), QStringLiteral("01"));
    for (const char *point : {"0.000 mm", "12.500 mm", "25.000 mm"})
        connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                           {original, QString::fromUtf8(point)});
    const QVariant bare = addGage(QStringLiteral("G-8"));
    openOn(original);
    ASSERT_EQ(points.recordCount(), 3);
    gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("Caliper, edited"));  // not yet saved

    const QVariant id = CopyToNewGage(gages, points, connection, {false, 2}, prompter, {});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpoints WHERE gage_id = ?"), {id}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpoints WHERE gage_id = ? AND test_point = '12.500 mm'"),
                    {id}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpoints WHERE gage_id = ?"), {original}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gage_id = ? AND gagedescription = "
                                   "'Caliper, edited'"),
                    {id}),
              1);

    // A gage without test points is copied without them and without an error.
    gages.cancel();
    // The pending edit was dropped just before. G-8 has no test points, so its copy gets none, and
    // no exception is thrown.
    ASSERT_TRUE(gages.locate(QStringLiteral("gage_id"), bare));
    const QVariant second = CopyToNewGage(gages, points, connection, {false, 2}, prompter, {});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpoints WHERE gage_id = ?"), {second}), 0);
}

// The other gage's suffix has eleven digits. With increment on, CopyToNewGage throws DatabaseError
// and the gage count is unchanged.
TEST_F(GageFixture, ASuffixTooLargeToCountStopsTheCopyWithNothingStored)
{
    const QVariant original = addGage(QStringLiteral("G-1"), QStringLiteral("01"));
    addGage(QStringLiteral("G-1"), QStringLiteral("99999999999"));
    openOn(original);
    const int before = count(QStringLiteral("SELECT count(*) FROM gagemaster"));
    EXPECT_THROW(CopyToNewGage(gages, points, connection, {true, 2}, prompter, {}), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gagemaster")), before);
}

// The trigger refuses only the point named b. The copy throws, and both tables keep their earlier
// counts, so the new gage and any point written before the refusal are undone as well.
TEST_F(GageFixture, AFailedTestPointInsertLeavesNoHalfCopy)
{
    const QVariant original = addGage(QStringLiteral("G-2"), QStringLiteral("01"));
    connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, 'a'), (?, 'b')"),
                       {original, original});
    connection.execute(QStringLiteral("CREATE TRIGGER no_b BEFORE INSERT ON testpoints WHEN NEW.test_point = 'b' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    openOn(original);
    const int gagesBefore = count(QStringLiteral("SELECT count(*) FROM gagemaster"));
    const int pointsBefore = count(QStringLiteral("SELECT count(*) FROM testpoints"));
    EXPECT_THROW(CopyToNewGage(gages, points, connection, {false, 2}, prompter, {}), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gagemaster")), gagesBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM testpoints")), pointsBefore);
}

}  // namespace
