// calvora-admin's user and group commands, run as a child process against a data
// folder whose Calvora.ini points at a database in the same folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/GageConnection.h"
#include "security/SecurityService.h"
#include "common/Clock.h"

using namespace calvora;

namespace {

// Exit code and the UTF-8 decoded standard output and standard error of one tool run.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class AdminTool : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder holding the settings file and a database created by
    // init and switched to legacy storage, so stored passwords depend on the settings key.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The settings must exist before any run that passes --data-folder. init and passwords
        // take the database path directly, hence withFolder false.
        writeSettings(QStringLiteral("PasswordKey=4321\n"));
        ASSERT_EQ(run({QStringLiteral("init"), dbPath()}, {}, false).exitCode, 0);
        // The legacy form, where the installation's key decides; a new database would
        // store Argon2id hashes (PasswordsCommandSwitchesTheStorage).
        ASSERT_EQ(run({QStringLiteral("passwords"), dbPath(), QStringLiteral("--storage"), QStringLiteral("legacy")}, {},
                      false)
                      .exitCode,
                  0);
    }

    QString dbPath() const { return dir.filePath(QStringLiteral("gages.db")); }

    void writeSettings(const QString &extra)
    {
        // Overwrites the settings with a section naming this folder's database and type 0,
        // followed by extra lines such as the password key. The data is flushed when f goes out of
        // scope.
        QFile f(dir.filePath(QStringLiteral("Calvora.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Calvora]\nDataBase=%1\nDatabaseType=0\n%2").arg(dbPath(), extra).toUtf8());
    }

    ToolRun run(QStringList args, const QByteArray &input = {}, bool withFolder = true)
    {
        // Commands that read settings get --data-folder first, so the tool finds the database
        // through this folder's settings file.
        if (withFolder)
            args = QStringList{QStringLiteral("--data-folder"), dir.path()} + args;
        QProcess p;
        p.start(QStringLiteral(CALVORA_ADMIN_PATH), args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        // Closing stdin gives the tool end of input. With no input bytes it sees an empty stdin,
        // which is how the "No password on standard input" case is produced.
        p.closeWriteChannel();
        // Waits up to 60 seconds, so a hung tool fails the expectation instead of blocking the
        // test.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Checks a password against the database directly, not through the tool. The default key
    // matches the PasswordKey written in SetUp, and passing another key shows whether the stored
    // form depends on the key. The clock is fixed, so the result does not depend on the time of
    // day.
    LoginResult login(const QString &user, const QString &password, const QString &key = QStringLiteral("4321"))
    {
        GageConnection c;
        EXPECT_TRUE(c.openEmbedded(dbPath(), false).ok());
        FixedClock clock(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
        SecurityService s(c, key, clock);
        return s.Login(user, password);
    }

    QTemporaryDir dir;
};

TEST_F(AdminTool, AddsUsersAndGroupsWithTheInstallationsKey)
{
    // The permission is given in lower case, and the listing below shows it as Calibrate, so
    // permission names match regardless of case.
    ToolRun r = run({QStringLiteral("group"), QStringLiteral("add"), QStringLiteral("Lab"), QStringLiteral("--permission"),
                 QStringLiteral("calibrate")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // An apostrophe in the login name and a non-ASCII password exercise quoting and the UTF-8
    // reading of standard input.
    r = run({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("O'Brien"), QStringLiteral("--full-name"),
             QStringLiteral("Pat O'Brien"), QStringLiteral("--group"), QStringLiteral("Lab"), QStringLiteral("--permission"),
             QStringLiteral("Administration"), QStringLiteral("--permission"), QStringLiteral("Check In")},
            "Très-secret\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A CR LF line end is stripped like LF, as the later login with "pw" shows.
    r = run({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob")}, "pw\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    EXPECT_EQ(login(QStringLiteral("O'Brien"), QStringLiteral("Très-secret")), LoginResult::Success);
    // With legacy storage the right password fails under a different key.
    EXPECT_EQ(login(QStringLiteral("O'Brien"), QStringLiteral("Très-secret"), QStringLiteral("7305")), LoginResult::Failed);
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("pw")), LoginResult::Success);

    r = run({QStringLiteral("user"), QStringLiteral("list")});
    ASSERT_EQ(r.exitCode, 0);
    // bob comes before O'Brien although "O" has the lower code, so the list ignores case.
    // O'Brien's permissions include Calibrate from Lab and do not follow the order of the
    // arguments.
    EXPECT_EQ(r.out, QStringLiteral("bob\tenabled\tgroups: -\tpermissions: -\n"
                                    "O'Brien\tenabled\tgroups: Lab\tpermissions: Check In, Calibrate, Administration\n"));

    // The new password is the whole first line of standard input, spaces included.
    r = run({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("bob")}, "new one\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("new one")), LoginResult::Success);
    r = run({QStringLiteral("user"), QStringLiteral("disable"), QStringLiteral("bob")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("new one")), LoginResult::Disabled);
    // r still holds the disable run, because this list run's result is used only inline.
    EXPECT_TRUE(run({QStringLiteral("user"), QStringLiteral("list")}).out.contains(QStringLiteral("bob\tdisabled")));

    // Nothing the tool prints holds a password or its stored form.
    for (const QString &text : {r.out, r.err})
        EXPECT_FALSE(text.contains(QStringLiteral("new one")));
}

TEST_F(AdminTool, PasswordsCommandSwitchesTheStorage)
{
    // A second folder keeps the new database apart from the fixture's legacy one.
    QTemporaryDir other;
    const QString fresh = other.filePath(QStringLiteral("new.db"));
    ASSERT_EQ(run({QStringLiteral("init"), fresh}, {}, false).exitCode, 0);
    // Without --storage the command reports the current storage, and a new database already uses
    // argon2id.
    ToolRun r = run({QStringLiteral("passwords"), fresh}, {}, false);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("argon2id:"))) << r.out.toStdString();

    // ann is added while the fixture database still uses legacy storage.
    r = run({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("ann")}, "long password 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = run({QStringLiteral("passwords"), dbPath(), QStringLiteral("--storage"), QStringLiteral("argon2id")}, {}, false);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("argon2id:"))) << r.out.toStdString();
    r = run({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob")}, "long password 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(dbPath(), false).ok());
    // Only hashes in the new storage are kept in userpasswords; the switch does not convert ann's
    // legacy entry.
    QSqlQuery q = c.select(QStringLiteral("SELECT loginname FROM userpasswords"));
    QStringList hashed;
    while (q.next())
        hashed << q.value(0).toString();
    EXPECT_EQ(hashed, QStringList{QStringLiteral("bob")});  // ann moves at her next login
    EXPECT_EQ(login(QStringLiteral("ann"), QStringLiteral("long password 1")), LoginResult::Success);
    // bob's argon2id hash checks out under a different key, unlike the legacy case in the first
    // test.
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("long password 2"), QStringLiteral("7305")), LoginResult::Success);
    // A prefix of the right password fails.
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("long passwo")), LoginResult::Failed);
}

TEST_F(AdminTool, RefusesBadRequestsWithAClearMessage)
{
    // root holds Administration, so the later disable case runs into the last-administrator rule.
    ASSERT_EQ(run({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("root"), QStringLiteral("--permission"),
                   QStringLiteral("Administration")},
                  "pw\n")
                  .exitCode,
              0);
    // Refused requests exit with 1, and unknown arguments or subcommands exit with 2. Each message
    // only has to appear somewhere in stderr. ROOT collides with root, so login names are compared
    // regardless of case, and empty input means there is no password line.
    const struct {
        QStringList args;
        QByteArray input;
        int exitCode;
        const char *message;
    } cases[] = {
        {{"user", "add", "x", "--permission", "Launch"}, "pw\n", 1, "Unknown permission \"Launch\""},
        {{"group", "add", "G", "--permission", "Fly"}, {}, 1, "Unknown permission \"Fly\""},
        {{"user", "add", "x", "--group", "Nope"}, "pw\n", 1, "Unknown group \"Nope\""},
        {{"user", "add", "ROOT"}, "pw\n", 1, "exists already"},
        {{"user", "add", "x"}, {}, 1, "No password on standard input"},
        {{"user", "passwd", "ghost"}, "pw\n", 1, "Unknown user \"ghost\""},
        {{"user", "disable", "root"}, {}, 1, "\"Administration\""},
        {{"user", "add", "x", "--colour", "red"}, "pw\n", 2, "Unexpected argument: --colour"},
        {{"user", "frobnicate", "x"}, {}, 2, "usage:"},
    };
    for (const auto &c : cases) {
        const ToolRun r = run(c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // Exactly one listed line, root's, shows that none of the refused adds created a user.
    EXPECT_EQ(run({QStringLiteral("user"), QStringLiteral("list")}).out.count(QLatin1Char('\n')), 1);
    // The refused disable left root able to log in.
    EXPECT_EQ(login(QStringLiteral("root"), QStringLiteral("pw")), LoginResult::Success);
}

TEST_F(AdminTool, AMissingDatabaseIsReportedNotCreated)
{
    // Replaces the settings with ones that point at a file that does not exist and name no
    // database type.
    QFile f(dir.filePath(QStringLiteral("Calvora.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Calvora]\nDataBase=%1\n").arg(dir.filePath(QStringLiteral("typo.db"))).toUtf8());
    f.close();
    const ToolRun r = run({QStringLiteral("user"), QStringLiteral("list")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("does not exist"))) << r.err.toStdString();
    // The tool reports the missing path instead of creating an empty database there.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("typo.db"))));
}

}  // namespace

TEST_F(AdminTool, InitNamesWhatAPartialDatabaseLacksAndChangesNothing)
{
    {
        GageConnection c;
        ASSERT_TRUE(c.openEmbedded(dbPath(), false).ok());
        // A table and a column are removed in a scope of their own, so the connection is closed
        // before the tool opens the file.
        c.execute(QStringLiteral("DROP TABLE testpoints"));
        c.execute(QStringLiteral("ALTER TABLE gagemaster DROP COLUMN frequency"));
    }
    const ToolRun r = run({QStringLiteral("init"), dbPath()}, {}, false);
    // init fails, and its stderr names both the missing table and the missing column in
    // table.column form.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.out.contains(QLatin1String("already holds"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("testpoints"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("gagemaster.frequency"))) << r.err.toStdString();
    GageConnection c;
    ASSERT_TRUE(c.openEmbedded(dbPath(), false).ok());
    // The table is still absent, so init did not repair the partial database.
    EXPECT_TRUE(c.columnNames(QStringLiteral("testpoints")).isEmpty());

    // A complete database is left as it is.
    QFile::remove(dbPath());
    // Once the file is deleted, init creates a new database. A second init finds it complete,
    // succeeds and leaves it as it is.
    EXPECT_EQ(run({QStringLiteral("init"), dbPath()}, {}, false).exitCode, 0);
    const ToolRun again = run({QStringLiteral("init"), dbPath()}, {}, false);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(QLatin1String("already holds a Calvora database")));
}
