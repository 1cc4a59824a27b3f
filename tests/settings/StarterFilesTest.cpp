/*
 * Tests first-start preparation: locating the package share folder beside a program's bin folder,
 * and filling a user data folder that does not exist yet with starter files and settings. The
 * fixture builds a temporary installed tree; each test calls InstalledShareFolder or
 * PrepareFirstStart and checks the StarterFilesOutcome (created, copied, error) against the files
 * on disk. An existing user folder, an empty share path and a path blocked by a plain file are the
 * cases where nothing is made.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/StarterFiles.h"

using namespace calvora;

namespace {

// An installed layout: <root>/usr/bin and <root>/usr/share/calvora with two starter
// files, and a home whose data folder does not exist yet.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        bin = root.path() + QStringLiteral("/usr/bin");
        // The trailing '/' matters: file names are appended to share directly, and
        // InstalledShareFolder(bin) is compared to this exact string.
        share = root.path() + QStringLiteral("/usr/share/calvora/");
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(share));
        write(share + QStringLiteral("GageReport.fr3"), "<report/>");
        write(share + QStringLiteral("German.lang"), "[Language]\nT_FILE=Datei\n");
        // notes.txt is not a starter file; the first-start test expects it to stay behind.
        write(share + QStringLiteral("notes.txt"), "not a starter file");
        // Owner and others may only read this file, as with an installed package file. The
        // first-start test checks that the copy gains owner write permission.
        QFile::setPermissions(share + QStringLiteral("GageReport.fr3"), QFile::ReadOwner | QFile::ReadOther);
        // Nothing creates userData here, so PrepareFirstStart sees a home that has never been
        // used.
        userData = root.path() + QStringLiteral("/home/.local/share/Norvane/Calvora/");
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed ASSERT here returns only from write, not from SetUp or the test, so later steps
        // still run.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir root;
    QString bin, share, userData;
};

TEST_F(InstalledProgram, ShareFolderIsFoundBesideTheProgramFolderOnly)
{
    EXPECT_EQ(InstalledShareFolder(bin), share);
    // A bin folder with no usr/share/calvora beside it yields an empty string, not a guessed path.
    EXPECT_EQ(InstalledShareFolder(root.path() + QStringLiteral("/build/bin")), QString());
}

TEST_F(InstalledProgram, FirstStartMakesTheFolderWithTheStarterFilesAndSettings)
{
    const StarterFilesOutcome outcome = PrepareFirstStart(userData, share);
    EXPECT_TRUE(outcome.created);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // QStringList equality depends on order: the two starter files first, then the written
    // Calvora.ini last.
    EXPECT_EQ(outcome.copied,
              (QStringList{QStringLiteral("GageReport.fr3"), QStringLiteral("German.lang"), QStringLiteral("Calvora.ini")}));
    EXPECT_EQ(read(userData + QStringLiteral("German.lang")), QByteArray("[Language]\nT_FILE=Datei\n"));
    EXPECT_FALSE(QFile::exists(userData + QStringLiteral("notes.txt")));
    // The new settings file points GageReport at the copied report's file name.
    EXPECT_TRUE(read(userData + QStringLiteral("Calvora.ini")).contains("GageReport=GageReport.fr3\n"));
    // The copy of a read-only package file is the user's to edit.
    EXPECT_TRUE(QFile::permissions(userData + QStringLiteral("GageReport.fr3")) & QFile::WriteOwner);
}

TEST_F(InstalledProgram, AnExistingFolderOrNoShareFolderIsLeftAlone)
{
    ASSERT_TRUE(QDir().mkpath(userData));
    write(userData + QStringLiteral("Calvora.ini"), "[Calvora]\nGageReport=Mine.fr3\n");
    // An existing folder means this is not a first start: nothing is copied, and the user's own
    // Calvora.ini keeps its text.
    StarterFilesOutcome outcome = PrepareFirstStart(userData, share);
    EXPECT_FALSE(outcome.created);
    EXPECT_TRUE(outcome.copied.isEmpty());
    EXPECT_EQ(read(userData + QStringLiteral("Calvora.ini")), QByteArray("[Calvora]\nGageReport=Mine.fr3\n"));
    EXPECT_FALSE(QFile::exists(userData + QStringLiteral("GageReport.fr3")));

    const QString fresh = root.path() + QStringLiteral("/other/Calvora/");
    // An empty share path also makes nothing, not even the user folder.
    outcome = PrepareFirstStart(fresh, QString());
    EXPECT_FALSE(outcome.created);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(InstalledProgram, AFolderThatCannotBeMadeIsReported)
{
    // With a plain file named blocker, mkpath of blocker/Calvora cannot succeed. That must produce
    // an error text, not just created being false.
    write(root.path() + QStringLiteral("/blocker"), "a file where a folder should go");
    const StarterFilesOutcome outcome = PrepareFirstStart(root.path() + QStringLiteral("/blocker/Calvora/"), share);
    EXPECT_FALSE(outcome.created);
    EXPECT_FALSE(outcome.error.isEmpty());
}

}  // namespace
