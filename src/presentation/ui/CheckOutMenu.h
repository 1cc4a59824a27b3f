#pragma once
// The drop-down menu of the "Check Out" button: "In" and the numbered status items.

#include <functional>

#include "presentation/StatusIcons.h"

class QMenu;

namespace calvora {

// Replaces the menu's items by "In" (status 0) and the items for statuses 1 to 9. Each
// item carries its status as data (the tag), shows image i of the status image list and
// its check-out caption, follows later changes of the list, and calls `run` with its
// status when triggered. `list` must outlive the menu's items.
void FillCheckOutMenu(QMenu *menu, const StatusIconList &list, std::function<void(int status)> run);

}  // namespace calvora
