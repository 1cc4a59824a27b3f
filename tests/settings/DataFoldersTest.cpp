/*
 * Tests FindDataFolders, UserDataCandidate and ProcessFolderEnvironment against a fake
 * FolderEnvironment. The fixture points home and the machine config folder into a temporary root
 * and answers every existence question from the set `existing`, so only the key files are real
 * files on disk. Each case removes the previous case's key files, writes its own, and then reads
 * programFolder or userDataFolder. Every expected folder ends in a slash, whether or not the
 * source value had one.
 */
#include "settings/DataFolders.h"
#include "TestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace calvora;
using namespace testutil;

namespace {

// A fake machine: a temporary root holding /etc/xdg and a home folder; which folders
// "exist" is decided by the test.
class FolderEnv : public testing::Test {
protected:
    // tmp must be declared before root, because root is initialised from tmp.path() and members
    // are initialised in declaration order.
    QTemporaryDir tmp;
    QString root = tmp.path();
    // Existence is an exact string match, so a candidate only counts as present when it is spelled
    // with the same trailing slash as the entry here.
    QSet<QString> existing;
    FolderEnvironment env;

    void SetUp() override
    {
        env.home = root + "/home/anna";
        // Empty XDG values mean the code falls back to the folders under home.
        env.xdgDataHome = "";
        env.xdgConfigHome = "";
        env.machineConfigDir = root + "/etc/xdg";
        env.executableFolder = "/opt/calvora/bin";
        env.version = "3.0.1.0";
        // The lambda captures this, so it sees later changes a test makes to `existing`.
        env.directoryExists = [this](const QString &p) { return existing.contains(p); };
    }

    void keyFile(const QString &configDir, const QByteArray &content, const char *version = "3.0")
    {
        // Key files sit in a fixed two-level subfolder of the config folder, named by version, for
        // both the machine and the user copy.
        const QString dir = configDir + "/Norvane Software/Calvora";
        ASSERT_TRUE(QDir().mkpath(dir));
        writeFile(dir + "/" + version + ".ini", content);
    }
    void machineKey(const QByteArray &content) { keyFile(env.machineConfigDir, content); }
    void userKey(const QByteArray &content) { keyFile(env.home + "/.config", content); }
};

// ---------------------------------------------------------------- ProgramFolder

TEST_F(FolderEnv, NoKeyAnywhereGivesOwnFolderWithSlash)
{
    EXPECT_EQ(FindDataFolders(env).programFolder, "/opt/calvora/bin/");
}

// Path is taken from the machine key file first, then from the user key file, and finally from the
// executable folder; an empty or absent value falls through to the next source. The "machine key
// without value" case also shows that the section and key names of the user file match without
// regard to case.
TEST_F(FolderEnv, ProgramFolderSources)
{
    struct Case {
        const char *name;
        QByteArray machine; // empty: no machine key file
        QByteArray user;    // empty: no user key file
        const char *expected;
    };
    const Case cases[] = {
        {"machine path gets slash", "[Calvora]\nPath=/opt/calvora\n", "", "/opt/calvora/"},
        {"machine wins over user", "[Calvora]\nPath=/opt/a/\n", "[Calvora]\nPath=/opt/b/\n", "/opt/a/"},
        {"empty machine falls through", "[Calvora]\nPath=\n", "[Calvora]\nPath=/home/x/calvora\n", "/home/x/calvora/"},
        {"machine key without value", "[Calvora]\nUserFilesPath=/srv\n", "[calvora]\npath=/u/\n", "/u/"},
        {"user only", "", "[Calvora]\nPath=/u/\n", "/u/"},
        {"both empty", "[Calvora]\nPath=\n", "[Calvora]\nPath=\n", "/opt/calvora/bin/"},
        {"wrong section", "[Other]\nPath=/x/\n", "", "/opt/calvora/bin/"},
    };
    for (const Case &c : cases) {
        // Both key trees are deleted first so that files from one case cannot answer for the next.
        QDir(root + "/etc").removeRecursively();
        QDir(root + "/home").removeRecursively();
        if (!c.machine.isEmpty())
            machineKey(c.machine);
        if (!c.user.isEmpty())
            userKey(c.user);
        EXPECT_EQ(FindDataFolders(env).programFolder, c.expected) << c.name;
    }
}

TEST_F(FolderEnv, KeyFileNamedByFirstThreeCharactersOfVersion)
{
    keyFile(env.machineConfigDir, "[Calvora]\nPath=/opt/v31/\n", "3.1");
    EXPECT_EQ(FindDataFolders(env).programFolder, "/opt/calvora/bin/");
    env.version = "3.1.7.2";
    EXPECT_EQ(FindDataFolders(env).programFolder, "/opt/v31/");
    // InstallationKeyFile gives the path relative to a config folder, to which the callers above
    // prepend the machine or user folder.
    EXPECT_EQ(InstallationKeyFile("3.0.1.0"), "Norvane Software/Calvora/3.0.ini");
}

// An absolute XDG_CONFIG_HOME replaces ~/.config as the place of the user key; a relative one is
// ignored and ~/.config is used again.
TEST_F(FolderEnv, UserKeyUnderXdgConfigHome)
{
    env.xdgConfigHome = root + "/cfg";
    keyFile(root + "/cfg", "[Calvora]\nPath=/from/xdg/\n");
    userKey("[Calvora]\nPath=/from/dot-config/\n");
    EXPECT_EQ(FindDataFolders(env).programFolder, "/from/xdg/");
    env.xdgConfigHome = "relative/cfg"; // not absolute: ignored
    EXPECT_EQ(FindDataFolders(env).programFolder, "/from/dot-config/");
}

TEST_F(FolderEnv, Utf16KeyFileIsRead)
{
    // A little-endian UTF-16 file: the FF FE byte-order mark, then each ASCII character followed
    // by a zero byte, with CRLF line ends.
    QByteArray bytes("\xFF\xFE");
    for (char c : QByteArray("[Calvora]\r\nPath=/opt/wide\r\n"))
        bytes += QByteArray(1, c) + QByteArray(1, '\0');
    machineKey(bytes);
    EXPECT_EQ(FindDataFolders(env).programFolder, "/opt/wide/");
}

// ---------------------------------------------------------------- UserDataFolder

TEST_F(FolderEnv, UserDataFolderCases)
{
    struct Case {
        const char *name;
        const char *home;        // "@" is the temporary root
        const char *xdgDataHome;
        QByteArray machine;      // machine key file content, empty for none
        const char *existingDir; // the one folder that exists, "" for none
        const char *expected;
    };
    // The search goes as follows. It tries an absolute XDG_DATA_HOME, or else ~/.local/share, with
    // the program subfolder added, and takes it only if that folder exists. With no home and no
    // XDG_DATA_HOME it tries the machine key's UserFilesPath. Otherwise it uses the executable
    // folder. When home is set, a missing subfolder goes straight to the executable folder without
    // asking the machine key. The empty-UserFilesPath case marks as existing the folder an empty
    // value would produce, and still expects the executable folder.
    const Case cases[] = {
        {"xdg data home", "@/home/anna", "@/data", "", "@/data/Norvane/Calvora/", "@/data/Norvane/Calvora/"},
        {"xdg data home with slash", "@/home/anna", "@/data/", "", "@/data/Norvane/Calvora/", "@/data/Norvane/Calvora/"},
        {"default under home", "@/home/anna", "", "", "@/home/anna/.local/share/Norvane/Calvora/",
         "@/home/anna/.local/share/Norvane/Calvora/"},
        {"relative xdg ignored", "@/home/anna", "data", "", "@/home/anna/.local/share/Norvane/Calvora/",
         "@/home/anna/.local/share/Norvane/Calvora/"},
        {"subfolder missing", "@/home/anna", "", "", "", "/opt/calvora/bin/"},
        {"documents found: machine key not asked", "@/home/anna", "",
         "[Calvora]\nUserFilesPath=/srv/shared\n", "/srv/shared/Norvane/Calvora/", "/opt/calvora/bin/"},
        {"no home: machine UserFilesPath", "", "", "[Calvora]\nUserFilesPath=/srv/shared/\n",
         "/srv/shared/Norvane/Calvora/", "/srv/shared/Norvane/Calvora/"},
        {"no home: UserFilesPath folder missing", "", "", "[Calvora]\nUserFilesPath=/srv/shared\n", "",
         "/opt/calvora/bin/"},
        {"no home: no machine key", "", "", "", "/opt/calvora/bin/", "/opt/calvora/bin/"},
        {"no home: empty UserFilesPath is no value", "", "", "[Calvora]\nUserFilesPath=\n",
         "/Norvane/Calvora/", "/opt/calvora/bin/"},
        {"no home but xdg data home", "", "@/data", "", "@/data/Norvane/Calvora/", "@/data/Norvane/Calvora/"},
    };
    for (const Case &c : cases) {
        // Replaces "@" with the temporary root so that the table can give paths independent of
        // where the root lands.
        auto at = [&](const char *s) { return QString::fromUtf8(s).replace("@", root); };
        QDir(root + "/etc").removeRecursively();
        env.home = at(c.home);
        env.xdgDataHome = at(c.xdgDataHome);
        if (!c.machine.isEmpty())
            machineKey(c.machine);
        // Exactly one path exists per case; "" puts the empty string in the set, which matches no
        // candidate.
        existing = {at(c.existingDir)};
        EXPECT_EQ(FindDataFolders(env).userDataFolder, at(c.expected)) << c.name;
    }
}

// A first start makes the folder where it belongs, though the search settles on the
// program's own folder while that folder is missing.
TEST_F(FolderEnv, CandidateNamesTheMissingFolderTheSearchPassesOver)
{
    // UserDataCandidate names the folder the search would use if it existed, whether or not it
    // does.
    EXPECT_EQ(UserDataCandidate(env), root + "/home/anna/.local/share/Norvane/Calvora/");
    EXPECT_EQ(FindDataFolders(env).userDataFolder, "/opt/calvora/bin/");
    env.home = "";
    // Without home the candidate is the executable folder.
    EXPECT_EQ(UserDataCandidate(env), "/opt/calvora/bin/");
}

// Only the machine key's UserFilesPath is consulted; the same key in the user file is passed over
// even when its folder exists.
TEST_F(FolderEnv, UserFilesPathOfUserKeyIsNotUsed)
{
    env.home = "";
    env.xdgConfigHome = root + "/cfg";
    keyFile(root + "/cfg", "[Calvora]\nUserFilesPath=/srv/user\n");
    existing = {"/srv/user/Norvane/Calvora/"};
    EXPECT_EQ(FindDataFolders(env).userDataFolder, "/opt/calvora/bin/");
}

// Runs against the real process environment, so it checks only the shape of the results, not
// particular paths.
TEST(ProcessFolders, RealEnvironmentEndsInSlash)
{
    const FolderEnvironment env = ProcessFolderEnvironment();
    EXPECT_TRUE(env.executableFolder.endsWith('/'));
    EXPECT_TRUE(QFileInfo(env.executableFolder).isDir());
    EXPECT_EQ(env.machineConfigDir, "/etc/xdg");
    const DataFolders f = FindDataFolders(env);
    EXPECT_TRUE(f.programFolder.endsWith('/'));
    EXPECT_TRUE(f.userDataFolder.endsWith('/'));
}

// The previous value is restored, or the variable is removed if it was unset, so later tests see
// the environment as it was.
TEST(ProcessFolders, ReadsXdgVariables)
{
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/calvora-xdg-test");
    EXPECT_EQ(ProcessFolderEnvironment().xdgDataHome, "/tmp/calvora-xdg-test");
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

} // namespace
