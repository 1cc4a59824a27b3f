/*
 * Tests Dataset, which reads a table or query from a GageConnection into a snapshot, then filters,
 * orders, navigates and edits it, writing changes back by key. A snapshot changes only through its
 * own edits, reopen or refreshRow. Lists opened with openSharing reuse one read but keep their own
 * filter, order, cursor and edits. Also covered are master-detail links, in-memory datasets,
 * RowStore cells and DatasetModel. Most tests use DatasetFixture's five gages, whose gage_id 1 to
 * 5 follows insertion order, not serial-number order.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/GageConnection.h"
#include "db/RowStore.h"

using namespace calvora;

namespace {

// Five gages and a few test points: enough to show ordering, filtering and the
// master-detail link.
class DatasetFixture : public ::testing::Test {
protected:
    // Table order (gage_id 1 to 5) is A-0003, A-0001, A-0002, A-0005, A-0004. The mixed-case
    // descriptions, the apostrophe, the inactive gage and the frequency of 0 feed the filter
    // cases.
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.path() + QStringLiteral("/g.db")).ok());
        const struct {
            const char *sn;
            int active, checkedout;
            const char *due;
            double frequency;
            const char *description;
        } gages[] = {
            {"A-0003", 1, 0, "2026-12-01", 12, "Caliper"},
            {"A-0001", 1, 1, "2026-12-14", 6, "micrometer"},
            {"A-0002", 0, 2, "2026-11-01", 12, "Height gage"},
            {"A-0005", 1, 28, "2027-03-01", 0, "Pin set"},
            {"A-0004", 1, 0, "2027-01-15", 12, "O'Brien's gage"},
        };
        for (const auto &g : gages)
            connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency, "
                                              "gagedescription) VALUES (?, ?, ?, ?, ?, ?)"),
                               {QString::fromUtf8(g.sn), g.active, g.checkedout, QString::fromUtf8(g.due), g.frequency,
                                QString::fromUtf8(g.description)});
        // Test points go to gages 1, 1, 2 and 4, leaving 3 and 5 with none.
        for (int gage : {1, 1, 2, 4})
            connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                               {gage, QStringLiteral("tp %1").arg(gage)});
    }

    // Walks from first() to eof(), so it leaves the dataset past its last row; later reads first
    // move with locate(), first() or last().
    QStringList column(Dataset &ds, const QString &field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(field).toString();
        return out;
    }

    // dir is declared before connection, so connection is destroyed first and closes its database
    // before the folder is removed.
    QTemporaryDir dir;
    GageConnection connection;
};

}  // namespace

// Field lookup ignores case, text fields carry their size, dates read as QDate and active as a
// bool, and the key field is known without being set. An unknown field throws instead of giving a
// null value.
TEST_F(DatasetFixture, TableOpensWithTypedValuesAndFieldInfo)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.keyField(), QStringLiteral("gage_id"));
    const FieldInfo &due = ds.fields()[ds.fieldIndex(QStringLiteral("DUEDATE"))];
    EXPECT_EQ(due.type, FieldType::Date);
    EXPECT_EQ(ds.fields()[ds.fieldIndex(QStringLiteral("gagesn"))].size, 50);
    EXPECT_EQ(ds.value(QStringLiteral("duedate")).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(ds.value(QStringLiteral("active")).metaType().id(), QMetaType::Bool);
    EXPECT_THROW(ds.value(QStringLiteral("nosuchfield")), DatabaseError);
}

// With no order set, matches keep table order. Dates go in #...#, quotes inside strings are
// doubled, like takes * as wildcard, text compares ignore case ('CALIPER', 'h*'), and "= null"
// matches fields never set. Example: the overdue filter keeps A-0003 (due 2026-12-01) and A-0001
// (2026-12-14); A-0002 is inactive and the rest fall due later.
TEST_F(DatasetFixture, FiltersSelectRows)
{
    const struct {
        const char *filter;
        QStringList expected;  // serial numbers in table order
    } cases[] = {
        {"CheckedOut>0", {"A-0001", "A-0002", "A-0005"}},
        {"gage_id=2", {"A-0001"}},
        {"(duedate < #2026-12-15#) and (active <>0) and (frequency > 0)", {"A-0003", "A-0001"}},
        {"(duedate < #2026-12-15#) and (active = true) and (frequency > 0)", {"A-0003", "A-0001"}},
        {"gagedescription = 'CALIPER'", {"A-0003"}},
        {"gagedescription = 'O''Brien''s gage'", {"A-0004"}},
        {"gagedescription like 'h*'", {"A-0002"}},
        {"checkedout = 0 or checkedout = 28", {"A-0003", "A-0005", "A-0004"}},
        {"not (checkedout = 0)", {"A-0001", "A-0002", "A-0005"}},
        {"picturelink = null", {"A-0003", "A-0001", "A-0002", "A-0005", "A-0004"}},
        {"gage_id <> 1 and gage_id <= 3", {"A-0001", "A-0002"}},
    };
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    for (const auto &c : cases) {
        ds.setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(column(ds, QStringLiteral("gagesn")), c.expected) << c.filter;
    }
}

TEST_F(DatasetFixture, BadFilterIsRefusedAndTheOldOneStays)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    ds.setFilter(QStringLiteral("checkedout > 0"));
    // The bad filters are an unknown field, a missing operand, an unbalanced parenthesis, an
    // unparsable date and an unclosed string.
    for (const char *bad : {"nosuch = 1", "checkedout >", "(checkedout = 1", "duedate < #not a date#", "a = 'open"})
        EXPECT_THROW(ds.setFilter(QString::fromUtf8(bad)), DatabaseError) << bad;
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.filter(), QStringLiteral("checkedout > 0"));
}

TEST_F(DatasetFixture, OrderLocateAndBookmarks)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.setOrder(QStringLiteral("duedate"));
    ds.open();
    EXPECT_EQ(column(ds, QStringLiteral("gagesn")), QStringList({"A-0002", "A-0003", "A-0001", "A-0004", "A-0005"}));
    // Keys are separated by ; and take DESC. Trace: frequency 12 covers A-0002, A-0003, A-0004 in
    // gagesn order, then A-0001 at 6 and A-0005 at 0.
    ds.setOrder(QStringLiteral("frequency DESC; gagesn"));
    EXPECT_EQ(column(ds, QStringLiteral("gagesn")), QStringList({"A-0002", "A-0003", "A-0004", "A-0001", "A-0005"}));

    // The lowercase value is found and recNo counts from 0, so A-0004 is at 2; with false as third
    // argument the same value is not found.
    ASSERT_TRUE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("a-0004")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("a-0004"), false));
    EXPECT_FALSE(ds.locate(QStringLiteral("gage_id"), 99));
    EXPECT_EQ(ds.recNo(), 2);  // a failed locate stays

    const Dataset::Bookmark mark = ds.bookmark();
    // Reordering keeps the current row and the earlier bookmark still finds it; once a filter
    // hides A-0004 (checkedout 0), gotoBookmark returns false.
    ds.setOrder(QStringLiteral("gagesn"));
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0004"));  // order keeps the row
    ds.first();
    ASSERT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0004"));
    ds.setFilter(QStringLiteral("checkedout > 0"));
    EXPECT_FALSE(ds.gotoBookmark(mark));
}

// The posted date, bool and non-ASCII text read back from a fresh Dataset. The appended row takes
// the next key, 6, and its text "3" is stored as the number 3.0. cancel drops the pending edit, so
// "discarded" is never written.
TEST_F(DatasetFixture, EditAppendDeleteWriteThroughByKey)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("A-0002")));
    ds.edit();
    ds.setValue(QStringLiteral("gagedescription"), QStringLiteral("Höhenmessgerät"));
    ds.setValue(QStringLiteral("duedate"), QDate(2027, 2, 28));
    ds.setValue(QStringLiteral("active"), true);
    ds.post();

    ds.append();
    ds.setValue(QStringLiteral("gagesn"), QStringLiteral("A-0006"));
    ds.setValue(QStringLiteral("frequency"), QStringLiteral("3"));
    ds.post();
    const qlonglong newKey = ds.value(QStringLiteral("gage_id")).toLongLong();
    EXPECT_EQ(newKey, 6);
    EXPECT_EQ(ds.recordCount(), 6);

    ASSERT_TRUE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("A-0003")));
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 5);

    ds.edit();
    ds.setValue(QStringLiteral("gagesn"), QStringLiteral("discarded"));
    ds.cancel();

    Dataset fresh(&connection);
    fresh.setTable(QStringLiteral("gagemaster"));
    fresh.open();
    EXPECT_EQ(fresh.recordCount(), 5);
    ASSERT_TRUE(fresh.locate(QStringLiteral("gagesn"), QStringLiteral("A-0002")));
    EXPECT_EQ(fresh.value(QStringLiteral("gagedescription")).toString(), QStringLiteral("Höhenmessgerät"));
    EXPECT_EQ(fresh.value(QStringLiteral("duedate")).toDate(), QDate(2027, 2, 28));
    EXPECT_TRUE(fresh.value(QStringLiteral("active")).toBool());
    EXPECT_FALSE(fresh.locate(QStringLiteral("gagesn"), QStringLiteral("A-0003")));
    EXPECT_FALSE(fresh.locate(QStringLiteral("gagesn"), QStringLiteral("discarded")));
    ASSERT_TRUE(fresh.locate(QStringLiteral("gage_id"), newKey));
    EXPECT_DOUBLE_EQ(fresh.value(QStringLiteral("frequency")).toDouble(), 3.0);
}

// A value that won't convert to the field's type throws, but the dataset stays in Edit with "kept"
// still pending.
TEST_F(DatasetFixture, BadValuesAreRefusedWithoutLosingTheEdit)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("gagesn"), QStringLiteral("kept"));
    EXPECT_THROW(ds.setValue(QStringLiteral("duedate"), QStringLiteral("31/31/2026x")), DatabaseError);
    EXPECT_THROW(ds.setValue(QStringLiteral("frequency"), QStringLiteral("twelve")), DatabaseError);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("kept"));
}

// The snapshot still holds gage 1 after its delete, so post throws when its key matches no row.
TEST_F(DatasetFixture, RowDeletedByAnotherUserFailsTheUpdate)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    connection.execute(QStringLiteral("DELETE FROM gagemaster WHERE gage_id = 1"));
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("gagesn"), QStringLiteral("X"));
    EXPECT_THROW(ds.post(), DatabaseError);
}

// A-0004 is fourth by gagesn before reopen and fifth after, once A-0000 sorts ahead; reopen still
// lands on it by key and shows its new location.
TEST_F(DatasetFixture, ReopenSeesOtherChangesAndKeepsTheCurrentRow)
{
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.setOrder(QStringLiteral("gagesn"));
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("A-0004")));
    connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn) VALUES ('A-0000')"));
    connection.execute(QStringLiteral("UPDATE gagemaster SET gagelocation = 'Lab' WHERE gagesn = 'A-0004'"));
    EXPECT_EQ(ds.recordCount(), 5);
    ds.reopen();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0004"));
    EXPECT_EQ(ds.value(QStringLiteral("gagelocation")).toString(), QStringLiteral("Lab"));
}

// The three gage lists over one read: each keeps its own filter, order, current row and
// edits, and a change by another connection shows in a list only once that list is
// reopened.
TEST_F(DatasetFixture, ListsOpenedFromOneReadStayIndependent)
{
    // overdue and out take their rows from all's read instead of querying again, each applying its
    // own filter and order.
    Dataset all(&connection), overdue(&connection), out(&connection);
    for (Dataset *ds : {&all, &overdue, &out})
        ds->setTable(QStringLiteral("gagemaster"));
    overdue.setFilter(QStringLiteral("(duedate < #2026-12-15#) and (active <>0) and (frequency > 0)"));
    overdue.setOrder(QStringLiteral("duedate"));
    out.setFilter(QStringLiteral("CheckedOut>0"));
    all.open();
    overdue.openSharing(all);
    out.openSharing(all);
    EXPECT_EQ(column(all, QStringLiteral("gagesn")), (QStringList{"A-0003", "A-0001", "A-0002", "A-0005", "A-0004"}));
    EXPECT_EQ(column(overdue, QStringLiteral("gagesn")), (QStringList{"A-0003", "A-0001"}));
    EXPECT_EQ(column(out, QStringLiteral("gagesn")), (QStringList{"A-0001", "A-0002", "A-0005"}));

    // Current rows are independent.
    all.last();
    overdue.first();
    // setRecNo is 0-based: row 1 of out is A-0002.
    out.setRecNo(1);
    EXPECT_EQ(all.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0004"));
    EXPECT_EQ(overdue.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0003"));
    EXPECT_EQ(out.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0002"));

    // An edit in one list writes to the database and shows in that list only.
    ASSERT_TRUE(out.locate(QStringLiteral("gagesn"), QStringLiteral("A-0005")));
    // setValue is called without edit() here and on all below; post still writes the change.
    out.setValue(QStringLiteral("checkedout"), 1);
    out.post();
    ASSERT_TRUE(all.locate(QStringLiteral("gagesn"), QStringLiteral("A-0005")));
    // all was read before out's post and keeps 28; the database holds 1, as all shows after its
    // reopen.
    EXPECT_EQ(all.value(QStringLiteral("checkedout")).toInt(), 28);
    EXPECT_EQ(out.value(QStringLiteral("checkedout")).toInt(), 1);
    all.setValue(QStringLiteral("gagelocation"), QStringLiteral("Crib"));
    all.post();
    EXPECT_TRUE(out.value(QStringLiteral("gagelocation")).isNull());

    // Another user's change reaches a list when that list is reopened, not before.
    connection.execute(QStringLiteral("UPDATE gagemaster SET checkedout = 3, duedate = '2026-01-01' WHERE gagesn = 'A-0004'"));
    // A-0004 now passes out's and overdue's filters, yet out still counts 3 rows until reopened.
    EXPECT_EQ(column(out, QStringLiteral("gagesn")).size(), 3);
    out.reopen();
    EXPECT_EQ(column(out, QStringLiteral("gagesn")), (QStringList{"A-0001", "A-0002", "A-0005", "A-0004"}));
    EXPECT_EQ(column(overdue, QStringLiteral("gagesn")), (QStringList{"A-0003", "A-0001"}));
    ASSERT_TRUE(all.locate(QStringLiteral("gagesn"), QStringLiteral("A-0004")));
    EXPECT_EQ(all.value(QStringLiteral("checkedout")).toInt(), 0);
    overdue.reopen();
    // A-0004, now due 2026-01-01, sorts first by duedate.
    EXPECT_EQ(column(overdue, QStringLiteral("gagesn")), (QStringList{"A-0004", "A-0003", "A-0001"}));
    all.reopen();
    // reopen kept all on A-0004. A-0005 then shows both lists' edits, Crib from all and 1 from
    // out, since each was written to the database.
    EXPECT_EQ(all.value(QStringLiteral("checkedout")).toInt(), 3);
    ASSERT_TRUE(all.locate(QStringLiteral("gagesn"), QStringLiteral("A-0005")));
    EXPECT_EQ(all.value(QStringLiteral("gagelocation")).toString(), QStringLiteral("Crib"));
    EXPECT_EQ(all.value(QStringLiteral("checkedout")).toInt(), 1);
}

// A list whose source is not a plain, unchanged snapshot of the same table reads its own
// rows.
TEST_F(DatasetFixture, SharingFallsBackToAReadOfItsOwn)
{
    // points reads another table, so gages reads its own gagemaster rows.
    Dataset points(&connection);
    points.setTable(QStringLiteral("testpoints"));
    points.open();
    Dataset gages(&connection);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.openSharing(points);
    EXPECT_EQ(gages.recordCount(), 5);

    // changed holds its own appended row, so other reads for itself and also sees the Lab update
    // that changed never read.
    Dataset changed(&connection);
    changed.setTable(QStringLiteral("gagemaster"));
    changed.open();
    changed.append();
    changed.setValue(QStringLiteral("gagesn"), QStringLiteral("A-0006"));
    changed.post();
    connection.execute(QStringLiteral("UPDATE gagemaster SET gagelocation = 'Lab' WHERE gagesn = 'A-0001'"));
    Dataset other(&connection);
    other.setTable(QStringLiteral("gagemaster"));
    other.openSharing(changed);
    EXPECT_EQ(other.recordCount(), 6);
    ASSERT_TRUE(other.locate(QStringLiteral("gagesn"), QStringLiteral("A-0001")));
    EXPECT_EQ(other.value(QStringLiteral("gagelocation")).toString(), QStringLiteral("Lab"));
}

// Cells read back with the type and value they were stored with, whatever the column.
TEST(RowStoreCells, KeepTypeAndValue)
{
    // The store has one Text column yet keeps each value's own type, int included.
    const QVariant kCases[] = {
        QVariant(),                          // null
        QVariant(qlonglong(-7)),
        QVariant(2.5),
        QVariant(true),
        QVariant(QDate(2026, 12, 14)),
        QVariant(QStringLiteral("Caliper")),
        QVariant(QString()),                 // null text stays distinct from empty text
        QVariant(QStringLiteral("")),
        QVariant(QByteArray("\x00\x01", 2)),
        QVariant(int(3)),                    // a type the store keeps as it is
        QVariant(QDate()),
    };
    RowStore store({FieldType::Text});
    for (const QVariant &v : kCases) {
        const int row = store.appendRow();
        store.set(row, 0, v);
    }
    for (int row = 0; row < store.rows(); ++row) {
        SCOPED_TRACE(row);
        const QVariant back = store.value(row, 0);
        EXPECT_EQ(back.metaType(), kCases[row].metaType());
        EXPECT_EQ(back, kCases[row]);
        // QVariant equality treats a null and an empty QString as equal, so nullness is compared
        // separately.
        if (kCases[row].metaType().id() == QMetaType::QString)
            EXPECT_EQ(back.toString().isNull(), kCases[row].toString().isNull());
    }
    // Text from the database: repeated short values and unique ones read back alike.
    const int a = store.appendRow(), b = store.appendRow();
    // setUtf8 takes raw bytes and their count. The second literal is split so the escape doesn't
    // swallow the f as a hex digit, and 10 counts bytes, not characters.
    store.setUtf8(a, 0, "QC Lab", 6);
    store.setUtf8(b, 0, "Pr\xc3\xbc" "fstand", 10);
    EXPECT_EQ(store.value(a, 0).toString(), QStringLiteral("QC Lab"));
    EXPECT_EQ(store.value(b, 0).toString(), QString::fromUtf8("Pr\xc3\xbc" "fstand"));
    EXPECT_TRUE(store.holdsText(b, 0));
}

// Moving master changes the detail rows: 2 for gage 1, 1 for gage 2, none for gage 3. A detail row
// appended there gets gage_id 3 from master, and a master filter that leaves no row empties the
// detail.
TEST_F(DatasetFixture, DetailFollowsTheMasterRow)
{
    Dataset master(&connection);
    master.setTable(QStringLiteral("gagemaster"));
    master.open();
    Dataset points(&connection);
    points.setTable(QStringLiteral("testpoints"));
    points.setMaster(&master, QStringLiteral("gage_id"), QStringLiteral("gage_id"));
    points.setOrder(QStringLiteral("gage_id;test_point"));
    points.open();
    EXPECT_EQ(points.recordCount(), 2);  // gage 1
    master.next();
    EXPECT_EQ(points.recordCount(), 1);
    master.next();
    EXPECT_EQ(points.recordCount(), 0);

    points.append();
    points.setValue(QStringLiteral("test_point"), QStringLiteral("10 mm"));
    points.post();
    EXPECT_EQ(points.value(QStringLiteral("gage_id")).toInt(), 3);
    master.first();
    master.next();
    master.next();
    EXPECT_EQ(points.recordCount(), 1);
    master.setFilter(QStringLiteral("gage_id = 99"));
    EXPECT_EQ(points.recordCount(), 0);
}

// A reopen whose current row is gone (deleted elsewhere, or a new row that was rolled
// back): the details that follow it read their rows for a row that exists.
TEST_F(DatasetFixture, ReopenAfterTheCurrentRowVanishedKeepsTheDetailsOnARealRow)
{
    // Trace: the appended row gets key 6 and is current; the delete removes keys 4 to 6, so reopen
    // falls to row 0, gage 1, and the detail shows its two points.
    Dataset master(&connection);
    master.setTable(QStringLiteral("gagemaster"));
    master.setOrder(QStringLiteral("gage_id"));
    master.open();
    Dataset points(&connection);
    points.setTable(QStringLiteral("testpoints"));
    points.setMaster(&master, QStringLiteral("gage_id"), QStringLiteral("gage_id"));
    points.open();
    master.append();
    master.setValue(QStringLiteral("gagesn"), QStringLiteral("NEW"));
    master.post();  // the sixth row, current
    master.last();
    connection.execute(QStringLiteral("DELETE FROM gagemaster WHERE gage_id >= 4"));
    master.reopen();
    EXPECT_EQ(master.recordCount(), 3);
    EXPECT_EQ(master.recNo(), 0);
    EXPECT_EQ(points.recordCount(), 2);  // gage 1's points
}

// One gage read again in a filtered list: it leaves, comes in or goes as the database
// now has it; the other rows stay as they were read and the current row is kept.
TEST_F(DatasetFixture, RefreshRowFollowsOneRowThroughTheFilter)
{
    // refreshRow takes a gage_id: 2 is A-0001 and 1 is A-0003. Each refreshed row is tested
    // against the filter again, so A-0001 leaves and A-0003 comes in at its gagesn place while the
    // cursor stays on A-0005. A-0002 isn't refreshed and keeps "Height gage".
    Dataset out(&connection);
    out.setTable(QStringLiteral("gagemaster"));
    out.setFilter(QStringLiteral("checkedout > 0"));
    out.setOrder(QStringLiteral("gagesn"));
    out.open();
    ASSERT_EQ(column(out, QStringLiteral("gagesn")), (QStringList{"A-0001", "A-0002", "A-0005"}));
    out.locate(QStringLiteral("gagesn"), QStringLiteral("A-0005"));
    // Changed elsewhere: A-0001 comes back in, A-0003 goes out; and a row this list does
    // not re-read keeps what was read.
    connection.execute(QStringLiteral("UPDATE gagemaster SET checkedout = 0 WHERE gagesn = 'A-0001'"));
    connection.execute(QStringLiteral("UPDATE gagemaster SET checkedout = 1 WHERE gagesn = 'A-0003'"));
    connection.execute(QStringLiteral("UPDATE gagemaster SET gagedescription = 'changed' WHERE gagesn = 'A-0002'"));
    out.refreshRow(2);  // A-0001
    out.refreshRow(1);  // A-0003
    EXPECT_EQ(out.value(QStringLiteral("gagesn")).toString(), "A-0005");
    EXPECT_EQ(column(out, QStringLiteral("gagesn")), (QStringList{"A-0002", "A-0003", "A-0005"}));
    out.locate(QStringLiteral("gagesn"), QStringLiteral("A-0002"));
    EXPECT_EQ(out.value(QStringLiteral("gagedescription")).toString(), "Height gage");
    // A new row that passes the filter comes in; a deleted one goes.
    connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, checkedout) VALUES ('A-0006', 2)"));
    // The inserted gage gets key 6 and passes the filter.
    out.refreshRow(6);
    connection.execute(QStringLiteral("DELETE FROM gagemaster WHERE gagesn = 'A-0005'"));
    // Key 4 is A-0005, so refreshing it after the delete drops it from the list.
    out.refreshRow(4);
    EXPECT_EQ(column(out, QStringLiteral("gagesn")), (QStringList{"A-0002", "A-0003", "A-0006"}));
}

TEST_F(DatasetFixture, QueryDatasetReadsTypedColumnsAndIsReadOnlyWithoutATable)
{
    // Columns take their types from the result: duedate reads as QDate and the count alias as a
    // number. The first row by gagesn is A-0001, gage 2, with one point. Editing is allowed, but
    // post throws without a table to write to.
    Dataset ds(&connection);
    ds.setQuery(QStringLiteral("SELECT g.gagesn, g.duedate, count(t.testpoint_id) AS points FROM gagemaster g "
                               "LEFT JOIN testpoints t ON t.gage_id = g.gage_id GROUP BY g.gage_id ORDER BY g.gagesn"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.value(QStringLiteral("duedate")).toDate(), QDate(2026, 12, 14));
    EXPECT_EQ(ds.value(QStringLiteral("points")).toInt(), 1);
    ds.edit();
    ds.setValue(QStringLiteral("gagesn"), QStringLiteral("X"));
    EXPECT_THROW(ds.post(), DatabaseError);
}

TEST(InMemoryDataset, KeepsRowsWithoutADatabase)
{
    // Made without a connection, the dataset keeps rows in memory after defineFields; each field
    // has a name, a type and an optional size. Open and empty, it is at eof.
    Dataset ds;
    ds.defineFields({{QStringLiteral("testpoint"), FieldType::Text, 100}, {QStringLiteral("result"), FieldType::Text, 100},
                     {QStringLiteral("calibration_id"), FieldType::Integer}});
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    // Rows go in as tp3, tp2, tp1 with ids 3, 2, 1, so ordering by calibration_id puts tp1 first;
    // the filter then leaves ids 2 and 3.
    for (int i = 3; i > 0; --i) {
        ds.append();
        ds.setValue(QStringLiteral("testpoint"), QStringLiteral("tp%1").arg(i));
        ds.setValue(QStringLiteral("calibration_id"), i);
        ds.post();
    }
    ds.setOrder(QStringLiteral("calibration_id"));
    ds.first();
    EXPECT_EQ(ds.value(QStringLiteral("testpoint")).toString(), QStringLiteral("tp1"));
    ds.setFilter(QStringLiteral("calibration_id >= 2"));
    EXPECT_EQ(ds.recordCount(), 2);
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 1);
}

TEST_F(DatasetFixture, ModelShowsVisibleRowsAndWritesEdits)
{
    // Model rows are the visible rows and columns use field indexes; captions match field names
    // ignoring case. A filter change resets the model once. Once editable, setData posts at once:
    // row 0 under the filter is A-0001, gage 2, as the query confirms.
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    DatasetModel model(&ds);
    model.setCaption(QStringLiteral("GAGESN"), QStringLiteral("Serial Number"));
    EXPECT_EQ(model.rowCount(), 5);
    const int sn = ds.fieldIndex(QStringLiteral("gagesn"));
    EXPECT_EQ(model.headerData(sn, Qt::Horizontal).toString(), QStringLiteral("Serial Number"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ds.setFilter(QStringLiteral("checkedout > 0"));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.setData(model.index(0, sn), QStringLiteral("X")));  // read-only by default
    model.setEditable(true);
    EXPECT_TRUE(model.setData(model.index(0, sn), QStringLiteral("X-1")));
    QSqlQuery q = connection.select(QStringLiteral("SELECT gagesn FROM gagemaster WHERE gage_id = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("X-1"));
}

TEST_F(DatasetFixture, ModelReportsAFailedEditAndKeepsItPending)
{
    // Gage 1 is gone from the database but still row 0 of the snapshot, so the post fails: setData
    // returns false, the handler gets one message, and the typed value stays pending in Edit.
    Dataset ds(&connection);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    DatasetModel model(&ds);
    model.setEditable(true);
    const int sn = ds.fieldIndex(QStringLiteral("gagesn"));
    connection.execute(QStringLiteral("DELETE FROM gagemaster WHERE gage_id = 1"));  // gone behind the snapshot
    QStringList errors;
    model.setErrorHandler([&](const QString &message) { errors << message; });
    EXPECT_FALSE(model.setData(model.index(0, sn), QStringLiteral("typed")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("typed"));
}

// The report data set "Test Points Results" has an id counted up automatically, as an
// in-memory table's auto-increment column: new rows get the next number, also after
// rows were removed, and a value given is kept.
TEST(InMemoryDataset, KeyColumnsCountUp)
{
    // Trace: a gets 1, b gets 2, both are removed, and c still gets 3.
    Dataset ds;
    ds.defineFields({{QStringLiteral("id"), FieldType::Key}, {QStringLiteral("testpoint"), FieldType::Text, 100}});
    ds.open();
    const auto add = [&ds](const QString &name) {
        ds.append();
        ds.setValue(QStringLiteral("testpoint"), name);
        ds.post();
        return ds.value(QStringLiteral("id")).toLongLong();
    };
    EXPECT_EQ(add(QStringLiteral("a")), 1);
    EXPECT_EQ(add(QStringLiteral("b")), 2);
    while (!ds.isEmpty()) {
        ds.first();
        ds.remove();
    }
    EXPECT_EQ(add(QStringLiteral("c")), 3);
}
