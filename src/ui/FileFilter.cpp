/*
 * Converts the program's stored file filters, which use '|' between descriptions and patterns,
 * into the filter string Qt file dialogs take. The stored text is split on '|' into description
 * and pattern pairs. Each pair becomes one "Description (patterns)" entry, and the entries are
 * joined with ";;". Descriptions are translated in the FileFilter context, and the table registers
 * their English source texts for extraction.
 */
#include "ui/FileFilter.h"

#include <QCoreApplication>
#include <QStringList>

namespace calvora {

namespace {

// The descriptions of the stored filters, translated where the dialog shows them; the
// stored text stays English.
[[maybe_unused]] constexpr const char *kFilterDescriptions[] = {
    QT_TRANSLATE_NOOP("FileFilter", "Access Database"), QT_TRANSLATE_NOOP("FileFilter", "All Files"),
    QT_TRANSLATE_NOOP("FileFilter", "Report File"),     QT_TRANSLATE_NOOP("FileFilter", "CSV File"),
    QT_TRANSLATE_NOOP("FileFilter", "Excel Workbook"),  QT_TRANSLATE_NOOP("FileFilter", "All"),
    QT_TRANSLATE_NOOP("FileFilter", "TIFF Images"),     QT_TRANSLATE_NOOP("FileFilter", "GIF Image"),
    QT_TRANSLATE_NOOP("FileFilter", "Bitmaps"),         QT_TRANSLATE_NOOP("FileFilter", "JPEG Image File"),
    QT_TRANSLATE_NOOP("FileFilter", "Icons"),           QT_TRANSLATE_NOOP("FileFilter", "Script Files"),
};

}  // namespace

QString QtFileFilter(const QString &storedFilter)
{
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two at a time. A final description with no pattern part still gives an
    // entry, with the pattern "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            // Empty pieces, such as those left by a trailing ';', are skipped. "*.*" is mapped to
            // "*" so that the entry matches every name.
            for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Only a filter whose single pattern is *.mdb is widened. "*.mdb;*.accdb" already has two
        // patterns, so it is left as it is.
        if (patterns.size() == 1 && patterns.first().compare(QLatin1String("*.mdb"), Qt::CaseInsensitive) == 0)
            patterns << QStringLiteral("*.db") << QStringLiteral("*.sqlite");
        // Qt takes the patterns from the last parentheses; the stored description
        // carries its own, so the description is cut before them.
        const qsizetype paren = description.lastIndexOf(QLatin1Char('('));
        // paren > 0 keeps a description that is nothing but a parenthesis. Example: "CSV File
        // (*.csv)" is cut to "CSV File", and the entry becomes "CSV File (*.csv)".
        if (paren > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(paren).trimmed();
        // The cut English text is the translation key, so it has to match a text in the table
        // above for a translation to be found.
        description = description.isEmpty() ? QCoreApplication::translate("FileFilter", "Files")
                                            : QCoreApplication::translate("FileFilter", description.toUtf8().constData());
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // An empty stored filter still splits into one empty part, so it gives the single entry "Files
    // (*)".
    return filters.join(QStringLiteral(";;"));
}

} // namespace calvora
