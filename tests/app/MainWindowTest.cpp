// The main window offscreen: start-up paths, page changes, grid commands, posting,
// layouts per user, permissions and the close sequence, driven through the same
// functions the buttons call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <deque>

#include "MainWindowFixture.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/MainWindow.h"
#include "db/DatabaseError.h"
#include "security/LoginController.h"
#include "security/SecurityService.h"
#include "app/settings/SecurityPage.h"
#include "common/Clock.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;

using namespace calvora::test;

TEST_F(MainWindowTest, FreshInstallationAsksForItsAdministratorAndShowsTheOverduePage)
{
    // The temporary folder holds no Calvora.ini and no database, so create() builds Gages.mdb and,
    // finding no users, asks FakeFirstAdministrator, whose answer SetUp fills with admin and
    // secret1; no login is asked.
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    EXPECT_TRUE(QFile::exists(udf + QStringLiteral("Gages.mdb")));
    EXPECT_EQ(w->loggedInUser(), QStringLiteral("admin"));
    EXPECT_EQ(w->pages().CurrentPage(), PageOverdue);
    // No gages exist yet, so the Overdue counter reads zero, and an empty prompter shows that a
    // fresh start raises no dialog.
    EXPECT_EQ(w->counterText(), QStringLiteral("0 Overdue Gages"));
    EXPECT_TRUE(prompter.dialogs.empty());

    // Every permission is held: the governed controls are enabled...
    EXPECT_TRUE(button(*w, QStringLiteral("EditGrid"))->isEnabled());
    EXPECT_TRUE(button(*w, QStringLiteral("SaveNewCalibration"))->isEnabled());
    // The Settings - Database item of the File menu is a governed control too: it is hidden, not
    // disabled, when the permission is missing.
    FileMenuView *menu = w->fileMenu();
    EXPECT_FALSE(menu->listItem(FileMenuView::SettingsDatabase)->isHidden());
    // ...and a logout clears them.
    w->securityPage()->logout();
    EXPECT_FALSE(button(*w, QStringLiteral("EditGrid"))->isEnabled());
    EXPECT_FALSE(button(*w, QStringLiteral("SaveNewCalibration"))->isEnabled());
    EXPECT_TRUE(menu->listItem(FileMenuView::SettingsDatabase)->isHidden());
    EXPECT_FALSE(w->settingsPages()->database().fieldList().addButton()->isEnabled());
    EXPECT_FALSE(w->grid(PageFindGage)->isEditable());
    EXPECT_FALSE(w->findGagePopup()->findChild<QAction *>(QStringLiteral("FindPopupEditGrid"))->isEnabled());
}

TEST_F(MainWindowTest, UserWithOnlyCheckInStillGetsTheGageListButtons)
{
    {
        // The first window sets up the database and its administrator and adds a user holding only
        // the Check In permission; closing it ends that session, so the second window starts on
        // the same folder.
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        NewUser u;
        u.loginName = QStringLiteral("clerk");
        u.password = QStringLiteral("pw");
        u.permissions = {QStringLiteral("Check In")};
        w->security()->AddUser(u);
        w->close();
    }
    // With users on file the second start asks FakeLogin instead of the first-administrator view,
    // and the queued answer logs in as the clerk.
    login.answers.push_back(LoginEntry{QStringLiteral("clerk"), QStringLiteral("pw")});
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // The Settings - Database field list stays usable for the clerk, while the Calibration field
    // list and the Edit Grid button follow the permissions the clerk lacks.
    EXPECT_TRUE(w->settingsPages()->database().fieldList().addButton()->isEnabled());
    EXPECT_FALSE(w->settingsPages()->calibration().fieldList().addButton()->isEnabled());
    EXPECT_FALSE(button(*w, QStringLiteral("EditGrid"))->isEnabled());
}

TEST_F(MainWindowTest, CancelledLoginEndsTheProgram)
{
    {
        // The first run leaves a database with an administrator behind, so the next start has to
        // ask for a login.
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        w->close();
    }
    // Nothing is queued, so FakeLogin::ask returns nullopt, which create() treats as a cancelled
    // login.
    auto w = makeWindow();
    EXPECT_FALSE(w->create());  // FakeLogin cancels
}

TEST_F(MainWindowTest, MissingDatabaseLeavesThePagesInactiveAndCloseWritesNothing)
{
    // The DataBase key points into a folder that does not exist under the temporary directory, so
    // the database cannot be opened, yet create() still succeeds.
    writeSettings("DataBase=" + dir.path().toUtf8() + "/no/such/folder/Gages.mdb\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Database Not Found"));
    // startsWith rather than equality: the message begins with the missing path and may carry more
    // text after it.
    EXPECT_TRUE(prompter.dialogs[0].content.startsWith(dir.path() + QStringLiteral("/no/such/folder/Gages.mdb")));
    // With no database the pages are not ready, so ShowPage leaves the ribbon on the Overdue page.
    w->pages().ShowPage(PageCheckIn);
    EXPECT_EQ(w->ribbon()->currentPage(), PageOverdue);  // pages do not switch
    // Close still runs its sequence up to the "Closing" title, but with no database there is no
    // grid layout to write.
    w->close();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Closing"));
    EXPECT_FALSE(QFile::exists(udf + QStringLiteral("CalvoraGrid1.ini")));
}

TEST_F(MainWindowTest, MissingFileDsnShowsPageZeroWithoutData)
{
    // DatabaseType=1 selects the file DSN route, and the DSN file named does not exist.
    writeSettings("DatabaseType=1\nDSNFile=missing.dsn\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("File DSN Not Found"));
    EXPECT_EQ(prompter.dialogs[0].content, udf + QStringLiteral("gages.dsn"));
    // Unlike a missing database, a missing file DSN still marks the pages ready, so page changes
    // work on pages without data.
    EXPECT_TRUE(w->pages().pagesReady());
    w->pages().ShowPage(PageFindGage);
    EXPECT_EQ(w->ribbon()->currentPage(), PageFindGage);
}

TEST_F(MainWindowTest, PagesCountersGridCommandsAndPosting)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // addGages stores four gages: G-1 and G-3 are active and due before the fixed clock's
    // 2026-12-14, G-2 is due in 2027 and G-4 is inactive; checkedout is nonzero for G-2, G-3 and
    // G-4.
    addGages(*w);
    w->pages().ShowPage(PageOverdue);
    // Overdue counts G-1 and G-3 only: G-2 is not yet due, and G-4 is inactive although its due
    // date has passed.
    EXPECT_EQ(w->counterText(), QStringLiteral("2 Overdue Gages"));
    // setCurrentPage on the ribbon stands in for a click on a tab; the page controller follows it
    // and sets the counter, here to all four gages.
    w->ribbon()->setCurrentPage(PageFindGage);  // a tab click
    EXPECT_EQ(w->pages().CurrentPage(), PageFindGage);
    EXPECT_EQ(w->counterText(), QStringLiteral("4 Gages"));
    w->pages().ShowPage(PageCheckIn);
    // A nonzero checkedout code counts as checked out, so G-2, G-3 and G-4 are counted.
    EXPECT_EQ(w->counterText(), QStringLiteral("3 Gages Checked Out"));

    // Grid commands act on the list in front.
    w->pages().ShowPage(PageFindGage);
    DataGrid *find = w->grid(PageFindGage);
    // "CAL" matches only "Caliper" among the four descriptions, so the filter ignores case.
    find->setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("CAL"));
    EXPECT_EQ(find->visibleRowCount(), 1);
    w->runGridCommand(GridCommand::ClearFilter);
    EXPECT_EQ(find->visibleRowCount(), 4);
    // The filter row command toggles, so the test compares against the state before it rather than
    // a fixed value.
    const bool filterRow = find->isFilterRowVisible();
    w->runGridCommand(GridCommand::FilterRow);
    EXPECT_NE(find->isFilterRowVisible(), filterRow);
    find->groupByField(QStringLiteral("checkedout"));
    w->runGridCommand(GridCommand::ClearGrouping);
    EXPECT_TRUE(find->groupFields().isEmpty());

    // On the Edit Gage page the grid commands do nothing.
    find->setColumnFilter(QStringLiteral("gagesn"), QStringLiteral("G-2"));
    w->pages().ShowPage(PageEditGage);
    w->runGridCommand(GridCommand::ClearFilter);
    // The filter survives because runGridCommand has no grid to act on while Edit Gage is in
    // front.
    EXPECT_EQ(find->columnFilter(QStringLiteral("gagesn")), QStringLiteral("G-2"));
    // Cleared directly on the grid so the posting check below starts from an unfiltered list.
    find->clearFilter();

    // An edit typed into the Find Gage grid is posted when the page changes.
    w->pages().ShowPage(PageFindGage);
    // The edit goes straight into the gage table dataset, as a grid edit would, and is left in
    // edit state.
    Dataset &master = w->data().gageTable();
    master.first();
    master.edit();
    master.setValue(QStringLiteral("gagelocation"), QStringLiteral("Shelf 9"));
    // Leaving Find Gage posts the pending edit, so the dataset is back in browse state and the row
    // is in the database.
    w->pages().ShowPage(PageOverdue);
    EXPECT_EQ(master.state(), Dataset::State::Browse);
    QSqlQuery q = w->data().connection().select(QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagelocation = 'Shelf 9'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(MainWindowTest, GridLayoutsSurviveARestartPerUser)
{
    {
        // As admin, the first window hides the suffix column, and closing it writes that layout to
        // a file named after the user.
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        NewUser bob;
        bob.loginName = QStringLiteral("bob");
        bob.password = QStringLiteral("pw");
        w->security()->AddUser(bob);
        w->grid(PageFindGage)->setColumnVisible(QStringLiteral("suffix"), false);
        w->close();
    }
    EXPECT_TRUE(QFile::exists(udf + QStringLiteral("CalvoraGrid1admin.ini")));

    // A second start as admin reads CalvoraGrid1admin.ini back, so the suffix column stays hidden.
    login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
    auto again = makeWindow();
    ASSERT_TRUE(again->create());
    EXPECT_FALSE(again->grid(PageFindGage)->isColumnVisible(QStringLiteral("suffix")));
    again->close();

    // Bob has no layout file of his own, so his Find Gage grid shows the column.
    login.answers.push_back(LoginEntry{QStringLiteral("bob"), QStringLiteral("pw")});
    auto other = makeWindow();
    ASSERT_TRUE(other->create());
    EXPECT_TRUE(other->grid(PageFindGage)->isColumnVisible(QStringLiteral("suffix")));
}

TEST_F(MainWindowTest, AutoSaveHidesTheButtonsThatAsk)
{
    // writeSettings puts the line under its [Calvora] section.
    writeSettings("AutoSave=1\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // With saving automatic, the Cancel and Save buttons and the calibration save group, which
    // would otherwise ask, are hidden from the start.
    EXPECT_TRUE(button(*w, QStringLiteral("CancelChanges"))->isHidden());
    EXPECT_TRUE(button(*w, QStringLiteral("SaveChanges"))->isHidden());
    EXPECT_TRUE(w->calibrationSaveGroup()->isHidden());
}

TEST_F(MainWindowTest, HelpDefaultScriptAndSaveAndClose)
{
    // The default calibration script has a syntax error on its second line, which create() reports
    // without failing.
    QFile script(udf + QStringLiteral("calscript.bas"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("a = 1\nb = = 2\n");
    script.close();
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Error in default calibration script"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("Line 2"));
    // Besides the dialog, the script compiler reports the error through its own message box on the
    // same prompter.
    EXPECT_FALSE(prompter.messages.isEmpty());  // the compiler's own message box

    // programFolder is empty, so neither help request finds a manual, and each one names its .chm
    // file in the user data folder.
    emit w->fileMenu()->calvoraHelpRequested();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[1].instruction, QStringLiteral("Cannot Find Help File"));
    EXPECT_EQ(prompter.dialogs[1].content, udf + QStringLiteral("Calvora.chm"));
    emit w->fileMenu()->reportHelpRequested();
    ASSERT_EQ(prompter.dialogs.size(), 3u);
    EXPECT_EQ(prompter.dialogs[2].instruction, QStringLiteral("Cannot Find Help File"));
    EXPECT_EQ(prompter.dialogs[2].content, udf + QStringLiteral("ReportDesigner.chm"));
    // Dropping the last dialog leaves two, so the restart notice below is the third.
    prompter.dialogs.pop_back();

    // Switching the database type and saving shows the restart notice; the file is written.
    w->openFileMenu();
    w->settings().databaseType = DatabaseType::Odbc;
    // The changed type is loaded into the settings pages, so saving from them writes it back
    // instead of the value read at start.
    w->settingsPages()->load(w->settings(), udf);
    EXPECT_TRUE(w->saveAndClose());
    EXPECT_FALSE(w->isFileMenuOpen());
    ASSERT_EQ(prompter.dialogs.size(), 3u);
    EXPECT_EQ(prompter.dialogs[2].instruction, QStringLiteral("Database Change"));
    EXPECT_EQ(prompter.dialogs[2].content, QStringLiteral(" Need to Restart Program"));
    QFile ini(udf + QStringLiteral("Calvora.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Odbc is stored as type 1 in Calvora.ini.
    EXPECT_TRUE(ini.readAll().contains("DatabaseType=1"));
}

TEST_F(MainWindowTest, DatabaseGoneWhileRunningGivesAnErrorNotACrash)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    // Another program drops the table under the running window.
    {
        // A second connection on the same file stands for another program; the block ends it
        // before the window reads again.
        GageConnection other;
        ASSERT_TRUE(other.openEmbedded(udf + QStringLiteral("Gages.mdb")).ok());
        other.execute(QStringLiteral("DROP TABLE gagemaster"));
    }
    // The refresh surfaces the missing table as a DatabaseError thrown to the caller.
    EXPECT_THROW(w->pages().RefreshGrid(PageFindGage, false), DatabaseError);
    // The window stays usable: page changes still work.
    w->pages().ShowPage(PageCheckIn);
    EXPECT_EQ(w->pages().CurrentPage(), PageCheckIn);
    // Closing after the failure still completes its sequence.
    w->close();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Closing"));
}

TEST_F(MainWindowTest, SettingsPageCommandsReachTheWindow)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    FileMenuView *menu = w->fileMenu();

    // The Help button of Settings - Status opens the help file.
    menu->showItem(FileMenuView::SettingsStatus);
    // Each settings page may have its own Help button, so the search keeps only the one visible
    // under the menu once Settings - Status is shown.
    QPushButton *help = nullptr;
    for (QPushButton *b : menu->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Help") && b->isVisibleTo(menu))
            help = b;
    ASSERT_NE(help, nullptr);
    help->click();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Cannot Find Help File"));

    // "Delete Item" deletes the current layout row without a question and reads the
    // table again.
    Dataset &layout = w->data().gageFieldLayout();
    const int rows = layout.recordCount();
    ASSERT_GT(rows, 1);
    layout.first();
    layout.next();
    const QVariant deletedId = layout.value(QStringLiteral("id"));
    // Deleting asks nothing: the prompter still holds only the help dialog.
    w->settingsPages()->database().fieldList().deleteButton()->click();
    EXPECT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(layout.recordCount(), rows - 1);
    EXPECT_FALSE(layout.locate(QStringLiteral("id"), deletedId));
    // A direct count in gagecolumns shows that the delete reached the table and not only the
    // dataset.
    QSqlQuery count(w->data().connection().database());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM gagecolumns")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), rows - 1);

    // After a permission run the Labels toolbar follows the "Use Label Printer" box,
    // saved or not.
    EXPECT_TRUE(w->calibrationLabelsGroup()->isHidden());
    w->settingsPages()->labels().useLabelPrinterCheck()->setChecked(true);
    w->securityPage()->logout();
    EXPECT_FALSE(w->calibrationLabelsGroup()->isHidden());
}

TEST_F(MainWindowTest, CalibrationNavigationLabelNamesTheListItCameFrom)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    // Each case opens Calibration by a tab click from one list page and gives the label expected.
    const struct {
        int from;
        const char *label;
    } kCases[] = {{PageOverdue, "Overdue"}, {PageFindGage, "Gages"}, {PageCheckIn, "Check-In"}};
    // A click on the Calibration tab: the label names the page in front before it.
    for (const auto &c : kCases) {
        w->ribbon()->setCurrentPage(c.from);
        w->ribbon()->setCurrentPage(PageCalibration);
        EXPECT_EQ(w->calibrationNavigationLabel()->text(), QString::fromLatin1(c.label)) << "from page " << c.from;
    }
    // A command shows the page twice, the second time from the page itself.
    w->ribbon()->setCurrentPage(PageOverdue);
    w->pages().ShowPage(PageCalibration);
    EXPECT_EQ(w->calibrationNavigationLabel()->text(), QStringLiteral("Gages"));
}

TEST_F(MainWindowTest, WindowsCarryTheProgramIcon)
{
    // create() is never called: both icons are already set once the window is constructed.
    auto w = makeWindow();
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
}
