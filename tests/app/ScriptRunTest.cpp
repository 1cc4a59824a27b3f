// The Scripts window's logic: how a run is started, which scripts ask before they run,
// and where the compiler stops.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "app/ScriptEngine.h"
#include "app/workbench/BasicHighlighter.h"
#include "app/workbench/ScriptRun.h"

namespace calvora::test {
namespace {

// The expected list holds each path unchanged as one element, so the blank in the bin folder, the
// quotes in the database name and the semicolon in the script name stay inside their own
// arguments; the program is the bin folder joined with "/calvora-basic".
TEST(ScriptRun, PathsWithBlanksAndQuotesAreArgumentsOfTheirOwn)
{
    const ScriptRunPlan plan = PlanScriptRun(QStringLiteral("/opt/cal vora/bin"), QStringLiteral("/data/My \"Gages\".mdb"),
                                             QStringLiteral("/data/"), QStringLiteral("/data/a; rm -rf x.bas"));
    EXPECT_EQ(plan.program, "/opt/cal vora/bin/calvora-basic");
    EXPECT_EQ(plan.arguments, (QStringList{"--line-buffered", "--database", "/data/My \"Gages\".mdb", "--data-folder", "/data/",
                                           "/data/a; rm -rf x.bas"}));
}

TEST(ScriptRun, TheDatabaseArgumentIsTheFileOrTheResolvedFileDsn)
{
    // A real DSN file is written into a temporary folder, so the ODBC case has a file to resolve.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QFile dsn(folder + QStringLiteral("Server.dsn"));
    ASSERT_TRUE(dsn.open(QIODevice::WriteOnly));
    dsn.write("[ODBC]\nDriver=x\n");
    dsn.close();
    // For Access the argument is the database path exactly as given, whatever DSN name is passed.
    EXPECT_EQ(ScriptDatabaseArgument(DatabaseType::Access, "/data/Gages.mdb", "Server.dsn", folder), "/data/Gages.mdb");
    // For ODBC the argument is the DSN name joined onto the folder, here folder + "Server.dsn".
    EXPECT_EQ(ScriptDatabaseArgument(DatabaseType::Odbc, "/data/Gages.mdb", "Server.dsn", folder), folder + "Server.dsn");
}

TEST(ScriptRun, ScriptsThatCallAWritingFunctionAskFirst)
{
    struct Case {
        const char *script;
        bool changes;
    };
    // Only real calls count. A REM line, a numbered REM line, the name inside a string literal and
    // a variable that merely ends in "setfield" all give false. Any letter case and a blank before
    // the parenthesis, as in "SetNumField (", still count.
    const Case cases[] = {
        {"PRINT getfield$(\"gagesn\")", false},
        {"x = setfield(\"gagedescription\", \"a\")", true},
        {"x = SetNumField (\"frequency\", 12)", true},
        {"x = setdatefield(\"duedate\", now())", true},
        {"x = dosql(\"DELETE FROM gagemaster\")", true},
        {"x = setselect(\"a\", \"b\")", true},
        {"x = executefile(\"a\", \"b\")", true},
        {"REM x = setfield(\"a\", \"b\")", false},
        {"10 REM dosql(\"x\")", false},
        {"PRINT \"setfield(\"", false},
        {"resetfield = 1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScriptCanChangeData(QString::fromUtf8(c.script)), c.changes) << c.script;
}

TEST(ScriptRun, TheCheckNamesTheFailingLineAndShowsNothing)
{
    FakePrompter prompter;
    ScriptEngine engine(prompter);
    EXPECT_TRUE(CheckScript(engine, QStringLiteral("PRINT getfield$(\"gagesn\")\n")).ok());
    const ScriptCheck check = CheckScript(engine, QStringLiteral("PRINT 1\nPRINT 2\nx = nosuchfunction(3)\n"));
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(check.line, 3);
    EXPECT_FALSE(check.message.isEmpty());
    // Both prompter lists stay empty, so the check reports only through its result and shows
    // nothing.
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST(ScriptRun, TimesReadAsTheConsoleRunnerWritesThem)
{
    // Milliseconds become seconds with trailing zeros dropped: 420 gives "0.42 s" and 1530 gives
    // "1.5 s".
    EXPECT_EQ(RunTimeText(420), "Run time: 0.42 s");
    EXPECT_EQ(StoppedText(1530), "Script stopped after 1.5 s");
}

TEST(ScriptRun, TheHighlighterKnowsTheGageFunctions)
{
    FakePrompter prompter;
    ScriptEngine engine(prompter);
    // The names cover both gage functions (getfield$, setfield, dosql) and general ones (left$,
    // abs).
    const QStringList names = engine.functionNames();
    for (const char *name : {"getfield$", "setfield", "dosql", "left$", "abs"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(BasicHighlighter::keywords().contains("ENDWHILE"));
}

}  // namespace
}  // namespace calvora::test
