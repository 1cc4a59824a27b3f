// The check of the trail: an intact chain holds; an entry edited, removed or added with
// plain SQL is named; fields changed outside the program are listed, rows from before
// the trail are not; two programs writing at once extend one chain.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <thread>

#include "AuditFixture.h"
#include "audit/AuditEntry.h"
#include "audit/AuditVerify.h"
#include "db/Dataset.h"

using namespace calvora;

namespace {

class Verify : public test::AuditedDatabase {
protected:
    // Gage 1 is from before the trail; gage 2 is added and edited through the program:
    // entries 1-4 its insert (gage_id, gagesn, gagelocation, frequency), 5 the move to
    // the lab, 6 the new frequency.
    void SetUp() override
    {
        test::AuditedDatabase::SetUp();
        // This row goes in through execute, so it has no entries, and the check has nothing to
        // compare it against.
        connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagelocation) VALUES ('OLD-1', 'Store')"));
        Dataset gages(&connection);
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        gages.append();
        gages.setValue(QStringLiteral("gagesn"), QStringLiteral("N-2"));
        gages.setValue(QStringLiteral("gagelocation"), QStringLiteral("Store"));
        gages.setValue(QStringLiteral("frequency"), 12);
        gages.post();
        gages.setValue(QStringLiteral("gagelocation"), QStringLiteral("Lab"));
        gages.post();
        gages.setValue(QStringLiteral("frequency"), 6);
        gages.post();
    }
};

TEST_F(Verify, AnIntactTrailHolds)
{
    const AuditVerification r = VerifyAuditTrail(connection);
    EXPECT_TRUE(r.ok()) << AuditVerificationReport(r).join(QLatin1Char('\n')).toStdString();
    // Six entries: four for the insert of gage 2, one for the move and one for the frequency. Gage
    // 1 adds none.
    EXPECT_EQ(r.entries, 6);
    EXPECT_EQ(AuditVerificationReport(r), QStringList({QStringLiteral("chain ok: 6 entries"),
                                                       QStringLiteral("no changes outside Calvora")}));
}

struct Tampering {
    const char *name;
    const char *sql;
    qint64 firstBad;  // 0: the end of the trail
};

class TamperedTrail : public Verify, public ::testing::WithParamInterface<Tampering> {};

// Each case edits the trail with plain SQL, and firstBad is the audit_id the check should name.
// Removing entry 3 makes 4 the first bad one, because its prevHash no longer matches the entry now
// before it. The added row copies entry 6's hashes but changes the value, and it becomes 7.
// Removing the last two entries, or changing the head's lasthash, leaves every remaining link
// whole, so the break is at the end, 0.
const Tampering kTamperings[] = {
    {"NewValueEdited", "UPDATE audittrail SET newvalue = 'Shop' WHERE audit_id = 5", 5},
    {"UserEdited", "UPDATE audittrail SET username = 'mallory' WHERE audit_id = 2", 2},
    {"NullMadeEmpty", "UPDATE audittrail SET oldvalue = '' WHERE audit_id = 5", 5},
    {"EntryRemoved", "DELETE FROM audittrail WHERE audit_id = 3", 4},
    {"EntryAddedWithACopiedHash",
     "INSERT INTO audittrail (changedat, username, workstation, program, tablename, rowkey, action, fieldname, "
     "newvalue, prevhash, rowhash) SELECT changedat, username, workstation, program, tablename, rowkey, action, "
     "fieldname, 'x', prevhash, rowhash FROM audittrail WHERE audit_id = 6", 7},
    {"LastEntriesRemoved", "DELETE FROM audittrail WHERE audit_id >= 5", 0},
    {"ChainRehashedFromTheMiddleButNotTheHead", "UPDATE auditchainhead SET lasthash = 'x'", 0},
};

TEST_P(TamperedTrail, IsNamedAtItsFirstBadEntry)
{
    connection.execute(QString::fromUtf8(GetParam().sql));
    const AuditVerification r = VerifyAuditTrail(connection);
    ASSERT_TRUE(r.broken.has_value());
    // The why text is printed on failure to show what the check reported.
    EXPECT_EQ(r.broken->auditId, GetParam().firstBad) << r.broken->why.toStdString();
    EXPECT_FALSE(r.ok());
}

INSTANTIATE_TEST_SUITE_P(Audit, TamperedTrail, ::testing::ValuesIn(kTamperings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Verify, FieldsChangedOutsideTheProgramAreListed)
{
    // Gage 2 has audited values, so both fields show up: the location audited as Lab, and the memo
    // audited as empty. Gage 1 was never audited and is not listed.
    connection.execute(QStringLiteral("UPDATE gagemaster SET gagelocation = 'Shed', gagememo = 'note' WHERE gage_id = 2"));
    connection.execute(QStringLiteral("UPDATE gagemaster SET gagelocation = 'Yard' WHERE gage_id = 1"));  // before the trail
    const AuditVerification r = VerifyAuditTrail(connection);
    EXPECT_FALSE(r.broken);
    // mid(1) drops the first report line, the chain status, leaving the count and one line per
    // field.
    EXPECT_EQ(AuditVerificationReport(r).mid(1), QStringList({QStringLiteral("changed outside Calvora: 2"),
                                                              QStringLiteral("  gagemaster 2 gagelocation: audited Lab, now Shed"),
                                                              QStringLiteral("  gagemaster 2 gagememo: audited (empty), now note")}));
}

TEST_F(Verify, RowsDeletedOrPutBackOutsideTheProgramAreListed)
{
    // A row that the trail holds but the table no longer has is listed once, as field "(row)" with
    // current value "missing".
    connection.execute(QStringLiteral("DELETE FROM gagemaster WHERE gage_id = 2"));
    AuditVerification r = VerifyAuditTrail(connection);
    ASSERT_EQ(r.outside.size(), 1u);
    EXPECT_EQ(r.outside[0].field, QStringLiteral("(row)"));
    EXPECT_EQ(r.outside[0].current.toString(), QStringLiteral("missing"));
}

TEST_F(Verify, ValuesReadBackAsTheTrailWroteThem)
{
    // Dates, times, Booleans and decimals through the program, then read from the file:
    // nothing may look changed outside.
    Dataset gages(&connection);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.open();
    gages.locate(QStringLiteral("gage_id"), 2);
    // Each value type is written through the program and then read back by the check from the
    // database file. Any difference between what was stored and what is read back would show up as
    // a change outside the program.
    gages.setValue(QStringLiteral("duedate"), QDate(2027, 2, 28));
    gages.setValue(QStringLiteral("active"), true);
    gages.setValue(QStringLiteral("frequency"), 1.1);
    gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("Größe \"x\" ; 'y'"));
    gages.post();
    const AuditVerification r = VerifyAuditTrail(connection);
    EXPECT_TRUE(r.ok()) << AuditVerificationReport(r).join(QLatin1Char('\n')).toStdString();
}

TEST(AuditHash, LengthPrefixesKeepDifferentSplitsApart)
{
    // Both entries join to the same text when their parts are put side by side. Different hashes
    // show that where one part ends and the next begins is part of the hash input.
    AuditEntry a, b;
    a.tableName = QStringLiteral("gagemaster");
    a.rowKey = QStringLiteral("12");
    b.tableName = QStringLiteral("gagemaster1");
    b.rowKey = QStringLiteral("2");
    EXPECT_NE(AuditEntryHash(a), AuditEntryHash(b));
    // nullValue keeps the default, null, newValue, while emptyValue holds an empty string. The two
    // must hash differently.
    AuditEntry nullValue = a, emptyValue = a;
    emptyValue.newValue = QString();
    emptyValue.newValue = QStringLiteral("");
    EXPECT_NE(AuditEntryHash(nullValue), AuditEntryHash(emptyValue));
    // The hash is a string of exactly 64 characters.
    EXPECT_EQ(AuditEntryHash(a).size(), 64);
}

TEST_F(Verify, TwoProgramsWritingAtOnceExtendOneChain)
{
    // Each post sets the memo to a new text, so every one of the 40 posts in each thread writes
    // one entry: 6 + 2 × 40 = 86 entries expected.
    constexpr int kEdits = 40;
    const QString file = connection.databaseFile();
    std::vector<QString> failures(2);
    auto program = [&](int which) {
        try {
            // Each thread opens its own connection to the same file and attaches its own trail, as
            // a separate program would. Thread 0 edits gage 1 and thread 1 edits gage 2.
            GageConnection own;
            if (!own.openEmbedded(file, false).ok()) {
                failures[size_t(which)] = QStringLiteral("not connected");
                return;
            }
            AuditTrail::attach(own, {QStringLiteral("user%1").arg(which), QStringLiteral("ws"), QStringLiteral("tests")});
            Dataset gages(&own);
            gages.setTable(QStringLiteral("gagemaster"));
            gages.open();
            gages.locate(QStringLiteral("gage_id"), which + 1);
            for (int i = 0; i < kEdits; ++i) {
                gages.setValue(QStringLiteral("gagememo"), QStringLiteral("edit %1 of %2").arg(i).arg(which));
                gages.post();
            }
        } catch (const std::exception &e) {
            failures[size_t(which)] = QString::fromUtf8(e.what());
        }
    };
    std::thread first(program, 0), second(program, 1);
    first.join();
    second.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    const AuditVerification r = VerifyAuditTrail(connection);
    // The check then has to find one unbroken chain over the entries of both threads.
    EXPECT_FALSE(r.broken) << r.broken->why.toStdString();
    EXPECT_EQ(r.entries, 6 + 2 * kEdits);
}

}  // namespace
