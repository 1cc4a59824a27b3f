#pragma once
// Pop-up menus fitted to the column they were opened on, and the desktop's file opener.

#include <QPoint>
#include <QString>

#include "layouts/FieldActions.h"
#include "layouts/FieldMarkers.h"

class QMenu;

namespace calvora::layouts {

// Shows, hides, enables and disables the items of `menu` (and of its sub-menus) by their
// captions for a column (see FitPopupItem).
void FitFieldPopup(QMenu &menu, const QString &columnName, PopupMenuKind kind, bool historyEditable = false);

// ShowFieldPopup: fits the menu to the column and opens it at `globalPos` (the mouse
// cursor when the caller passes QCursor::pos()). The menu opens without blocking, through
// ShowPopupMenu (src/ui/PopupMenu.h), so that screen readers see its items.
void ShowFieldPopup(QMenu &menu, const QString &columnName, PopupMenuKind kind, bool historyEditable,
                    const QPoint &globalPos);

// Starts files through QDesktopServices, as the desktop would on a double-click.
class DesktopFileOpener : public FileOpener {
public:
    bool openFile(const QString &path) override;
};

}  // namespace calvora::layouts
