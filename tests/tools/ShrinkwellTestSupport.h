#pragma once
// What the Shrinkwell tests use to run the tool and to build and read their database
// files: the tool as a child process (optionally as another user or paused at a step),
// a small SQLite connection, a second process holding the database, fixtures with every
// storage class, and a scratch folder per test.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/DatabaseLock.h"

extern char** environ;

namespace calvora::test {

namespace fs = std::filesystem;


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
inline RunResult runShrinkwell(const std::vector<std::string>& args, const fs::path& cwd,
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

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::string& bytes)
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
inline void fillDatabase(Db& db)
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

inline void createDatabase(const fs::path& path, const std::string& journalMode = "delete")
{
    Db db(path);
    db.exec("PRAGMA journal_mode=" + journalMode);
    fillDatabase(db);
}

// A WAL database whose writer ended without checkpointing, as after a
// crash: the last committed rows exist only in the -wal file. Returns the
// committed content.
inline std::vector<std::string> createDatabaseWithRowsOnlyInTheWal(const fs::path& path)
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

inline std::vector<std::string> dumpOf(const fs::path& path)
{
    Db db(path);
    return db.dump();
}

// Every file in a folder with its content. The database lock file is left
// out: it appears beside the database at the first run and stays there.
inline std::map<std::string, std::string> folderContent(const fs::path& dir)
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

}  // namespace calvora::test
