#pragma once
// The login dialog "Calvora Login". It only collects the user name and the password;
// LoginController runs the attempts and shows the messages.

#include <QDialog>

#include "security/LoginController.h"

class QLineEdit;
class QPushButton;

namespace calvora {

class LoginDialog : public QDialog, public LoginView {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

    std::optional<LoginEntry> ask(const QString &user) override;

    QLineEdit *userEdit() const { return user_; }
    QLineEdit *passwordEdit() const { return password_; }
    QPushButton *loginButton() const { return login_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    QLineEdit *user_;
    QLineEdit *password_;
    QPushButton *login_;
    QPushButton *cancel_;
};

}  // namespace calvora
