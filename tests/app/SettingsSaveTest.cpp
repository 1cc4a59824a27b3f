// "Save and Close" as the user reaches it: the File button, a settings page in the
// list, the page's controls and its button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "settings/ui/FileMenuView.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;

namespace {

void openSettingsPage(MainWindow &w, FileMenuView::Item page)
{
    QTest::mouseClick(w.ribbon()->fileButton(), Qt::LeftButton);
    QListWidget *list = w.fileMenu()->itemList();
    const QRect item = list->visualItemRect(w.fileMenu()->listItem(page));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_EQ(w.fileMenu()->currentItem(), page);
}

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

    for (const bool use : {true, false}) {
        openSettingsPage(*w, FileMenuView::SettingsLabels);
        QCheckBox *check = w->fileMenu()->useLabelPrinterCheck();
        ASSERT_NE(check->isChecked(), use);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        ASSERT_EQ(check->isChecked(), use);
        QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsLabels), Qt::LeftButton);
        EXPECT_FALSE(w->isFileMenuOpen());
        EXPECT_EQ(w->calibrationLabelsGroup()->isHidden(), !use) << "Use Label Printer " << use;
    }
}

TEST_F(MainWindowTest, DefaultScriptThatDoesNotCompileKeepsTheLastGoodFileAndTheTypedText)
{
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
    EXPECT_TRUE(w->fileMenu()->isDefaultScriptModified());
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Error in default calibration script"));
    EXPECT_TRUE(prompter.dialogs.back().content.startsWith(QStringLiteral("Line 2:")))
        << prompter.dialogs.back().content.toStdString();

    // Mended, the script is written and the File menu closes.
    QTest::keyClick(editor->viewport(), Qt::Key_Backspace);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor->viewport(), Qt::Key_Left);
    QTest::keyClick(editor->viewport(), Qt::Key_Backspace);
    QTest::keyClick(editor->viewport(), Qt::Key_Backspace);
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("a = 1\nb = 2"));
    QTest::mouseClick(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsOther), Qt::LeftButton);
    EXPECT_EQ(fileBytes(scriptFile), QByteArray("a = 1\nb = 2"));
    EXPECT_FALSE(w->isFileMenuOpen());
    EXPECT_FALSE(w->fileMenu()->isDefaultScriptModified());
}
