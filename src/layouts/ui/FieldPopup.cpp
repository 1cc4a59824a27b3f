/*
 * Fits a menu's items to the column it was opened on, opens that menu without blocking, and opens
 * files through the desktop. FitFieldPopup walks the menu tree and asks FitPopupItem, by caption,
 * whether each item should change. ShowFieldPopup fits the menu before showing it, so the items
 * are already right when it appears.
 */
#include "layouts/ui/FieldPopup.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "ui/PopupMenu.h"

namespace calvora::layouts {

void FitFieldPopup(QMenu &menu, const QString &columnName, PopupMenuKind kind, bool historyEditable)
{
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        // A sub-menu's own items are fitted first, and the action that holds the sub-menu is then
        // fitted by its own caption like any other item.
        if (QMenu *sub = action->menu())
            FitFieldPopup(*sub, columnName, kind, historyEditable);
        const PopupItemChange change = FitPopupItem(action->text(), columnName, kind, historyEditable);
        // An empty optional leaves that state as it already is, so an item not named by
        // FitPopupItem keeps whatever an earlier fitting gave it.
        if (change.visible)
            action->setVisible(*change.visible);
        if (change.enabled)
            action->setEnabled(*change.enabled);
    }
}

void ShowFieldPopup(QMenu &menu, const QString &columnName, PopupMenuKind kind, bool historyEditable,
                    const QPoint &globalPos)
{
    FitFieldPopup(menu, columnName, kind, historyEditable);
    ShowPopupMenu(menu, globalPos);
}

bool DesktopFileOpener::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace calvora::layouts
