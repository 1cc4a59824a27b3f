// F1 and the help items open the manual at the section of what is in front, driven by
// clicks and key presses only; the URL goes to an opener the test holds instead of the
// desktop's browser.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include "JourneyFixture.h"
#include "app/ScanDialog.h"
#include "app/controllers/ScanCommands.h"
#include "settings/ui/FileMenuView.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;
using namespace calvora::test::input;

namespace {

class HelpJourneyTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // A program folder with a built manual beside it, as in the build tree.
        programFolder = programs.path() + QStringLiteral("/bin");
        QDir().mkpath(programFolder);
        QDir().mkpath(programs.path() + QStringLiteral("/manual"));
        QFile index(programs.path() + QStringLiteral("/manual/index.html"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("<html></html>");
        // Appends each URL the window asks to open to opened and reports success by returning
        // true, so tests read the section from the last entry's fragment.
        openUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
    }

    // Returns null when startWindow fails; otherwise it makes the window active and waits for
    // that, so F1 and other key presses reach it as they would for a user.
    std::unique_ptr<MainWindow> activeWindow()
    {
        auto w = startWindow();
        if (!w)
            return nullptr;
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    void pressF1(MainWindow &w)
    {
        QTest::keyClick(&w, Qt::Key_F1);
        settle();
    }

    // Clicks the centre of the item's rectangle on the list's viewport, where an item view takes
    // its mouse events; settle() then lets the page switch before any check.
    static void clickFileMenuItem(MainWindow &w, FileMenuView::Item item)
    {
        QListWidget *list = w.fileMenu()->itemList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(w.fileMenu()->listItem(item)).center());
        settle();
    }

    // Gives a readable marker instead of calling back() on an empty list, so a failed comparison
    // prints what went wrong.
    QString lastFragment() const { return opened.isEmpty() ? QStringLiteral("<nothing opened>") : opened.back().fragment(); }

    QTemporaryDir programs;
    QList<QUrl> opened;
};

}  // namespace

TEST_F(HelpJourneyTest, F1OpensTheManualAtThePageInFront)
{
    auto w = activeWindow();
    ASSERT_TRUE(w);
    const std::pair<const char *, const char *> tabs[] = {
        {"Find Gage", "find-gage"}, {"Edit Gage", "edit-gage"}, {"Calibration", "calibration"},
        {"Check-In", "check-in"},   {"Overdue", "overdue"},
    };
    for (const auto &[caption, section] : tabs) {
        ASSERT_TRUE(clickTab(w.get(), QLatin1String(caption)));
        // Counting before and after proves that each F1 opens exactly one URL; the ASSERT stops
        // the loop before back() is read from a stale or empty list.
        const qsizetype before = opened.size();
        pressF1(*w);
        ASSERT_EQ(opened.size(), before + 1) << caption;
        EXPECT_EQ(lastFragment(), QLatin1String(section)) << caption;
        // The URL points at the manual the fixture wrote beside bin, opened as a local file.
        EXPECT_TRUE(opened.back().toLocalFile().endsWith(QStringLiteral("/manual/index.html")));
    }
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST_F(HelpJourneyTest, TheFileMenuOpensTheManualAtItsSettingsPage)
{
    auto w = activeWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    ASSERT_TRUE(w->isFileMenuOpen());

    clickFileMenuItem(*w, FileMenuView::SettingsLabels);
    pressF1(*w);
    EXPECT_EQ(lastFragment(), QStringLiteral("settings-labels"));

    // "Calvora Help" opens the section of the page the menu showed, and closes the menu.
    clickFileMenuItem(*w, FileMenuView::SettingsTables);
    // Calvora Help closes the menu, so the File button has to be clicked again before the next
    // item.
    clickFileMenuItem(*w, FileMenuView::CalvoraHelp);
    EXPECT_EQ(lastFragment(), QStringLiteral("settings-tables"));
    EXPECT_FALSE(w->isFileMenuOpen());

    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    clickFileMenuItem(*w, FileMenuView::ReportHelp);
    EXPECT_EQ(lastFragment(), QStringLiteral("report-designer"));

    // The Help button of Settings - Status.
    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    clickFileMenuItem(*w, FileMenuView::SettingsStatus);
    QPushButton *help = nullptr;
    // Any page of the File menu may hold a Help button; only the visible one belongs to the Status
    // page, and the last visible match wins.
    for (QPushButton *b : w->fileMenu()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Help") && b->isVisible())
            help = b;
    ASSERT_TRUE(click(help));
    EXPECT_EQ(lastFragment(), QStringLiteral("settings-status"));
    // Each help request adds one URL: the F1 press, Calvora Help, Report help and this Help button
    // make four.
    EXPECT_EQ(opened.size(), 4);
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST_F(HelpJourneyTest, F1InADialogOpensTheDialogsSection)
{
    auto w = activeWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Check-In")));

    // The scan dialog stays open beside the window.
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F opened the scan dialog; it is reached through the scan commands so the test can check
    // that it is visible before sending F1.
    ScanDialog *scan = w->scanCommands()->dialog();
    ASSERT_TRUE(scan && scan->isVisible());
    // The key goes to the dialog's focused child when there is one, as a real key press would, and
    // otherwise to the dialog itself.
    QTest::keyClick(scan->focusWidget() ? scan->focusWidget() : scan, Qt::Key_F1);
    settle();
    EXPECT_EQ(lastFragment(), QStringLiteral("scan"));
    ASSERT_TRUE(click(dialogButton(scan, QStringLiteral("Exit"))));
    // Once the dialog is closed, F1 answers for the Check-In page again.
    pressF1(*w);
    EXPECT_EQ(lastFragment(), QStringLiteral("check-in"));

    // A modal dialog blocks the window behind it; F1 still answers in it.
    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    clickFileMenuItem(*w, FileMenuView::Security);
    QPushButton *changePassword = nullptr;
    for (QPushButton *b : w->fileMenu()->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Change Password") && b->isVisible())
            changePassword = b;
    const qsizetype before = opened.size();
    bool dialogShown = false;
    // A modal dialog holds the click below until it closes, so the F1 press and reject() run from
    // this callback while the dialog is shown; reject() lets the click return.
    whenDialogShows([&dialogShown](QDialog *dialog) {
        dialogShown = true;
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        dialog->reject();
    });
    ASSERT_TRUE(click(changePassword));
    EXPECT_TRUE(dialogShown);
    // Exactly one URL is added, by the F1 pressed inside the dialog.
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(lastFragment(), QStringLiteral("security"));
}
