#pragma once
// Pop-up menus open through ShowPopupMenu.

#include <QPoint>

class QMenu;

namespace calvora {

// Opens `menu` at `globalPos` without blocking. While it is open its items are in the
// accessibility tree, listed under the application after the windows (Qt's own
// application node leaves pop-ups out; InstallAccessibleInterfaces replaces it, and
// this makes sure it is installed).
void ShowPopupMenu(QMenu &menu, const QPoint &globalPos);

}  // namespace calvora
