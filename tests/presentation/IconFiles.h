#pragma once
// Icon files for the status icon tests: written into a folder the test owns.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

namespace calvora::test {

// A square image file of `size` pixels in `colour`, in the format the extension names.
inline bool writeIcon(const QString &folder, const QString &name, int size, const QColor &colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(QDir(folder).filePath(name));
}

// A bitmap whose left half is fuchsia (transparent for status icons), right half blue.
inline bool writeFuchsiaBitmap(const QString &folder, const QString &name, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter(&image).fillRect(0, 0, size / 2, size, QColor(255, 0, 255));
    return image.save(QDir(folder).filePath(name), "BMP");
}

inline bool writeText(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(name));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace calvora::test
