#pragma once
// "Settings - Status": the status list with its icons. A double-click on an entry asks the
// icon chooser for an icon file and a description; "Remove" takes an entry's icon away.
// Every change rebuilds the report data set "Status Table"; the settings save writes the
// "Icons" section when the list changed.

#include "SettingsPage.h"

#include "settings/Settings.h"

class QListWidget;
class QPushButton;

namespace calvora {

class Dataset;
class IconChooser;
class StatusIconList;

class StatusSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit StatusSettingsPage(QWidget *parent = nullptr);

    // The list shown and changed, the chooser a double-click opens and the status table
    // rebuilt after each change (may be null). None is owned; each must outlive the page.
    void setStatusList(StatusIconList *list, IconChooser *chooser, Dataset *statusTable = nullptr);

    // Keeps the "ICON_" keys as read, for store() while the list is unchanged.
    void load(const Settings &settings) override;
    // For the settings save: the keys as loaded, or when the list changed its keys and
    // the changed mark.
    void store(Settings &settings) const override;
    // No permission governs the page's controls.
    void registerPermissions(PermissionPolicy &) override {}
    // After a settings save that wrote the "Icons" section (SaveOutcome::iconsWritten):
    // clears the list's changed mark and keeps its keys as the loaded ones.
    void saved();

    // What a double-click on entry `entry` does: on "OK" with a file, that file and the
    // chooser's description become the entry's icon.
    void changeIcon(int entry);
    // What "Remove" does: the selected entry loses its icon and reads "#" + its number.
    void removeSelected();

    QListWidget *statusListWidget() const { return list_; }
    QPushButton *removeButton() const { return remove_; }
    QPushButton *helpButton() const { return help_; }

signals:
    // "Help": help topic 130.
    void helpRequested();
    // An entry was changed on this page.
    void statusListChanged();

private:
    void showEntry(int entry);
    void changed();

    std::array<StatusIconKey, kIconCount> loadedKeys_;
    StatusIconList *statusList_ = nullptr;
    IconChooser *chooser_ = nullptr;
    Dataset *statusTable_ = nullptr;
    QMetaObject::Connection entryConnection_;
    QListWidget *list_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *help_ = nullptr;
};

}  // namespace calvora
