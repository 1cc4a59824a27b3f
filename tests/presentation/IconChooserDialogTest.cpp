/*
 * Tests IconChooserDialog against a temporary icons folder holding one PNG and one text file.
 * prepare(n) sets the number label, reloads the file list and clears the preview. A clicked file
 * is previewed only if it loads as an image. choice() is set only by OK with a row selected. Other
 * tests cover accessible names and FillCheckOutMenu, whose ten actions keep following the
 * StatusIconList after it changes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "IconFiles.h"
#include "presentation/ui/CheckOutMenu.h"
#include "presentation/ui/IconChooserDialog.h"

using namespace calvora;

namespace {

class IconDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters: the expected choice path is built as folder plus file name.
        folder = dir.path() + QStringLiteral("/icons/");
        ASSERT_TRUE(QDir().mkpath(folder));
        // A text file goes in beside the image so the list is shown to include non-images and the
        // preview is shown to stay empty for them.
        ASSERT_TRUE(test::writeIcon(folder, QStringLiteral("lost.png"), 16, Qt::green));
        ASSERT_TRUE(test::writeText(folder, QStringLiteral("Notes.txt"), "not an image"));
    }
    QStringList files() const
    {
        QStringList names;
        for (int i = 0; i < dialog.fileList()->count(); ++i)
            names << dialog.fileList()->item(i)->text();
        return names;
    }
    void click(const QString &name)
    {
        // Exactly one exact match is required; otherwise the helper stops before clicking.
        const auto found = dialog.fileList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QRect r = dialog.fileList()->visualItemRect(found.first());
        // Clicks the centre of the item in viewport coordinates, so selection goes through real
        // mouse handling rather than setCurrentRow.
        QTest::mouseClick(dialog.fileList()->viewport(), Qt::LeftButton, {}, r.center());
    }

    QTemporaryDir dir;
    QString folder;
    // Members are built in declaration order, so dir exists when the dialog is constructed. The
    // icons folder itself is only made later in SetUp, so the dialog must read the folder in
    // prepare, not in its constructor.
    IconChooserDialog dialog{dir.path() + QStringLiteral("/icons/")};
};

TEST_F(IconDialog, ShowsTheEntryTheFilesAndAPreviewOfTheClickedFile)
{
    dialog.show();
    // The window must be exposed before clicking, so item rectangles are real.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.prepare(5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Icons"));
    EXPECT_EQ(dialog.numberLabel()->text(), QStringLiteral("5"));
    // The order is case-insensitive: "Notes.txt" sorts after "lost.png", though 'N' precedes 'l'
    // in character codes. The same rule puts "a.png" first below.
    EXPECT_EQ(files(), (QStringList{"lost.png", "Notes.txt"}));
    EXPECT_TRUE(dialog.previewImage().isNull());

    click(QStringLiteral("lost.png"));
    EXPECT_EQ(dialog.previewImage().size(), QSize(16, 16));
    click(QStringLiteral("Notes.txt"));  // no image: the preview stays empty
    EXPECT_TRUE(dialog.previewImage().isNull());

    // A file added meanwhile shows the next time; the preview starts empty again.
    click(QStringLiteral("lost.png"));
    ASSERT_TRUE(test::writeIcon(folder, QStringLiteral("a.png"), 16, Qt::red));
    dialog.prepare(6);
    EXPECT_EQ(files(), (QStringList{"a.png", "lost.png", "Notes.txt"}));
    EXPECT_TRUE(dialog.previewImage().isNull());
}

TEST_F(IconDialog, ChoiceOnlyOnOkWithAFile)
{
    dialog.prepare(3);
    // Typing through key events lets the edit refuse the comma, leaving "Lost".
    QTest::keyClicks(dialog.descriptionEdit(), QStringLiteral("Lo,st"));
    EXPECT_EQ(dialog.descriptionEdit()->text(), QStringLiteral("Lost"));  // no commas

    dialog.okButton()->click();  // no file selected
    EXPECT_FALSE(dialog.choice());

    dialog.prepare(3);
    // Row 0 is lost.png, but Cancel discards the selection.
    dialog.fileList()->setCurrentRow(0);
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.choice());

    // The description is kept from the previous use.
    dialog.prepare(4);
    EXPECT_EQ(dialog.descriptionEdit()->text(), QStringLiteral("Lost"));
    dialog.fileList()->setCurrentRow(0);
    dialog.okButton()->click();
    const auto choice = dialog.choice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, folder + QStringLiteral("lost.png"));
    EXPECT_EQ(choice->description, QStringLiteral("Lost"));
}

TEST_F(IconDialog, MissingIconsFolderGivesAnEmptyList)
{
    // This folder is never created.
    IconChooserDialog none(dir.path() + QStringLiteral("/nothing/"));
    none.prepare(2);
    EXPECT_EQ(none.fileList()->count(), 0);
    none.okButton()->click();
    EXPECT_FALSE(none.choice());
}

TEST_F(IconDialog, ControlsAreNamedByTheirCaptions)
{
    // Each caption must be the accessible name of at least one child widget.
    for (const char *name : {"Icon #", "Select image file for icon", "Description:", "OK", "Cancel"}) {
        bool found = false;
        for (QWidget *w : dialog.findChildren<QWidget *>())
            found = found || w->accessibleName() == QString::fromLatin1(name);
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(dialog.descriptionEdit()->accessibleName(), QStringLiteral("Description:"));
    EXPECT_EQ(dialog.fileList()->accessibleName(), QStringLiteral("Select image file for icon"));
}

TEST(CheckOutMenu, ItemsCarryTheirStatusAndFollowTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeIcon(dir.path(), QStringLiteral("lost.png"), 16, Qt::green));
    StatusIconList list;
    // With no stored entries, the menu texts below show status 0 as "In", status 1 as "1, Out" and
    // other numbers as the bare number.
    LoadStatusIcons(list, {}, dir.path());
    QMenu menu;
    QList<int> ran;
    // The callback receives the status number of the action triggered.
    FillCheckOutMenu(&menu, list, [&](int status) { ran << status; });

    const QList<QAction *> actions = menu.actions();
    // The data of each action is its status number, 0 to 9, matching its position.
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("In"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("1, Out"));
    EXPECT_EQ(actions[4]->text(), QStringLiteral("4"));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(actions[i]->data().toInt(), i);
    actions[0]->trigger();
    actions[7]->trigger();
    EXPECT_EQ(ran, (QList<int>{0, 7}));

    // The action that already exists changes its text and icon, so the menu follows the list
    // without being refilled.
    ASSERT_TRUE(list.SetStatusIcon(4, QStringLiteral("Repair"), dir.filePath(QStringLiteral("lost.png"))));
    EXPECT_EQ(actions[4]->text(), QStringLiteral("4, Repair"));
    EXPECT_FALSE(actions[4]->icon().isNull());

    // Filling again replaces the items.
    FillCheckOutMenu(&menu, list, {});
    EXPECT_EQ(menu.actions().size(), 10);
    list.SetStatusIcon(4, QString(), QStringLiteral("blank"));
    // An empty description still leaves the comma and space after the number.
    EXPECT_EQ(menu.actions()[4]->text(), QStringLiteral("4, "));
}

}  // namespace
