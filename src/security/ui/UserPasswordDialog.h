#pragma once
// Asks for a password twice, optionally with a user name: the first administrator of a
// new database, a new user and a password reset in the administration dialog.

#include <QDialog>

#include "security/LoginController.h"

class QLineEdit;
class QPushButton;

namespace calvora {

class UserPasswordDialog : public QDialog {
    Q_OBJECT
public:
    UserPasswordDialog(const QString &title, const QString &introduction, bool askUserName,
                       QWidget *parent = nullptr);

    // nullopt when cancelled.
    std::optional<FirstAdministratorEntry> run();

    QLineEdit *userEdit() const { return user_; }
    QLineEdit *passwordEdit() const { return password_; }
    QLineEdit *confirmationEdit() const { return confirmation_; }
    QPushButton *okButton() const { return ok_; }

private:
    QLineEdit *user_ = nullptr;
    QLineEdit *password_;
    QLineEdit *confirmation_;
    QPushButton *ok_;
};

// The first-administrator dialog of a new database.
class FirstAdministratorDialog : public FirstAdministratorView {
public:
    explicit FirstAdministratorDialog(QWidget *parent = nullptr);
    std::optional<FirstAdministratorEntry> ask() override { return dialog_.run(); }
    UserPasswordDialog &dialog() { return dialog_; }

private:
    UserPasswordDialog dialog_;
};

}  // namespace calvora
