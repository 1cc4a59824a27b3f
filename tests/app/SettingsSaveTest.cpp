// "Save and Close" as the user reaches it: the File button, a settings page in the
// list, the page's controls and its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "settings/IniFile.h"
#include "MainWindowFixture.h"
#include "settings/Settings.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Opens a page the way a user does: a click on the ribbon's File button, then a click on the
// centre of the page's row in the list.
void openSettingsPage(MainWindow &w, FileMenuView::Item page)
{
    QTest::mouseClick(w.ribbon()->fileButton(), Qt::LeftButton);
    QListWidget *list = w.fileMenu()->itemList();
    const QRect item = list->visualItemRect(w.fileMenu()->listItem(page));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(w.fileMenu()->currentItem(), page);
}

// Gives an empty array when the file cannot be opened, so a missing file never equals non-empty
// expected content.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(MainWindowTest, LabelsToolbarFollowsUseLabelPrinterAsSoonAsTheSettingsAreSaved)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    w->show();
    ASSERT_TRUE(w->calibrationLabelsGroup()->isHidden());

    // The first pass turns the option on and the second turns it off. Each pass asserts the box is
    // in the other state before its click, so the second pass relies on the first pass's save
    // having been kept.
    for (const bool use : {true, false}) {
        openSettingsPage(*w, FileMenuView::SettingsLabels);
        QCheckBox *check = w->settingsPages()->labels().useLabelPrinterCheck();
        ASSERT_NE(check->isChecked(), use);
        // The click lands near the box's left edge, halfway down, where the check indicator is
        // drawn.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        ASSERT_EQ(check->isChecked(), use);
        QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsLabels), Qt::LeftButton);
        EXPECT_FALSE(w->isFileMenuOpen());
        // The labels group follows the option right after Save and Close: it is hidden exactly
        // when the option is off, with no restart.
        EXPECT_EQ(w->calibrationLabelsGroup()->isHidden(), !use) << "Use Label Printer " << use;
    }
}

TEST_F(MainWindowTest, DefaultScriptThatDoesNotCompileKeepsTheLastGoodFileAndTheTypedText)
{
    // The file on disk starts as "a = 1\n", which compiles.
    const QString scriptFile = udf + QStringLiteral("calscript.bas");
    {
        QFile script(scriptFile);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("a = 1\n");
    }
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    w->show();
    ASSERT_TRUE(prompter.dialogs.empty());

    openSettingsPage(*w, FileMenuView::SettingsOther);
    auto *editor = w->fileMenu()->findChild<QPlainTextEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->viewport(), QStringLiteral("b = = 2"));
    QTest::keyClick(editor->viewport(), Qt::Key_Return);
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("a = 1\nb = = 2\n"));
    QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsOther), Qt::LeftButton);

    EXPECT_EQ(fileBytes(scriptFile), QByteArray("a = 1\n"));
    EXPECT_TRUE(w->isFileMenuOpen());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a = 1\nb = = 2\n"));
    EXPECT_TRUE(w->settingsPages()->other().isDefaultScriptModified());
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Error in default calibration script"));
    EXPECT_TRUE(prompter.dialogs.back().content.startsWith(QStringLiteral("Line 2:")))
        << prompter.dialogs.back().content.toStdString();

    // Mended, the script is written and the File menu closes.
    QTest::keyClick(editor->viewport(), Qt::Key_Backspace);
    // Backspace has removed the trailing newline, leaving "b = = 2". Four Left moves put the
    // cursor after "b =", and the two Backspaces below delete that "=" and the blank before it,
    // giving "b = 2".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor->viewport(), Qt::Key_Left);
    QTest::keyClick(editor->viewport(), Qt::Key_Backspace);
    QTest::keyClick(editor->viewport(), Qt::Key_Backspace);
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("a = 1\nb = 2"));
    QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsOther), Qt::LeftButton);
    // The file now holds exactly the editor's text, with no trailing newline added.
    EXPECT_EQ(fileBytes(scriptFile), QByteArray("a = 1\nb = 2"));
    EXPECT_FALSE(w->isFileMenuOpen());
    EXPECT_FALSE(w->settingsPages()->other().isDefaultScriptModified());
}

// The tape width and offset are edited on Settings - Labels like any other value: the
// boxes show what the file holds, typing and "Save and Close" write the same keys, and
// a save that leaves them alone keeps the file's own text.
TEST_F(MainWindowTest, TapeWidthAndOffsetAreTypedOnTheLabelsPageAndSaved)
{
    // The offset is written with a plus sign, so the test can show that a save which leaves the
    // box alone keeps the file's own "+3".
    writeSettings("TapeWidthMM=24\nTapeYOffset=+3\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    // The boxes as a user (or a screen reader) finds them: by their captions.
    const auto boxCaptioned = [&](const QString &caption) -> QSpinBox * {
        // A box counts only if a visible label with the exact caption has it as its buddy and the
        // box is visible with the same accessible name. The first such label decides: if its box
        // fails the check, null is returned.
        for (QLabel *label : w->fileMenu()->findChildren<QLabel *>())
            if (label->text() == caption && label->isVisible())
                if (auto *box = qobject_cast<QSpinBox *>(label->buddy()))
                    return box->accessibleName() == caption && box->isVisible() ? box : nullptr;
        return nullptr;
    };
    // Ctrl+A selects the box's whole text, so the typed text replaces the old value instead of
    // being added to it.
    const auto typeInto = [](QSpinBox *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 3, box->height() / 2));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    };
    const QString ini = udf + QStringLiteral("Calvora.ini");

    // Saved without touching the tape: the keys keep their text.
    openSettingsPage(*w, FileMenuView::SettingsLabels);
    QSpinBox *width = boxCaptioned(QStringLiteral("Tape Width (mm)"));
    QSpinBox *offset = boxCaptioned(QStringLiteral("Tape Offset (dots)"));
    ASSERT_NE(width, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(width->value(), 24);
    EXPECT_EQ(offset->value(), 3);
    QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsLabels), Qt::LeftButton);
    ASSERT_FALSE(w->isFileMenuOpen());
    // The box showed 3, yet the untouched key still reads "+3".
    EXPECT_EQ(IniFile(ini).readString("Calvora", "TapeYOffset"), "+3");

    // Typed and saved: the same keys, read back at the next start.
    openSettingsPage(*w, FileMenuView::SettingsLabels);
    typeInto(width, QStringLiteral("18"));
    typeInto(offset, QStringLiteral("-5"));
    EXPECT_EQ(width->value(), 18);
    EXPECT_EQ(offset->value(), -5);
    QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsLabels), Qt::LeftButton);
    ASSERT_FALSE(w->isFileMenuOpen());
    const IniFile file(ini);
    EXPECT_EQ(file.readString("Calvora", "TapeWidthMM"), "18");
    EXPECT_EQ(file.readString("Calvora", "TapeYOffset"), "-5");
    // Reading the settings again from the same folder gives the new numbers, as the next start
    // would.
    const Settings reread = ReadSettings(udf);
    EXPECT_EQ(reread.tapeWidthMM, 18);
    EXPECT_EQ(reread.tapeYOffset, -5);

    // Back to 0: the width comes from the printer's paper again, and the box says so.
    openSettingsPage(*w, FileMenuView::SettingsLabels);
    typeInto(width, QStringLiteral("0"));
    // Return commits the typed 0.
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(width->value(), 0);
    // A width of 0 is shown as "Printer paper" rather than as a number, while the file still
    // stores "0".
    EXPECT_EQ(width->text(), QStringLiteral("Printer paper"));
    QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsLabels), Qt::LeftButton);
    EXPECT_EQ(IniFile(ini).readString("Calvora", "TapeWidthMM"), "0");
}
