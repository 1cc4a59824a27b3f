// Rows of the field layout tables as the settings pages' field lists add and delete
// them, against an embedded database with its default layout rows.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "app/DataModule.h"
#include "app/FieldLayoutRows.h"

using namespace calvora;

namespace {

class FieldLayoutRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.connection().openEmbedded(dir.path() + QStringLiteral("/g.db")).ok());
        data.openAll();
        ASSERT_GT(layout().recordCount(), 2);
    }

    Dataset &layout() { return data.gageFieldLayout(); }

    int storedRows()
    {
        QSqlQuery q = data.connection().select(QStringLiteral("SELECT COUNT(*) FROM gagecolumns"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir dir;
    DataModule data;
};

}  // namespace

TEST_F(FieldLayoutRows, AnAddedRowGoesOnePastTheHighestOrderNotPastTheLastRow)
{
    // The highest Order is on a row in the middle of the list.
    data.connection().execute(
        QStringLiteral("UPDATE gagecolumns SET \"Order\" = 50 WHERE id = (SELECT MIN(id) FROM gagecolumns)"));
    layout().reopen();
    const int before = storedRows();

    AppendFieldLayoutRow(layout());

    EXPECT_EQ(layout().value(QStringLiteral("Order")).toInt(), 51);
    EXPECT_EQ(storedRows(), before + 1);
}

TEST_F(FieldLayoutRows, DeletingRemovesTheCurrentRowFromTheTableAndTheList)
{
    layout().first();
    layout().next();
    const QVariant id = layout().value(QStringLiteral("id"));
    const int before = layout().recordCount();

    DeleteFieldLayoutRow(data.connection(), layout());

    EXPECT_EQ(layout().recordCount(), before - 1);
    EXPECT_EQ(storedRows(), before - 1);
    EXPECT_FALSE(layout().locate(QStringLiteral("id"), id));
}

TEST_F(FieldLayoutRows, DeletingFromAnEmptyListLeavesItEmpty)
{
    data.connection().execute(QStringLiteral("DELETE FROM gagecolumns"));
    layout().reopen();

    DeleteFieldLayoutRow(data.connection(), layout());

    EXPECT_TRUE(layout().isEmpty());
    EXPECT_EQ(storedRows(), 0);
}
