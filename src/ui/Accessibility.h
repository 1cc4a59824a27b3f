#pragma once
// Accessibility nodes that Qt's own do not give: open pop-up menus under the
// application, and a press action for a button with a drop-down arrow beside it.

#include <QToolButton>

namespace calvora {

// A button with a drop-down arrow beside it (QToolButton::MenuButtonPopup): a click on
// the button runs its own command, the arrow opens its menu. Screen readers see a push
// button named by its caption with the actions "Press" (the command) and "ShowMenu".
// Qt gives such a button only "ShowMenu".
class SplitButton : public QToolButton {
    Q_OBJECT
public:
    explicit SplitButton(QMenu *menu, QWidget *parent = nullptr);
};

// Installs the accessibility factory for the application (open pop-up menus are
// listed after the windows, where Qt's own parent link already points) and for
// SplitButton. Call once after the application object exists, before anything asks for
// accessibility (the nodes are kept once made); later calls do nothing.
void InstallAccessibleInterfaces();

}  // namespace calvora
