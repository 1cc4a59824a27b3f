// Runs the built Shrinkwell as a child process against database files in a
// scratch folder and checks its console lines, its exit code and the files
// it leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ShrinkwellTestSupport.h"

using namespace calvora::test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// ---- console lines for each kind of input --------------------------------

struct MessageCase {
    const char* name;
    std::function<void(const fs::path& dir)> prepare;
    std::vector<std::string> args;
    std::vector<std::string> expected; // exact lines; a line ending in '*' is a prefix
    bool folderMustStayUnchanged;      // every file as it was, and nothing new but the lock file
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

void writeTextFile(const fs::path& dir) { writeBytes(dir / "gages.db", "gage list\nnot a database\n"); }
void writeJetFile(const fs::path& dir)
{
    std::string header("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
    writeBytes(dir / "gages.db", header + std::string(2024, '\x5a'));
}
void writeAceFile(const fs::path& dir)
{
    std::string header("\x00\x01\x00\x00Standard ACE DB\x00\x02\x00\x00\x00", 24);
    writeBytes(dir / "gages.db", header + std::string(4072, '\x11'));
}
void writeEmptyFile(const fs::path& dir) { writeBytes(dir / "gages.db", ""); }
void writeDamagedDatabase(const fs::path& dir)
{
    createDatabase(dir / "gages.db");
    std::string bytes = readBytes(dir / "gages.db");
    // Keep the header page, wreck the pages of the tables.
    for (std::size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5 ^ (i & 0x3f));
    writeBytes(dir / "gages.db", bytes);
}
void writeHealthyDatabase(const fs::path& dir) { createDatabase(dir / "gages.db"); }
void writeHealthyDatabaseAndLeftover(const fs::path& dir)
{
    createDatabase(dir / "gages.db");
    writeBytes(dir / "tmp_gages.db", "half-written copy of an earlier run");
}
// What an interrupted replacement could leave behind when the database was
// deleted before the copy took its name: the copy alone. It may be the only
// copy of the data, so it must not be deleted as a leftover.
void writeOnlyTheTempFile(const fs::path& dir) { createDatabase(dir / "tmp_gages.db"); }
void writeTextFileAndLeftover(const fs::path& dir)
{
    writeTextFile(dir);
    writeBytes(dir / "tmp_gages.db", "half-written copy of an earlier run");
}

const MessageCase kMessageCases[] = {
    {"NoParameter", nullptr, {}, {"Filename= ", "Filename parameter is blank"}, false},
    {"EmptyParameter", nullptr, {""}, {"Filename= ", "Filename parameter is blank"}, false},
    {"MissingFile", nullptr, {"gages.db"}, {"Filename= gages.db", "Filename: gages.db does not exist"}, true},
    {"MissingFileBesideATempFile", writeOnlyTheTempFile, {"gages.db"},
     {"Filename= gages.db", "Filename: gages.db does not exist"}, true},
    {"Folder", [](const fs::path& d) { fs::create_directory(d / "gages.db"); }, {"gages.db"},
     {"Filename= gages.db", "Filename: gages.db does not exist"}, false},
    {"TextFile", writeTextFile, {"gages.db"},
     {"Filename= gages.db", "EDatabaseError: gages.db: file is not a database"}, true},
    {"TextFileAndLeftoverTempFile", writeTextFileAndLeftover, {"gages.db"},
     {"Filename= gages.db", "Deleting previous temp file", "EDatabaseError: gages.db: file is not a database"},
     false},
    {"EmptyFile", writeEmptyFile, {"gages.db"},
     {"Filename= gages.db", "EDatabaseError: gages.db: file is not a database"}, true},
    {"AccessJetFile", writeJetFile, {"gages.db"},
     {"Filename= gages.db", "EDatabaseError: gages.db is a Microsoft Access (Jet/ACE) database*"}, true},
    {"AccessAceFile", writeAceFile, {"gages.db"},
     {"Filename= gages.db", "EDatabaseError: gages.db is a Microsoft Access (Jet/ACE) database*"}, true},
    {"DamagedDatabase", writeDamagedDatabase, {"gages.db"}, {"Filename= gages.db", "EDatabaseError: *"}, true},
    {"HealthyDatabase", writeHealthyDatabase, {"gages.db"},
     {"Filename= gages.db", "Deleting original file", "Renameing temp file"}, false},
    {"LeftoverTempFile", writeHealthyDatabaseAndLeftover, {"gages.db"},
     {"Filename= gages.db", "Deleting previous temp file", "Deleting original file", "Renameing temp file"},
     false},
};

class ShrinkwellMessages : public ShrinkwellTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(ShrinkwellMessages, PrintsTheLinesAndExitsWithZero)
{
    const MessageCase& c = GetParam();
    if (c.prepare)
        c.prepare(dir);
    const fs::path p = dir / "gages.db";
    const bool databaseThere = fs::is_regular_file(p);
    const auto before = folderContent(dir);

    const RunResult result = runShrinkwell(c.args, dir);

    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.lines.size(), c.expected.size()) << testing::PrintToString(result.lines);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const std::string& want = c.expected[i];
        if (!want.empty() && want.back() == '*')
            EXPECT_THAT(result.lines[i], StartsWith(want.substr(0, want.size() - 1)));
        else
            EXPECT_EQ(result.lines[i], want);
    }
    if (c.folderMustStayUnchanged) {
        EXPECT_EQ(folderContent(dir), before) << "files changed, or temporary or journal files left";
    }
    if (!databaseThere) {
        EXPECT_FALSE(fs::exists(dir / "gages.db.lock")) << "no lock file without a database";
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ShrinkwellMessages, testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- compaction keeps every value ----------------------------------------

class ShrinkwellJournalModes : public ShrinkwellTest, public testing::WithParamInterface<const char*> {};

TEST_P(ShrinkwellJournalModes, CompactsAndKeepsEveryValueBitForBit)
{
    const fs::path p = dir / "gages.db";
    createDatabase(p, GetParam());
    std::vector<std::string> before;
    {
        Db db(p);
        before = db.dump();
    }
    const auto sizeBefore = fs::file_size(p);

    const RunResult result = runShrinkwell({p.string()}, dir);

    EXPECT_THAT(result.lines, ElementsAre("Filename= " + p.string(), "Deleting original file",
                                          "Renameing temp file"));
    EXPECT_LT(fs::file_size(p), sizeBefore) << "the free pages should be gone";
    EXPECT_THAT(otherFiles("gages.db"), testing::IsEmpty());
    Db db(p);
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.text("PRAGMA journal_mode"), GetParam());
    EXPECT_EQ(db.dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShrinkwellJournalModes, testing::Values("delete", "wal"));

TEST_F(ShrinkwellTest, TakesCommittedRowsStillInTheWalAndLeavesNoStaleWal)
{
    const fs::path p = dir / "gages.db";
    const std::vector<std::string> committed = createDatabaseWithRowsOnlyInTheWal(p);
    ASSERT_GT(fs::file_size(dir / "gages.db-wal"), 0u);

    const RunResult result = runShrinkwell({"gages.db"}, dir);

    EXPECT_THAT(result.lines, ElementsAre("Filename= gages.db", "Deleting original file", "Renameing temp file"));
    EXPECT_FALSE(fs::exists(dir / "gages.db-wal"));
    EXPECT_FALSE(fs::exists(dir / "gages.db-shm"));
    Db db(p);
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.dump(), committed);
}

TEST_F(ShrinkwellTest, HandlesAPathWithBlanksAsOneFile)
{
    fs::create_directory(dir / "calibration data");
    const fs::path p = dir / "calibration data" / "my gages.db";
    createDatabase(p);
    std::vector<std::string> before;
    {
        Db db(p);
        before = db.dump();
    }
    writeBytes(dir / "calibration data" / "tmp_my gages.db", "leftover");

    const RunResult result = runShrinkwell({p.string()}, dir);

    EXPECT_THAT(result.lines, ElementsAre("Filename= " + p.string(), "Deleting previous temp file",
                                          "Deleting original file", "Renameing temp file"));
    EXPECT_FALSE(fs::exists(dir / "calibration data" / "tmp_my gages.db"));
    Db db(p);
    EXPECT_EQ(db.dump(), before);
}

TEST_F(ShrinkwellTest, PutsTheTempFileBesideABareFileName)
{
    // A leftover beside the database shows where the tool looks for its
    // temporary file: in the current folder, next to the database.
    createDatabase(dir / "gages.db");
    writeBytes(dir / "tmp_gages.db", "leftover");

    const RunResult result = runShrinkwell({"gages.db"}, dir);

    EXPECT_THAT(result.lines, ElementsAre("Filename= gages.db", "Deleting previous temp file",
                                          "Deleting original file", "Renameing temp file"));
    EXPECT_THAT(otherFiles("gages.db"), testing::IsEmpty());
}

TEST_F(ShrinkwellTest, KeepsPermissionsAndSymbolicLinks)
{
    // A group-shared database stays writable for the group, and a link to
    // the database stays a link to the compacted database.
    fs::create_directory(dir / "shared");
    const fs::path real = dir / "shared" / "gages.db";
    createDatabase(real);
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write);
    fs::create_symlink(real, dir / "link.db");
    std::vector<std::string> before;
    {
        Db db(real);
        before = db.dump();
    }
    const auto sizeBefore = fs::file_size(real);

    const RunResult result = runShrinkwell({"link.db"}, dir);

    EXPECT_THAT(result.lines, ElementsAre("Filename= link.db", "Deleting original file", "Renameing temp file"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.db"));
    EXPECT_LT(fs::file_size(real), sizeBefore);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::group_write);
    EXPECT_FALSE(fs::exists(dir / "shared" / "tmp_gages.db"));
    Db db(dir / "link.db");
    EXPECT_EQ(db.dump(), before);
}

TEST_F(ShrinkwellTest, CompactsTheSameFileTwiceInARow)
{
    const fs::path p = dir / "gages.db";
    createDatabase(p, "wal");
    std::vector<std::string> before;
    {
        Db db(p);
        before = db.dump();
    }
    for (int run = 0; run < 2; ++run) {
        const RunResult result = runShrinkwell({p.string()}, dir);
        EXPECT_THAT(result.lines, ElementsAre("Filename= " + p.string(), "Deleting original file",
                                              "Renameing temp file"))
            << "run " << run + 1;
    }
    Db db(p);
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.dump(), before);
}

// ---- a faulty copy never replaces the database -----------------------------

// Faults that a compacted copy may come out with; each is put into the copy
// while the tool stands still right after writing it.
struct CopyFault {
    const char* name;
    std::function<void(const fs::path& copy)> damage;
};

void PrintTo(const CopyFault& c, std::ostream* os) { *os << c.name; }

void loseLastRow(const fs::path& copy)
{
    Db db(copy);
    db.exec("DELETE FROM testpoints WHERE testpoint_id = (SELECT max(testpoint_id) FROM testpoints)");
}

void loseTable(const fs::path& copy)
{
    Db db(copy);
    db.exec("DROP TABLE testpoints");
}

// The index keeps its definition but its b-tree holds a handful of entries:
// the table and the schema look as before, only the index lost rows.
void loseIndexEntries(const fs::path& copy)
{
    Db db(copy);
    db.exec("CREATE INDEX few ON gagemaster(gagesn) WHERE gage_id < 10");
    const std::string fewRoot = db.text("SELECT rootpage FROM sqlite_schema WHERE name = 'few'");
    db.exec("PRAGMA writable_schema = ON");
    db.exec("UPDATE sqlite_schema SET rootpage = " + fewRoot + " WHERE name = 'gagemaster_sn'");
    db.exec("DELETE FROM sqlite_schema WHERE name = 'few'");
    db.exec("PRAGMA writable_schema = OFF");
}

// One page in the middle of the file, inside some table or index, becomes
// noise, as a bad sector or a lost write would leave it.
void wreckAPage(const fs::path& copy)
{
    std::string bytes = readBytes(copy);
    const std::size_t pageSize = 4096;
    const std::size_t page = bytes.size() / pageSize / 2;
    for (std::size_t i = page * pageSize; i < (page + 1) * pageSize; ++i)
        bytes[i] = static_cast<char>(0xA5 ^ (i & 0x3f));
    writeBytes(copy, bytes);
}

const CopyFault kCopyFaults[] = {
    {"RowMissing", loseLastRow},
    {"TableMissing", loseTable},
    {"IndexEntriesMissing", loseIndexEntries},
    {"PageDamaged", wreckAPage},
};

class ShrinkwellFaultyCopy : public ShrinkwellTest, public testing::WithParamInterface<CopyFault> {};

TEST_P(ShrinkwellFaultyCopy, RefusesTheCopyAndLeavesTheDatabaseAsItWas)
{
    const fs::path p = dir / "gages.db";
    createDatabase(p);
    const std::string before = readBytes(p);
    bool damaged = false;

    const RunResult result =
        runShrinkwell({"gages.db"}, dir, std::nullopt, {"SHRINKWELL_TEST_PAUSE_AT=copied"}, [&] {
            ASSERT_TRUE(fs::is_regular_file(dir / "tmp_gages.db"));
            GetParam().damage(dir / "tmp_gages.db");
            damaged = true;
        });

    ASSERT_TRUE(damaged) << "the run did not pause after the copy: " << testing::PrintToString(result.lines);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.lines.size(), 2u) << testing::PrintToString(result.lines);
    EXPECT_EQ(result.lines[0], "Filename= gages.db");
    EXPECT_THAT(result.lines[1], StartsWith("ECompactError: the compacted copy "));
    EXPECT_EQ(readBytes(p), before);
    EXPECT_THAT(otherFiles("gages.db"), IsEmpty()) << "the faulty copy must be deleted";

    const RunResult rerun = runShrinkwell({"gages.db"}, dir);
    EXPECT_THAT(rerun.lines, ElementsAre("Filename= gages.db", "Deleting original file", "Renameing temp file"));
}

INSTANTIATE_TEST_SUITE_P(Faults, ShrinkwellFaultyCopy, testing::ValuesIn(kCopyFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- another process has the database open --------------------------------

struct HolderCase {
    const char* name;
    const char* journalMode;
    const char* holderSql; // what the other connection does and keeps open
    bool holderDropsFileLocks = false;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

const HolderCase kHolderCases[] = {
    {"IdleConnection", "delete", "SELECT count(*) FROM gagemaster"},
    {"ExclusiveLock", "delete", "BEGIN EXCLUSIVE"},
    {"WriteTransaction", "delete", "BEGIN IMMEDIATE; UPDATE gagemaster SET active = 1"},
    {"WalReader", "wal", "SELECT count(*) FROM gagemaster"},
    {"WalWriteTransaction", "wal", "BEGIN IMMEDIATE; UPDATE gagemaster SET active = 1"},
};

// What a run refused because another process holds the database must leave behind:
// the error line, the file and its WAL byte for byte, no temporary file, and the
// other process's connection still working with its work kept.
struct RefusedRunCheck {
    fs::path dir;
    std::string before;
    std::string walBefore;

    static std::string wal(const fs::path& dir)
    {
        return fs::exists(dir / "gages.db-wal") ? readBytes(dir / "gages.db-wal") : "";
    }
    RefusedRunCheck(const fs::path& folder) : dir(folder), before(readBytes(folder / "gages.db")), walBefore(wal(folder)) {}

    void expectRefused(const RunResult& result, Holder& holder) const
    {
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_EQ(result.lines.size(), 2u) << testing::PrintToString(result.lines);
        EXPECT_THAT(result.lines[1], StartsWith("EDatabaseError: "));
        EXPECT_THAT(result.lines[1], HasSubstr("in use by another process"));
        EXPECT_EQ(readBytes(dir / "gages.db"), before);
        EXPECT_EQ(wal(dir), walBefore);
        EXPECT_FALSE(fs::exists(dir / "tmp_gages.db"));
        EXPECT_TRUE(holder.finish());
        Db db(dir / "gages.db");
        EXPECT_EQ(db.text("SELECT count(*) FROM testpoints WHERE test_point = 'after the refused run'"), "1");
        EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    }
};

class ShrinkwellInUse : public ShrinkwellTest, public testing::WithParamInterface<HolderCase> {};

TEST_P(ShrinkwellInUse, RefusesAndLeavesTheDatabaseAsItWas)
{
    const HolderCase& c = GetParam();
    const fs::path p = dir / "gages.db";
    createDatabase(p, c.journalMode);

    Holder holder(p, c.holderSql);
    const RefusedRunCheck check(dir);

    const RunResult result = runShrinkwell({"gages.db"}, dir);

    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines[0], "Filename= gages.db");
    check.expectRefused(result, holder);
}

INSTANTIATE_TEST_SUITE_P(Holders, ShrinkwellInUse, testing::ValuesIn(kHolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without ownership of the file the tool cannot ask the kernel whether the
// file is open elsewhere; the database locks must then refuse it. An idle
// connection in rollback-journal mode holds no lock at all and is therefore
// not among these cases.
const HolderCase kLockedHolderCases[] = {
    {"ExclusiveLock", "delete", "BEGIN EXCLUSIVE"},
    {"WriteTransaction", "delete", "BEGIN IMMEDIATE; UPDATE gagemaster SET active = 1"},
    {"ReadTransaction", "delete", "BEGIN; SELECT count(*) FROM gagemaster"},
    {"WalReader", "wal", "SELECT count(*) FROM gagemaster"},
    {"WalWriteTransaction", "wal", "BEGIN IMMEDIATE; UPDATE gagemaster SET active = 1"},
    // A process that opened and closed the database file by another handle
    // lost its POSIX locks on the file; its lock on the WAL index remains.
    {"WalWriterThatLostItsFileLock", "wal", "UPDATE gagemaster SET active = 1 WHERE gage_id = 1", true},
};

class ShrinkwellLockedForAnotherUser : public ShrinkwellTest,
                                       public testing::WithParamInterface<HolderCase> {};

TEST_P(ShrinkwellLockedForAnotherUser, RefusesAndLeavesTheDatabaseAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    const HolderCase& c = GetParam();
    const fs::path p = dir / "gages.db";
    createDatabase(p, c.journalMode);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);

    Holder holder(p, c.holderSql, c.holderDropsFileLocks);
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(dir / ("gages.db" + std::string(suffix))))
            fs::permissions(dir / ("gages.db" + std::string(suffix)),
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                                fs::perms::others_write);
    const RefusedRunCheck check(dir);

    const RunResult result = runShrinkwell({"gages.db"}, dir, kNobody);

    check.expectRefused(result, holder);
}

INSTANTIATE_TEST_SUITE_P(Holders, ShrinkwellLockedForAnotherUser, testing::ValuesIn(kLockedHolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the database lock of the connected programs ---------------------------

struct LockHolderCase {
    const char* name;
    const char* journalMode;
    // Another process holds the shared lock and an idle connection; the tool
    // runs as another user, so the kernel cannot tell it that the file is
    // open elsewhere and (in rollback-journal mode) SQLite holds no lock
    // either: only the database lock stands in the way. Otherwise this
    // process holds nothing but the shared lock.
    bool idleConnectionOfAnotherUser;
};

void PrintTo(const LockHolderCase& c, std::ostream* os) { *os << c.name; }

const LockHolderCase kLockHolderCases[] = {
    {"SharedLock", "delete", false},
    {"WalSharedLock", "wal", false},
    {"IdleConnectionOfAnotherUser", "delete", true},
    {"WalIdleConnectionOfAnotherUser", "wal", true},
};

class ShrinkwellDatabaseLock : public ShrinkwellTest, public testing::WithParamInterface<LockHolderCase> {};

TEST_P(ShrinkwellDatabaseLock, RefusesWhileAProgramHoldsTheLockAndCompactsAfterwards)
{
    const LockHolderCase& c = GetParam();
    if (c.idleConnectionOfAnotherUser && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    const fs::path p = dir / "gages.db";
    createDatabase(p, c.journalMode);
    writeBytes(dir / "tmp_gages.db", "half-written copy of an earlier run");

    calvora::DatabaseLock lock;
    std::optional<Holder> holder;
    std::optional<uid_t> runAs;
    if (c.idleConnectionOfAnotherUser) {
        fs::permissions(dir, fs::perms::all);
        holder.emplace(p, "SELECT count(*) FROM gagemaster", false, true);
        // A folder shared by several users: everyone may use every file.
        for (const auto& entry : fs::directory_iterator(dir))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::others_read | fs::perms::others_write);
        runAs = kNobody;
    } else {
        ASSERT_TRUE(lock.acquire(p.string(), calvora::DatabaseLock::Mode::Shared)) << lock.error();
    }
    const auto before = folderContent(dir);

    const RunResult refused = runShrinkwell({"gages.db"}, dir, runAs);

    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_THAT(refused.lines,
                ElementsAre("Filename= gages.db", "EDatabaseError: gages.db is in use by another program"));
    EXPECT_EQ(folderContent(dir), before) << "the database or the temporary file was touched";

    if (holder) {
        EXPECT_TRUE(holder->finish()) << "the other program's connection stopped working";
    }
    lock.release();
    const auto content = dumpOf(p);

    const RunResult compacted = runShrinkwell({"gages.db"}, dir, runAs);

    EXPECT_THAT(compacted.lines, ElementsAre("Filename= gages.db", "Deleting previous temp file",
                                             "Deleting original file", "Renameing temp file"));
    EXPECT_THAT(otherFiles("gages.db"), IsEmpty());
    Db db(p);
    EXPECT_EQ(db.text("PRAGMA freelist_count"), "0");
    EXPECT_EQ(db.dump(), content);
}

INSTANTIATE_TEST_SUITE_P(Holders, ShrinkwellDatabaseLock, testing::ValuesIn(kLockHolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShrinkwellTest, RefusesWhenTheLockFileCannotBeCreated)
{
    // A read-only folder: the tool could not put the compacted file there
    // either. Root may write anywhere, so it runs the tool as another user.
    const fs::path p = dir / "gages.db";
    createDatabase(p);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                           fs::perms::others_write);
    const bool root = ::geteuid() == 0;
    fs::permissions(dir, root ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec
                              : fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = folderContent(dir);

    const RunResult result = runShrinkwell({"gages.db"}, dir, root ? std::optional<uid_t>(kNobody) : std::nullopt);

    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.lines.size(), 2u) << testing::PrintToString(result.lines);
    EXPECT_THAT(result.lines[1], StartsWith("EInOutError: cannot open the lock file gages.db.lock: "));
    EXPECT_THAT(result.lines[1], HasSubstr("gages.db cannot be compacted"));
    EXPECT_EQ(folderContent(dir), before);
    EXPECT_FALSE(fs::exists(dir / "gages.db.lock"));
}

// ---- an interrupted run never loses the database ---------------------------

// What is at the temporary file's place after the tool was killed.
enum class TempAfterKill { Leftover, None, Copy };

struct KillStep {
    const char* step; // SHRINKWELL_TEST_STOP_AT
    TempAfterKill temp;
};

// Every step boundary of a run, in order. Each run starts with a leftover
// temporary file from an earlier run.
const KillStep kKillSteps[] = {
    {"locked", TempAfterKill::Leftover},
    {"temp-deleted", TempAfterKill::None},
    {"checkpointed", TempAfterKill::None},
    {"copying", TempAfterKill::Copy},
    {"copied", TempAfterKill::Copy},
    {"verified", TempAfterKill::Copy},
    {"sidecars-deleted", TempAfterKill::Copy},
    {"renamed", TempAfterKill::None},
};

void PrintTo(const KillStep& k, std::ostream* os) { *os << k.step; }

using KillCase = std::tuple<KillStep, const char*>; // step, journal mode

class ShrinkwellKilled : public ShrinkwellTest, public testing::WithParamInterface<KillCase> {
protected:
    // Opens a copy of what a program would find now (the database with its
    // WAL or journal, which it would replay), so that the files themselves
    // stay as the killed run left them.
    std::vector<std::string> expectSoundDatabase(const std::string& journalMode)
    {
        const fs::path look = fs::path(dir.string() + "-look");
        fs::create_directory(look);
        for (const char* suffix : {"", "-wal", "-journal"})
            if (fs::exists(dir / ("gages.db" + std::string(suffix))))
                fs::copy_file(dir / ("gages.db" + std::string(suffix)), look / ("gages.db" + std::string(suffix)));
        std::vector<std::string> content;
        {
            Db db(look / "gages.db");
            EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
            EXPECT_EQ(db.text("PRAGMA journal_mode"), journalMode);
            content = db.dump();
        }
        fs::remove_all(look);
        return content;
    }
};

TEST_P(ShrinkwellKilled, LeavesASoundDatabaseWithEveryRowAndTheNextRunCompactsIt)
{
    const auto& [kill, journalMode] = GetParam();
    const fs::path p = dir / "gages.db";
    const fs::path t = dir / "tmp_gages.db";
    const std::string leftover = "half-written copy of an earlier run";
    std::vector<std::string> committed;
    if (std::string(journalMode) == "wal") {
        committed = createDatabaseWithRowsOnlyInTheWal(p);
    } else {
        createDatabase(p, journalMode);
        committed = dumpOf(p);
    }
    writeBytes(t, leftover);

    const RunResult killed = runShrinkwell({"gages.db"}, dir, std::nullopt,
                                           {std::string("SHRINKWELL_TEST_STOP_AT=") + kill.step});

    ASSERT_EQ(killed.killedBy, SIGKILL) << "the run did not reach " << kill.step << ": "
                                        << testing::PrintToString(killed.lines);
    ASSERT_TRUE(fs::is_regular_file(p)) << "no database file after a kill at " << kill.step;
    EXPECT_EQ(expectSoundDatabase(journalMode), committed);
    switch (kill.temp) {
    case TempAfterKill::Leftover: EXPECT_EQ(readBytes(t), leftover); break;
    case TempAfterKill::None: EXPECT_FALSE(fs::exists(t)); break;
    case TempAfterKill::Copy: EXPECT_TRUE(fs::is_regular_file(t)); break;
    }

    const RunResult rerun = runShrinkwell({"gages.db"}, dir);

    std::vector<std::string> expected{"Filename= gages.db"};
    if (kill.temp != TempAfterKill::None)
        expected.push_back("Deleting previous temp file");
    expected.insert(expected.end(), {"Deleting original file", "Renameing temp file"});
    EXPECT_EQ(rerun.lines, expected);
    EXPECT_THAT(otherFiles("gages.db"), IsEmpty());
    Db db(p);
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(db.text("PRAGMA journal_mode"), journalMode);
    EXPECT_EQ(db.text("PRAGMA freelist_count"), "0");
    EXPECT_EQ(db.dump(), committed);
}

INSTANTIATE_TEST_SUITE_P(Steps, ShrinkwellKilled,
                         testing::Combine(testing::ValuesIn(kKillSteps), testing::Values("delete", "wal")),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param).step) + "_" +
                                                std::get<1>(info.param);
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
