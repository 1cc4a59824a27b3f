// The test points of the gage on the Edit Gage page: naming rules, what a save writes,
// and the save of a gage with its points as one unit.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "gages/GageEditing.h"
#include "gages/TestPointList.h"

using namespace calvora;

namespace {

// Every callback does nothing except insertGageRow, which appends a row to the gage data set so
// that addNewGage leaves gages in insert state; stepGrid always reports false.
class QuietHost : public GageEditHost {
public:
    explicit QuietHost(Dataset &gages) : gages_(gages) {}
    void commitEditorInput() override {}
    void cancelEditorInput() override {}
    void reloadFindGageRows() override {}
    void refreshGrid(int) override {}
    void clearFreeMemo() override {}
    bool stepGrid(int, int) override { return false; }
    void locateInGageTable(int) override {}
    void insertGageRow() override { gages_.append(); }
    void showEditGagePicture() override {}

private:
    Dataset &gages_;
};

// The points name gages 1 and 2, which storedNames shows to be A and B. Gages are ordered by
// serial number, so after opening, the current row is A. The stored points follow it in
// testpoint_id order, which is insertion order, and the list is loaded with A's three points.
class TestPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, frequency) VALUES ('A', 12), ('B', 12)"));
        // Stored out of alphabetical order: the list keeps the order they were added in.
        connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES "
                                          "(1, '0 mm'), (1, '100 mm'), (1, '50 mm'), (2, 'other gage')"));
        gages.setTable(QStringLiteral("gagemaster"));
        gages.setOrder(QStringLiteral("gagesn"));
        gages.open();
        stored.setTable(QStringLiteral("testpoints"));
        stored.setMaster(&gages, QStringLiteral("gage_id"), QStringLiteral("gage_id"));
        stored.setOrder(QStringLiteral("gage_id;testpoint_id"));
        stored.open();
        editing.setTestPoints(&list, &stored, &connection);
        list.load(stored, gages.value(QStringLiteral("gage_id")));
    }

    // Reads straight from the database by serial number in testpoint_id order, so it shows what a
    // save wrote, independent of the list.
    QStringList storedNames(const QString &serial)
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT t.test_point FROM testpoints t JOIN gagemaster g "
                                                       "ON g.gage_id = t.gage_id WHERE g.gagesn = ? "
                                                       "ORDER BY t.testpoint_id"),
                                        {serial});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    QStringList shown() const
    {
        QStringList names;
        for (int r = 0; r < list.count(); ++r)
            names << list.name(r);
        return names;
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection};
    Dataset stored{&connection};
    TestPointList list;
    test::FakePrompter prompter;
    QuietHost host{gages};
    GageEditing editing{gages, host, prompter};
};

}  // namespace

TEST_F(TestPoints, NamingRulesAndWhatASaveWrites)
{
    EXPECT_EQ(shown(), (QStringList{"0 mm", "100 mm", "50 mm"}));
    EXPECT_FALSE(list.hasPendingChanges());

    // A stored point keeps its name when it is blanked; a new one without a name goes.
    EXPECT_FALSE(list.rename(0, QStringLiteral("   ")));
    EXPECT_EQ(list.name(0), "0 mm");
    // A freshly added point has no name and counts as no change. Renaming it to nothing removes
    // it, so the count is back at 3, and dropUnnamed removes the next unnamed addition the same
    // way.
    const int added = list.add();
    EXPECT_FALSE(list.hasPendingChanges());  // nothing to store yet
    EXPECT_TRUE(list.rename(added, QString()));
    EXPECT_EQ(list.count(), 3);
    list.add();
    list.dropUnnamed();
    EXPECT_EQ(list.count(), 3);

    // Names are trimmed; renaming to the same name is no change.
    EXPECT_FALSE(list.rename(1, QStringLiteral("100 mm ")));
    EXPECT_TRUE(list.rename(2, QStringLiteral(" 50.0 mm")));
    list.rename(list.add(), QStringLiteral("150 mm"));
    list.rename(list.add(), QStringLiteral("200 mm"));
    // The pending changes hold the two additions in the order they were added and the one rename,
    // whose second member is the new trimmed name.
    const TestPointList::Changes changes = list.pendingChanges();
    EXPECT_EQ(changes.added, (std::vector<QString>{"150 mm", "200 mm"}));
    ASSERT_EQ(changes.renamed.size(), 1u);
    EXPECT_EQ(changes.renamed[0].second, "50.0 mm");

    // The save writes only A's points. The renamed point keeps its place in testpoint_id order,
    // the additions come after it, and B's point is untouched. Afterwards the list has nothing
    // pending and matches storage.
    editing.save(GageEditing::FindGage);
    EXPECT_EQ(storedNames(QStringLiteral("A")), (QStringList{"0 mm", "100 mm", "50.0 mm", "150 mm", "200 mm"}));
    EXPECT_EQ(storedNames(QStringLiteral("B")), (QStringList{"other gage"}));
    EXPECT_FALSE(list.hasPendingChanges());
    EXPECT_EQ(shown(), storedNames(QStringLiteral("A")));
}

// Cancel undoes both the added 75 mm and the rename of the first point, and editing reports itself
// unmodified again.
TEST_F(TestPoints, CancelDropsNamesNotSaved)
{
    list.rename(list.add(), QStringLiteral("75 mm"));
    list.rename(0, QStringLiteral("zero"));
    EXPECT_TRUE(editing.isModified());
    editing.cancel();
    EXPECT_FALSE(editing.isModified());
    EXPECT_EQ(shown(), (QStringList{"0 mm", "100 mm", "50 mm"}));
    EXPECT_EQ(storedNames(QStringLiteral("A")), shown());
}

TEST_F(TestPoints, NewGageIsStoredWithItsPointsAsOneUnit)
{
    // clear empties the points left over from gage A before the new gage's points are named. The
    // save stores the gage and both points under the new gage in the order they were added, and
    // the data set stays on NEW.
    editing.addNewGage();
    list.clear();
    gages.setValue(QStringLiteral("gagesn"), QStringLiteral("NEW"));
    for (const char *name : {"low", "high"})
        list.rename(list.add(), QString::fromLatin1(name));
    editing.save(GageEditing::FindGage);
    EXPECT_EQ(storedNames(QStringLiteral("NEW")), (QStringList{"low", "high"}));
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), "NEW");
    EXPECT_EQ(shown(), (QStringList{"low", "high"}));
}

TEST_F(TestPoints, AFailedWriteStoresNothingAndKeepsWhatWasTyped)
{
    // The trigger refuses only the point named boom. The save throws, and neither the gage NEW nor
    // the point fine is stored. The list, the modified flag and the gage row still in insert state
    // are all kept, so nothing typed is lost.
    connection.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON testpoints WHEN NEW.test_point = 'boom' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    editing.addNewGage();
    list.clear();
    gages.setValue(QStringLiteral("gagesn"), QStringLiteral("NEW"));
    list.rename(list.add(), QStringLiteral("fine"));
    list.rename(list.add(), QStringLiteral("boom"));
    EXPECT_ANY_THROW(editing.save(GageEditing::FindGage));
    QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagesn = 'NEW'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(storedNames(QStringLiteral("NEW")).isEmpty());
    EXPECT_EQ(shown(), (QStringList{"fine", "boom"}));
    EXPECT_TRUE(editing.isModified());
    // The new gage is still being added, with its serial number.
    EXPECT_EQ(gages.state(), Dataset::State::Insert);
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), "NEW");
}
