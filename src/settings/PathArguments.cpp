#include "settings/PathArguments.h"

#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calvora {

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// A descriptor that stays open for the rest of the run, so that its /proc path keeps
// naming the file or folder.
QString descriptorPath(const QByteArray &bytes, int flags)
{
    const int fd = ::open(bytes.isEmpty() ? "." : bytes.constData(), flags | O_PATH | O_CLOEXEC);
    return fd < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(fd);
}

}  // namespace

QString PathArgument(const QByteArray &bytes, QString *error)
{
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
    const QByteArray name = slash < 0 ? bytes : bytes.mid(slash + 1);
    if (isUtf8(name) && !name.isEmpty()) {
        // Only the folder part is not UTF-8: the file keeps its own name, so its kind
        // (".dsn") shows and new files (an export, a journal) can be made in that folder.
        const QString dir = descriptorPath(folder, O_DIRECTORY);
        if (!dir.isEmpty())
            return dir + u'/' + QString::fromUtf8(name);
    } else {
        struct stat info {};
        if (::stat(bytes.constData(), &info) == 0)
            return descriptorPath(bytes, 0);
    }
    if (error)
        *error = QStringLiteral("The file name %1 is not UTF-8 text and names no existing file or folder; "
                                "a new file needs a UTF-8 name.")
                     .arg(QString::fromUtf8(bytes));
    return QString();
}

QStringList PathArguments(int argc, char **argv, QString *error)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        QString why;
        const QString path = PathArgument(bytes, &why);
        if (path.isEmpty() && !bytes.isEmpty() && error && error->isEmpty())
            *error = why;
        args << path;
    }
    return args;
}

}  // namespace calvora
