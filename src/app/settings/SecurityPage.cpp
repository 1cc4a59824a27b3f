/*
 * Builds the security page and routes its four buttons to login, logout, changePassword and
 * administration, each of which either refreshes the user line through display_user or shows a
 * dialog. The permission check boxes are disabled and registered on the policy, which ticks them
 * to mirror the current user's rights. The password storage box writes straight to the database
 * through SecurityService and then re-reads the stored choice, so it always shows what the service
 * reports. The signals programMustEnd and reopenUsersTable leave closing the window and reopening
 * the users table to the page's owner.
 */
#include "SecurityPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "security/ui/ChangePasswordDialog.h"
#include "security/ui/ControlEffects.h"
#include "security/ui/SecurityAdminDialog.h"
#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "security/PermissionPolicy.h"
#include "security/SecurityService.h"
#include "common/Prompter.h"

namespace calvora {

SecurityPage::SecurityPage(SecurityService &security, LoginController &login, Prompter &prompter,
                           PermissionPolicy &policy, QWidget *parent)
    : QWidget(parent), security_(security), login_controller_(login), prompter_(prompter)
{
    setObjectName(QStringLiteral("SecurityPage"));
    auto *header = new QLabel(QStringLiteral("Security Page"), this);
    header->setObjectName(QStringLiteral("SecurityPageTitle"));
    QFont big = header->font();
    // The title is one and a half times the label's default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    header->setFont(big);

    auto *userRow = new QHBoxLayout;
    auto *userCaption = new QLabel(QStringLiteral("Logged in User:"), this);
    userCaption->setObjectName(QStringLiteral("LoggedInUserLabel"));
    userRow->addWidget(userCaption);
    user_ = new QLabel(this);
    user_->setObjectName(QStringLiteral("LoggedInUser"));
    user_->setStyleSheet(QStringLiteral("color: red;"));
    userRow->addWidget(user_);
    userRow->addStretch();

    auto *grid = new QGridLayout;
    const QStringList &names = PermissionNames();
    // One box per permission name, in the same order, so permissionBox(i) matches
    // PermissionNames()[i].
    boxes_.assign(size_t(names.size()), nullptr);
    for (int i = 0; i < names.size(); ++i) {
        boxes_[i] = new QCheckBox(names[i], this);
        boxes_[i]->setEnabled(false);
        // Fills two columns top to bottom with half the names, rounded up, per column: with 7
        // names there are 4 rows, name 5 lands in row 1 of column 1.
        grid->addWidget(boxes_[i], i % ((names.size() + 1) / 2), i / ((names.size() + 1) / 2));
        RegisterControl(policy, names[i], boxes_[i], ControlEffect::Check);
    }

    auto *buttons = new QHBoxLayout;
    login_ = new QPushButton(QStringLiteral("Login"), this);
    logout_ = new QPushButton(QStringLiteral("Logout"), this);
    changePassword_ = new QPushButton(QStringLiteral("Change Password"), this);
    administration_ = new QPushButton(QStringLiteral("Administration"), this);
    for (QPushButton *b : {login_, logout_, changePassword_, administration_})
        buttons->addWidget(b);
    buttons->addStretch();
    RegisterControl(policy, QString::fromLatin1(kAdministrationPermission), administration_, ControlEffect::Enable);

    // this-> is needed because the constructor parameter named login hides the member function
    // inside this body.
    connect(login_, &QPushButton::clicked, this, [this] { this->login(); });
    connect(logout_, &QPushButton::clicked, this, [this] { logout(); });
    connect(changePassword_, &QPushButton::clicked, this, [this] { changePassword(); });
    connect(administration_, &QPushButton::clicked, this, [this] { administration(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(userRow);
    auto *permissionsCaption = new QLabel(QStringLiteral("User Permissions:"), this);
    permissionsCaption->setObjectName(QStringLiteral("UserPermissionsLabel"));
    layout->addWidget(permissionsCaption);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // How this database stores passwords: Argon2id when only Calvora on Linux uses it.
    modernPasswords_ = new QCheckBox(QStringLiteral("Store passwords as salted Argon2id hashes "
                                                    "(older installations cannot log in to this database)"),
                                     this);
    modernPasswords_->setObjectName(QStringLiteral("ModernPasswordStorage"));
    modernPasswords_->setAccessibleName(modernPasswords_->text());
    RegisterControl(policy, QString::fromLatin1(kAdministrationPermission), modernPasswords_, ControlEffect::Enable);
    // clicked fires only on user clicks, so the setChecked calls in display_user never feed back
    // into setModernPasswords.
    connect(modernPasswords_, &QCheckBox::clicked, this, [this](bool on) { setModernPasswords(on); });
    layout->addWidget(modernPasswords_);
    layout->addStretch();
    display_user();
}

void SecurityPage::display_user()
{
    user_->setText(security_.isLoggedIn() ? security_.currentUser() : QStringLiteral("No user logged in"));
    if (modernPasswords_) {
        try {
            modernPasswords_->setChecked(security_.PasswordStorageChoice() == PasswordStorage::Argon2id);
        } catch (const DatabaseError &) {
            modernPasswords_->setChecked(false);  // no database yet: nothing to show
        }
    }
}

bool SecurityPage::setModernPasswords(bool on)
{
    try {
        // Errors from the service or the database are shown in a dialog instead of leaving this
        // slot.
        security_.SetPasswordStorageChoice(on ? PasswordStorage::Argon2id : PasswordStorage::Legacy);
    } catch (const SecurityError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Security Settings"), e.message(), 0);
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Security Settings"), e.message(), 0);
    }
    // Re-reading the stored choice undoes the box's visual toggle when the write failed.
    display_user();
    // True only when the stored form now matches the request: turning it on while the write throws
    // leaves the box unticked and returns false.
    return modernPasswords_->isChecked() == on;
}

LoginOutcome SecurityPage::login()
{
    const LoginOutcome outcome = login_controller_.ExecuteFromButton();
    display_user();
    // The page only signals; ending the program is left to whoever receives programMustEnd.
    if (LoginController::EndsProgram(outcome, false))
        emit programMustEnd();
    return outcome;
}

void SecurityPage::logout()
{
    security_.Logout();
    // The users table is reopened after the logout and before the user line is redrawn.
    emit reopenUsersTable();
    display_user();
}

bool SecurityPage::changePassword()
{
    // Without a logged-in user the dialog is never opened; the message explains why.
    if (!security_.isLoggedIn()) {
        prompter_.showMessage(ChangePasswordMessage(ChangePasswordResult::NotLoggedIn));
        return false;
    }
    ChangePasswordDialog dialog(security_, prompter_, this);
    // True only when the dialog ended with Accepted.
    return dialog.exec() == QDialog::Accepted;
}

bool SecurityPage::administration()
{
    // The button is disabled without the permission; the check here and in every
    // operation of SecurityService is what actually guards the tables.
    if (!security_.HasPermission(QString::fromLatin1(kAdministrationPermission))) {
        prompter_.ShowMessageDialog(QStringLiteral("Security Settings"),
                                    QStringLiteral("Managing users and groups needs the \"Administration\" permission."), 0);
        return false;
    }
    // Emitted before the dialog opens, so the receiver reopens the users table before the dialog
    // starts using it.
    emit reopenUsersTable();
    SecurityAdminDialog dialog(security_, prompter_, this);
    dialog.exec();
    // True once the dialog was shown, whatever the user did in it.
    return true;
}

}  // namespace calvora
