/*
 * Finds a help file in its folder by a case-insensitive name match, then opens it with the
 * desktop's default handler; if no file matches, the prompter reports it instead.
 */
#include "HelpFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "ui/Prompter.h"

namespace calvora {

void OpenHelpFile(const QString &helpFile, Prompter &prompter)
{
    QString found;
    const QFileInfo wanted(helpFile);
    const QDir folder = wanted.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            found = folder.filePath(name);
    if (found.isEmpty()) {
        prompter.ShowMessageDialog(QStringLiteral("Cannot Find Help File"), helpFile, 0);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(found));
}

}  // namespace calvora
