#pragma once
// Puts the user-interface texts (presentation/Translations) on the controls that the
// text keys name: the ribbon's tabs and buttons, the page frames, the File menu's items
// and settings pages, the security page and its permission boxes. Each control's
// accessible name follows its caption.

class QWidget;

namespace calvora {

class FileMenuView;
class Ribbon;
class SecurityPage;
class SettingsPages;
class UiTexts;

struct TextControls {
    QWidget *window = nullptr;  // searched for the named controls and menu items
    Ribbon *ribbon = nullptr;
    FileMenuView *fileMenu = nullptr;
    SettingsPages *settingsPages = nullptr;
    SecurityPage *securityPage = nullptr;  // null before the security set-up
};

void ApplyTexts(const TextControls &controls, const UiTexts &texts);

}  // namespace calvora
