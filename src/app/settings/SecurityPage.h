#pragma once
// The File menu's "Security" page: the logged-in user in red, the permission check
// boxes (disabled: they only display, ticked through the permission policy) and the
// buttons "Login", "Logout", "Change Password" and "Administration".

#include <QWidget>
#include <vector>

#include "db/Schema.h"

#include "security/LoginController.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace calvora {

class PermissionPolicy;
class Prompter;
class SecurityService;

class SecurityPage : public QWidget {
    Q_OBJECT
public:
    // Registers the permission check boxes and the "Administration" button on `policy`.
    SecurityPage(SecurityService &security, LoginController &login, Prompter &prompter, PermissionPolicy &policy,
                 QWidget *parent = nullptr);

    // Shows the logged-in user, or "No user logged in".
    void display_user();

    // What the buttons do.
    LoginOutcome login();
    void logout();
    bool changePassword();
    bool administration();
    // The database's password storage: Argon2id (on) or the legacy form (off).
    bool setModernPasswords(bool on);

    QLabel *userLabel() const { return user_; }
    QCheckBox *permissionBox(int i) const { return boxes_[i]; }
    QPushButton *loginButton() const { return login_; }
    QPushButton *logoutButton() const { return logout_; }
    QPushButton *changePasswordButton() const { return changePassword_; }
    QPushButton *administrationButton() const { return administration_; }
    QCheckBox *modernPasswordsBox() const { return modernPasswords_; }

signals:
    // The login from the "Login" button failed six times: the main window must close.
    void programMustEnd();
    // After "Logout" and before "Administration": the users table is closed and reopened.
    void reopenUsersTable();

private:
    SecurityService &security_;
    LoginController &login_controller_;
    Prompter &prompter_;
    QLabel *user_;
    std::vector<QCheckBox *> boxes_;
    QPushButton *login_;
    QPushButton *logout_;
    QPushButton *changePassword_;
    QPushButton *administration_;
    QCheckBox *modernPasswords_ = nullptr;
};

}  // namespace calvora
