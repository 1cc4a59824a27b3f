#pragma once
// ProgramFolder and UserDataFolder, found once before any window exists.
//
// The installation's registry key is mirrored by two read-only INI files named after
// the first three characters of the program version ("3.0" for 3.0.1.0):
//   <machine config dir>/Norvane Software/Calvora/3.0.ini   (the machine's value)
//   $XDG_CONFIG_HOME/Norvane Software/Calvora/3.0.ini       (the user's value)
// section [Calvora], keys Path and UserFilesPath. The shared documents folder is
// $XDG_DATA_HOME (default ~/.local/share). Every folder returned ends in '/'.

#include <QString>
#include <functional>

namespace calvora {

// Everything FindDataFolders asks of the process, so tests can steer each fallback.
struct FolderEnvironment {
    QString home;             // home folder; empty when none can be determined
    QString xdgDataHome;      // $XDG_DATA_HOME as set (empty when unset)
    QString xdgConfigHome;    // $XDG_CONFIG_HOME as set (empty when unset)
    QString machineConfigDir = QStringLiteral("/etc/xdg");
    QString executableFolder; // folder of the running program file
    QString version = QStringLiteral("3.0.1.0");
    std::function<bool(const QString &)> directoryExists; // follows links
};

struct DataFolders {
    QString programFolder;
    QString userDataFolder;
};

// The environment of this process: HOME (else the password database), the XDG
// variables, /etc/xdg, the program's own folder and `version`.
FolderEnvironment ProcessFolderEnvironment(const QString &version = QStringLiteral("3.0.1.0"));

// "Norvane Software/Calvora/<first three characters of version>.ini"
QString InstallationKeyFile(const QString &version);
// The machine-wide and the user's installation key files for `env` (the user's one is
// empty when neither XDG_CONFIG_HOME nor a home folder is known).
QString MachineKeyFile(const FolderEnvironment &env);
QString UserKeyFile(const FolderEnvironment &env);
// The shared documents folder without trailing '/', empty when it cannot be found.
QString CommonDocumentsFolder(const FolderEnvironment &env);

// Where the user data folder belongs, whether or not it exists yet: the shared
// documents folder's "Norvane/Calvora/", else the machine key's UserFilesPath with that
// tail, else the program's own folder.
QString UserDataCandidate(const FolderEnvironment &env);

// The candidate when it exists, else the program's own folder.
DataFolders FindDataFolders(const FolderEnvironment &env);

} // namespace calvora
