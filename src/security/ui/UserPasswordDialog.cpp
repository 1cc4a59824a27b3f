/*
 * Builds a dialog that asks for a password twice, with an optional introduction label and
 * user-name field, and returns what was typed through run(). FirstAdministratorDialog wraps one
 * such dialog with a fixed title and introduction for a database that has no users.
 */
#include "security/ui/UserPasswordDialog.h"

#include "ui/TitleRoom.h"
#include "ui/OkCancelButtons.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvora {

UserPasswordDialog::UserPasswordDialog(const QString &title, const QString &introduction, bool askUserName,
                                       QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    MakeRoomForTitle(*this);
    auto *layout = new QVBoxLayout(this);
    if (!introduction.isEmpty()) {
        auto *intro = new QLabel(introduction, this);
        intro->setWordWrap(true);
        layout->addWidget(intro);
    }
    auto *form = new QFormLayout;
    // user_ stays null when no name is asked for; run() then returns an empty user name.
    if (askUserName) {
        user_ = new QLineEdit(this);
        user_->setObjectName(QStringLiteral("UserEdit"));
        user_->setMaxLength(50);
        form->addRow(QStringLiteral("User name:"), user_);
    }
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("PasswordEdit"));
    password_->setEchoMode(QLineEdit::Password);
    confirmation_ = new QLineEdit(this);
    confirmation_->setObjectName(QStringLiteral("ConfirmationEdit"));
    confirmation_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), password_);
    form->addRow(QStringLiteral("Confirm password:"), confirmation_);
    layout->addLayout(form);

    const OkCancelButtons buttons = MakeOkCancelButtons(*this);
    ok_ = buttons.ok;
    ok_->setDefault(true);
    layout->addWidget(buttons.box);
}

std::optional<FirstAdministratorEntry> UserPasswordDialog::run()
{
    // The fields are cleared before and after exec, so a reused dialog neither shows nor keeps an
    // earlier password.
    password_->clear();
    confirmation_->clear();
    const int result = exec();
    // Values are copied out before the second clear. Password and confirmation are not compared
    // here; callers check them.
    FirstAdministratorEntry entry{user_ ? user_->text().trimmed() : QString(), password_->text(),
                                  confirmation_->text()};
    password_->clear();
    confirmation_->clear();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return entry;
}

// The third argument, true, adds the user-name field.
FirstAdministratorDialog::FirstAdministratorDialog(QWidget *parent)
    : dialog_(QStringLiteral("First Administrator"),
              QStringLiteral("This database has no users yet. Enter the user name and password of its "
                             "first administrator, who will hold every permission."),
              true, parent)
{
}

}  // namespace calvora
