#pragma once
// Writing output files (exports, label images and PDFs) so that a failed write keeps the
// file that was there. Everything goes to a temporary file in the target's folder, which
// is renamed over the target only once the writer has reported success and every byte
// reached the file system: a full disk, a missing permission or a killed process leave
// the old file byte for byte, and no temporary file behind.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QImage;
class QPdfWriter;

namespace calvora {

// Paints a PDF into `path`: `paint` sets the writer up and paints every page, returning
// false (with *error set) when it could not. False with a message on failure.
bool WritePdfFile(const QString &path, const std::function<bool(QPdfWriter &writer, QString *error)> &paint,
                  QString *error);

// An image in `format` (for example "PNG").
bool WriteImageFile(const QString &path, const QImage &image, const char *format, QString *error);

// Files that belong together (the pages of one export): each is written to a temporary
// file first; commit() renames them over their targets only when all were written.
// Whatever was not committed is removed when the set goes.
class OutputFileSet {
public:
    OutputFileSet() = default;
    OutputFileSet(const OutputFileSet &) = delete;
    OutputFileSet &operator=(const OutputFileSet &) = delete;
    ~OutputFileSet();

    bool addImage(const QString &path, const QImage &image, const char *format, QString *error);
    bool commit(QString *error);
    // The target names, in the order they were added.
    QStringList targets() const;

private:
    struct Staged {
        QString temporary;
        QString target;
    };
    std::vector<Staged> staged_;
};

}  // namespace calvora
