// What each command writes into the audit trail: the rows it touched (table, key, action
// and the gage and calibration they belong to), and field by field what an insert, an
// update and a delete record.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

#include "AuditFixture.h"
#include "FakePrompter.h"
#include "audit/AuditQuery.h"
#include "calibration/CalibrationSave.h"
#include "calibration/TestPointLimits.h"
#include "common/Clock.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/SchemaMaintenance.h"
#include "gages/GageDeletion.h"
#include "security/SecurityService.h"

using namespace calvora;

namespace {

// Before each command: gage 1 "G-1" in the store with test point 1 "P" and calibration 1
// with result 1 "ok", written before the trail saw anything (plain SQL).
class Commands : public test::AuditedDatabase {
protected:
    void SetUp() override
    {
        test::AuditedDatabase::SetUp();
        connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagelocation, frequency) VALUES ('G-1', 'Store', 12)"));
        connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, 'P')"));
        connection.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate) VALUES (1, '2026-01-05')"));
        connection.execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (1, 1, 'ok')"));
    }

    // The rows the entries after `after` are about, each once, in order.
    QStringList rowsAfter(qint64 after)
    {
        QStringList rows;
        // Reads every entry and skips those up to after. Each remaining entry becomes "table key
        // action gGage cCalibration", with a missing gage or calibration shown as "-".
        for (const AuditEntry &e : ReadAuditEntries(connection, {})) {
            if (e.id <= after)
                continue;
            auto shown = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
            const QString row = QStringLiteral("%1 %2 %3 g%4 c%5")
                                    .arg(e.tableName, e.rowKey, e.action, shown(e.gageId), shown(e.calibrationId));
            // Only an entry equal to the previous line is dropped, so the several field entries of
            // one insert collapse into one line. For example, the insert of gage 2 yields a single
            // "gagemaster 2 insert g2 c-". A row that returns after a different row is listed
            // again.
            if (rows.isEmpty() || rows.last() != row)
                rows << row;
        }
        return rows;
    }

    Dataset &gages()
    {
        // The dataset on gagemaster is opened on first use and kept, so every call in a case works
        // on the same current row, which is gage 1 right after opening.
        if (!gages_) {
            gages_ = std::make_unique<Dataset>(&connection);
            gages_->setTable(QStringLiteral("gagemaster"));
            gages_->open();
        }
        return *gages_;
    }

    test::FakePrompter prompter;
    std::unique_ptr<Dataset> gages_;
};

struct CommandCase {
    const char *name;
    std::function<void(Commands &)> run;
    QStringList rows;
};

// Makes protected helpers public so the case lambdas, which get a Commands reference, can reach
// them after casting to EachCommand. The cast is valid because the test passes *this.
class EachCommand : public Commands, public ::testing::WithParamInterface<CommandCase> {
public:
    using Commands::gages;
    using Commands::prompter;
    GageConnection &db() { return connection; }
};

const CommandCase kCommands[] = {
    {"DataSetInsert",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         // The new gage posted here gets key 2, after the set-up gage 1.
         c.gages().append();
         c.gages().setValue(QStringLiteral("gagesn"), QStringLiteral("N-1"));
         c.gages().post();
     },
     {"gagemaster 2 insert g2 c-"}},
    {"DataSetEdit",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         c.gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab"));
         c.gages().post();
     },
     {"gagemaster 1 update g1 c-"}},
    {"DataSetEditThatChangesNothing",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         // Store is already the location, so the post records nothing and no entry is expected.
         c.gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Store"));
         c.gages().post();
     },
     {}},
    {"DeleteGageWithItsCalibrations",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         c.prompter.buttons.push_back(DialogButton::Yes);
         // The queued Yes answers the deletion question. One gage is expected to be deleted, with
         // its result, calibration, test point and the gage itself recorded in that order, each
         // carrying gage 1.
         ASSERT_EQ(DeleteGages(c.db(), {1}, c.prompter, {}), 1);
     },
     {"testpointresults 1 delete g1 c1", "calibrationheader 1 delete g1 c1", "testpoints 1 delete g1 c-",
      "gagemaster 1 delete g1 c-"}},
    {"DeleteTestPoint",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         c.prompter.buttons.push_back(DialogButton::Yes);
         // Deleting test point 1 takes its result with it. The result's entry carries calibration
         // 1; the test point's entry carries none.
         ASSERT_TRUE(DeleteTestPoint(c.db(), 1, c.prompter));
     },
     {"testpointresults 1 delete g1 c1", "testpoints 1 delete g1 c-"}},
    {"ReplaceResultsOfACalibration",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         // Saving the results of calibration 1 replaces them: the old result 1 is deleted and a
         // new row 2 is inserted, instead of result 1 being updated.
         SaveTestPointResults(c.db(), 1, {TestPointEntry{QStringLiteral("P"), QStringLiteral("good"), 1}});
     },
     {"testpointresults 1 delete g1 c1", "testpointresults 2 insert g1 c1"}},
    {"SetLimitsAndRule",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         // Test point 1 gets limits and gage 1 a decision rule. Both entries name gage 1 but no
         // calibration.
         WritePointLimits(c.db(), PointLimits{1, {10, 3}, {9.99, 3}, {10.01, 3}, QStringLiteral("mm"), {}, {}});
         WriteGageRule(c.db(), 1, *DecisionRule::fromCode(QStringLiteral("simple")));
     },
     {"testpointlimits 1 insert g1 c-", "gagedecisionrules 1 insert g1 c-"}},
    {"AddGroup",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         SystemClock clock;
         // Security changes belong to no gage or calibration. The group access row's key joins the
         // group and the area with a slash.
         SecurityService security(c.db(), QStringLiteral("1234"), clock, SecurityService::Mode::Console);
         security.AddGroup(QStringLiteral("QA"), QStringLiteral("quality"), {QStringLiteral("Administration")});
     },
     {"groups QA insert g- c-", "groupaccess QA/Administration insert g- c-"}},
    {"AddAndDropField",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         SchemaMaintenance schema(c.db());
         // Schema changes are recorded with an empty row key, hence the two spaces in the expected
         // lines.
         schema.addField(SchemaTable::Gage, QStringLiteral("extra"), QStringLiteral("Integer"));
         schema.dropField(SchemaTable::Gage, QStringLiteral("extra"));
     },
     {"gagemaster  insert g- c-", "gagemaster  delete g- c-"}},
    {"CleanDatabase",
     [](Commands &f) {
         auto &c = static_cast<EachCommand &>(f);
         // Test point 77 does not exist, so this result row has no test point. It is written with
         // plain SQL and gets key 2. cleanDatabase removes it with one delete entry, and its
         // calibration 1 gives it gage 1.
         c.db().execute(QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (77, 1, 'lost')"));
         SchemaMaintenance(c.db()).cleanDatabase();
     },
     {"testpointresults 2 delete g1 c1"}},
};

TEST_P(EachCommand, RecordsTheRowsItWrites)
{
    const qint64 before = lastAuditId();
    GetParam().run(*this);
    // Both sides are joined into one string, so a mismatch prints the whole list of rows.
    EXPECT_EQ(rowsAfter(before).join(QLatin1Char('\n')).toStdString(), GetParam().rows.join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Audit, EachCommand, ::testing::ValuesIn(kCommands),
                         [](const auto &info) { return std::string(info.param.name); });

using Fields = Commands;

TEST_F(Fields, AnInsertRecordsItsValuesAnUpdateOnlyWhatChangedADeleteWhatWasThere)
{
    const qint64 start = lastAuditId();
    gages().append();
    gages().setValue(QStringLiteral("gagesn"), QStringLiteral("N-1"));
    gages().setValue(QStringLiteral("frequency"), 6);
    gages().setValue(QStringLiteral("active"), true);
    gages().post();
    gages().setValue(QStringLiteral("frequency"), 6);  // the same value: no entry
    gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab"));
    gages().post();
    gages().remove();
    // The insert lists only fields that got a value, the generated gage_id among them, each with
    // "-" as the old value. The update lists only gagelocation. The delete lists every field that
    // held a value, now including the location.
    EXPECT_EQ(entriesAfter(start).join(QLatin1Char('\n')).toStdString(),
              QStringList({QStringLiteral("gagemaster 2 insert gage_id ->2"), QStringLiteral("gagemaster 2 insert gagesn ->N-1"),
                           QStringLiteral("gagemaster 2 insert active ->1"), QStringLiteral("gagemaster 2 insert frequency ->6"),
                           QStringLiteral("gagemaster 2 update gagelocation ->Lab"),
                           QStringLiteral("gagemaster 2 delete gage_id 2>-"), QStringLiteral("gagemaster 2 delete gagesn N-1>-"),
                           QStringLiteral("gagemaster 2 delete active 1>-"), QStringLiteral("gagemaster 2 delete frequency 6>-"),
                           QStringLiteral("gagemaster 2 delete gagelocation Lab>-")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

TEST_F(Fields, EachEntryCarriesWhoWhereWhatWhenAndTheReasonGiven)
{
    {
        // The reason applies to entries written while this object lives. The block ends it before
        // the second change.
        AuditTrail::Reason reason(trail.get(), QStringLiteral("moved after the audit"));
        gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab"));
        gages().post();
    }
    gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Shop"));
    gages().post();
    const std::vector<AuditEntry> entries = ReadAuditEntries(connection, {});
    ASSERT_EQ(entries.size(), 2u);
    const AuditEntry &e = entries[0];
    EXPECT_EQ(e.userName, QStringLiteral("alice"));
    EXPECT_EQ(e.workstation, QStringLiteral("bench-7"));
    EXPECT_EQ(e.program, QStringLiteral("tests"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$")).match(e.changedAt).hasMatch())
        << e.changedAt.toStdString();
    EXPECT_EQ(e.reason.toString(), QStringLiteral("moved after the audit"));
    EXPECT_TRUE(entries[1].reason.isNull());  // the reason ended with its scope
    // Each entry's prevHash is the rowHash of the entry before it. The stored rowHash must equal
    // the hash recomputed from the entry's own fields.
    EXPECT_EQ(entries[1].prevHash, e.rowHash);
    EXPECT_EQ(e.rowHash, AuditEntryHash(e));
}

TEST_F(Fields, AChangeThatFailsLeavesNoEntryAndTheChainGoesOn)
{
    gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab"));
    gages().post();
    // Without the chain head table, writing the audit entry fails, so the post below throws and
    // neither the change nor its entry is kept.
    connection.execute(QStringLiteral("DROP TABLE auditchainhead"));
    gages().setValue(QStringLiteral("gagelocation"), QStringLiteral("Shop"));
    EXPECT_THROW(gages().post(), DatabaseError);
    QSqlQuery q = connection.select(QStringLiteral("SELECT gagelocation FROM gagemaster WHERE gage_id = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Lab"));  // not written without its record
    EXPECT_EQ(ReadAuditEntries(connection, {}).size(), 1u);
}

TEST_F(Fields, HiddenColumnsKeepOnlyAHashOfTheValue)
{
    SystemClock clock;
    SecurityService security(connection, QStringLiteral("1234"), clock, SecurityService::Mode::Console);
    // Adding the user writes audited password entries. Each is expected to hold a value beginning
    // with "sha256:" rather than the text given.
    security.AddUser({QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("secret"), true, {}, {}});
    for (const AuditEntry &e : ReadAuditEntries(connection, {}))
        if (e.fieldName == QLatin1String("password"))
            EXPECT_TRUE(e.newValue.toString().startsWith(QLatin1String("sha256:"))) << e.newValue.toString().toStdString();
}

}  // namespace
