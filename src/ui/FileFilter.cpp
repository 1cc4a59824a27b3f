#include "ui/FileFilter.h"

#include <QStringList>

namespace calvora {

QString QtFileFilter(const QString &storedFilter)
{
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        if (patterns.size() == 1 && patterns.first().compare(QLatin1String("*.mdb"), Qt::CaseInsensitive) == 0)
            patterns << QStringLiteral("*.db") << QStringLiteral("*.sqlite");
        // Qt takes the patterns from the last parentheses; the stored description
        // carries its own, so the description is cut before them.
        const qsizetype paren = description.lastIndexOf(QLatin1Char('('));
        if (paren > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(paren).trimmed();
        if (description.isEmpty())
            description = QStringLiteral("Files");
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace calvora
