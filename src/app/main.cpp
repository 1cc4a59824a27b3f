// Calvora64: the desktop program. It takes no command-line options.
#include <QDir>
#include <QStandardPaths>
#include <QPrinterInfo>
#include <unistd.h>
#include <pwd.h>

#include "Application.h"
#include "MainWindow.h"
#include "ProgramTranslations.h"
#include "db/MemoryTuning.h"
#include "security/ui/LoginDialog.h"
#include "security/ui/UserPasswordDialog.h"
#include "ui/Accessibility.h"
#include "common/Clock.h"
#include "ui/QtPrompter.h"
#include "settings/StarterFiles.h"

using namespace calvora;

namespace {

QString loginName()
{
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

}  // namespace

int main(int argc, char **argv)
{
    TuneMemoryAllocator();
    Application app(argc, argv);
    // Before anything asks for an accessibility node: the nodes are kept once made.
    InstallAccessibleInterfaces();
    app.setApplicationVersion(QStringLiteral(CALVORA_VERSION));

    StartupEnvironment env;
    QtPrompter prompter;
    const FolderEnvironment folderEnvironment = ProcessFolderEnvironment(QStringLiteral(CALVORA_VERSION_FILE));
    // Installed from a package, a user's first start finds no data folder: it gets one
    // with the starter templates and language files, as an installer would make it,
    // before the search below would settle on the program's own folder.
    const StarterFilesOutcome starter = PrepareFirstStart(UserDataCandidate(folderEnvironment),
                                                          InstalledShareFolder(QCoreApplication::applicationDirPath()));
    if (!starter.error.isEmpty())
        prompter.showMessage(starter.error);
    env.folders = FindDataFolders(folderEnvironment);
    // Before the first widget is built: widgets read their tr() texts when they are made.
    const ProgramTranslations translations(ChosenTranslationLocale(env.folders.userDataFolder));
    SystemClock clock;
    env.prompter = &prompter;
    // The general error handler shows its errors as the start-up does: a plain message box.
    app.setErrorReporter([&prompter](const QString &message) { prompter.showMessage(message); });
    env.clock = &clock;
    env.printers = QPrinterInfo::availablePrinterNames();
    env.osUserName = loginName();
    env.runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    env.programFolder = QCoreApplication::applicationDirPath();

    MainWindow window(env);
    prompter.setParentWidget(&window);
    LoginDialog login(&window);
    FirstAdministratorDialog firstAdministrator(&window);
    window.setLoginViews(&login, &firstAdministrator);
    if (!window.create())
        return 0;
    window.show();
    return app.exec();
}
