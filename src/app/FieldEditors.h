#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace calvora {

class DataModule;
class PageController;
class IconChooserDialog;
class Prompter;
class SettingsPages;
class StatusIconList;
struct ContentPages;
struct Settings;

// What follows the field layout tables and the status list: the field names offered on
// the settings pages, the calibration data editor, the gage editor and the columns of
// the four grids, and the status icons.
class FieldEditors {
public:
    FieldEditors(DataModule &data, SettingsPages &settingsPages, Prompter &prompter, QString userDataFolder,
                 const ContentPages &pages, QWidget *dialogParent);
    ~FieldEditors();

    // The field names of the gage and calibration tables for the S/N display, the
    // layout lists and the label lines.
    void fillChoices();
    void buildCalibrationEditor();
    // The gage editor and the grids' columns from the layout tables, with the status
    // icons.
    void applyLayouts();
    // Loads the status list and puts it where it shows: the Check Out drop-down (filled
    // by `fillCheckOutMenu`), the field layouts, the status table and the Status page.
    void loadStatusIcons(const Settings &settings, const std::function<void(const StatusIconList &)> &fillCheckOutMenu);
    // All of it again after a column was added or dropped.
    void rebuild();
    // The Add and Delete buttons of the field lists on Settings - Database and
    // Settings - Calibration.
    void connectFieldLists(PageController &pageController);

private:
    DataModule &data_;
    SettingsPages &settingsPages_;
    Prompter &prompter_;
    QString userDataFolder_;
    const ContentPages &pages_;
    QWidget *dialogParent_;
    std::unique_ptr<StatusIconList> statusIcons_;
    std::unique_ptr<IconChooserDialog> iconDialog_;
};

}  // namespace calvora
