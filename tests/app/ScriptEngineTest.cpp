// The program's script engine as the main window creates it: the gage functions linked,
// messages and dialogs through the program's prompter.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FakePrompter.h"
#include "script/ScriptHost.h"
#include "app/DataModule.h"
#include "app/GageScriptFunctions.h"
#include "app/ScriptEngine.h"

using namespace calvora;

TEST(ScriptEngine, RunsGageScriptsAndReportsThroughThePrompter)
{
    QTemporaryDir dir;
    DataModule data;
    ASSERT_TRUE(data.connection().openEmbedded(dir.path() + QStringLiteral("/g.db")).ok());
    data.connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active) VALUES ('SN-1', 1)"));
    data.openAll();
    test::FakePrompter prompter;
    GageScriptContext context;
    context.data = &data;
    ScriptEngine engine(prompter, context);
    CalibrationScriptRunner &runner = engine;  // what the calibration save uses

    ASSERT_EQ(runner.compile(QStringLiteral("PRINT getfield$(\"gagesn\")\nx = setselect(\"gagesn\", \"X\")")), 0);
    runner.execute();
    EXPECT_EQ(engine.printLines(), QStringList{QStringLiteral("SN-1")});
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No dataset defined"));

    // A failing compile is shown by the engine and keeps the script loaded before it.
    EXPECT_EQ(engine.compile(QStringLiteral("\nPRINT (")), -2);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].startsWith(QLatin1String("ERROR Line 2: "))) << prompter.messages[0].toStdString();
    engine.run();
    EXPECT_EQ(engine.printLines(), (QStringList{QStringLiteral("SN-1"), QStringLiteral("SN-1")}));
}

TEST(ScriptEngine, BeforeTheDatabaseIsSetGageScriptsCompileButDoNotRun)
{
    test::FakePrompter prompter;
    ScriptEngine engine(prompter);
    ASSERT_EQ(engine.compile(QStringLiteral("x = setfield(\"gagesn\", \"X\")")), 0);
    EXPECT_THROW(engine.run(), script::EScriptError);
}
