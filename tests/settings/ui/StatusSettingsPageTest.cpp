/*
 * Tests the status settings page against an icon list loaded from a temporary folder that holds
 * one icon file. Before each test the fixture writes a 16x16 green PNG, gives entry 5 a key that
 * names it, and loads the list. It then hands the page the list, a fake chooser and a dataset, and
 * shows the page. Tests drive the page by double-click, changeIcon, Remove, store and saved, then
 * check the widget texts, the list's change mark, the dataset's record count and the
 * statusListChanged signal. A last test checks the Help button of the page placed inside the file
 * menu view.
 */
#include "settings/ui/FileMenuView.h"
#include "settings/Settings.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "db/Dataset.h"
#include "presentation/StatusIcons.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

#include <gtest/gtest.h>

using namespace calvora;

namespace {

// Answers the page's double-clicks from a plan and records the entries asked for.
class FakeChooser : public IconChooser {
public:
    // Each chooseIcon call takes the front answer; nullopt stands for a cancelled chooser, and an
    // empty queue also answers nullopt.
    std::deque<std::optional<IconChoice>> answers;
    // Every entry asked is recorded, cancelled ones included, so tests can count the chooser
    // calls.
    QList<int> asked;
    std::optional<IconChoice> chooseIcon(int entry) override
    {
        asked << entry;
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class StatusPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        icons = dir.path() + QStringLiteral("/icons/");
        ASSERT_TRUE(QDir().mkpath(icons));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(icons + QStringLiteral("lost.png")));
        // Only entry 5 gets a key; the others keep a default key and are shown either with their
        // built-in caption (0 to 3) or as "#n".
        std::array<StatusIconKey, kIconCount> keys;
        keys[5] = ParseStatusIconKey(QStringLiteral("5, Lost, lost.png"));
        LoadStatusIcons(list, keys, icons);
        // The page keeps pointers to these members; page is declared last, so it is destroyed
        // before the list, chooser and table it points to.
        page.setStatusList(&list, &chooser, &table);
        page.show();
        // Waiting for exposure lets visualItemRect and the simulated mouse events hit a laid-out
        // viewport.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < page.statusListWidget()->count(); ++i)
            texts << page.statusListWidget()->item(i)->text();
        return texts;
    }
    void doubleClick(int entry)
    {
        QListWidget *w = page.statusListWidget();
        // visualItemRect is in viewport coordinates, which is why the clicks are sent to the
        // viewport and not to the list widget.
        const QRect r = w->visualItemRect(w->item(entry));
        // A double-click arrives after the press of its first click.
        QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, r.center());
    }

    QTemporaryDir dir;
    QString icons;
    StatusIconList list;
    FakeChooser chooser;
    Dataset table;
    StatusSettingsPage page;
};

TEST_F(StatusPage, ShowsTheTenEntriesWithTheirIcons)
{
    EXPECT_EQ(shown(), (QStringList{"0, In", "1, Out", "2, Calibration", "3, Other", "#4", "5, Lost, lost.png", "#6",
                                    "#7", "#8", "#9"}));
    EXPECT_FALSE(page.statusListWidget()->item(5)->icon().isNull());
    // Captions are matched against the accessible name of any child widget, not against visible
    // text.
    for (const char *caption : {"Status Settings for field <checkedout>", "Double-Click on item to change icon",
                                "Remove", "Help"}) {
        bool found = false;
        for (QWidget *w : page.findChildren<QWidget *>())
            found = found || w->accessibleName() == QString::fromLatin1(caption);
        EXPECT_TRUE(found) << caption;
    }
}

TEST_F(StatusPage, DoubleClickSetsTheChosenIcon)
{
    // The three answers are used in turn: a cancel for the double-click, lost.png for
    // changeIcon(4), and missing.png, which was never written, for changeIcon(6).
    chooser.answers = {std::nullopt, IconChoice{icons + QStringLiteral("lost.png"), QStringLiteral("Repair")},
                       IconChoice{icons + QStringLiteral("missing.png"), QStringLiteral("X")}};
    QSignalSpy changed(&page, &StatusSettingsPage::statusListChanged);

    doubleClick(4);  // Cancel
    EXPECT_EQ(shown()[4], QStringLiteral("#4"));
    EXPECT_FALSE(list.iconsChanged());

    page.changeIcon(4);  // OK with a file (what the next double-click does)
    // Two asks for entry 4: the cancelled double-click and changeIcon.
    EXPECT_EQ(chooser.asked, (QList<int>{4, 4}));
    EXPECT_EQ(shown()[4], QStringLiteral("4, Repair, lost.png"));
    EXPECT_EQ(list.checkOutCaption(4), QStringLiteral("4, Repair"));
    EXPECT_TRUE(list.iconsChanged());
    EXPECT_EQ(table.recordCount(), 6);  // the status table was rebuilt
    // Only the accepted change emits; the cancel did not.
    EXPECT_EQ(changed.count(), 1);

    page.changeIcon(6);  // a file that is gone: nothing changes
    EXPECT_EQ(shown()[6], QStringLiteral("#6"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(StatusPage, RemoveTakesTheSelectedIconAway)
{
    page.removeButton()->click();  // nothing selected
    EXPECT_FALSE(list.iconsChanged());

    page.statusListWidget()->setCurrentRow(5);
    page.removeButton()->click();
    EXPECT_EQ(shown()[5], QStringLiteral("#5"));
    EXPECT_EQ(list.checkOutCaption(5), QStringLiteral("5, "));
    // The expected counts fit one record per entry with a key: entries 0 to 3 plus 5 and the added
    // 4 give 6 in the test above, entries 0 to 3 alone give 4 here.
    EXPECT_EQ(table.recordCount(), 4);

    // The save gets the keys and the mark; after it, an unchanged page marks nothing.
    Settings s;
    page.store(s);
    EXPECT_TRUE(s.iconListChanged);
    EXPECT_FALSE(s.icons[5].defined);
    // The key holds the defined flag, the caption and the file name, which is empty for this
    // built-in entry.
    EXPECT_EQ(s.icons[1], (StatusIconKey{true, "Out", ""}));
    // saved() clears the change mark, so the next store reports no change while still carrying the
    // removed entry 5.
    page.saved();
    Settings again;
    page.store(again);
    EXPECT_FALSE(again.iconListChanged);
    EXPECT_FALSE(again.icons[5].defined);
}

TEST(StatusPageInFileMenu, HelpStillReachesTheFileMenuSignal)
{
    FileMenuView view;
    // Real pages are built into the view, so the click below goes through the page as it is placed
    // in the file menu.
    SettingsPages pages(view, nullptr);
    QSignalSpy help(&pages.status(), &StatusSettingsPage::helpRequested);
    ASSERT_TRUE(view.isAncestorOf(&pages.status()));
    pages.status().helpButton()->click();
    EXPECT_EQ(help.count(), 1);
}

}  // namespace
