/*
 * Opens a menu without blocking, after making sure the accessibility interfaces are installed.
 */
#include "ui/PopupMenu.h"

#include <QMenu>

#include "ui/Accessibility.h"

namespace calvora {

void ShowPopupMenu(QMenu &menu, const QPoint &globalPos)
{
    InstallAccessibleInterfaces();
    menu.popup(globalPos);
}

}  // namespace calvora
