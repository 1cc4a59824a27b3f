// Electronic signatures: a signature binds the calibration's content; any later change
// of that content (each kind of row it is made of), or a signature row moved to another
// calibration, shows as no longer valid, with the change the database records.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>

#include "calibration/CalibrationContent.h"
#include "calibration/CalibrationSignatures.h"
#include "calibration/ChangeReasons.h"
#include "calibration/MeasurementTables.h"
#include "calibration/SignatureTables.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

// A fixed UTC instant, so the stored signing time and the text built from it are the same on every
// run.
const QDateTime kSignedAt(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

// Two gages with a calibration each; the first calibration has a result, a reading and
// a decision row.
class Signatures : public ::testing::Test {
protected:
    // EnsureMeasurementTables creates the measurement tables, and the standards table is then
    // dropped. Of the two calibrations, only the first gets a result, a reading and a decision row
    // for test point 7, so both its header and its detail rows make up its content.
    void SetUp() override
    {
        ASSERT_TRUE(db.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
        EnsureMeasurementTables(db);
        // As in a database from before reference standards were recorded: the cases
        // below make the standards table themselves, before or after the signing.
        db.execute(QStringLiteral("DROP TABLE calibrationstandards"));
        for (const char *sn : {"A-1", "B-2"}) {
            QSqlQuery g = db.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active) VALUES (?, 1)"),
                                     {QString::fromLatin1(sn)});
            const QVariant gage = db.lastInsertId(QStringLiteral("gagemaster"), g);
            QSqlQuery c = db.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, "
                                                    "calibratedby, calibrationresult) VALUES (?, '2026-02-27', 'Kim', 'Pass')"),
                                     {gage});
            calibrations.push_back(db.lastInsertId(QStringLiteral("calibrationheader"), c));
        }
        db.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (7, ?, '10.001')"),
                   {first()});
        db.execute(QStringLiteral("INSERT INTO testpointreadings (calibration_id, testpoint_id, as_found, as_found_decimals, "
                                  "verdict_found) VALUES (?, 7, 10.001, 3, 'Pass')"),
                   {first()});
        db.execute(QStringLiteral("INSERT INTO calibrationdecisions (calibration_id, decision_rule, proposed_result) "
                                  "VALUES (?, 'simple', 'Pass')"),
                   {first()});
    }

    // The calibration that carries every kind of content row, and the one the cases sign.
    QVariant first() const { return calibrations[0]; }

    // ASSERT inside a void helper returns only from the helper, so the calling test goes on after
    // a failed signing.
    void sign(const QVariant &calibration, const QString &meaning = QStringLiteral("Approved"))
    {
        ASSERT_EQ(SignCalibration(db, {calibration, QStringLiteral("kim"), QStringLiteral("Kim Lee"), meaning, kSignedAt}),
                  SignResult::Signed);
    }

    // One entry per signature row of the calibration, in the order they were signed, as test
    // SignatureStoresWhoWhenMeaning... checks.
    std::vector<SignatureStatus> status(const QVariant &calibration) { return CalibrationSignatureStatus(db, calibration); }

    QTemporaryDir dir;
    GageConnection db;
    std::vector<QVariant> calibrations;
};

// Both signatures stay valid because nothing changed between signing and reading the status. The
// stored hash equals CalibrationContentHash of the calibration and is 64 characters long.
TEST_F(Signatures, SignatureStoresWhoWhenMeaningAndStaysValidWhileNothingChanges)
{
    sign(first(), QStringLiteral("Performed"));
    sign(first(), QStringLiteral("Reviewed"));
    const auto s = status(first());
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].meaning, QStringLiteral("Performed"));
    EXPECT_EQ(s[1].meaning, QStringLiteral("Reviewed"));
    EXPECT_TRUE(s[0].valid && s[1].valid);
    EXPECT_EQ(s[0].signedAt, QStringLiteral("2026-03-01T09:30:00.000Z"));
    EXPECT_EQ(SignatureLine(s[0]), QStringLiteral("Performed by Kim Lee (kim) on 2026-03-01 09:30:00 UTC"));
    QSqlQuery q = db.select(QStringLiteral("SELECT contenthash FROM calibrationsignatures"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), CalibrationContentHash(db, first()));
    EXPECT_EQ(q.value(0).toString().size(), 64);
    // The other calibration has no signature rows, so its status is empty.
    EXPECT_TRUE(status(calibrations[1]).empty());
}

// Id 999 names no calibration, and "Liked" is not an accepted meaning. Neither refusal writes a
// signature row.
TEST_F(Signatures, RefusesUnknownCalibrationAndMeaning)
{
    EXPECT_EQ(SignCalibration(db, {999, QStringLiteral("kim"), QString(), QStringLiteral("Approved"), kSignedAt}),
              SignResult::NoSuchCalibration);
    EXPECT_EQ(SignCalibration(db, {first(), QStringLiteral("kim"), QString(), QStringLiteral("Liked"), kSignedAt}),
              SignResult::UnknownMeaning);
    EXPECT_TRUE(status(first()).empty());
}

// One parameter case: a name used in the test's name, whether the edit must make the signature
// invalid, and the edit, which gets the signed calibration and the other one.
struct ContentChange {
    const char *name;
    bool invalidates;
    std::function<void(GageConnection &, const QVariant &calibration, const QVariant &other)> apply;
};

// gtest calls this to print a parameter in failure output; without it the struct would be printed
// as raw bytes.
void PrintTo(const ContentChange &c, std::ostream *os) { *os << c.name; }

class ChangeAfterSigning : public Signatures, public ::testing::WithParamInterface<ContentChange> {};

// Each case signs, applies its edit, then expects exactly one signature whose validity is the
// reverse of `invalidates`.
TEST_P(ChangeAfterSigning, ShowsWhetherTheSignatureStillHolds)
{
    sign(first());
    GetParam().apply(db, first(), calibrations[1]);
    const auto s = status(first());
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].valid, !GetParam().invalidates);
}

// Makes the standards table that SetUp dropped, so a case can add it only after the signing.
void createStandards(GageConnection &db)
{
    db.execute(QStringLiteral("CREATE TABLE calibrationstandards (calibrationstandard_id INTEGER PRIMARY KEY, "
                              "calibration_id INTEGER, standard_gage_id INTEGER, standardsn VARCHAR(50), "
                              "standardsuffix VARCHAR(10), standardlastcal DATE, standardcertificate INTEGER, "
                              "standardduedate DATE)"));
}

// Cases that change what belongs to the first calibration must invalidate, and the rest must not.
// UserColumnValue and ColumnAddedLater differ only in whether the new column gets a value for this
// calibration. StandardRow and StandardsTableMadeLater differ only in whether the new table gets a
// row for it.
const ContentChange kChanges[] = {
    {"HeaderField", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         db.execute(QStringLiteral("UPDATE calibrationheader SET calibratedby = 'Sam' WHERE calibration_id = ?"), {c});
     }},
    {"HeaderDate", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         db.execute(QStringLiteral("UPDATE calibrationheader SET calibrationdate = '2026-02-28' WHERE calibration_id = ?"), {c});
     }},
    {"UserColumnValue", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         db.execute(QStringLiteral("ALTER TABLE calibrationheader ADD COLUMN temperature VARCHAR(50)"));
         db.execute(QStringLiteral("UPDATE calibrationheader SET temperature = '21 C' WHERE calibration_id = ?"), {c});
     }},
    {"Result", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         db.execute(QStringLiteral("UPDATE testpointresults SET result = '10.002' WHERE calibration_id = ?"), {c});
     }},
    {"ResultAdded", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         db.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (8, ?, 'ok')"), {c});
     }},
    {"Reading", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         // Changes the stored value from 10.001 to 10.0011.
         db.execute(QStringLiteral("UPDATE testpointreadings SET as_found = 10.0011 WHERE calibration_id = ?"), {c});
     }},
    {"ReadingDecimalsOnly", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         // The value stays the same and only its recorded decimals go from 3 to 4, which still
         // counts as a change.
         db.execute(QStringLiteral("UPDATE testpointreadings SET as_found_decimals = 4 WHERE calibration_id = ?"), {c});
     }},
    {"Decision", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         db.execute(QStringLiteral("UPDATE calibrationdecisions SET override_reason = 'x' WHERE calibration_id = ?"), {c});
     }},
    {"StandardRow", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         createStandards(db);
         db.execute(QStringLiteral("INSERT INTO calibrationstandards (calibration_id, standard_gage_id, standardsn) "
                                   "VALUES (?, 2, 'B-2')"), {c});
     }},
    {"GageMovedToAnotherGage", true,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         // gage_id + 1 turns the first gage's id into the second's, given the ids from SetUp.
         db.execute(QStringLiteral("UPDATE calibrationheader SET gage_id = gage_id + 1 WHERE calibration_id = ?"), {c});
     }},
    // What is not the calibration's content leaves the signature alone.
    {"OtherCalibrationChanged", false,
     [](GageConnection &db, const QVariant &, const QVariant &other) {
         db.execute(QStringLiteral("UPDATE calibrationheader SET calibratedby = 'Sam' WHERE calibration_id = ?"), {other});
         db.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (7, ?, '1')"), {other});
     }},
    {"ColumnAddedLater", false,
     [](GageConnection &db, const QVariant &, const QVariant &) {
         db.execute(QStringLiteral("ALTER TABLE calibrationheader ADD COLUMN humidity VARCHAR(50)"));
     }},
    {"StandardsTableMadeLater", false, [](GageConnection &db, const QVariant &, const QVariant &) { createStandards(db); }},
    {"SameValueWrittenAgain", false,
     [](GageConnection &db, const QVariant &c, const QVariant &) {
         // Writes the value the row already holds, so validity depends on the values, not on
         // whether an UPDATE ran.
         db.execute(QStringLiteral("UPDATE calibrationheader SET calibratedby = 'Kim' WHERE calibration_id = ?"), {c});
     }},
};

// The name generator turns each case's `name` into the last part of the test name, e.g.
// .../HeaderField.
INSTANTIATE_TEST_SUITE_P(Content, ChangeAfterSigning, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

// The copied row carries the first calibration's hash, but content includes calibration_id (see
// the format test), so it cannot match the second calibration.
TEST_F(Signatures, SignatureRowCopiedToAnotherCalibrationIsInvalidThere)
{
    sign(first());
    // Make the second calibration a copy of the first in every value but its key and gage.
    db.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (7, ?, '10.001')"),
               {calibrations[1]});
    db.execute(QStringLiteral("INSERT INTO calibrationsignatures (calibration_id, loginname, fullname, meaning, signedat, "
                              "contenthash) SELECT ?, loginname, fullname, meaning, signedat, contenthash "
                              "FROM calibrationsignatures"),
               {calibrations[1]});
    ASSERT_EQ(status(calibrations[1]).size(), 1u);
    EXPECT_FALSE(status(calibrations[1])[0].valid);
    EXPECT_TRUE(status(first())[0].valid);
}

// Where the invalid message takes its date and user from.
TEST_F(Signatures, InvalidMessageNamesTheNewestRecordedChangeAfterTheSigning)
{
    sign(first());
    db.execute(QStringLiteral("UPDATE calibrationheader SET calibratedby = 'Sam' WHERE calibration_id = ?"), {first()});
    EXPECT_EQ(InvalidSignatureMessage(status(first())[0]),
              QStringLiteral("Signature no longer valid: the calibration was changed"));

    // Creates calibrationchangereasons. Of the four rows, the one dated before the signing and the
    // one for the other calibration are ignored, and the newest remaining one (bob's) is named.
    EnsureSignatureTables(db);
    auto reason = [&](const char *at, const char *user, const QVariant &calibration) {
        db.execute(QStringLiteral("INSERT INTO calibrationchangereasons (calibration_id, changedat, username, reason) "
                                  "VALUES (?, ?, ?, 'typo')"),
                   {calibration, QString::fromLatin1(at), QString::fromLatin1(user)});
    };
    reason("2026-02-01T00:00:00.000Z", "before", first());  // before the signature
    reason("2026-03-02T08:00:00.000Z", "ann", first());
    reason("2026-03-03T08:00:00.000Z", "bob", first());
    reason("2026-03-04T08:00:00.000Z", "other", calibrations[1]);
    EXPECT_EQ(InvalidSignatureMessage(status(first())[0]),
              QStringLiteral("Signature no longer valid: the calibration was changed on 2026-03-03 08:00:00 UTC by bob"));

    // The audit trail, where there is one, has the say; without a row for this
    // calibration after the signing it falls back to the reasons.
    db.execute(QStringLiteral("CREATE TABLE audittrail (audit_id INTEGER PRIMARY KEY, changedat VARCHAR(30), "
                              "username VARCHAR(50), calibration_id INTEGER, action VARCHAR(10))"));
    db.execute(QStringLiteral("INSERT INTO audittrail (changedat, username, calibration_id) VALUES "
                              "('2026-02-01T00:00:00.000Z', 'early', ?), ('2026-03-05T00:00:00.000Z', 'other', ?)"),
               {first(), calibrations[1]});
    EXPECT_TRUE(InvalidSignatureMessage(status(first())[0]).endsWith(QStringLiteral("by bob")));
    db.execute(QStringLiteral("INSERT INTO audittrail (changedat, username, calibration_id) VALUES "
                              "('2026-03-02T10:00:00.000Z', 'carol', ?)"),
               {first()});
    // Carol's audit row is older than bob's reason yet is the one named, because an audit row
    // after the signing takes precedence over the reasons.
    EXPECT_EQ(InvalidSignatureMessage(status(first())[0]),
              QStringLiteral("Signature no longer valid: the calibration was changed on 2026-03-02 10:00:00 UTC by carol"));
}

TEST_F(Signatures, ChangeReasonIsStoredAsGiven)
{
    EnsureSignatureTables(db);
    // The time is one day after kSignedAt, and it is stored as UTC ISO text with milliseconds and
    // a trailing Z.
    RecordChangeReason(db, {first(), QStringLiteral("ann"), QStringLiteral("wrong date typed"), kSignedAt.addDays(1)});
    QSqlQuery q = db.select(QStringLiteral("SELECT calibration_id, changedat, username, reason FROM calibrationchangereasons"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0), first());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2026-03-02T09:30:00.000Z"));
    EXPECT_EQ(q.value(2).toString() + q.value(3).toString(), QStringLiteral("annwrong date typed"));
}

// In a fresh database the two inserted headers get ids 1 and 2. Each name and value is preceded by
// its length and a colon, so "2:ab…1:c" and "1:a…2:bc" differ even though both join to "abc".
TEST(CalibrationContentFormat, IsLengthPrefixedSoValuesCannotShiftAcrossFields)
{
    QTemporaryDir dir;
    GageConnection db;
    ASSERT_TRUE(db.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
    // "ab" + "c" and "a" + "bc" side by side in two columns must not hash alike.
    db.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibratedby, calibrationresult) VALUES "
                              "(1, 'ab', 'c'), (1, 'a', 'bc')"));
    const QByteArray one = CalibrationContent(db, 1), two = CalibrationContent(db, 2);
    // In this substring the three columns appear in ascending name order, each written as length,
    // colon, text.
    EXPECT_TRUE(one.contains("12:calibratedby2:ab14:calibration_id1:117:calibrationresult1:c")) << one.constData();
    EXPECT_NE(one.mid(one.indexOf("calibratedby")), two.mid(two.indexOf("calibratedby")));
    // Id 3 has no header row, so the content is empty.
    EXPECT_TRUE(CalibrationContent(db, 3).isEmpty());
}

}  // namespace
