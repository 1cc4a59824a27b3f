/*
 * Tests the functions that apply the field layout tables to DataGrid columns and to the gage
 * editor: captions, per-column delegates for list, memo, date and status fields, and
 * ApplyFieldLayouts, which serves every grid at once. The fixture adds a second status column and
 * one gage, and stores a gage layout whose order differs from insertion order. That layout has an
 * upper-case field name, a field named twice and a list ending in CRLF, and the gage dataset is
 * shown in a grid. Tests apply a layout, then check captions and delegates, or edit cells and read
 * the database back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include "LayoutFixture.h"
#include "WidgetSupport.h"
#include "layouts/ui/DateEntry.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/GridLayouts.h"
#include "layouts/ui/MemoDialogs.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

class GridLayoutFixture : public test::LayoutDatabase {
protected:
    void SetUp() override
    {
        LayoutDatabase::SetUp();
        // A second integer column that ApplyStatusColumns is expected to treat as a status column
        // alongside checkedout.
        connection.execute(QStringLiteral("ALTER TABLE gagemaster ADD COLUMN location_icon INTEGER"));
        addGage(QStringLiteral("A-1"), 1, {}, QStringLiteral("memo text"));
        // Location has order 1 though listed second; gagesn appears twice, with Serial No. as its
        // lower order; the upper-case field name and the list's trailing line break test matching
        // and splitting.
        setLayout(QStringLiteral("gagecolumns"), {{2, "Serial No.", "gagesn"},
                                                  {1, "Location", "GAGELOCATION", "Lab\r\nShop floor\r\n"},
                                                  {3, "Serial (second row)", "gagesn"},
                                                  {4, "Memo", "gagememo"},
                                                  {5, "Status", "checkedout"}});
        gages = openTable(QStringLiteral("gagemaster"));
        gageColumns = openTable(QStringLiteral("gagecolumns"));
        grid.setDataset(gages.get());
        grid.resize(800, 300);
    }

    // Reads duedate with null as an invalid QDate, to compare with what a DateEntry opens on.
    QDate rawDate() const
    {
        const QVariant v = gages->value(QStringLiteral("duedate"));
        return v.isNull() ? QDate() : v.toDate();
    }

    // Finds the column by field name, so tests keep working when columns are dropped.
    QModelIndex cell(const QString &field) const
    {
        return grid.gridModel()->indexOfSourceRow(0, grid.gridModel()->columnOf(field));
    }

    std::unique_ptr<Dataset> gages, gageColumns;
    DataGrid grid;
    StatusChoices choices = test::demoStatusChoices();
};

TEST_F(GridLayoutFixture, CaptionsAndEditorsComeFromTheFirstMatchingLayoutRow)
{
    // Moving the layout dataset to its last row lets the test check that applying the layout
    // leaves the row where it was.
    gageColumns->last();
    ApplyColumnLayout(grid, *gageColumns, HasListItemsColumn(*gageColumns));
    EXPECT_EQ(gageColumns->recNo(), 4);  // the settings page's row stays where it was
    // The lowest-order matching row wins, so gagesn takes Serial No. and not Serial (second row);
    // the upper-case GAGELOCATION still matches.
    EXPECT_EQ(grid.caption("gagesn"), QStringLiteral("Serial No."));
    EXPECT_EQ(grid.caption("gagelocation"), QStringLiteral("Location"));
    // A field with no layout row keeps its field name as caption.
    EXPECT_EQ(grid.caption("owner"), QStringLiteral("owner"));
    EXPECT_EQ(grid.gridModel()->headerData(grid.gridModel()->columnOf("gagesn"), Qt::Horizontal).toString(),
              QStringLiteral("Serial No."));

    auto *list = qobject_cast<ListColumnDelegate *>(grid.columnDelegate("gagelocation"));
    ASSERT_NE(list, nullptr);
    // Items split on CRLF, and the empty item after the trailing break is dropped.
    EXPECT_EQ(list->items(), QStringList({"Lab", "Shop floor"}));
    EXPECT_NE(qobject_cast<MemoColumnDelegate *>(grid.columnDelegate("gagememo")), nullptr);
    // A plain text field without list items gets no delegate.
    EXPECT_EQ(grid.columnDelegate("gagesn"), nullptr);
    EXPECT_EQ(grid.view()->itemDelegateForColumn(grid.gridModel()->columnOf("gagelocation")), list);
}

TEST_F(GridLayoutFixture, ColumnEditorsFollowTheirFieldWhenColumnsAreDropped)
{
    ApplyColumnLayout(grid, *gageColumns, true);
    QAbstractItemDelegate *memo = grid.columnDelegate("gagememo");
    const int before = grid.gridModel()->columnOf("gagememo");
    // suffix lies before gagememo, so dropping it shifts gagememo one column left; the delegate is
    // held by field and moves with it, leaving the old column with none.
    connection.execute(QStringLiteral("ALTER TABLE gagemaster DROP COLUMN suffix"));
    gages->reopen();
    const int after = grid.gridModel()->columnOf("gagememo");
    ASSERT_EQ(after, before - 1);
    EXPECT_EQ(grid.view()->itemDelegateForColumn(after), memo);
    EXPECT_EQ(grid.view()->itemDelegateForColumn(before), nullptr);
}

TEST_F(GridLayoutFixture, ListEditorAndMemoEditorWriteThroughTheGrid)
{
    ApplyColumnLayout(grid, *gageColumns, true);
    grid.setEditable(true);
    grid.show();

    QModelIndex index = cell("gagelocation");
    grid.view()->setCurrentIndex(index);
    grid.view()->edit(index);
    auto *combo = qobject_cast<QComboBox *>(grid.view()->indexWidget(index));
    ASSERT_NE(combo, nullptr);
    // The popup list is as wide as the longest item, Shop floor, plus 32 pixels.
    EXPECT_EQ(combo->view()->minimumWidth(), combo->fontMetrics().horizontalAdvance("Shop floor") + 32);
    combo->setCurrentIndex(1);
    // Emitting activated, as a user's pick would, writes the choice straight through to the
    // database.
    emit combo->activated(1);
    EXPECT_EQ(openTable(QStringLiteral("gagemaster"))->text("gagelocation"), QStringLiteral("Shop floor"));

    // The memo editor: its caption names the column's heading.
    auto *memoDelegate = new MemoColumnDelegate;
    QString caption;
    memoDelegate->setDialogRunner([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        dialog.findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("new memo"));
        return int(QDialog::Accepted);
    });
    grid.setColumnDelegate("gagememo", memoDelegate);
    index = cell("gagememo");
    grid.view()->setCurrentIndex(index);
    grid.view()->edit(index);
    auto *memo = qobject_cast<MemoPopupEditor *>(grid.view()->indexWidget(index));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(), QStringLiteral("memo text"));
    EXPECT_TRUE(memo->openPopup());
    // The title is "Memo" plus the column's heading, which here is also Memo.
    EXPECT_EQ(caption, QStringLiteral("Memo Memo"));
    // Accepting the popup stores the new text at once.
    EXPECT_EQ(openTable(QStringLiteral("gagemaster"))->text("gagememo"), QStringLiteral("new memo"));
}

TEST_F(GridLayoutFixture, DateColumnsTakeATypedDateAndKeepTheirValueForOtherText)
{
    ApplyColumnLayout(grid, *gageColumns, true);  // duedate has no layout row here
    // Date columns get a date delegate even without a layout row.
    ASSERT_NE(qobject_cast<DateColumnDelegate *>(grid.columnDelegate("duedate")), nullptr);
    grid.setEditable(true);
    grid.show();
    const QModelIndex index = cell("duedate");
    auto type = [&](const QString &text) {
        grid.view()->setCurrentIndex(index);
        grid.view()->edit(index);
        auto *entry = qobject_cast<DateEntry *>(grid.view()->indexWidget(index));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return;
        // The entry opens on the stored date, or empty when it is null.
        EXPECT_EQ(entry->date(), std::optional<QDate>(rawDate()));
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Delete);
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
        QApplication::processEvents();
    };
    type(QStringLiteral("2027-05-06"));
    EXPECT_EQ(openTable(QStringLiteral("gagemaster"))->value("duedate").toDate(), QDate(2027, 5, 6));
    type(QStringLiteral("2027-13-01"));  // stays in the editor; the stored date stays
    // The editor is still open after Return.
    EXPECT_NE(grid.view()->indexWidget(index), nullptr);
    EXPECT_EQ(openTable(QStringLiteral("gagemaster"))->value("duedate").toDate(), QDate(2027, 5, 6));
}

TEST_F(GridLayoutFixture, StatusColumnsShowTheIconAloneAndClearWithShiftDel)
{
    ApplyStatusColumns(grid, choices);
    for (const char *field : {"checkedout", "location_icon"})
        EXPECT_NE(qobject_cast<StatusColumnDelegate *>(grid.columnDelegate(field)), nullptr) << field;
    // checkedoutkit is left without a status delegate.
    EXPECT_EQ(grid.columnDelegate("checkedoutkit"), nullptr);

    auto *delegate = static_cast<StatusColumnDelegate *>(grid.columnDelegate("checkedout"));
    // Display text is empty, so the cell shows the status icon alone.
    EXPECT_TRUE(delegate->displayText(1, QLocale()).isEmpty());

    grid.setEditable(true);
    grid.show();
    const QModelIndex index = cell("checkedout");
    grid.view()->setCurrentIndex(index);
    grid.view()->edit(index);
    auto *combo = qobject_cast<QComboBox *>(grid.view()->indexWidget(index));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentIndex(), 2);
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_TRUE(combo->itemText(i).isEmpty()) << i;  // icons without descriptions
    // Each entry's description is given as its tool tip instead of as text.
    EXPECT_EQ(combo->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("Checked Out"));
    EXPECT_EQ(combo->view()->minimumWidth(), 100);

    // Shift+Del selects the empty entry, which stores null once committed.
    QTest::keyClick(combo, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(combo->currentIndex(), 0);
    grid.view()->setCurrentIndex(cell("gagesn"));  // leaving the cell commits it
    EXPECT_TRUE(openTable(QStringLiteral("gagemaster"))->value("checkedout").isNull());
}

TEST_F(GridLayoutFixture, ApplyFieldLayoutsCoversEveryGridAndTheEditor)
{
    auto overdue = openTable(QStringLiteral("gagemaster"));
    auto checkIn = openTable(QStringLiteral("gagemaster"));
    auto header = openTable(QStringLiteral("calibrationheader"));
    auto calibrationColumns = openTable(QStringLiteral("calibrationcolumns"));
    DataGrid overdueGrid, checkInGrid, historyGrid;
    overdueGrid.setDataset(overdue.get());
    checkInGrid.setDataset(checkIn.get());
    historyGrid.setDataset(header.get());
    GageEditor editor;

    // The overdue and check-in grids each get their own gagemaster dataset, and the history grid
    // shows calibration headers.
    FieldLayoutTargets targets;
    targets.overdueGrid = &overdueGrid;
    targets.findGageGrid = &grid;
    targets.checkInGrid = &checkInGrid;
    targets.historyGrid = &historyGrid;
    targets.gageEditor = &editor;
    targets.gageTable = gages.get();
    targets.gageColumns = gageColumns.get();
    targets.calibrationColumns = calibrationColumns.get();
    ApplyFieldLayouts(targets, choices);

    // The three gage grids all take the gage layout's captions and the status delegates.
    for (DataGrid *g : {&overdueGrid, &grid, &checkInGrid}) {
        EXPECT_EQ(g->caption("gagesn"), QStringLiteral("Serial No."));
        EXPECT_NE(qobject_cast<StatusColumnDelegate *>(g->columnDelegate("checkedout")), nullptr);
    }
    // The history grid takes calibrationcolumns' captions and list delegates but no status
    // delegate.
    EXPECT_EQ(historyGrid.caption("calibratedby"), QStringLiteral("Calibrated By"));
    EXPECT_NE(qobject_cast<ListColumnDelegate *>(historyGrid.columnDelegate("calibrationresult")), nullptr);
    EXPECT_EQ(historyGrid.columnDelegate("checkedout"), nullptr);
    // The editor was built from the five-row gage layout, with the given status choices.
    EXPECT_EQ(editor.rowCount(), 5);
    EXPECT_EQ(editor.statusChoices().size(), choices.size());

    // With a gage layout table from before list items existed, no grid gets a list,
    // the history grid included.
    connection.execute(QStringLiteral("CREATE TABLE oldcolumns (id INTEGER PRIMARY KEY, \"Order\" INTEGER, "
                                      "Heading TEXT, FieldName TEXT)"));
    auto old = openTable(QStringLiteral("oldcolumns"));
    // A fresh grid so delegates from the first apply cannot carry over.
    DataGrid history2;
    history2.setDataset(header.get());
    targets.historyGrid = &history2;
    targets.gageColumns = old.get();
    ApplyFieldLayouts(targets, choices);
    // The result caption still comes from calibrationcolumns, but without list items in the gage
    // layout no list delegate is set.
    EXPECT_EQ(history2.columnDelegate("calibrationresult"), nullptr);
    EXPECT_EQ(history2.caption("calibrationresult"), QStringLiteral("Result"));
}

}  // namespace
