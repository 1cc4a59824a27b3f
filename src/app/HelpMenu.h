#pragma once

#include <QString>

namespace calvora {

class Prompter;

// Opens a help file with the desktop's viewer. Its name is matched without regard to
// case; a missing file is reported.
void OpenHelpFile(const QString &helpFile, Prompter &prompter);

}  // namespace calvora
