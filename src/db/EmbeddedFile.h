#pragma once

#include <QByteArray>
#include <QString>

namespace calvora {

// What a database file on disk is, judged by its first bytes.
enum class FileFormat { Missing, Empty, Sqlite, AccessJet, Unknown };

FileFormat DetectFileFormat(const QString &path);

// True when the folder holding the path is on a network file system (NFS, SMB/CIFS),
// where SQLite's write-ahead log does not work.
bool IsOnNetworkFileSystem(const QString &path);

// The file Shrinkwell writes the compacted copy of `database` to: "tmp_" + its file
// name, in the same folder. While a compaction runs, and after one was interrupted,
// this file may hold the only complete copy of the data.
QString CompactionTempFile(const QString &database);

// The file's name on disk as bytes. A file reached as /proc/self/fd/N (a name that is
// not UTF-8, see settings/PathArguments.h) gives its real name, so that checks of its
// folder and the lock beside it concern the real folder.
QByteArray RealFileName(const QString &path);

// Why this process cannot write to the database file or create the journal files SQLite
// keeps beside it; empty when it can.
QString WriteAccessProblem(const QString &database);

}  // namespace calvora
