#pragma once
// Whether a folder lies on a network or user-space file system (NFS, SMB/CIFS, FUSE).
// There SQLite's write-ahead log does not work, and a failed read of a memory-mapped
// file ends the process instead of giving an error. Standard C++ and Linux only, so the
// console tools can use it as well.

#include <string>
#include <sys/vfs.h>

namespace calvora {

// True for the statfs type numbers of those file systems.
inline bool IsNetworkFileSystemType(unsigned long type)
{
    switch (type) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs and similar mounts)
        return true;
    default:
        return false;
    }
}

// False when the folder cannot be asked about; callers that must be careful in doubt
// check `asked`.
inline bool FolderIsOnNetworkFileSystem(const std::string &folder, bool *asked = nullptr)
{
    struct statfs info {};
    const bool ok = ::statfs(folder.c_str(), &info) == 0;
    if (asked)
        *asked = ok;
    return ok && IsNetworkFileSystemType(static_cast<unsigned long>(info.f_type));
}

}  // namespace calvora
