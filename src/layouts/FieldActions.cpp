/*
 * The column actions share one path: CurrentText reads the current row's value as text,
 * ExistingFile turns a stored path into a file that exists here, and the markers that MarkersOf
 * reads from the column name decide what is offered. RunHyperlink and ResolvePicture only read the
 * data set, while GetFilename writes one column through StoreText. Dialogs go through the Prompter
 * and program starts go through the FileOpener, so no widget is touched here.
 */
#include "layouts/FieldActions.h"

#include <QFileInfo>

#include "common/Prompter.h"
#include "db/Dataset.h"
#include "layouts/FieldMarkers.h"

namespace calvora::layouts {

namespace {

bool isFile(const QString &path)
{
    const QFileInfo info(path);
    // A directory that exists is rejected, so a stored folder name never counts as a file to open.
    return info.exists() && !info.isDir();
}

}  // namespace

QString ExistingFile(const QString &storedPath)
{
    if (storedPath.isEmpty())
        return {};
    if (isFile(storedPath))
        return storedPath;
    // Only a path holding a backslash gets a second try; e.g. "pics\gauge.png" is tried again as
    // "pics/gauge.png".
    if (storedPath.contains(QLatin1Char('\\'))) {
        const QString slashed = QString(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (isFile(slashed))
            return slashed;
    }
    return {};
}

QString CurrentText(const Dataset &dataset, const QString &column)
{
    // Checked before value() so no caller reads a missing column or a row that does not exist.
    if (!dataset.isOpen() || dataset.isEmpty() || !dataset.hasField(column))
        return {};
    const QVariant v = dataset.value(column);
    // A null value also reads as empty, so callers cannot tell a null cell from an empty string.
    return v.isNull() ? QString() : v.toString();
}

HyperlinkOutcome RunHyperlink(const Dataset &dataset, const QString &column, Prompter &prompter, FileOpener &opener)
{
    const QString v = CurrentText(dataset, column);
    if (v.isEmpty() || !IsHyperlinkField(column))
        return HyperlinkOutcome::Nothing;
    const QString file = ExistingFile(v);
    if (file.isEmpty()) {
        // The message shows the value as stored, not the slash-converted path that was tried.
        prompter.ShowMessageDialog(QStringLiteral("File not found"), v, 0);
        return HyperlinkOutcome::NotFound;
    }
    // A false from openFile is only reported as OpenerFailed; no message is shown here.
    return opener.openFile(file) ? HyperlinkOutcome::Started : HyperlinkOutcome::OpenerFailed;
}

QString PictureFileFilter()
{
    struct Format {
        const char *description;
        const char *patterns;
    };
    static const Format formats[] = {
        {"TIFF Images", "*.tif;*.tiff"},
        {"GIF Image", "*.gif"},
        {"Portable Network Graphics", "*.png"},
        {"JPEG Image File", "*.jpg;*.jpeg"},
        {"Bitmaps", "*.bmp"},
        {"Icons", "*.ico"},
        {"Enhanced Metafiles", "*.emf"},
        {"Metafiles", "*.wmf"},
    };
    QStringList all;
    for (const Format &f : formats)
        all << QString::fromLatin1(f.patterns);
    const QString allPatterns = all.join(QLatin1Char(';'));
    QStringList parts{QStringLiteral("All (%1)").arg(allPatterns), allPatterns};
    for (const Format &f : formats) {
        const QString patterns = QString::fromLatin1(f.patterns);
        parts << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(f.description), patterns) << patterns;
    }
    return parts.join(QLatin1Char('|'));
}

QString AnyFileFilter()
{
    return {};
}

GetFilenameOutcome GetFilename(Dataset &dataset, const QString &currentField, Prompter &prompter)
{
    if (!dataset.isOpen() || dataset.isEmpty() || !dataset.hasField(currentField))
        return GetFilenameOutcome::Nothing;
    const FieldMarkers m = MarkersOf(currentField);
    QString chosen;
    // A name holding both PICTURE and HYPERLINK gets the picture chooser, since picture is tested
    // first.
    if (m.picture)
        chosen = prompter.chooseOpenFile(QStringLiteral("Open Picture"), CurrentText(dataset, currentField),
                                         PictureFileFilter());
    else if (m.hyperlink)
        chosen = prompter.chooseOpenFile(QStringLiteral("Open"), CurrentText(dataset, currentField), AnyFileFilter());
    else
        return GetFilenameOutcome::Nothing;
    // An empty result is read as a cancelled chooser and leaves the row untouched.
    if (chosen.isEmpty())
        return GetFilenameOutcome::Nothing;
    StoreText(dataset, currentField, chosen);
    // A column named PICTURELINK always has the picture marker as well, because the name contains
    // PICTURE.
    return m.picture && m.pictureLink ? GetFilenameOutcome::PictureLinkSaved : GetFilenameOutcome::Stored;
}

PictureRequest ResolvePicture(const Dataset &dataset, const QString &column, const PathSubstitution &substitution)
{
    PictureRequest r;
    // An empty column name returns all four fields empty, which reads as no picture to show.
    if (column.isEmpty())
        return r;
    r.stored = CurrentText(dataset, column);
    r.caption = QStringLiteral("Picture ") + r.stored;
    // The caption keeps the stored text while the file check uses the substituted path, so a
    // picture under a substituted root is found yet named as stored.
    r.path = SubstitutePath(substitution, r.stored);
    r.file = ExistingFile(r.path);
    return r;
}

QString FirstPictureColumn(const Dataset &dataset)
{
    // The first picture column in data-set order wins; e.g. fields Id, PictureLink, Picture2 give
    // PictureLink.
    for (const FieldInfo &f : dataset.fields())
        if (IsPictureField(f.name))
            return f.name;
    return {};
}

void StoreText(Dataset &dataset, const QString &column, const QString &text)
{
    // The three calls run in this order on every call, even when `text` equals the stored value.
    dataset.edit();
    dataset.setValue(column, text);
    dataset.post();
}

}  // namespace calvora::layouts
