/*
 * Sets up a new user's data folder on a first start. InstalledShareFolder finds the package's
 * share folder relative to the executable. PrepareFirstStart is given that folder and creates the
 * user data folder, copies the report templates and language files into it, and writes a small
 * settings file that names the templates. It does nothing when either path is empty or the user
 * data folder already exists. Copying goes on after a failure, and only the first failure's
 * message is kept.
 */
#include "settings/StarterFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace calvora {

namespace {

// The templates the settings file names; the same names a new installation's settings
// pages show.
constexpr const char *kStarterSettings =
    "[Calvora]\n"
    "OverDueReport=OverDueReport.fr3\n"
    "GageReport=GageReport.fr3\n"
    "CheckOutReport=CheckOutReport.fr3\n"
    "CalibrationReport=CalibrationReport.fr3\n"
    "CalibrationHistoryReport=CalibrationHistoryReport.fr3\n";

QString withSlash(QString folder)
{
    // An empty folder stays empty rather than becoming "/"; "a/b" becomes "a/b/".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString InstalledShareFolder(const QString &executableFolder)
{
    // cleanPath resolves the "..", so "/usr/bin" gives "/usr/share/calvora".
    const QString share = QDir::cleanPath(executableFolder + QStringLiteral("/../share/calvora"));
    return QFileInfo(share).isDir() ? share + QLatin1Char('/') : QString();
}

StarterFilesOutcome PrepareFirstStart(const QString &userDataFolder, const QString &shareFolder)
{
    StarterFilesOutcome outcome;
    // Any existing entry at userDataFolder counts, even an empty folder, so a user's folder is
    // never filled a second time.
    if (shareFolder.isEmpty() || userDataFolder.isEmpty() || QFileInfo::exists(userDataFolder))
        return outcome;
    const QString target = withSlash(userDataFolder);
    if (!QDir().mkpath(target)) {
        outcome.error = QStringLiteral("The user data folder \"%1\" could not be created.").arg(target);
        return outcome;
    }
    // Set as soon as the folder exists, so it stays true even when every copy below fails.
    outcome.created = true;
    const QDir source(shareFolder);
    const QStringList files =
        source.entryList({QStringLiteral("*.fr3"), QStringLiteral("*.lang")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        if (QFile::copy(source.filePath(name), target + name)) {
            // Copies of read-only package files must stay editable by their user.
            QFile::setPermissions(target + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                     | QFile::ReadOther);
            outcome.copied << name;
        } else if (outcome.error.isEmpty()) {
            outcome.error = QStringLiteral("\"%1\" could not be copied into \"%2\".").arg(name, target);
        }
    }
    // Written even when copies failed; QSaveFile replaces the target only on commit.
    QSaveFile settings(target + QStringLiteral("Calvora.ini"));
    if (settings.open(QIODevice::WriteOnly) && settings.write(kStarterSettings) >= 0 && settings.commit())
        outcome.copied << QStringLiteral("Calvora.ini");
    else if (outcome.error.isEmpty())
        outcome.error = QStringLiteral("The settings file could not be written into \"%1\".").arg(target);
    return outcome;
}

}  // namespace calvora
