// Command-line file names that are not UTF-8 are reached through /proc/self/fd.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/PathArguments.h"

using namespace calvora;

namespace {

// Makes a file with raw bytes in its name and `content`.
void makeFile(const QByteArray &name, const QByteArray &content)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

TEST(PathArguments, ReachFilesWhoseNamesAreNotUtf8)
{
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray latinFolder = base + "/Pr\xfc" "fung";
    ASSERT_EQ(::mkdir(latinFolder.constData(), 0755), 0);
    makeFile(latinFolder + "/plain.txt", "in a Latin-1 folder");
    makeFile(base + "/caf\xe9.txt", "a Latin-1 name");

    // UTF-8 stays as it is.
    EXPECT_EQ(PathArgument(base + "/Gr\xc3\xbc\xc3\x9f" "e.txt"), QString::fromUtf8(base) + QStringLiteral("/Grüße.txt"));

    // Only the folder part is not UTF-8: the file keeps its name behind the folder's descriptor.
    const QString inFolder = PathArgument(latinFolder + "/plain.txt");
    EXPECT_TRUE(inFolder.startsWith(QStringLiteral("/proc/self/fd/"))) << inFolder.toStdString();
    EXPECT_TRUE(inFolder.endsWith(QStringLiteral("/plain.txt")));
    EXPECT_EQ(readAll(inFolder), QByteArray("in a Latin-1 folder"));
    // ... and new files can be made there.
    const QString newFile = PathArgument(latinFolder + "/new.csv");
    QFile made(newFile);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_EQ(::access((latinFolder + "/new.csv").constData(), F_OK), 0);

    // The file's own name: the file itself behind its descriptor.
    EXPECT_EQ(readAll(PathArgument(base + "/caf\xe9.txt")), QByteArray("a Latin-1 name"));

    // A new file whose own name is not UTF-8 cannot be named: an error, no other name.
    QString error;
    EXPECT_TRUE(PathArgument(base + "/neu\xe9.txt", &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("is not UTF-8 text"))) << error.toStdString();
}
