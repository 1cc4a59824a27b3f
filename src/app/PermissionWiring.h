#pragma once

namespace calvora {

class FileMenuView;
class PermissionPolicy;
class Ribbon;
class SettingsPages;
class WindowCommands;
struct ContentPages;
struct RibbonButtons;

// The parts of the window whose controls follow the logged-in user's permissions.
struct PermissionTargets {
    Ribbon *ribbon = nullptr;
    const RibbonButtons *buttons = nullptr;
    const ContentPages *pages = nullptr;
    const WindowCommands *commands = nullptr;  // their pop-up items and editors
    SettingsPages *settingsPages = nullptr;
    FileMenuView *fileMenu = nullptr;  // its Import… item
};

// Registers with the policy what each permission enables: buttons and menu items are
// enabled or disabled, editors made read-only, in-place editing switched. The policy
// applies it at every login and logout.
void WirePermissions(PermissionPolicy &policy, const PermissionTargets &targets);

}  // namespace calvora
