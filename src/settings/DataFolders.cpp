/*
 * Works out the program folder and the user data folder from a FolderEnvironment, so tests can
 * drive each fallback. Key files are INI files under the machine config folder and the user's
 * config folder, read from a single section. ProcessFolderEnvironment fills the environment from
 * the running process. FindDataFolders then takes the program folder from the keys' Path values
 * and the user data folder from UserDataCandidate, falling back to the executable's folder.
 */
#include "settings/DataFolders.h"

#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace calvora {

namespace {

const QString kKeySection = QStringLiteral("Calvora");
const QString kCompanyFolder = QStringLiteral("Norvane");
const QString kProgramName = QStringLiteral("Calvora");

QString withSlash(const QString &folder)
{
    // Adds one '/' unless one is already there; an empty folder stays empty so callers can still
    // detect that none was found.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString withoutTrailingSeparators(QString folder)
{
    // Strips trailing '/' and '\\' but keeps at least one character: "/data//" gives "/data", and
    // "/" stays "/".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

// XDG base directories must be absolute; a relative value is ignored.
QString absoluteOrEmpty(const QString &path)
{
    return path.startsWith(u'/') ? path : QString();
}

QString readKeyValue(const QString &file, const QString &name)
{
    // An empty path, which the key-file functions return when no base folder is known, gives an
    // empty value without opening anything.
    if (file.isEmpty())
        return {};
    return IniFile(file).readString(kKeySection, name);
}

} // namespace

QString InstallationKeyFile(const QString &version)
{
    return QStringLiteral("Norvane Software/Calvora/") + version.left(3) + QStringLiteral(".ini");
}

QString MachineKeyFile(const FolderEnvironment &env)
{
    if (env.machineConfigDir.isEmpty())
        return {};
    return withSlash(env.machineConfigDir) + InstallationKeyFile(env.version);
}

QString UserKeyFile(const FolderEnvironment &env)
{
    // A relative XDG_CONFIG_HOME counts as unset. A home of "/home/u" then gives
    // "/home/u/.config/" followed by the key file name.
    QString base = absoluteOrEmpty(env.xdgConfigHome);
    if (base.isEmpty() && !env.home.isEmpty())
        base = withSlash(env.home) + QStringLiteral(".config");
    if (base.isEmpty())
        return {};
    return withSlash(base) + InstallationKeyFile(env.version);
}

QString CommonDocumentsFolder(const FolderEnvironment &env)
{
    QString base = absoluteOrEmpty(env.xdgDataHome);
    // withSlash keeps a single separator, so a home of "/home/u/" gives "/home/u/.local/share".
    if (base.isEmpty() && !env.home.isEmpty())
        base = withSlash(env.home) + QStringLiteral(".local/share");
    return base.isEmpty() ? QString() : withoutTrailingSeparators(base);
}

QString UserDataCandidate(const FolderEnvironment &env)
{
    // The shared documents folder; only when there is none, the machine key's
    // UserFilesPath.
    const QString tail = u'/' + kCompanyFolder + u'/' + kProgramName + u'/';
    const QString documents = CommonDocumentsFolder(env);
    // This branch returns whenever a home folder or an absolute XDG_DATA_HOME is known, so the
    // machine key's UserFilesPath is read only without them.
    if (!documents.isEmpty())
        return documents + tail;
    // An empty UserFilesPath would point at "/Norvane/Calvora/" in the root folder; it
    // counts as no value.
    const QString files = readKeyValue(MachineKeyFile(env), QStringLiteral("UserFilesPath"));
    if (!files.isEmpty())
        return withoutTrailingSeparators(files) + tail;
    // Last resort; the folder is given a trailing '/'.
    return withSlash(env.executableFolder);
}

DataFolders FindDataFolders(const FolderEnvironment &env)
{
    DataFolders out;
    const QString ownFolder = withSlash(env.executableFolder);

    // ProgramFolder: machine key (it stands for both machine views of the registry),
    // then the user's key, then the program's own folder.
    QString program = readKeyValue(MachineKeyFile(env), QStringLiteral("Path"));
    // An empty Path counts as missing and falls through to the user's key, then to the
    // executable's folder.
    if (program.isEmpty())
        program = readKeyValue(UserKeyFile(env), QStringLiteral("Path"));
    if (program.isEmpty())
        program = ownFolder;
    out.programFolder = withSlash(program);

    // A candidate folder that does not exist gives the program's own folder.
    const QString candidate = UserDataCandidate(env);
    // A test can supply directoryExists; without one, QFileInfo::isDir decides, following symbolic
    // links.
    const bool exists = env.directoryExists ? env.directoryExists(candidate)
                                            : QFileInfo(candidate).isDir();
    out.userDataFolder = exists ? candidate : ownFolder;
    return out;
}

FolderEnvironment ProcessFolderEnvironment(const QString &version)
{
    FolderEnvironment env;
    env.home = qEnvironmentVariable("HOME");
    if (env.home.isEmpty()) {
        // When HOME is empty, the password database entry for the real user id is used, but only
        // if its home field is non-empty.
        if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
            env.home = QString::fromLocal8Bit(pw->pw_dir);
    }
    env.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    env.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    env.machineConfigDir = QStringLiteral("/etc/xdg");
    // applicationDirPath needs a QCoreApplication. Before one exists, the folder of the
    // /proc/self/exe link target is used instead.
    if (QCoreApplication::instance())
        env.executableFolder = QCoreApplication::applicationDirPath();
    else
        env.executableFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    env.executableFolder = withSlash(env.executableFolder);
    env.version = version;
    env.directoryExists = [](const QString &path) { return QFileInfo(path).isDir(); };
    return env;
}

} // namespace calvora
