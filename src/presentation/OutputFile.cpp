#include "presentation/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace calvora {

namespace {

// Passes writes on to a file and notes any that did not go through whole. A full disk
// makes write() store only part of a block without an error, and the PDF writer does
// not look at what write() returns: without this a truncated file would be committed.
class CheckedWrites : public QIODevice {
public:
    explicit CheckedWrites(QIODevice &target) : target_(target) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const qint64 n = target_.write(data + done, length - done);
            if (n <= 0) {
                failed_ = true;
                return -1;
            }
            done += n;
        }
        return length;
    }

private:
    QIODevice &target_;
    bool failed_ = false;
};

// The process's umask, read without changing it (umask() sets it while asking, which
// other threads creating files at that moment would feel).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    return 022;
}

// The permissions a new file gets from the process's umask, as QSaveFile gives them.
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mode = 0666 & ~currentUmask();
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            p |= permission;
    return p;
}

void setError(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = why.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : QStringLiteral("Cannot write %1: %2").arg(path, why);
}

// Renames the finished file over the target, or drops it when a write failed: the old
// target stays as it was unless everything was written.
bool finish(QSaveFile &file, bool writeFailed, const QString &why, const QString &path, QString *error)
{
    if (writeFailed) {
        file.cancelWriting();
        setError(error, path, why);
        return false;
    }
    if (!file.commit()) {
        setError(error, path, file.errorString());
        return false;
    }
    return true;
}

// QSaveFile refuses to replace a folder; say so in words a user knows.
bool targetIsFolder(const QString &path, QString *error)
{
    if (!QFileInfo(path).isDir())
        return false;
    setError(error, path, QStringLiteral("it is a folder"));
    return true;
}

}  // namespace

bool WritePdfFile(const QString &path, const std::function<bool(QPdfWriter &, QString *)> &paint, QString *error)
{
    if (targetIsFolder(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, path, file.errorString());
        return false;
    }
    CheckedWrites checked(file);
    {
        // The writer finishes the document (trailer included) when its painter ends,
        // which paint() does before returning.
        QPdfWriter writer(&checked);
        QString paintError;
        if (!paint(writer, &paintError)) {
            file.cancelWriting();
            if (error)
                *error = paintError.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : paintError;
            return false;
        }
    }
    return finish(file, checked.failed(), file.errorString(), path, error);
}

bool WriteImageFile(const QString &path, const QImage &image, const char *format, QString *error)
{
    if (targetIsFolder(path, error))
        return false;
    if (image.isNull()) {
        setError(error, path, QStringLiteral("the image could not be made"));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, path, file.errorString());
        return false;
    }
    CheckedWrites checked(file);
    QImageWriter writer(&checked, format);
    const bool failed = !writer.write(image) || checked.failed();
    const QString why = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    return finish(file, failed, why, path, error);
}

OutputFileSet::~OutputFileSet()
{
    for (const Staged &s : staged_)
        QFile::remove(s.temporary);
}

bool OutputFileSet::addImage(const QString &path, const QImage &image, const char *format, QString *error)
{
    if (targetIsFolder(path, error))
        return false;
    if (image.isNull()) {
        setError(error, path, QStringLiteral("the image could not be made"));
        return false;
    }
    const QFileInfo info(path);
    QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    file.setAutoRemove(true);
    if (!file.open()) {
        setError(error, path, file.errorString());
        return false;
    }
    CheckedWrites checked(file);
    QImageWriter writer(&checked, format);
    const bool written = writer.write(image) && !checked.failed() && file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        const QString why = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        setError(error, path, why);
        return false;  // the temporary file goes with `file`
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        setError(error, path, file.errorString());
        return false;
    }
    // A temporary file is private to its owner; the export gets the permissions of the
    // file it replaces, or those of a new file.
    file.setPermissions(QFileInfo::exists(path) ? QFile::permissions(path) : newFilePermissions());
    // Kept for commit(); closed, so a long export holds no file handles.
    file.setAutoRemove(false);
    staged_.push_back({file.fileName(), path});
    return true;
}

bool OutputFileSet::commit(QString *error)
{
    for (size_t i = 0; i < staged_.size(); ++i) {
        const Staged &s = staged_[i];
        // rename() replaces the target in one step; QFile::rename will not replace.
        if (std::rename(QFile::encodeName(s.temporary).constData(), QFile::encodeName(s.target).constData()) != 0) {
            setError(error, s.target, QString::fromLocal8Bit(std::strerror(errno)));
            staged_.erase(staged_.begin(), staged_.begin() + qsizetype(i));
            return false;
        }
    }
    staged_.clear();
    return true;
}

QStringList OutputFileSet::targets() const
{
    QStringList out;
    for (const Staged &s : staged_)
        out << s.target;
    return out;
}

}  // namespace calvora
