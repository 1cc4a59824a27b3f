// The gage lists in the main window: headings and status icons from the layout tables,
// and the whereabouts commands from their buttons and pop-up menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSqlQuery>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/GridLayouts.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Looks up each serial in the grid's own dataset and selects the resulting rows in the order
// given, so the selection matches the rows that grid shows. The result of find is passed on
// unchecked.
void selectSerials(DataGrid *grid, const QStringList &serials)
{
    Dataset *ds = grid->dataset();
    QList<int> rows;
    for (const QString &s : serials)
        rows << ds->find(QStringLiteral("gagesn"), s);
    grid->selectRows(rows);
}

}  // namespace

// Checks three things on the built window. The Find Gage headings differ from the raw column
// names. Each of the three pages draws its checkedout column through the status delegate. The gage
// editor holds 14 rows.
TEST_F(MainWindowTest, ListsShowLayoutHeadingsStatusIconsAndTheGageEditorRows)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    DataGrid *find = w->grid(PageFindGage);
    EXPECT_EQ(find->caption(QStringLiteral("gagesn")), QStringLiteral("Serial Number"));
    EXPECT_EQ(find->caption(QStringLiteral("frequency")), QStringLiteral("Frequency (Months)"));
    // Each page is checked on its own, and the page number goes into the failure text so that a
    // miss names its page.
    for (int page : {PageOverdue, PageFindGage, PageCheckIn})
        EXPECT_NE(dynamic_cast<layouts::StatusColumnDelegate *>(w->grid(page)->columnDelegate(QStringLiteral("checkedout"))),
                  nullptr)
            << "page " << page;
    const layouts::GageEditor *editor = w->findChild<layouts::GageEditor *>();
    ASSERT_NE(editor, nullptr);
    // The count is exact, so adding or dropping an editor row changes this expectation.
    EXPECT_EQ(editor->rowCount(), 14);
}

TEST_F(MainWindowTest, CheckOutAndCheckInFromTheButtonsFollowTheRules)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);  // G-1 in, G-2 out, G-3 out for calibration, G-4 permanent machine
    // Every gage gets a nonzero kit first, so the Check-In step can show that the kit is cleared
    // and not merely left at zero.
    w->data().connection().execute(QStringLiteral("UPDATE gagemaster SET checkedoutkit = 5"));
    w->pages().ShowPage(PageFindGage);

    // A mixed selection is checked out at once. G-1 and G-3 end at status 1 and G-4 keeps 28. The
    // prompter's dialog list must stay empty, so none of these gages raises a dialog.
    selectSerials(w->grid(PageFindGage), {QStringLiteral("G-1"), QStringLiteral("G-3"), QStringLiteral("G-4")});
    button(*w, QStringLiteral("CheckOut"))->click();
    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("G-1")), 1);
    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("G-3")), 1);
    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("G-4")), 28);  // a permanent machine stays on its machine
    EXPECT_TRUE(prompter.dialogs.empty());

    // Check-In on the Check-In page clears the status and the kit.
    w->pages().ShowPage(PageCheckIn);
    DataGrid *checkIn = w->grid(PageCheckIn);
    // The Check-In page's dataset is reopened so that it holds the gages just checked out before
    // rows are picked by serial.
    checkIn->dataset()->reopen();
    selectSerials(checkIn, {QStringLiteral("G-1"), QStringLiteral("G-2")});
    button(*w, QStringLiteral("CheckIn"))->click();
    for (const char *serial : {"G-1", "G-2"}) {
        EXPECT_EQ(storedStatusOf(*w, QString::fromLatin1(serial)), 0) << serial;
        QSqlQuery q = w->data().connection().select(
            QStringLiteral("SELECT checkedoutkit FROM gagemaster WHERE gagesn = ?"), {QString::fromLatin1(serial)});
        ASSERT_TRUE(q.next());
        // The kit counts as cleared when it reads back either as null or as 0.
        EXPECT_TRUE(q.value(0).isNull() || q.value(0).toInt() == 0) << serial;
    }
    // Only the suffix is compared, so the number in front of it is not pinned down.
    EXPECT_TRUE(w->counterText().endsWith(QLatin1String(" Gages Checked Out"))) << w->counterText().toStdString();

    // Nothing selected: "No Record Selected".
    checkIn->selectRows({});
    button(*w, QStringLiteral("CheckIn"))->click();
    // The empty selection must raise a dialog, and the newest one recorded carries the
    // instruction.
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("No Record Selected"));
}

TEST_F(MainWindowTest, CheckOutDropDownOffersTheDefinedStatusEntries)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    QMenu *menu = button(*w, QStringLiteral("CheckOut"))->menu();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    // Only visible actions are collected as captions; at least four must be offered.
    for (QAction *a : menu->actions())
        if (a->isVisible())
            captions << a->text();
    ASSERT_GE(captions.size(), 4) << captions.join(QLatin1Char('|')).toStdString();
    // "Out for Calibration" through the drop-down: entry 2.
    selectSerials(w->grid(PageFindGage), {QStringLiteral("G-1")});
    // Index 2 counts every action of the menu, hidden ones included, so it is the third action and
    // not necessarily the third visible caption. Triggering it sets G-1 to status 2.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("G-1")), 2);
}
