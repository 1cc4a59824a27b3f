#pragma once
// An advisory lock that every program using an embedded database file takes on
// a lock file beside it. Programs connected to the database hold it shared for
// as long as they are connected; a program that replaces the database file
// (the compaction tool) takes it exclusively first, so it never replaces a file
// that another program still has open, even while that program is idle and
// holds no lock of SQLite's own (rollback journal on a network folder).
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK) on byte 0 of
// the lock file: it belongs to the open file, not to the process, so two
// locks in one process conflict like locks of two processes, closing some
// other descriptor of the file does not drop it, and it is not inherited by
// programs started later (the descriptor is close-on-exec). fcntl locks work
// on NFS when the server runs a lock manager.
//
// The lock file is never deleted: a process could be opening it at that
// moment and would then lock a file nobody else sees. Standard C++ and POSIX
// only, so the console tools can use it as well.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#ifndef F_OFD_SETLK
#error "DatabaseLock needs open-file-description locks (F_OFD_SETLK)"
#endif

namespace calvora {

class DatabaseLock {
public:
    enum class Mode { Shared, Exclusive };

    // The lock file beside the database: database path + ".lock".
    static std::string lockPathFor(const std::string &database) { return database + ".lock"; }

    DatabaseLock() = default;
    ~DatabaseLock() { release(); }
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    DatabaseLock(DatabaseLock &&other) noexcept
        : fd_(std::exchange(other.fd_, -1)),
          inUse_(std::exchange(other.inUse_, false)),
          error_(std::move(other.error_))
    {
        other.error_.clear();
    }

    DatabaseLock &operator=(DatabaseLock &&other) noexcept
    {
        if (this != &other) {
            release();
            fd_ = std::exchange(other.fd_, -1);
            inUse_ = std::exchange(other.inUse_, false);
            error_ = std::move(other.error_);
            other.error_.clear();
        }
        return *this;
    }

    // Takes the lock without waiting; a lock this object already holds is
    // released first. False when another process (or another DatabaseLock)
    // holds a conflicting lock (inUse() is then true) or the lock file cannot
    // be opened or created (error() says why).
    bool acquire(const std::string &database, Mode mode)
    {
        release();
        inUse_ = false;
        error_.clear();

        const std::string path = lockPathFor(database);
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0 && mode == Mode::Shared && (errno == EACCES || errno == EROFS)) {
            // A lock file that exists but is not writable for this user (or
            // lies on a read-only file system) still carries a read lock.
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            error_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
            return false;
        }

        struct flock lock {};
        lock.l_type = mode == Mode::Shared ? F_RDLCK : F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        lock.l_pid = 0; // must be 0 for open-file-description locks
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES) {
                inUse_ = true;
                error_ = path + " is locked by another program";
            } else {
                error_ = "cannot lock " + path + ": " + std::strerror(error);
            }
            return false;
        }
        fd_ = fd;
        return true;
    }

    // Closing the descriptor drops the lock; the lock file stays.
    void release() noexcept
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    bool held() const noexcept { return fd_ >= 0; }

    // The last acquire failed because another holder has a conflicting lock.
    bool inUse() const noexcept { return inUse_; }

    const std::string &error() const noexcept { return error_; }

private:
    int fd_ = -1;
    bool inUse_ = false;
    std::string error_;
};

} // namespace calvora
