#pragma once
// A page of the File menu's settings: it moves its part of the settings model into its
// controls (load) and back (store), and registers the controls that the permissions
// govern with the permission policy.

#include <QWidget>

namespace calvora {

class PermissionPolicy;
struct Settings;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void load(const Settings &settings) = 0;
    // Values the page does not show are left as they are.
    virtual void store(Settings &settings) const = 0;
    virtual void registerPermissions(PermissionPolicy &policy) = 0;
};

}  // namespace calvora
