/*
 * Tests the page controller against a fake host that logs each request: which page and counter
 * each ShowPage produces, how edits are posted when pages change, and how refreshes keep or locate
 * the current row, plus the free functions for the overdue cut-off, its filter text and the
 * splitter bounds. PageFixture opens a DataModule on a temporary embedded database holding three
 * gages and filters the overdue list at 2026-12-15 before marking the pages ready. The controller
 * calls back into FakeHost, and a tab change there runs pageChanged just as the ribbon does.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/SplitterRules.h"
#include "gages/Overdue.h"

using namespace calvora;

namespace {

// Stands in for the main window: records what the page machinery asks of it and, like
// the ribbon, runs the page-change handler when the active tab changes.
class FakeHost : public PageHost {
public:
    // Set after construction, so that the host can call back into the controller that was built
    // from it.
    PageController *controller = nullptr;
    int tab = 0;
    QStringList log;
    QString counter;
    int fills = 0;

    int activeTab() const override { return tab; }
    // Only a real change calls pageChanged, matching a tab bar that stays silent when the same tab
    // is chosen again; the request is logged either way.
    void setActiveTab(int page) override
    {
        log << QStringLiteral("tab %1").arg(page);
        if (tab == page) return;
        tab = page;
        controller->pageChanged();
    }
    void showContentPage(int page) override { log << QStringLiteral("show %1").arg(page); }
    void setCounter(const QString &text) override { counter = text; }
    void setWaitCursor(bool) override {}
    void selectFocusedRow(int page) override { log << QStringLiteral("select %1").arg(page); }
    // Counted rather than logged, so a test can see how often the Edit Gage page is filled.
    void fillEditGagePage() override { ++fills; }
    void loadCalibrationPage() override { log << QStringLiteral("calibration page"); }
    void setCalibrationNavigationLabel(const QString &text) override { log << QStringLiteral("nav ") + text; }
};

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The new embedded file already has the gagemaster table, and the three gages are stored
        // before openAll reads the datasets.
        ASSERT_TRUE(data.connection().openEmbedded(dir.path() + QStringLiteral("/g.db")).ok());
        auto &c = data.connection();
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency) VALUES "
                                 "('A', 1, 0, '2026-12-01', 12), ('B', 1, 1, '2027-06-01', 12), ('C', 1, 2, '2026-11-01', 6)"));
        data.openAll();
        // With a cut-off of 2026-12-15, A (due 2026-12-01) and C (due 2026-11-01) are overdue,
        // while B is due in 2027.
        ApplyOverdueFilter(data.OverdueTable(), QStringLiteral("2026-12-15"), false);
        host.controller = &pages;
        // Without this call the controller ignores every request, as
        // NothingHappensBeforeStartUpCompletes shows.
        pages.setPagesReady();
    }

    QTemporaryDir dir;
    DataModule data;
    FakeHost host;
    // Declared after data and host, so both exist when the controller is built from them.
    PageController pages{data, host};
};

}  // namespace

TEST_F(PageFixture, ShowPageChangesTabThenFillsThePageTwice)
{
    pages.ShowPage(PageOverdue);
    // The overdue list holds A and C.
    EXPECT_EQ(host.counter, QStringLiteral("2 Overdue Gages"));
    host.log.clear();

    // The tab change calls pageChanged, which fills the page, and ShowPage then fills it once more
    // itself.
    pages.ShowPage(PageEditGage);
    // Once inside the page-change handler, once in ShowPage's own step.
    EXPECT_EQ(host.fills, 2);
    EXPECT_EQ(pages.CurrentPage(), PageEditGage);
    EXPECT_EQ(pages.PreviousPage(), PageOverdue);

    pages.ShowPage(PageCheckIn);
    // B and C have nonzero checkedout codes.
    EXPECT_EQ(host.counter, QStringLiteral("2 Gages Checked Out"));
    pages.ShowPage(PageFindGage);
    EXPECT_EQ(host.counter, QStringLiteral("3 Gages"));
    EXPECT_EQ(pages.PreviousPage(), PageCheckIn);
}

TEST_F(PageFixture, CalibrationPageLocatesTheOverdueGage)
{
    pages.ShowPage(PageOverdue);
    // The overdue list is sorted by due date, so C (2026-11-01) comes first and A last, and moving
    // to the last row picks A.
    data.OverdueTable().last();  // "A", due 2026-12-01 (sorted by due date)
    pages.ShowPage(PageCalibration);
    // Opening Calibration from the Overdue list moves the gage table to the same gage.
    EXPECT_EQ(data.gageTable().value(QStringLiteral("gagesn")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(host.log.contains(QStringLiteral("nav Overdue")));
    // No calibrations are stored for A.
    EXPECT_EQ(host.counter, QStringLiteral("0 Calibrations"));
}

TEST_F(PageFixture, NothingHappensBeforeStartUpCompletes)
{
    DataModule other;
    FakeHost h;
    // p is never marked ready, so ShowPage neither logs anything nor moves the tab away from 0.
    PageController p(other, h);
    h.controller = &p;
    p.ShowPage(PageCheckIn);
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_EQ(h.tab, 0);
}

TEST_F(PageFixture, PostIfEditingPostsOncePerGuard)
{
    Dataset &m = data.gageTable();
    m.edit();
    m.setValue(QStringLiteral("gagesn"), QStringLiteral("A1"));
    // The first post succeeds and sets the guard, which blocks later posts until a page change
    // clears it.
    pages.PostIfEditing(&m);
    EXPECT_EQ(m.state(), Dataset::State::Browse);
    EXPECT_TRUE(pages.postGuard());
    m.edit();
    m.setValue(QStringLiteral("gagesn"), QStringLiteral("A2"));
    pages.PostIfEditing(&m);  // the guard holds: nothing is posted
    EXPECT_EQ(m.state(), Dataset::State::Edit);
    pages.ShowPage(PageCheckIn);  // a page change clears the guard; leaving page 0 posts nothing of the gage table
    EXPECT_EQ(m.state(), Dataset::State::Edit);
    pages.ShowPage(PageFindGage);
    pages.ShowPage(PageOverdue);  // leaving Find Gage posts the gage table
    EXPECT_EQ(m.state(), Dataset::State::Browse);
    // The second value reached the database through the post made on leaving Find Gage.
    QSqlQuery q = data.connection().select(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagesn = 'A2'"));
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(PageFixture, RefreshGridSeesNewRowsAndKeepsOrLocatesTheRow)
{
    pages.ShowPage(PageFindGage);
    // B is made current before the refresh so the test can see that it is kept.
    data.gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("B"));
    data.connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, checkedout) VALUES ('D', 1)"));
    // With locate false the refresh keeps B as the current row, counts the new D and asks the host
    // to select the focused row on page 1.
    pages.RefreshGrid(PageFindGage, false);
    EXPECT_EQ(host.counter, QStringLiteral("4 Gages"));
    EXPECT_EQ(data.gageTable().value(QStringLiteral("gagesn")).toString(), QStringLiteral("B"));
    EXPECT_TRUE(host.log.contains(QStringLiteral("select 1")));

    // D is the fourth row inserted into the fresh table, so id 4 is taken as D's, and with locate
    // true the refresh moves to that id.
    pages.setStoredGageId(4);
    pages.RefreshGrid(PageFindGage, true);
    EXPECT_EQ(data.gageTable().value(QStringLiteral("gagesn")).toString(), QStringLiteral("D"));

    // A list refreshed behind the page in front leaves that page's counter alone...
    pages.RefreshGrid(PageCheckIn, false);
    // Refreshing Check-In behind Find Gage reads B, C and D into its dataset and leaves the "4
    // Gages" counter in place.
    EXPECT_EQ(host.counter, QStringLiteral("4 Gages"));
    EXPECT_EQ(data.checkedOutTable().recordCount(), 3);
    // ...and in front, the counter is the list as it was just read.
    pages.ShowPage(PageCheckIn);
    data.connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, checkedout) VALUES ('E', 2)"));
    // E, checked out with code 2, joins B, C and D.
    pages.RefreshGrid(PageCheckIn, false);
    EXPECT_EQ(host.counter, QStringLiteral("4 Gages Checked Out"));

    host.log.clear();
    for (int tab : {PageEditGage, PageCalibration})
        pages.refreshActiveList(tab);  // F5 on these tabs does nothing
    EXPECT_TRUE(host.log.isEmpty());
}

TEST(OverdueCutoff, WindowRules)
{
    // The cases start from the last day of January, so a month step has to land in a shorter
    // month.
    const QDateTime now(QDate(2027, 1, 31), QTime(15, 0));
    const struct {
        int overDueTime;
        QDate expected;
    } cases[] = {
        {0, QDate(2027, 2, 1)}, {1, QDate(2027, 2, 1)}, {2, QDate(2027, 2, 7)}, {3, QDate(2027, 2, 28)}, {7, QDate()},
    };
    // Codes 0 and 1 both give the next day, 2 gives a week on and 3 a month on, with January 31
    // becoming February 28; 7 gives a null date.
    for (const auto &c : cases)
        EXPECT_EQ(ComputeOverdueCutoff(now, c.overDueTime), c.expected) << c.overDueTime;
    // The flag only switches how the active test is written, and the date sits between # signs.
    EXPECT_EQ(OverdueFilterText(QStringLiteral("1/2/2027"), true),
              QStringLiteral("(duedate < #1/2/2027#) and (active <>0) and (frequency > 0)"));
    EXPECT_EQ(OverdueFilterText(QStringLiteral("1/2/2027"), false),
              QStringLiteral("(duedate < #1/2/2027#) and (active = true) and (frequency > 0)"));
}

TEST_F(PageFixture, OverdueListHoldsActiveScheduledGagesBeforeTheCutoff)
{
    // Each new gage fails one rule: one is inactive, one has a frequency of 0, and one is due on
    // the cut-off itself, which the strict comparison leaves out.
    data.connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, duedate, frequency) VALUES "
                                             "('inactive', 0, '2026-01-01', 12), ('unscheduled', 1, '2026-01-01', 0), "
                                             "('due on cut-off', 1, '2026-12-15', 12)"));
    // reopen reads the new rows under the filter already applied.
    data.OverdueTable().reopen();
    QStringList names;
    for (data.OverdueTable().first(); !data.OverdueTable().eof(); data.OverdueTable().next())
        names << data.OverdueTable().value(QStringLiteral("gagesn")).toString();
    EXPECT_EQ(names, QStringList({"C", "A"}));
    // An empty cut-off leaves the overdue list with no rows.
    ApplyOverdueFilter(data.OverdueTable(), QString(), false);
    EXPECT_EQ(data.OverdueTable().recordCount(), 0);
}

TEST(SplitterRules, BoundsWithTheUpperBoundWinningOnNarrowWindows)
{
    const struct {
        int x, width, expected;
    } editGage[] = {{0, 1000, 279}, {500, 1000, 500}, {990, 1000, 970}, {300, 300, 270}, {0, 300, 270}};
    for (const auto &c : editGage)
        EXPECT_EQ(ClampEditGageSplitter(c.x, c.width), c.expected) << c.x << " " << c.width;
    // The Calibration splitter has its own lower bound, 229, and again stops 30 short of the
    // width.
    EXPECT_EQ(ClampCalibrationSplitter(100, 800), 229);
    EXPECT_EQ(ClampCalibrationSplitter(790, 800), 770);
    // On a 600-wide window an x past the history splitter's upper bound comes back as 480, and a
    // small x rises to 279.
    EXPECT_EQ(ClampCalibrationHistorySplitter(900, 600), 480);
    EXPECT_EQ(ClampCalibrationHistorySplitter(100, 600), 279);
    EXPECT_EQ(ClampCalibrationHistorySplitter(500, 350), 279);  // the lower bound is applied last here
}
