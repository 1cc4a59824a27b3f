/*
 * Helpers shared by the settings tests. They give readable gtest output for Qt strings and build
 * fixture paths. They read and write whole files, list a section's keys by a plain line scan, and
 * report whether the tests run as root.
 */
#pragma once
// Small helpers shared by the settings tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

// PrintTo sits in Qt's namespace so gtest finds it through argument-dependent lookup and prints
// QString and QByteArray values as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace testutil {

inline QString fixture(const char *name)
{
    // The fixture folder macro is joined to the name directly, with no separator added in between.
    return QStringLiteral(CALVORA_SETTINGS_FIXTURES) + QString::fromLatin1(name);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unopenable file gives an empty array, so a missing file and an empty file look alike.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT returns only from writeFile; the calling test keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Keys of one section in file order, as a plain line scan (independent of IniFile).
inline QStringList keysInOrder(const QByteArray &bytes, const QString &section)
{
    QStringList keys;
    bool inside = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Every line that begins with '[' ends the previous section. The header match ignores
        // case, so "[calvora]" selects section "Calvora".
        if (line.startsWith(u'[')) {
            inside = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
        } else if (inside && line.contains(u'=')) {
            keys << line.left(line.indexOf(u'=')).trimmed();
        }
    }
    return keys;
}

// An effective user id of 0 means root, which bypasses file permission checks, so permission-based
// expectations do not hold then.
inline bool runningAsRoot() { return geteuid() == 0; }

} // namespace testutil
