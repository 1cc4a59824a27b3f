/*
 * Inspects a database file and its surroundings on disk. It tells the file's format from its first
 * bytes, whether its folder is on a network file system, where compaction writes its copy, the
 * real name behind a /proc/self/fd link, and whether this process may write the file and create
 * files beside it. Qt's file classes are used alongside the POSIX calls access and realpath.
 */
#include "db/EmbeddedFile.h"

#include "common/NetworkFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace calvora {

FileFormat DetectFileFormat(const QString &path)
{
    QFileInfo info(path);
    // The existence check comes before opening, so a missing file is told apart from one that
    // cannot be opened, which gives Unknown.
    if (!info.exists())
        return FileFormat::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileFormat::Unknown;
    const QByteArray head = file.read(32);
    // Only a zero-length file is Empty. A short file still goes through the signature tests and,
    // matching none, ends as Unknown.
    if (head.isEmpty())
        return FileFormat::Empty;
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileFormat::Sqlite;
    // Jet 3/4 and ACE files carry their engine name at offset 4.
    const QByteArray engine = head.mid(4, 15);
    if (engine == QByteArrayLiteral("Standard Jet DB") || engine == QByteArrayLiteral("Standard ACE DB"))
        return FileFormat::AccessJet;
    return FileFormat::Unknown;
}

bool IsOnNetworkFileSystem(const QString &path)
{
    QFileInfo info(path);
    // An existing folder is checked itself. Any other path, including a file not yet created, is
    // checked by its parent folder.
    const QString folder = info.exists() && info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return FolderIsOnNetworkFileSystem(QFile::encodeName(folder).toStdString());
}

QString CompactionTempFile(const QString &database)
{
    const QFileInfo info(database);
    return info.absolutePath() + QStringLiteral("/tmp_") + info.fileName();
}

QByteArray RealFileName(const QString &path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (!name.startsWith("/proc/self/fd/"))
        return name;
    // realpath follows the fd link to the name on disk and returns memory from malloc, which is
    // freed once copied. If it fails, the /proc name is kept.
    char *real = ::realpath(name.constData(), nullptr);
    if (!real)
        return name;
    const QByteArray resolved(real);
    ::free(real);
    return resolved;
}

QString WriteAccessProblem(const QString &database)
{
    const QFileInfo info(database);
    // access() asks the kernel with the process's own rights, which QFileInfo's
    // permission bits do not reflect (ACLs, read-only mounts).
    if (info.exists() && ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
        return QStringLiteral("The database file %1 is read-only for you. Calvora must write to it: ask for write "
                              "access to the file and its folder.")
            .arg(info.absoluteFilePath());
    const QByteArray real = RealFileName(database);
    // The folder is everything before the last '/', and at least one character, so "/db" gives
    // "/".
    const QByteArray folder = real.left(std::max<qsizetype>(1, real.lastIndexOf('/')));
    // Creating files in a folder needs both write and search (X) rights on it.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder %1 of the database is read-only for you. Calvora must create its journal "
                              "files there: ask for write access to the folder.")
            .arg(info.absolutePath());
    return {};
}

}  // namespace calvora
