// Shrinkwell and a running Calvora64 on one embedded database: the program's connection
// keeps the tool away, even in rollback-journal mode while the program is idle, and a
// compaction in progress keeps the program from connecting.
#include <gtest/gtest.h>

#include <QProcess>

#include "MainWindowFixture.h"
#include "common/DatabaseLock.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Runs the built tool on one database and returns its standard output. The tests judge the result
// by this text, not by an exit code. Output is returned even when the 60-second wait fails the
// test.
QString runShrinkwell(const QString &database)
{
    QProcess p;
    p.start(QStringLiteral(SHRINKWELL_PATH), {database});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(MainWindowTest, ShrinkwellRefusesWhileTheProgramIsConnected)
{
    const QString database = udf + QStringLiteral("Gages.mdb");
    {
        // A first window opens and closes, so Gages.mdb exists before the loop starts.
        auto first = makeWindow();
        ASSERT_TRUE(first->create());
        first->close();
    }
    for (const char *journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        {
            // The journal mode is set from a separate connection, closed at the end of its block,
            // before the program connects.
            GageConnection c;
            ASSERT_TRUE(c.openEmbedded(database).ok());
            c.execute(QStringLiteral("PRAGMA journal_mode=") + QLatin1String(journal));
        }
        login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        // In DELETE mode the program's own connection sets the mode again. The refusal below is
        // therefore checked with rollback-journal mode on the connection the program holds.
        if (QLatin1String(journal) == QLatin1String("DELETE"))
            w->data().connection().execute(QStringLiteral("PRAGMA journal_mode=DELETE"));

        // A refusal shows in the output as the in-use message, with no rename step.
        const QString refused = runShrinkwell(database);
        EXPECT_TRUE(refused.contains(QLatin1String("in use by another program"))) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QLatin1String("Renameing temp file")));
        // The program's next write still works.
        w->data().connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, frequency) VALUES ('L-1', 12)"));

        w->close();  // releases the lock with the connection
        // Once the window has closed, the same tool run compacts the file and reaches the rename
        // step.
        const QString compacted = runShrinkwell(database);
        EXPECT_TRUE(compacted.contains(QLatin1String("Renameing temp file"))) << compacted.toStdString();
    }
}

TEST_F(MainWindowTest, ACompactionInProgressKeepsTheProgramFromConnecting)
{
    const QString database = udf + QStringLiteral("Gages.mdb");
    {
        auto first = makeWindow();
        ASSERT_TRUE(first->create());
        first->close();
    }
    // The test takes the exclusive lock itself, standing where a compaction in progress would hold
    // it.
    DatabaseLock shrinkwell;
    // QFile::encodeName gives the path as local 8-bit bytes, the form acquire takes through a
    // std::string.
    ASSERT_TRUE(shrinkwell.acquire(QFile::encodeName(database).toStdString(), DatabaseLock::Mode::Exclusive));
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // Connecting fails with exactly one dialog, whose text names Shrinkwell, and the data layer
    // stays disconnected.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Database Not Found"));
    EXPECT_TRUE(prompter.dialogs[0].content.contains(QLatin1String("Shrinkwell"))) << prompter.dialogs[0].content.toStdString();
    EXPECT_FALSE(w->data().isConnected());
}
