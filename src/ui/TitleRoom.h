#pragma once

#include <QString>

class QDialog;
class QMessageBox;
class QWidget;

namespace calvora {

// Window managers cut a title that is wider than its window. These give a dialog at
// least the width at which its whole title shows: the text in the title bar's font
// plus room for the window icon and the frame's buttons.
int TitleFitWidth(const QWidget &window, const QString &title);

// A message box sizes itself to its text and ignores a minimum width, so the room goes
// into its layout.
void MakeRoomForTitle(QMessageBox &box);
void MakeRoomForTitle(QDialog &dialog);

}  // namespace calvora
