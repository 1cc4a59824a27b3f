#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace calvora {

class FileMenuView;
class Prompter;

// Opens a URL with the desktop (QDesktopServices::openUrl unless a test puts its own).
using UrlOpener = std::function<bool(const QUrl &)>;

// What the help commands need: the manual's first page (empty when there is none), the
// user data folder that holds the older help files, how a URL is opened, and the
// prompter that reports a missing help file.
struct HelpContext {
    QString manual;
    QString userDataFolder;
    UrlOpener openUrl;
    Prompter *prompter = nullptr;
};

// Calvora's own help file in the user data folder.
QString CalvoraHelpFile(const QString &userDataFolder);

// Opens a help file with the desktop's viewer. Its name is matched without regard to
// case; a missing file is reported.
void OpenHelpFile(const QString &helpFile, Prompter &prompter, const UrlOpener &openUrl = {});

// Opens the manual at `section`. Without a manual the help file `fallbackFile` of the
// user data folder opens instead, as OpenHelpFile does.
void OpenHelpTopic(const HelpContext &help, const QString &section, const QString &fallbackFile);

void ShowAboutCalvora(QWidget *parent);

// The File menu's help items: Calvora's help (at the section of the settings page the
// menu shows), the report designer's help and About; each closes the menu.
void ConnectHelpItems(FileMenuView &menu, const HelpContext &help, QWidget *window,
                      const std::function<void()> &closeMenu);

}  // namespace calvora
