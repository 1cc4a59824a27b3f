#pragma once
// The administration dialog "Security Settings" with the tabs "Users", "Groups" and
// "Membership". Every change goes through SecurityService, which checks the
// "Administration" permission and refuses to remove the last enabled administrator;
// a refused change is shown and the lists are reloaded from the database.

#include <QDialog>
#include <array>

#include "db/Schema.h"
#include <functional>
#include <optional>

#include "security/LoginController.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace calvora {

class Prompter;
class SecurityService;

class SecurityAdminDialog : public QDialog {
    Q_OBJECT
public:
    SecurityAdminDialog(SecurityService &security, Prompter &prompter, QWidget *parent = nullptr);

    // Asks for a password twice (with a user name when the flag is set); the default
    // opens UserPasswordDialog. Tests plan their answers here.
    using PasswordPrompt = std::function<std::optional<FirstAdministratorEntry>(const QString &title, bool askUserName)>;
    void setPasswordPrompt(PasswordPrompt prompt) { passwordPrompt_ = std::move(prompt); }

    // Re-reads users and groups; false (with the message shown) when refused.
    bool reload();

    // What the buttons do, on the selected user or group.
    bool addUser();
    bool saveUser();
    bool resetPassword();
    bool deleteUser();
    bool addGroup();
    bool saveGroup();
    bool deleteGroup();
    bool saveMembership();

    QTabWidget *tabs() const { return tabs_; }
    QListWidget *usersList() const { return usersList_; }
    QLineEdit *fullNameEdit() const { return fullName_; }
    QCheckBox *enabledBox() const { return enabled_; }
    QCheckBox *userPermissionBox(int i) const { return userPermissions_[i]; }
    QListWidget *groupsList() const { return groupsList_; }
    QLineEdit *descriptionEdit() const { return description_; }
    QCheckBox *groupPermissionBox(int i) const { return groupPermissions_[i]; }
    QComboBox *memberUserBox() const { return memberUser_; }
    QListWidget *memberGroupsList() const { return memberGroups_; }

    bool selectUser(const QString &name);
    bool selectGroup(const QString &name);

private:
    void showUser();
    void showGroup();
    void showMembership();
    QString selectedUser() const;
    QString selectedGroup() const;
    // Runs a change; a SecurityError or database error is shown and reload() runs.
    bool attempt(const std::function<void()> &change);

    SecurityService &security_;
    Prompter &prompter_;
    PasswordPrompt passwordPrompt_;
    QTabWidget *tabs_;
    QListWidget *usersList_;
    QLineEdit *fullName_;
    QCheckBox *enabled_;
    std::array<QCheckBox *, kPermissionCount> userPermissions_{};
    QListWidget *groupsList_;
    QLineEdit *description_;
    std::array<QCheckBox *, kPermissionCount> groupPermissions_{};
    QComboBox *memberUser_;
    QListWidget *memberGroups_;
};

}  // namespace calvora
