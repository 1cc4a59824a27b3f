// Two users on one gage: another program changes the gage the user is editing; the
// user's Save Changes asks "This gage was changed by another user" and stores nothing
// over the other change. No keeps the typed text on the screen, Yes shows the gage as
// stored; a save after that goes through.
#include <gtest/gtest.h>

#include "JourneyFixture.h"
#include "common/OperationStopped.h"
#include "db/GageConnection.h"

namespace calvora::test {

namespace {

QString shownDescription(MainWindow &w)
{
    auto *editor = w.findChild<EditGagePage *>()->editor();
    const QModelIndex row = findCell(editor->view(), 0, QStringLiteral("Description"));
    return row.isValid() ? row.siblingAtColumn(1).data().toString() : QStringLiteral("<no row>");
}

}  // namespace

TEST_F(JourneyTest, AGageChangedByAnotherUserIsNotOverwrittenAndCanBeReloaded)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    GageConnection otherUser;
    ASSERT_TRUE(otherUser.openEmbedded(w->data().connection().databaseFile(), false).ok());
    otherUser.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency, "
                                     "gagedescription) VALUES ('G-1', 1, 0, '2026-12-01', 12, 'Caliper'), "
                                     "('G-2', 1, 0, '2027-06-01', 12, 'Micrometer')"));

    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    DataGrid *find = w->grid(PageFindGage);
    ASSERT_TRUE(clickCell(find->view(), gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("G-2"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("FindEditGage"))));
    ASSERT_EQ(shownSerial(*w), "G-2");
    auto *editor = w->findChild<EditGagePage *>()->editor();
    ASSERT_TRUE(typeIntoRow(editor->view(), QStringLiteral("Description"), QStringLiteral("Micrometer 0-25")));
    otherUser.execute(QStringLiteral("UPDATE gagemaster SET gagedescription = 'Micrometer, repaired' WHERE gagesn = 'G-2'"));
    const QString description = QStringLiteral("SELECT gagedescription FROM gagemaster WHERE gagesn = 'G-2'");

    // No: the typed text stays, the other user's change stays stored. The save ends
    // with OperationStopped, which the program's Application::notify takes silently
    // (the test's plain QApplication lets it through the click).
    prompter.buttons.push_back(DialogButton::No);
    EXPECT_THROW(click(button(*w, QStringLiteral("SaveChanges"))), OperationStopped);
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, "This gage was changed by another user");
    EXPECT_EQ(stored(*w, description), "Micrometer, repaired");
    EXPECT_EQ(shownDescription(*w), "Micrometer 0-25");

    // Yes: the gage as stored now.
    const size_t asked = prompter.dialogs.size();
    prompter.buttons.push_back(DialogButton::Yes);
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    ASSERT_EQ(prompter.dialogs.size(), asked + 1);
    EXPECT_EQ(prompter.dialogs.back().instruction, "This gage was changed by another user");
    EXPECT_EQ(shownDescription(*w), "Micrometer, repaired");
    EXPECT_EQ(stored(*w, description), "Micrometer, repaired");
    EXPECT_EQ(shownSerial(*w), "G-2");

    // Typed again over what is stored now, the save asks nothing and stores it.
    ASSERT_TRUE(typeIntoRow(editor->view(), QStringLiteral("Description"), QStringLiteral("Micrometer 0-25")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    EXPECT_EQ(prompter.dialogs.size(), asked + 1);
    EXPECT_EQ(stored(*w, description), "Micrometer 0-25");
    EXPECT_EQ(shownDescription(*w), "Micrometer 0-25");
}

}  // namespace calvora::test
