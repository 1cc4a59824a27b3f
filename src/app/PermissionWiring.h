#pragma once

#include "controllers/ListCommands.h"

class QAction;

namespace calvora {

class CalibrationCommands;
class CalibrationPage;
class DataGrid;
class EditGageCommands;
class EditGagePage;
class PermissionPolicy;
class Ribbon;
class SettingsPages;
struct RibbonButtons;

// The controls and commands of the window whose state follows the logged-in user's
// permissions.
struct PermissionTargets {
    Ribbon *ribbon = nullptr;
    const RibbonButtons *buttons = nullptr;
    // The window's own items of the Find Gage and Overdue pop-ups, and those of the list
    // commands.
    QAction *findGageEditItem = nullptr;
    QAction *findGageEditGridItem = nullptr;
    QAction *overdueEditItem = nullptr;
    ListCommands::FindGagePopupItems findGageItems;
    DataGrid *findGageGrid = nullptr;
    DataGrid *historyGrid = nullptr;
    EditGagePage *editGagePage = nullptr;
    CalibrationPage *calibrationPage = nullptr;
    EditGageCommands *editGageCommands = nullptr;
    CalibrationCommands *calibrationCommands = nullptr;
    SettingsPages *settingsPages = nullptr;
};

// Registers with the policy what each permission enables: buttons and menu items are
// enabled or disabled, editors made read-only, in-place editing switched. The policy
// applies it at every login and logout.
void WirePermissions(PermissionPolicy &policy, const PermissionTargets &targets);

}  // namespace calvora
