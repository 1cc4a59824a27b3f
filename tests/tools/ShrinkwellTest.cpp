// Runs the built Shrinkwell as a child process against database files in a
// scratch folder and checks its console lines, its exit code and the files
// it leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/DatabaseLock.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

constexpr uid_t kNobody = 65534;

struct RunResult {
    std::vector<std::string> lines;
    int exitCode = -1;    // -1 when a signal ended the run
    int killedBy = 0;     // that signal
};

// Starts Shrinkwell with exactly these arguments (no shell, so blanks stay
// inside one argument) in folder `cwd` and collects its standard output.
// With `asUser` set (the caller must be root) the tool runs under that user
// id, which owns neither the database nor the folder. `extraEnvironment`
// ("NAME=value" entries) is added to this process's environment.
// With `whilePaused` set the tool runs with SHRINKWELL_TEST_PAUSE_AT (one
// of the extra environment entries) and the function is called while it
// stands still at that step; it then goes on.
RunResult runShrinkwell(const std::vector<std::string>& args, const fs::path& cwd,
                        std::optional<uid_t> asUser = std::nullopt,
                        const std::vector<std::string>& extraEnvironment = {},
                        const std::function<void()>& whilePaused = nullptr)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> argStrings{SHRINKWELL_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings(extraEnvironment);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawned = 0;
    if (asUser) {
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            if (::chdir(cwd.c_str()) != 0 || ::setgid(*asUser) != 0 || ::setuid(*asUser) != 0)
                ::_exit(127);
            ::execve(SHRINKWELL_PATH, argv.data(), envp.data());
            ::_exit(127);
        }
        spawned = pid < 0 ? errno : 0;
    } else {
        spawned = posix_spawn(&pid, SHRINKWELL_PATH, &actions, nullptr, argv.data(), envp.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start Shrinkwell: ") + std::strerror(spawned));
    }

    // The tool writes its few lines at the end, so the pipe never fills
    // while it is paused.
    int status = 0;
    bool ended = false;
    if (whilePaused) {
        ::waitpid(pid, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            whilePaused();
            ::kill(pid, SIGCONT);
        } else {
            ended = true;
        }
    }

    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);

    if (!ended)
        ::waitpid(pid, &status, 0);

    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.killedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        result.lines.push_back(line);
    return result;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A small RAII connection for building and reading fixtures.
class Db {
public:
    explicit Db(const fs::path& path)
    {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.string());
    }
    ~Db() { close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }
    void close()
    {
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* handle() { return db_; }

    std::string text(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        std::string value;
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    }

    // Every schema entry and every value of every table, each value tagged
    // with its storage class and kept byte for byte (reals by their bits).
    std::vector<std::string> dump()
    {
        std::vector<std::string> out;
        std::vector<std::string> tables;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_,
                           "SELECT type, name, coalesce(sql,'') FROM sqlite_schema ORDER BY type, name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            out.push_back(type + "|" + name + "|" +
                          reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            if (type == "table")
                tables.push_back(name);
        }
        sqlite3_finalize(st);

        for (const auto& table : tables) {
            sqlite3_prepare_v2(db_, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1,
                               &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string row = table + ":";
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL: row += "|N"; break;
                    case SQLITE_INTEGER:
                        row += "|I" + std::to_string(sqlite3_column_int64(st, c));
                        break;
                    case SQLITE_FLOAT: {
                        const double d = sqlite3_column_double(st, c);
                        std::uint64_t bits = 0;
                        std::memcpy(&bits, &d, sizeof bits);
                        row += "|F" + std::to_string(bits);
                        break;
                    }
                    case SQLITE_TEXT:
                        row += "|T" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                  static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                        break;
                    default:
                        row += "|B" + std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                                  static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                    }
                }
                out.push_back(row);
            }
            sqlite3_finalize(st);
        }
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Another process that opens the database, runs `sql` and keeps the
// connection (and any transaction) open until finish(). It has to be a
// process of its own: closing any descriptor of a file drops all of a
// process's POSIX locks on it, so reading the file in this process would
// silently release locks held here. With `sharedLock` it first takes the
// shared database lock, as the programs of the system do while connected.
class Holder {
public:
    Holder(const fs::path& path, const std::string& sql, bool dropFileLocks = false,
           bool sharedLock = false)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            int code = 0;
            try {
                calvora::DatabaseLock lock;
                if (sharedLock && !lock.acquire(path.string(), calvora::DatabaseLock::Mode::Shared))
                    throw std::runtime_error(lock.error());
                Db db(path);
                db.exec(sql);
                if (dropFileLocks)
                    readBytes(path);
                ::write(ready[1], "r", 1);
                char c;
                ::read(release[0], &c, 1);
                db.exec("INSERT INTO testpoints (gage_id, test_point) VALUES (1, 'after the refused run')");
                if (sql.rfind("BEGIN", 0) == 0)
                    db.exec("COMMIT");
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char c = 0;
        if (::read(ready[0], &c, 1) != 1)
            throw std::runtime_error("the holder process failed");
        ::close(ready[0]);
    }
    ~Holder() { finish(); }

    // Lets the holder write one more row with its open connection and end;
    // true when that worked.
    bool finish()
    {
        if (pid_ <= 0)
            return false;
        ::write(releaseFd_, "g", 1);
        ::close(releaseFd_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
};

// Fills a database with every storage class (blobs with all byte values,
// reals including -0.0 and extremes, NULLs, non-ASCII text), an index, a
// view and an AUTOINCREMENT table, then deletes every other row so there
// are free pages to compact away.
void fillDatabase(Db& db)
{
    db.exec("CREATE TABLE gagemaster (gage_id INTEGER PRIMARY KEY AUTOINCREMENT, gagesn TEXT, "
            "frequency REAL, gagememo TEXT, picture BLOB, active INTEGER)");
    db.exec("CREATE INDEX gagemaster_sn ON gagemaster(gagesn)");
    db.exec("CREATE TABLE testpoints (testpoint_id INTEGER PRIMARY KEY, gage_id INTEGER, test_point TEXT)");
    db.exec("CREATE VIEW active_gages AS SELECT * FROM gagemaster WHERE active <> 0");
    db.exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "INSERT INTO gagemaster (gagesn, frequency, gagememo, picture, active) "
                                    "VALUES (?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    const double reals[] = {-0.0, 1e308, 4.9e-324, 0.1, -123456.789};
    for (int i = 0; i < 3000; ++i) {
        const std::string sn = "GS-" + std::to_string(i);
        std::string blob(300, '\0');
        for (std::size_t b = 0; b < blob.size(); ++b)
            blob[b] = static_cast<char>((b + static_cast<std::size_t>(i)) & 0xff);
        const std::string memo = "Meßschieber № " + std::to_string(i) + " – ½ µm, Ø 10 mm ✓ 校准";
        sqlite3_bind_text(st, 1, sn.c_str(), -1, SQLITE_TRANSIENT);
        if (i % 7 == 0)
            sqlite3_bind_null(st, 2);
        else
            sqlite3_bind_double(st, 2, reals[i % 5] * (i + 1));
        sqlite3_bind_text(st, 3, memo.c_str(), -1, SQLITE_TRANSIENT);
        if (i % 11 == 0)
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_blob(st, 4, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, i % 2);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("INSERT INTO testpoints (gage_id, test_point) SELECT gage_id, 'TP ' || gage_id FROM gagemaster");
    db.exec("COMMIT");
    db.exec("DELETE FROM gagemaster WHERE gage_id % 2 = 0");
}

void createDatabase(const fs::path& path, const std::string& journalMode = "delete")
{
    Db db(path);
    db.exec("PRAGMA journal_mode=" + journalMode);
    fillDatabase(db);
}

// A WAL database whose writer ended without checkpointing, as after a
// crash: the last committed rows exist only in the -wal file. Returns the
// committed content.
std::vector<std::string> createDatabaseWithRowsOnlyInTheWal(const fs::path& path)
{
    Db db(path);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA wal_autocheckpoint=0");
    fillDatabase(db);
    db.exec("UPDATE gagemaster SET gagememo = 'changed after the last checkpoint' WHERE gage_id < 100");
    int on = 1;
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    return db.dump();
}

std::vector<std::string> dumpOf(const fs::path& path)
{
    Db db(path);
    return db.dump();
}

// Every file in a folder with its content. The database lock file is left
// out: it appears beside the database at the first run and stays there.
std::map<std::string, std::string> folderContent(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() != ".lock")
            files[entry.path().filename().string()] =
                entry.is_regular_file() ? readBytes(entry.path()) : std::string("<not a file>");
    return files;
}

class ShrinkwellTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "shrinkwell-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Files in the scratch folder other than the database itself and its
    // lock file, which stays for good once created.
    std::vector<std::string> otherFiles(const std::string& keep)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != keep && entry.path().filename() != keep + ".lock")
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir;
};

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
