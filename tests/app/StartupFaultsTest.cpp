// Start-up on databases that are damaged, incomplete, read-only or locked: each gives a
// clear message and the specified failure path (pages inactive, or the program ends
// when nobody can log in), never an abort.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "db/GageConnection.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Asking for the Check-In page while not connected leaves the ribbon on the Overdue page, so a
// page change that does nothing is taken as the sign that the pages are inactive.
void expectPagesInactive(MainWindow &w)
{
    EXPECT_FALSE(w.data().isConnected());
    w.pages().ShowPage(PageCheckIn);
    EXPECT_EQ(w.ribbon()->currentPage(), PageOverdue);
}

}  // namespace

class StartupFaults : public MainWindowTest {
protected:
    // A first window is created and closed so that the database file exists with its full schema
    // before a test damages it. The prompts that first start raised are cleared so each test
    // counts only its own, and one login answer is queued for the window under test.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        auto first = makeWindow();
        ASSERT_TRUE(first->create());
        first->close();
        prompter.dialogs.clear();
        prompter.messages.clear();
        login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
    }

    // A failed ASSERT here returns only from this helper; the test itself goes on to its own
    // checks.
    void runSql(const QString &sql)
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(database()).ok());
        c.execute(sql);
    }

    QString database() const { return udf + QStringLiteral("Gages.mdb"); }
};

// One kind of damage per case; name becomes the suffix of the test's name through the lambda in
// the instantiation.
struct SchemaDamage {
    const char *name;
    const char *sql;       // statements separated by ';'
    const char *missing;   // what the message must name
};

class IncompleteSchema : public StartupFaults, public ::testing::WithParamInterface<SchemaDamage> {};

TEST_P(IncompleteSchema, IsNamedAndLeavesThePagesInactive)
{
    // Each piece runs through its own runSql call. NoDueDate drops the index first because SQLite
    // refuses to drop a column that an index uses.
    for (const QString &statement : QString::fromLatin1(GetParam().sql).split(QLatin1Char(';')))
        runSql(statement);
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // Exactly one message, naming both what is missing and the database path, so the user can find
    // the file.
    ASSERT_EQ(prompter.messages.size(), 1) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompter.messages[0].contains(QLatin1String(GetParam().missing))) << prompter.messages[0].toStdString();
    EXPECT_TRUE(prompter.messages[0].contains(database()));
    EXPECT_TRUE(w->loggedInUser().isEmpty());  // no login was asked for
    expectPagesInactive(*w);
    w->close();
    // Closing a window that never got past the schema check must not write the grid settings file.
    EXPECT_FALSE(QFile::exists(udf + QStringLiteral("CalvoraGrid1.ini")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompleteSchema,
    ::testing::Values(SchemaDamage{"NoGageTable", "DROP TABLE gagemaster", "gagemaster"},
                      SchemaDamage{"NoTestPointTable", "DROP TABLE testpoints", "testpoints"},
                      SchemaDamage{"NoFrequency", "ALTER TABLE gagemaster DROP COLUMN frequency", "gagemaster.frequency"},
                      SchemaDamage{"NoDueDate", "DROP INDEX ix_gagemaster_duedate;ALTER TABLE gagemaster DROP COLUMN duedate",
                                   "gagemaster.duedate"},
                      SchemaDamage{"NoUsersTable", "DROP TABLE users", "users"}),
    [](const auto &info) { return std::string(info.param.name); });

// BEGIN IMMEDIATE on a separate named connection takes the write lock and holds it for the whole
// of create(), so recording the login cannot finish.
TEST_F(StartupFaults, DatabaseLockedDuringLoginEndsTheProgramWithAMessage)
{
    // Another program holds the write lock longer than the busy timeout.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    other.setDatabaseName(database());
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE"));
    {
        auto w = makeWindow();
        EXPECT_FALSE(w->create());
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_TRUE(prompter.messages[0].contains(QLatin1String("locked"))) << prompter.messages[0].toStdString();
        EXPECT_FALSE(w->data().isConnected());
    }
    QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    other.close();
    // The handle is reset before removeDatabase because Qt warns when a connection that is still
    // referenced is removed.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
}

TEST_F(StartupFaults, CompactionTempFileStopsANewDatabaseFromBeingCreated)
{
    // A compaction was killed after the original was removed: only the copy is left.
    const QString temp = udf + QStringLiteral("tmp_Gages.mdb");
    // After the rename, only the copy exists. The -wal and -shm files are removed so nothing of
    // the old database is left beside the missing name.
    ASSERT_TRUE(QFile::rename(database(), temp));
    QFile::remove(database() + QStringLiteral("-wal"));
    QFile::remove(database() + QStringLiteral("-shm"));
    // The copy's bytes are read before the start and compared at the end to show the start left
    // them untouched.
    const QByteArray before = [&] { QFile f(temp); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Database Not Found"));
    EXPECT_TRUE(prompter.dialogs[0].content.contains(temp)) << prompter.dialogs[0].content.toStdString();
    EXPECT_TRUE(prompter.dialogs[0].content.contains(QLatin1String("Rename")));
    expectPagesInactive(*w);
    // No empty database may be created in place of the missing one, or the copy's data would be
    // hidden behind it.
    EXPECT_FALSE(QFile::exists(database()));
    QFile f(temp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(StartupFaults, ForeignWriteAheadLogNeverAbortsTheStart)
{
    // A -wal left from another database lies beside a database copied into place.
    const QString other = udf + QStringLiteral("other.mdb");
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(other).ok());
        // With automatic checkpoints off, the 50 inserts stay in the -wal file, so the copied log
        // holds frames that belong to another database.
        c.execute(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        for (int i = 0; i < 50; ++i)
            c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, frequency) VALUES (?, 12)"), {QString::number(i)});
        QFile::remove(udf + QStringLiteral("stale-wal"));
        // The copy is made while c is still open, because SQLite normally removes the -wal file
        // when the last connection closes.
        ASSERT_TRUE(QFile::copy(other + QStringLiteral("-wal"), udf + QStringLiteral("stale-wal")));
    }
    QFile::remove(database() + QStringLiteral("-wal"));
    QFile::remove(database() + QStringLiteral("-shm"));
    ASSERT_TRUE(QFile::copy(udf + QStringLiteral("stale-wal"), database() + QStringLiteral("-wal")));

    auto w = makeWindow();
    // The test accepts either outcome and demands only that a start which failed or left the
    // program unconnected showed something.
    const bool keepsRunning = w->create();
    // Whatever SQLite makes of the foreign log, the outcome is a started program or a
    // message, and a program that is not connected has said why.
    if (!keepsRunning || !w->data().isConnected())
        EXPECT_FALSE(prompter.messages.isEmpty() && prompter.dialogs.empty());
    w->close();
}

// Root may write to any file, so the check runs the test again as user "nobody".
TEST_F(StartupFaults, ReadOnlyDatabaseSaysSoAndLeavesThePagesInactive)
{
    // A set variable means this run is the child started below, and the folder was prepared by the
    // parent.
    const QByteArray preparedFolder = qgetenv("CALVORA_TEST_READONLY_FOLDER");
    if (preparedFolder.isEmpty()) {
        QFile::setPermissions(database(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The folder loses its write permission as well, so SQLite cannot create its journal files
        // beside the database.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther);
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::setPermissions(udf + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Root ignores file permissions, so the test runs again under uid and gid 65534 via
        // setpriv, filtered to this one test.
        if (::geteuid() == 0) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CALVORA_TEST_READONLY_FOLDER"), udf);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QStringLiteral("setpriv"),
                        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                         QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=StartupFaults.ReadOnlyDatabaseSaysSoAndLeavesThePagesInactive")});
            ASSERT_TRUE(child.waitForFinished(60000));
            const QByteArray output = child.readAll();
            // Output from setpriv itself means the user could not be changed, so the test is
            // skipped rather than failed.
            if (output.contains("setpriv:"))
                GTEST_SKIP() << "cannot change user: " << output.toStdString();
            EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
            // The child's own gtest summary must report that its single test passed.
            EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
            return;
        }
    } else {
        // The child uses the parent's prepared folder instead of the folder its own fixture made.
        udf = QString::fromLocal8Bit(preparedFolder);
    }
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains(QLatin1String("read-only"))) << prompter.messages[0].toStdString();
    EXPECT_TRUE(prompter.dialogs.empty());
    expectPagesInactive(*w);
}
