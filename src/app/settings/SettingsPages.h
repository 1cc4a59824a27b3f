#pragma once
// The settings pages of the File menu, built and put into the menu's shell: loading
// and storing the settings model goes through every page, and each page registers its
// own controls with the permission policy.

#include <QObject>
#include <QString>

namespace calvora {

class CalibrationSettingsPage;
class DatabaseSettingsPage;
class FileMenuView;
class LabelsSettingsPage;
class OtherSettingsPage;
class PermissionPolicy;
class Prompter;
class ReportsSettingsPage;
class SettingsPage;
class StatusSettingsPage;
class TablesSettingsPage;
struct Settings;

class SettingsPages : public QObject {
    Q_OBJECT
public:
    // `prompter` shows the file choosers and failed list edits (may be null); both it
    // and `menu` must outlive the pages.
    SettingsPages(FileMenuView &menu, Prompter *prompter, QObject *parent = nullptr);

    // Moves the values of `settings` into the pages; `userDataFolder` is shown on the
    // Calibration page. Drop-downs whose entries are not set yet keep the wanted value
    // and select it when their entries arrive.
    void load(const Settings &settings, const QString &userDataFolder);
    // Moves the pages' values back into `settings` (then the caller saves the file).
    // Values the pages do not show (the substitution table, UsePictures, the database
    // type read at start-up) are left as they are.
    void store(Settings &settings) const;

    // The pages' own controls, the "Save and Close" buttons of four pages, and the
    // settings items of the list, which "Settings" hides (the menu then shows its empty
    // page).
    void registerPermissions(PermissionPolicy &policy);

    FileMenuView &menu() const { return menu_; }
    DatabaseSettingsPage &database() const { return *database_; }
    CalibrationSettingsPage &calibration() const { return *calibration_; }
    ReportsSettingsPage &reports() const { return *reports_; }
    TablesSettingsPage &tables() const { return *tables_; }
    StatusSettingsPage &status() const { return *status_; }
    LabelsSettingsPage &labels() const { return *labels_; }
    OtherSettingsPage &other() const { return *other_; }

signals:
    // The Labels page was shown or its label edited: its preview is out of date.
    void labelPreviewWanted();

private:
    FileMenuView &menu_;
    DatabaseSettingsPage *database_;
    CalibrationSettingsPage *calibration_;
    ReportsSettingsPage *reports_;
    TablesSettingsPage *tables_;
    StatusSettingsPage *status_;
    LabelsSettingsPage *labels_;
    OtherSettingsPage *other_;
};

}  // namespace calvora
