// The advisory lock beside a database file. Two DatabaseLock objects in one
// process use two open file descriptions, whose locks conflict like those of
// two processes, so most cases need no second process.
#include "common/DatabaseLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using calvora::DatabaseLock;
using Mode = DatabaseLock::Mode;
using testing::HasSubstr;

namespace {

class DatabaseLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "dblock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        database = (dir / "gages.db").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }

    // True when a fresh lock of this mode would be granted now.
    bool grantable(Mode mode) const
    {
        DatabaseLock probe;
        return probe.acquire(database, mode);
    }

    fs::path dir;
    std::string database;
};

struct ConflictCase {
    const char* name;
    Mode first;
    Mode second;
    bool secondGranted;
};

void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

const ConflictCase kConflictCases[] = {
    {"TwoSharedHoldersCoexist", Mode::Shared, Mode::Shared, true},
    {"ExclusiveWaitsForShared", Mode::Shared, Mode::Exclusive, false},
    {"SharedWaitsForExclusive", Mode::Exclusive, Mode::Shared, false},
    {"ExclusiveWaitsForExclusive", Mode::Exclusive, Mode::Exclusive, false},
};

class DatabaseLockConflicts : public DatabaseLockTest, public testing::WithParamInterface<ConflictCase> {};

TEST_P(DatabaseLockConflicts, GrantsTheSecondLockOnlyWhenBothAreShared)
{
    const ConflictCase& c = GetParam();
    DatabaseLock first;
    DatabaseLock second;
    ASSERT_TRUE(first.acquire(database, c.first)) << first.error();

    EXPECT_EQ(second.acquire(database, c.second), c.secondGranted);
    EXPECT_EQ(second.held(), c.secondGranted);
    EXPECT_EQ(second.inUse(), !c.secondGranted);
    if (c.secondGranted) {
        EXPECT_EQ(second.error(), "");
        return;
    }
    EXPECT_THAT(second.error(), HasSubstr(DatabaseLock::lockPathFor(database)));

    // Once the first holder lets go, the same object gets the lock.
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.acquire(database, c.second)) << second.error();
    EXPECT_FALSE(second.inUse());
    EXPECT_EQ(second.error(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, DatabaseLockConflicts, testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseLockTest, TheLockFileLiesBesideTheDatabaseAndOutlivesTheLock)
{
    EXPECT_EQ(DatabaseLock::lockPathFor("/data/calibration/gages.db"), "/data/calibration/gages.db.lock");
    {
        DatabaseLock lock;
        ASSERT_TRUE(lock.acquire(database, Mode::Exclusive)) << lock.error();
        EXPECT_TRUE(fs::is_regular_file(database + ".lock"));
        EXPECT_FALSE(fs::exists(database)) << "the lock must not create the database";
    }
    // Released by the destructor; the file stays, since deleting it would race
    // with a program that is opening it.
    EXPECT_TRUE(grantable(Mode::Exclusive));
    EXPECT_TRUE(fs::is_regular_file(database + ".lock"));
}

TEST_F(DatabaseLockTest, MovingHandsTheLockOnAndMoveAssignmentReleasesTheOldOne)
{
    const std::string other = (dir / "other.db").string();
    DatabaseLock a;
    ASSERT_TRUE(a.acquire(database, Mode::Exclusive));

    DatabaseLock b(std::move(a));
    EXPECT_FALSE(a.held());
    EXPECT_TRUE(b.held());
    { DatabaseLock emptied(std::move(a)); } // destroying a moved-from lock releases nothing
    EXPECT_FALSE(grantable(Mode::Shared));

    DatabaseLock c;
    ASSERT_TRUE(c.acquire(other, Mode::Exclusive));
    c = std::move(b); // gives up the lock on other.db, takes over the one on gages.db
    EXPECT_TRUE(c.held());
    EXPECT_FALSE(b.held());
    EXPECT_FALSE(grantable(Mode::Shared));
    DatabaseLock probe;
    EXPECT_TRUE(probe.acquire(other, Mode::Exclusive));

    c.release();
    EXPECT_TRUE(grantable(Mode::Exclusive));
}

TEST_F(DatabaseLockTest, AcquiringAgainReplacesTheObjectsOwnLock)
{
    DatabaseLock lock;
    ASSERT_TRUE(lock.acquire(database, Mode::Shared));
    EXPECT_TRUE(lock.acquire(database, Mode::Exclusive)) << lock.error();
    EXPECT_FALSE(grantable(Mode::Shared));
    EXPECT_TRUE(lock.acquire(database, Mode::Shared));
    EXPECT_TRUE(grantable(Mode::Shared));
    EXPECT_FALSE(grantable(Mode::Exclusive));
}

TEST_F(DatabaseLockTest, AMissingFolderIsAnErrorNotAHolder)
{
    const std::string missing = (dir / "gone" / "gages.db").string();
    for (Mode mode : {Mode::Shared, Mode::Exclusive}) {
        DatabaseLock lock;
        EXPECT_FALSE(lock.acquire(missing, mode));
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(lock.inUse());
        EXPECT_THAT(lock.error(), HasSubstr("cannot open the lock file " + missing + ".lock"));
    }
}

// Runs `body` in a child process, as user nobody when this process is root
// (root may write any file), and returns its exit code.
int runAsUnprivileged(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DatabaseLockTest, AReadOnlyLockFileStillCarriesASharedLock)
{
    // Another user created the lock file and this one may only read it.
    {
        DatabaseLock creator;
        ASSERT_TRUE(creator.acquire(database, Mode::Shared));
    }
    fs::permissions(database + ".lock", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

    const int result = runAsUnprivileged([this] {
        DatabaseLock shared;
        if (!shared.acquire(database, Mode::Shared))
            return 1;
        DatabaseLock other;
        if (other.acquire(database, Mode::Shared) == false)
            return 2; // a read-only shared lock must not keep other readers out
        shared.release();
        other.release();
        DatabaseLock exclusive;
        if (exclusive.acquire(database, Mode::Exclusive))
            return 3; // an exclusive lock needs write access
        if (exclusive.inUse() || exclusive.error().find("cannot open the lock file") == std::string::npos)
            return 4;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(DatabaseLockTest, ALockHeldByAnotherProcessIsInUse)
{
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        DatabaseLock lock;
        const char answer = lock.acquire(database, Mode::Shared) ? 'y' : 'n';
        [[maybe_unused]] auto w = ::write(ready[1], &answer, 1);
        char c;
        [[maybe_unused]] auto r = ::read(done[0], &c, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    DatabaseLock exclusive;
    EXPECT_FALSE(exclusive.acquire(database, Mode::Exclusive));
    EXPECT_TRUE(exclusive.inUse());
    EXPECT_TRUE(grantable(Mode::Shared));

    ::close(done[1]); // the holder ends, and its lock with it
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(exclusive.acquire(database, Mode::Exclusive)) << exclusive.error();
    for (int fd : {ready[0], ready[1], done[0]})
        ::close(fd);
}

} // namespace
