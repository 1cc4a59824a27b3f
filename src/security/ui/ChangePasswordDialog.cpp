/*
 * Collects the current, new and confirmation passwords and passes them to
 * SecurityService::ChangePassword when OK is pressed. A refusal is shown through Prompter and
 * leaves the dialog open. Success clears every field and accepts the dialog.
 */
#include "security/ui/ChangePasswordDialog.h"

#include "ui/TitleRoom.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "security/SecurityService.h"
#include "ui/OkCancelButtons.h"

namespace calvora {

ChangePasswordDialog::ChangePasswordDialog(SecurityService &security, Prompter &prompter, QWidget *parent)
    : QDialog(parent), security_(security), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Change Password"));
    MakeRoomForTitle(*this);
    // Each edit gets an object name so it can be found by name, and password echo so the typed
    // text is hidden.
    auto make = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    current_ = make("CurrentPasswordEdit");
    new_ = make("NewPasswordEdit");
    confirmation_ = make("ConfirmPasswordEdit");
    auto *form = new QFormLayout;
    auto row = [&](const QString &caption, QLineEdit *edit) {
        auto *label = new QLabel(caption, this);
        // The buddy lets the caption's & mnemonic move focus to the edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    row(QStringLiteral("&Current password:"), current_);
    row(QStringLiteral("&New password:"), new_);
    row(QStringLiteral("C&onfirm password"), confirmation_);

    // OK runs submit() instead of accepting at once, so the dialog closes only on success.
    const OkCancelButtons buttons = MakeOkCancelButtons(*this, {.onOk = [this] { submit(); }});
    ok_ = buttons.ok;
    ok_->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
}

bool ChangePasswordDialog::submit()
{
    ChangePasswordResult result = ChangePasswordResult::NotLoggedIn;
    try {
        result = security_.ChangePassword(current_->text(), new_->text(), confirmation_->text());
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Password Not Changed"), e.message(), 0);
        return false;
    }
    if (result != ChangePasswordResult::Changed) {
        prompter_.showMessage(ChangePasswordMessage(result));
        // Only the current password is cleared, so the new password and its confirmation need not
        // be typed again.
        if (result == ChangePasswordResult::WrongCurrentPassword)
            current_->clear();
        return false;
    }
    // The edits are emptied before accept(), so no typed password stays in a dialog that is shown
    // again.
    current_->clear();
    new_->clear();
    confirmation_->clear();
    accept();
    return true;
}

}  // namespace calvora
