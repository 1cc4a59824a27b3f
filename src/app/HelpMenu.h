#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace calvora {

class FileMenuView;
class Prompter;

// Calvora's own help file in the user data folder.
QString CalvoraHelpFile(const QString &userDataFolder);

// Opens a help file with the desktop's viewer. Its name is matched without regard to
// case; a missing file is reported.
void OpenHelpFile(const QString &helpFile, Prompter &prompter);

void ShowAboutCalvora(QWidget *parent);

// The File menu's help items: Calvora's help, the report designer's help and About;
// each closes the menu.
void ConnectHelpItems(FileMenuView &menu, const QString &userDataFolder, Prompter &prompter, QWidget *window,
                      const std::function<void()> &closeMenu);

}  // namespace calvora
