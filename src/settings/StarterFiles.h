#pragma once
// The files an installed program gives a new user: the starter report templates, the
// language files and a settings file that names the templates. The package puts them
// in <prefix>/share/calvora; a user's first start copies them into the user data
// folder, where the program and the user edit their own copies.

#include <QString>
#include <QStringList>

namespace calvora {

// "<executableFolder>/../share/calvora/" when that folder exists, else empty: the
// installed layout (/usr/bin beside /usr/share), not the build folder.
QString InstalledShareFolder(const QString &executableFolder);

struct StarterFilesOutcome {
    bool created = false;  // the user data folder did not exist and was made
    QStringList copied;    // file names copied into it
    QString error;         // why the folder could not be made or a file not copied
};

// On a first start (the user data folder does not exist yet): makes the folder, copies
// the share folder's *.fr3 and *.lang files into it and writes a settings file naming
// the starter templates. An existing folder is the user's own and is left alone, as is
// an empty `shareFolder` (a program run from its build folder).
StarterFilesOutcome PrepareFirstStart(const QString &userDataFolder, const QString &shareFolder);

}  // namespace calvora
