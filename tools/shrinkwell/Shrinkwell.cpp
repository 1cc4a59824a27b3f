#include "Shrinkwell.h"

#include "Errors.h"
#include "common/NetworkFileSystem.h"

#include "common/DatabaseLock.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace shrinkwell {
namespace {

// How long the tool waits for another connection's lock to go away before
// it reports the database as in use.
constexpr int kBusyTimeoutMs = 2000;

// The files SQLite keeps beside a database while it is in use.
constexpr std::array<const char*, 3> kSidecarSuffixes{"-wal", "-shm", "-journal"};

std::string systemMessage(int error)
{
    return std::strerror(error);
}

// Test hook: with SHRINKWELL_TEST_STOP_AT set to a step name the tool kills
// itself with SIGKILL on reaching that step, as a power cut or "kill -9"
// would. The crash tests use it to check that the database survives an
// interruption at every step. The steps, in order: "locked", "temp-deleted",
// "checkpointed", "copying" (inside VACUUM INTO, once the copy exists),
// "copied", "verified", "sidecars-deleted", "renamed".
// With SHRINKWELL_TEST_PAUSE_AT set to a step name the tool stops itself
// with SIGSTOP there instead, so that a test can change the files (damage
// the copy, say) and let it go on with SIGCONT.
bool stopRequestedAt(const char* step)
{
    static const char* const wanted = std::getenv("SHRINKWELL_TEST_STOP_AT");
    return wanted && std::strcmp(wanted, step) == 0;
}

bool pauseRequestedAt(const char* step)
{
    static const char* const wanted = std::getenv("SHRINKWELL_TEST_PAUSE_AT");
    return wanted && std::strcmp(wanted, step) == 0;
}

void stopPoint(const char* step)
{
    if (stopRequestedAt(step))
        ::kill(::getpid(), SIGKILL);
    if (pauseRequestedAt(step))
        ::kill(::getpid(), SIGSTOP);
}

// Absolute form of a path: SQLite then never takes it for a "file:" URI.
std::string absolutePath(const std::string& path)
{
    return fs::absolute(fs::path(path)).lexically_normal().string();
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

bool entryExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(fs::path(path), ec));
}

// Removes a file if it is there; a file that is already gone is no error.
void removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        throw EInOutError("cannot delete " + path + ": " + systemMessage(error));
    }
}

void removeFileQuietly(const std::string& path) noexcept
{
    ::unlink(path.c_str());
}

void removeSidecarsQuietly(const std::string& database) noexcept
{
    for (const char* suffix : kSidecarSuffixes)
        removeFileQuietly(database + suffix);
}

void syncPath(const std::string& path, int flags) noexcept
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// True for a folder on a network or user-space file system. There a failed
// read of a memory-mapped file ends the process with SIGBUS instead of
// giving an error, so such files are only ever read with read calls.
bool onNetworkFileSystem(const std::string& path) noexcept
{
    bool asked = false;
    const bool network = calvora::FolderIsOnNetworkFileSystem(path, &asked);
    return network || !asked;  // in doubt, never map
}

// Refuses anything that is not an SQLite database before the engine sees
// it, so a foreign file is never touched. A real Access (Jet/ACE) file gets
// its own message because users may still have one from older installations.
void checkDatabaseHeader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EDatabaseError("cannot open " + path + ": " + systemMessage(errno));
    std::array<char, 100> header{};
    in.read(header.data(), header.size());
    const std::string head(header.data(), static_cast<std::size_t>(in.gcount()));

    static const std::string jet("\x00\x01\x00\x00Standard Jet DB", 19);
    static const std::string ace("\x00\x01\x00\x00Standard ACE DB", 19);
    if (head.rfind(jet, 0) == 0 || head.rfind(ace, 0) == 0)
        throw EDatabaseError(path + " is a Microsoft Access (Jet/ACE) database, not an SQLite "
                                    "database; it cannot be compacted here");

    static const std::string sqliteMagic("SQLite format 3\0", 16);
    if (head.size() < header.size() || head.rfind(sqliteMagic, 0) != 0)
        throw EDatabaseError(path + ": file is not a database");
}

// Refuses a file that another process has open, even if that process holds
// no lock at this moment (an idle SQLite connection in rollback-journal mode
// holds none): replacing the file under it would make its later writes go to
// the deleted file. Linux grants a write lease only when no other open file
// description refers to the file. Where leases are not available (another
// owner without CAP_LEASE, some network file systems) the exclusive engine
// lock taken afterwards is the only guard.
void checkNotOpenElsewhere(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EDatabaseError("cannot open " + path + ": " + systemMessage(errno));
    const int result = ::fcntl(fd, F_SETLEASE, F_WRLCK);
    const int error = errno;
    if (result == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    if (result != 0 && (error == EAGAIN || error == EBUSY))
        throw EDatabaseError(path + " is in use by another process");
}

// Refuses a WAL database that another connection has open. Every SQLite
// connection in WAL mode holds a read lock on the "DMS" byte of the -shm
// file for as long as it is open, even while it is idle and holds no lock
// on the database file itself. Called while this process holds the
// exclusive lock, so no new connection can come in after the test.
void checkNoWalConnections(const std::string& path)
{
    const std::string shm = path + "-shm";
    const int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    constexpr off_t kDmsByte = 128; // after the 8 lock slots of the wal-index header
    struct flock probe{};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kDmsByte;
    probe.l_len = 1;
    const int result = ::fcntl(fd, F_GETLK, &probe);
    ::close(fd);
    if (result == 0 && probe.l_type != F_UNLCK)
        throw EDatabaseError(path + " is in use by another process");
}

// A connection to one database file, closed when it goes out of scope.
class Connection {
public:
    Connection(const std::string& path, int flags) : path_(path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            close();
            throw EDatabaseError(message + ": " + path);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close() noexcept
    {
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }

    // Runs a statement with optional text parameters and returns every row
    // as text (NULL as empty text).
    std::vector<std::vector<std::string>> query(const std::string& sql,
                                                const std::vector<std::string>& parameters = {})
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            fail();
        struct Finalizer {
            sqlite3_stmt* s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{statement};

        for (std::size_t i = 0; i < parameters.size(); ++i)
            sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].c_str(), -1,
                              SQLITE_TRANSIENT);

        std::vector<std::vector<std::string>> rows;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                fail();
            std::vector<std::string> row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                const auto* text = sqlite3_column_text(statement, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::string scalar(const std::string& sql)
    {
        const auto rows = query(sql);
        return rows.empty() || rows.front().empty() ? std::string() : rows.front().front();
    }

    void exec(const std::string& sql) { query(sql); }

    sqlite3* handle() const noexcept { return db_; }

    void keepWalOnClose()
    {
        int on = 1;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    }

private:
    [[noreturn]] void fail()
    {
        const int code = sqlite3_errcode(db_) & 0xff;
        std::string message = sqlite3_errmsg(db_);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            message += ": " + path_ + " is in use by another process";
        throw EDatabaseError(message);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
};

std::string quoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

// What must be equal in the original and the copy: every schema entry and
// the number of entries of every b-tree, that is of each table counted
// through its own b-tree and through each of its indexes. SQLite counts a
// b-tree by walking all of its pages, so the summary of the copy also reads
// every page of every table and index of it and fails on a page that is not
// a sound b-tree page. Partial indexes hold only some rows and cannot be
// chosen for a plain count; a WITHOUT ROWID table is its primary key index.
std::vector<std::vector<std::string>> contentSummary(Connection& db)
{
    auto summary = db.query(
        "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema "
        "WHERE name NOT LIKE 'sqlite_autoindex%' ORDER BY type, name");
    const auto tables = db.query(
        "SELECT name FROM sqlite_schema WHERE type = 'table' "
        "AND coalesce(sql, '') NOT LIKE 'CREATE VIRTUAL%' ORDER BY name");
    for (const auto& table : tables) {
        const std::string name = quoteIdentifier(table[0]);
        summary.push_back({table[0], db.scalar("SELECT count(*) FROM " + name + " NOT INDEXED")});
        const auto indexes = db.query(
            "SELECT name FROM pragma_index_list(?) WHERE partial = 0 AND origin <> 'pk' ORDER BY name",
            {table[0]});
        for (const auto& index : indexes)
            summary.push_back({table[0], index[0],
                               db.scalar("SELECT count(*) FROM " + name + " INDEXED BY " +
                                         quoteIdentifier(index[0]))});
    }
    return summary;
}

// Checks that the copy is a sound database holding what the original holds;
// on success leaves it in the original's journal mode and on disk.
//
// The copy was written by the database engine itself from the original,
// which nobody else can change while this run holds it, so what can go
// wrong is a copy that lost something on its way to the disk: rows, index
// entries, schema entries or whole pages. The schema and the entry count of
// every b-tree, compared with the original's, find those at a small cost.
// A full integrity check (or a quick check) of the copy would read and
// decode every cell again and cost more than the copy itself.
void verifyCopy(Connection& original, const std::string& copyPath, const std::string& journalMode)
{
    // Counting reads every page of both files, which the copy has just put
    // into the operating system's cache: mapped, they are read without a
    // system call per page, which makes the counts several times cheaper.
    const bool mapFiles = !onNetworkFileSystem(copyPath);
    constexpr const char* kMapFiles = "PRAGMA mmap_size=2147418112";
    if (mapFiles)
        original.exec(kMapFiles);
    const auto expected = contentSummary(original);
    try {
        Connection copy(copyPath, SQLITE_OPEN_READWRITE);
        if (mapFiles)
            copy.exec(kMapFiles);
        // The copy is synced as a whole below, before it can take P's place,
        // and is deleted when the run ends any other way: the syncs of the
        // journal mode change are not needed.
        copy.exec("PRAGMA synchronous=OFF");
        if (contentSummary(copy) != expected)
            throw ECompactError("the compacted copy does not hold the same tables and rows as the "
                                "original");
        // VACUUM INTO always writes a rollback-journal database; a database that
        // was in WAL mode stays in WAL mode.
        if (journalMode == "wal" && copy.scalar("PRAGMA journal_mode=WAL") != "wal")
            throw ECompactError("cannot put the compacted copy into WAL mode");
        copy.close();
    } catch (const EDatabaseError& e) {
        throw ECompactError(std::string("the compacted copy is damaged: ") + e.what());
    }
    syncPath(copyPath, O_RDONLY);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The new file takes the place of the old one for every user of a shared
// database: it gets the old file's permission bits and, where allowed,
// its owner and group.
void copyFileAttributes(const std::string& from, const std::string& to) noexcept
{
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0)
        return;
    if (::chown(to.c_str(), st.st_uid, st.st_gid) != 0) {
        // Not allowed to give the file away: keep at least the group.
        [[maybe_unused]] const int ignored = ::chown(to.c_str(), static_cast<uid_t>(-1), st.st_gid);
    }
    ::chmod(to.c_str(), st.st_mode & 07777);
}

// Steps 5 to 8: write the compacted copy T, then replace P by it.
void compact(const std::string& p, const std::string& t, std::ostream& out)
{
    checkDatabaseHeader(p);
    checkNotOpenElsewhere(p);

    const std::string source = absolutePath(p);
    const std::string target = absolutePath(t);

    Connection original(source, SQLITE_OPEN_READWRITE);
    // Exclusive locking mode keeps every lock taken until the connection
    // closes; BEGIN EXCLUSIVE takes the exclusive lock now (in WAL mode the
    // first access already does). From here to the end no other connection
    // can read or write P, so P, its -wal and its -shm are ours alone.
    // Closing this connection must never write to P or delete files by name:
    // after the rename the names belong to the new file. (Without these, the
    // close would checkpoint the WAL into the old P and delete "P-wal".)
    original.keepWalOnClose();
    original.exec("PRAGMA locking_mode=EXCLUSIVE");
    original.exec("BEGIN EXCLUSIVE");
    original.exec("COMMIT");
    checkNoWalConnections(source);
    const std::string journalMode = original.scalar("PRAGMA journal_mode");

    // Everything committed goes into P itself and the WAL is emptied, so that
    // P alone holds the whole database from here on: whatever happens later,
    // no write-ahead log of the old file is needed, and none that could be
    // replayed into the new file is left.
    if (journalMode == "wal") {
        const auto result = original.query("PRAGMA wal_checkpoint(TRUNCATE)");
        if (result.empty() || result.front().size() < 3 || result.front()[0] != "0" ||
            result.front()[1] != result.front()[2])
            throw EDatabaseError("cannot write the write-ahead log of " + p +
                                 " into the database: " + p + " is in use by another process");
    }
    stopPoint("checkpointed");

    // A stale journal or WAL of an earlier temporary file must not be
    // replayed into the new one.
    removeSidecarsQuietly(target);
    if (stopRequestedAt("copying"))
        sqlite3_progress_handler(
            original.handle(), 100,
            [](void* path) {
                if (isRegularFile(*static_cast<const std::string*>(path)))
                    ::kill(::getpid(), SIGKILL);
                return 0;
            },
            const_cast<std::string*>(&target));
    // VACUUM INTO syncs the copy as P's connection would sync P. Nothing is
    // written to P from here on, and the copy is synced once, as a whole,
    // after its check and before it takes P's place (a run that ends before
    // leaves it as a temporary file that the next run deletes), so the
    // engine's own syncs of the copy and its journal are not needed.
    original.exec("PRAGMA synchronous=OFF");
    try {
        original.query("VACUUM INTO ?", {target});
        stopPoint("copied");
        if (isRegularFile(target)) {
            verifyCopy(original, target, journalMode);
            copyFileAttributes(source, target);
        }
    } catch (...) {
        removeFileQuietly(target);
        removeSidecarsQuietly(target);
        throw;
    }
    stopPoint("verified");

    if (!isRegularFile(target)) {
        out << "Temp file does not exist after call to CompactDatabase\n";
        return;
    }

    // P is never deleted on its own: the rename below replaces it in one
    // step, so there is no moment without a database file at P. What goes
    // now are the old file's emptied WAL and its shared-memory index, while
    // this connection still keeps every other connection out, so nothing of
    // the old file stays beside the new one.
    out << "Deleting original file\n";
    removeSidecarsQuietly(source);
    stopPoint("sidecars-deleted");

    out << "Renameing temp file\n";
    if (std::rename(target.c_str(), source.c_str()) != 0) {
        const int error = errno;
        throw EInOutError("cannot rename " + t + " to " + p + ": " + systemMessage(error) +
                          "; the compacted database is kept as " + t);
    }
    stopPoint("renamed");
    syncPath(folderOf(source), O_RDONLY | O_DIRECTORY);
    original.close();
}

// Takes the exclusive database lock on `database` for the rest of the run, so
// that no program of the system is connected while the file is replaced.
void lockExclusively(calvora::DatabaseLock& lock, const std::string& database, const std::string& p)
{
    if (lock.acquire(database, calvora::DatabaseLock::Mode::Exclusive))
        return;
    if (lock.inUse())
        throw EDatabaseError(p + " is in use by another program");
    throw EInOutError(lock.error() + "; " + p + " cannot be compacted without its lock file");
}

} // namespace

std::string tempPathFor(const std::string& database)
{
    const auto slash = database.rfind('/');
    if (slash == std::string::npos)
        return "tmp_" + database;
    return database.substr(0, slash) + "/tmp_" + database.substr(slash + 1);
}

int run(const std::vector<std::string>& parameters, std::ostream& out)
{
    const std::string p = parameters.empty() ? std::string() : parameters.front();
    out << "Filename= " << p << '\n';
    try {
        if (p.empty()) {
            out << "Filename parameter is blank\n";
        } else if (!isRegularFile(p)) {
            out << "Filename: " << p << " does not exist\n";
        } else {
            // Through a symbolic link the database itself is compacted, beside
            // its real location, and the link keeps pointing at it.
            std::error_code linkError;
            const bool isLink = fs::is_symlink(fs::path(p), linkError);
            const std::string database = isLink ? fs::canonical(fs::path(p)).string() : p;
            // Held until the tool ends, released by the destructors. Programs
            // may name the database by the link or by the file itself, so a
            // linked database is locked under both names.
            calvora::DatabaseLock lock;
            calvora::DatabaseLock linkLock;
            lockExclusively(lock, database, p);
            if (database != p)
                lockExclusively(linkLock, p, p);
            stopPoint("locked");

            const std::string t = tempPathFor(database);
            std::error_code ec;
            if (entryExists(t) && !fs::is_directory(fs::path(t), ec)) {
                removeFile(t);
                out << "Deleting previous temp file\n";
            }
            stopPoint("temp-deleted");
            compact(database, t, out);
        }
    } catch (const EShrinkwellError& e) {
        out << e.typeName() << ": " << e.what() << '\n';
    } catch (const std::exception& e) {
        out << "Exception: " << e.what() << '\n';
    }
    out.flush();
    return 0;
}

} // namespace shrinkwell
