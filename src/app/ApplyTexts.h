#pragma once
// Puts the user-interface texts (presentation/Translations) on the controls that the
// text keys name: the ribbon's tabs and buttons, the list page frames, the File menu's
// items and settings pages, the security page and its permission boxes. Each control's
// accessible name follows its caption.

class QWidget;

namespace calvora {

class FileMenuView;
class Ribbon;
class SecurityPage;
class SettingsPages;
class UiTexts;
struct RibbonButtons;

struct TextControls {
    QWidget *window = nullptr;  // searched for the settings pages' named controls
    Ribbon *ribbon = nullptr;
    const RibbonButtons *buttons = nullptr;
    QWidget *overdueFrame = nullptr;  // the frames of the Overdue and Check-In lists
    QWidget *checkInFrame = nullptr;
    FileMenuView *fileMenu = nullptr;
    SettingsPages *settingsPages = nullptr;
    SecurityPage *securityPage = nullptr;  // null before the security set-up
};

void ApplyTexts(const TextControls &controls, const UiTexts &texts);

}  // namespace calvora
