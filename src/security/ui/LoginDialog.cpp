/*
 * Builds a modal login form with a user field, a masked password field and Login and Cancel
 * buttons. ask() fills in the user name, runs the dialog, and returns the trimmed name and the
 * password only when the dialog is accepted.
 */
#include "security/ui/LoginDialog.h"

#include "ui/TitleRoom.h"
#include "ui/OkCancelButtons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvora {

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calvora Login"));
    MakeRoomForTitle(*this);
    setObjectName(QStringLiteral("LoginDialog"));
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("UserEdit"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("PasswordEdit"));
    password_->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Username:"), user_);
    form->addRow(QStringLiteral("Password:"), password_);

    const OkCancelButtons buttons = MakeOkCancelButtons(*this, {.okText = QStringLiteral("Login")});
    login_ = buttons.ok;
    cancel_ = buttons.cancel;
    // Making Login the default button lets Enter in either field submit the form.
    login_->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
}

std::optional<LoginEntry> LoginDialog::ask(const QString &user)
{
    user_->setText(user);
    // Clears any earlier password. Focus then goes to the user field when no name is given,
    // otherwise to the password field.
    password_->clear();
    (user.isEmpty() ? user_ : password_)->setFocus();
    const int result = exec();
    // The entry is read before the clear below, so the password is taken out and then wiped
    // whether the dialog was accepted or cancelled.
    LoginEntry entry{user_->text().trimmed(), password_->text()};
    password_->clear();  // the password does not stay in the widget
    if (result != QDialog::Accepted)
        return std::nullopt;
    return entry;
}

}  // namespace calvora
