// The File menu's "Scripts" window, driven through the real main window by input
// events only: a script typed, saved and run against the open database, a compile
// error marked on its line, and a run stopped by the user.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include "JourneyFixture.h"
#include "app/workbench/ScriptEditor.h"
#include "app/workbench/ScriptWorkbench.h"
#include "settings/ui/FileMenuView.h"

namespace calvora::test {

namespace {

class ScriptWorkbenchJourney : public JourneyTest {
protected:
    // The File menu opened from the ribbon and "Scripts" clicked in its list.
    ScriptWorkbench *openScripts(MainWindow &w)
    {
        if (!click(w.findChild<QToolButton *>(QStringLiteral("RibbonFileButton"))))
            return nullptr;
        QListWidget *items = w.fileMenu()->itemList();
        const QModelIndex scripts = findCell(items, 0, QStringLiteral("Scripts"));
        if (!clickCell(items, scripts))
            return nullptr;
        return w.scriptWorkbench();
    }

    static QPushButton *workbenchButton(ScriptWorkbench *bench, const QString &caption)
    {
        for (QPushButton *b : bench->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    static void typeScript(ScriptWorkbench *bench, const QString &text)
    {
        ScriptEditor *editor = bench->editor();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QTest::keyClicks(editor, lines[i]);
            if (i + 1 < lines.size())
                QTest::keyClick(editor, Qt::Key_Return);
        }
        settle();
    }

    // Waits for the run started by a click on Run to end (the runner is a process).
    static bool waitForRun(ScriptWorkbench *bench)
    {
        return QTest::qWaitFor([bench] { return !bench->running(); }, 30000);
    }
};

TEST_F(ScriptWorkbenchJourney, AScriptRunsAgainstTheOpenDatabaseAndItsChangesShowInTheLists)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    addGages(*w);
    ScriptWorkbench *bench = openScripts(*w);
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench));
    EXPECT_FALSE(w->isFileMenuOpen());

    typeScript(bench, QStringLiteral("PRINT \"counted\"\n"
                                     "x = dosql(\"UPDATE gagemaster SET gagedescription = 'Scripted' WHERE gagesn = 'G-1'\")\n"
                                     "PRINT \"done\"\n"));
    const QString file = udf + QStringLiteral("bulk.bas");
    prompter.files.push_back(file);                 // Run saves a new script first
    prompter.buttons.push_back(DialogButton::Yes);  // "This script can change gage records. Run it?"
    ASSERT_TRUE(click(workbenchButton(bench, QStringLiteral("Run"))));
    ASSERT_TRUE(waitForRun(bench));
    settle();

    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs.back().instruction, "This script can change gage records. Run it?");
    EXPECT_EQ(bench->output()->toPlainText(), QStringLiteral("counted\ndone"));
    EXPECT_TRUE(bench->findChild<QLabel *>(QStringLiteral("scriptStatus"))->text().startsWith("Run time: "));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(stored(*w, "SELECT gagedescription FROM gagemaster WHERE gagesn = 'G-1'"), "Scripted");
    // The window's list shows the change without a manual refresh.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    auto *find = w->grid(PageFindGage);
    EXPECT_TRUE(gridRow(find, QStringLiteral("Description"), QStringLiteral("Scripted")).isValid());

    // The second run of the same file does not ask again.
    const auto asked = prompter.dialogs.size();
    ASSERT_TRUE(click(workbenchButton(bench, QStringLiteral("Run"))));
    ASSERT_TRUE(waitForRun(bench));
    EXPECT_EQ(prompter.dialogs.size(), asked);
}

TEST_F(ScriptWorkbenchJourney, ACompileErrorIsMarkedOnItsLineAndNothingRuns)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    ScriptWorkbench *bench = openScripts(*w);
    ASSERT_NE(bench, nullptr);
    typeScript(bench, QStringLiteral("PRINT \"one\"\nPRINT \"two\"\nPRINT (\nPRINT \"four\"\n"));
    prompter.files.push_back(udf + QStringLiteral("broken.bas"));
    ASSERT_TRUE(click(workbenchButton(bench, QStringLiteral("Run"))));
    EXPECT_FALSE(bench->running());
    EXPECT_EQ(bench->editor()->markedLine(), 3);
    EXPECT_EQ(bench->editor()->textCursor().blockNumber(), 2);
    EXPECT_FALSE(bench->output()->toPlainText().isEmpty());
    EXPECT_EQ(bench->findChild<QLabel *>(QStringLiteral("scriptStatus"))->text(), "The script does not compile.");
    // Typing clears the stale mark.
    QTest::keyClicks(bench->editor(), QStringLiteral(" 3)"));
    EXPECT_EQ(bench->editor()->markedLine(), 0);
}

TEST_F(ScriptWorkbenchJourney, StopEndsARunThatWouldNotEnd)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    ScriptWorkbench *bench = openScripts(*w);
    ASSERT_NE(bench, nullptr);
    typeScript(bench, QStringLiteral("PRINT \"started\"\nWHILE 1 = 1\nENDWHILE\n"));
    prompter.files.push_back(udf + QStringLiteral("forever.bas"));
    ASSERT_TRUE(click(workbenchButton(bench, QStringLiteral("Run"))));
    ASSERT_TRUE(bench->running());
    // The window stays live while the script runs.
    ASSERT_TRUE(QTest::qWaitFor([bench] { return bench->output()->toPlainText().contains("started"); }, 30000));
    QPushButton *run = workbenchButton(bench, QStringLiteral("Run"));
    EXPECT_FALSE(run->isEnabled());
    ASSERT_TRUE(click(workbenchButton(bench, QStringLiteral("Stop"))));
    ASSERT_TRUE(waitForRun(bench));
    settle();
    EXPECT_TRUE(bench->output()->toPlainText().contains(QStringLiteral("Script stopped after ")));
    EXPECT_TRUE(run->isEnabled());
}

TEST_F(ScriptWorkbenchJourney, ScriptsAreForAdministratorsOnly)
{
    auto w = makeWindow(false);  // nobody logs in
    ASSERT_TRUE(w->create());
    w->resize(1366, 768);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(openScripts(*w), nullptr);
    EXPECT_TRUE(prompter.messages.contains(QStringLiteral("Scripts need the permission \"Administration\".")));
}

}  // namespace
}  // namespace calvora::test
