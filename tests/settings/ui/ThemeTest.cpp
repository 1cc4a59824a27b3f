/*
 * Tests the theme functions on a main window whose central widget is a table view. The fixture's
 * polish() shows the window and processes events so the window style sheet reaches the grid. Tests
 * check that indices outside 0 to 2 leave everything untouched, that only the last applied theme
 * counts as in force, and that theme 0 gives grids alternating rows with a light blue alternate
 * base. Others check that the three palettes differ, that Black is dark with high text contrast,
 * and that children follow the window palette when themes are switched.
 */
#include "settings/ui/Theme.h"

#include <QApplication>
#include <QColor>
#include <QMainWindow>
#include <QPalette>
#include <QTableView>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace calvora;

namespace {

struct ThemedWindow : ::testing::Test {
    QMainWindow window;
    // The grid is parented to the window, which deletes it.
    QTableView *grid = new QTableView(&window);

    void SetUp() override
    {
        window.setCentralWidget(grid);
        window.resize(400, 300);
    }
    // Style sheets reach a widget when it is polished.
    void polish()
    {
        window.show();
        QApplication::processEvents();
        grid->ensurePolished();
    }
};

TEST_F(ThemedWindow, IndexOutsideTheThreeThemesChangesNothing)
{
    const QPalette before = window.palette();
    // 5 and 3 lie above the valid range and -1 below it; with no theme applied yet, each must
    // leave AppliedTheme at -1, no style sheet and the old palette.
    for (int index : {5, 3, -1}) {
        ApplyTheme(&window, index);
        EXPECT_EQ(AppliedTheme(&window), -1) << index;
        EXPECT_TRUE(window.styleSheet().isEmpty()) << index;
        EXPECT_EQ(window.palette(), before) << index;
    }
    // After a real theme, an invalid index keeps it.
    ApplyTheme(&window, 2);
    ApplyTheme(&window, 5);
    // The earlier valid theme 2 stays applied after the invalid index 5.
    EXPECT_EQ(AppliedTheme(&window), 2);
}

TEST_F(ThemedWindow, ThemeInForceFollowsTheLastAppliedTheme)
{
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(ThemeInForce(&window, index)) << "nothing applied yet";
    for (int applied : {1, 0, 2}) {
        ApplyTheme(&window, applied);
        for (int index = -1; index < 4; ++index)
            EXPECT_EQ(ThemeInForce(&window, index), index == applied) << applied << " " << index;
    }
    // A null window has no theme in force.
    EXPECT_FALSE(ThemeInForce(nullptr, 0));
}

TEST_F(ThemedWindow, BlueGridsAlternateInLightBlueOthersArePlain)
{
    ApplyTheme(&window, 0);
    polish();
    EXPECT_TRUE(grid->alternatingRowColors());
    EXPECT_EQ(window.palette().color(QPalette::AlternateBase), QColor(226, 239, 252));

    ApplyTheme(&window, 1);
    grid->setStyleSheet(QString()); // re-polish with the new window style sheet
    QApplication::processEvents();
    EXPECT_FALSE(grid->alternatingRowColors());

    ApplyTheme(&window, 2);
    grid->setStyleSheet(QString());
    EXPECT_FALSE(grid->alternatingRowColors());
}

TEST_F(ThemedWindow, GridCreatedAfterTheThemeStillGetsItsRows)
{
    ApplyTheme(&window, 0);
    // The grid is created after the theme is applied, so its alternating rows must come from
    // polishing and not from ApplyTheme visiting existing children.
    auto *later = new QTableView;
    window.setCentralWidget(later);
    window.show();
    QApplication::processEvents();
    later->ensurePolished();
    EXPECT_TRUE(later->alternatingRowColors());
}

TEST_F(ThemedWindow, ThemesAreDistinctAndBlackIsDarkAndReadable)
{
    QPalette palettes[3];
    for (int i = 0; i < 3; ++i) {
        ApplyTheme(&window, i);
        palettes[i] = window.palette();
    }
    EXPECT_NE(palettes[0].color(QPalette::Window), palettes[1].color(QPalette::Window));
    EXPECT_NE(palettes[1].color(QPalette::Window), palettes[2].color(QPalette::Window));
    EXPECT_NE(palettes[0].color(QPalette::Window), palettes[2].color(QPalette::Window));

    const QPalette &black = palettes[2];
    // Lightness runs from 0 to 255; below 80 counts as dark here.
    EXPECT_LT(black.color(QPalette::Window).lightness(), 80);
    EXPECT_LT(black.color(QPalette::Base).lightness(), 80);
    // Text, window text and button text stand out clearly from their backgrounds.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
    };
    for (int i = 0; i < 3; ++i) {
        for (const auto &[fg, bg] : pairs)
            EXPECT_GT(std::abs(palettes[i].color(fg).lightness() - palettes[i].color(bg).lightness()), 100)
                << "theme " << i << " role " << int(fg);
    }
}

TEST_F(ThemedWindow, ChildWidgetsTakeTheThemePalette)
{
    // A style sheet on the window keeps children from inheriting its palette; the theme
    // must reach them all the same, also when switching between themes.
    polish();
    for (int index : {2, 0, 2, 1}) {
        ApplyTheme(&window, index);
        QApplication::processEvents();
        // Base and Text are compared after each switch, including the return to theme 2 after
        // theme 0.
        EXPECT_EQ(grid->palette().color(QPalette::Base), window.palette().color(QPalette::Base)) << index;
        EXPECT_EQ(grid->palette().color(QPalette::Text), window.palette().color(QPalette::Text)) << index;
    }
}

TEST(ThemeNamesTest, DropDownEntriesInIndexOrder)
{
    // List position matches the theme index: 0 Blue, 1 Silver, 2 Black.
    EXPECT_EQ(ThemeNames(), (QStringList{"Blue", "Silver", "Black"}));
}

} // namespace
