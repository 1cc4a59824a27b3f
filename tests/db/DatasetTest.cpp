#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

// Five gages and a few test points: enough to show ordering, filtering and the
// master-detail link.
class DatasetFixture : public ::testing::Test {
protected:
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
        for (int gage : {1, 1, 2, 4})
            connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                               {gage, QStringLiteral("tp %1").arg(gage)});
    }

    QStringList column(Dataset &ds, const QString &field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(field).toString();
        return out;
    }

    QTemporaryDir dir;
    GageConnection connection;
};

}  // namespace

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
    ds.setOrder(QStringLiteral("frequency DESC; gagesn"));
    EXPECT_EQ(column(ds, QStringLiteral("gagesn")), QStringList({"A-0002", "A-0003", "A-0004", "A-0001", "A-0005"}));

    ASSERT_TRUE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("a-0004")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.locate(QStringLiteral("gagesn"), QStringLiteral("a-0004"), false));
    EXPECT_FALSE(ds.locate(QStringLiteral("gage_id"), 99));
    EXPECT_EQ(ds.recNo(), 2);  // a failed locate stays

    const Dataset::Bookmark mark = ds.bookmark();
    ds.setOrder(QStringLiteral("gagesn"));
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0004"));  // order keeps the row
    ds.first();
    ASSERT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0004"));
    ds.setFilter(QStringLiteral("checkedout > 0"));
    EXPECT_FALSE(ds.gotoBookmark(mark));
}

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

TEST_F(DatasetFixture, QueryDatasetReadsTypedColumnsAndIsReadOnlyWithoutATable)
{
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
    Dataset ds;
    ds.defineFields({{QStringLiteral("testpoint"), FieldType::Text, 100}, {QStringLiteral("result"), FieldType::Text, 100},
                     {QStringLiteral("calibration_id"), FieldType::Integer}});
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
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
