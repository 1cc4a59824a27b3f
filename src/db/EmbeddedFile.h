#pragma once

#include <QString>

namespace calvora {

// What a database file on disk is, judged by its first bytes.
enum class FileFormat { Missing, Empty, Sqlite, AccessJet, Unknown };

FileFormat DetectFileFormat(const QString &path);

// True when the folder holding the path is on a network file system (NFS, SMB/CIFS),
// where SQLite's write-ahead log does not work.
bool IsOnNetworkFileSystem(const QString &path);

}  // namespace calvora
