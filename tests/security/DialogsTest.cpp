// The security dialogs and the security page, offscreen, through the functions their
// buttons call.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <deque>

#include "FakePrompter.h"
#include "SecurityTestSupport.h"
#include "db/Schema.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ChangePasswordDialog.h"
#include "security/ui/LoginDialog.h"
#include "security/ui/SecurityAdminDialog.h"
#include "app/settings/SecurityPage.h"
#include "security/ui/UserPasswordDialog.h"

using namespace calvora;

namespace {

// Texts of every QLabel below w at any depth, since findChildren searches recursively by default;
// this finds captions without knowing the layout.
QStringList labelTexts(const QWidget &w)
{
    QStringList texts;
    for (const QLabel *l : w.findChildren<QLabel *>())
        texts << l->text();
    return texts;
}

TEST(LoginDialog, CaptionsAndAnswers)
{
    LoginDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Calvora Login"));
    EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Username:")));
    EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Password:")));
    EXPECT_EQ(dialog.loginButton()->text(), QStringLiteral("Login"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);

    // ask runs its own modal event loop, so this zero-delay timer fires inside it; the lambda
    // checks the prefilled name, types a password and clicks Login. Tying the timer to dialog
    // drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.userEdit()->text(), QStringLiteral("alice"));
        dialog.passwordEdit()->setText(QStringLiteral("pw"));
        dialog.loginButton()->click();
    });
    const auto entry = dialog.ask(QStringLiteral("alice"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->user, QStringLiteral("alice"));
    EXPECT_EQ(entry->password, QStringLiteral("pw"));
    // The password field is emptied once ask returns, so the next ask starts blank.
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());

    // Clicking Cancel ends ask with no entry.
    QTimer::singleShot(0, &dialog, [&] { dialog.cancelButton()->click(); });
    EXPECT_FALSE(dialog.ask(QString()).has_value());
}

TEST(FirstAdministratorDialog, CollectsNameAndPasswordTwice)
{
    FirstAdministratorDialog first;
    UserPasswordDialog &d = first.dialog();
    QTimer::singleShot(0, &d, [&] {
        d.userEdit()->setText(QStringLiteral(" boss "));
        d.passwordEdit()->setText(QStringLiteral("a"));
        d.confirmationEdit()->setText(QStringLiteral("b"));
        d.okButton()->click();
    });
    const auto entry = first.ask();
    ASSERT_TRUE(entry.has_value());
    // The name is trimmed of surrounding spaces, but password and confirmation come back as typed
    // even when they differ; comparing them is left to whoever uses the entry.
    EXPECT_EQ(entry->user, QStringLiteral("boss"));
    EXPECT_EQ(entry->password, QStringLiteral("a"));
    EXPECT_EQ(entry->confirmation, QStringLiteral("b"));
}

using SecurityDialogs = test::SecurityDb;

TEST_F(SecurityDialogs, ChangePasswordChecksAndKeepsTheDialogOpenOnRefusal)
{
    addUser(QStringLiteral("alice"), QStringLiteral("old"));
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("old")), LoginResult::Success);
    test::FakePrompter prompter;
    ChangePasswordDialog dialog(*session, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Password"));
    for (const char *caption : {"&Current password:", "&New password:", "C&onfirm password"})
        EXPECT_TRUE(labelTexts(dialog).contains(QString::fromLatin1(caption))) << caption;
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("OK"));

    dialog.currentEdit()->setText(QStringLiteral("nope"));
    dialog.newEdit()->setText(QStringLiteral("new"));
    dialog.confirmationEdit()->setText(QStringLiteral("new"));
    // submit is what the OK button calls. A wrong current password makes it return false, shows
    // one message through the prompter and leaves the dialog open.
    EXPECT_FALSE(dialog.submit());
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("The current password is incorrect.")});
    dialog.currentEdit()->setText(QStringLiteral("old"));
    // With the right current password, submit accepts the dialog and stores the new password.
    EXPECT_TRUE(dialog.submit());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("new")), LoginResult::Success);
}

TEST_F(SecurityDialogs, AdministrationDialogManagesUsersGroupsAndMembership)
{
    addUser(QStringLiteral("root"), QStringLiteral("pw"), {QStringLiteral("Administration")});
    ASSERT_EQ(session->Login(QStringLiteral("root"), QStringLiteral("pw")), LoginResult::Success);
    test::FakePrompter prompter;
    SecurityAdminDialog dialog(*session, prompter);
    // Each call of the password prompt takes the next entry: the first supplies bob's name and
    // password for addUser, the second only a password for resetPassword. The queue is read
    // without an empty check, so the prompt must be called at most twice.
    std::deque<FirstAdministratorEntry> passwords = {{QStringLiteral("bob"), QStringLiteral("b1"), QStringLiteral("b1")},
                                                     {QString(), QStringLiteral("b2"), QStringLiteral("b2")}};
    dialog.setPasswordPrompt([&](const QString &, bool) -> std::optional<FirstAdministratorEntry> {
        auto e = passwords.front();
        passwords.pop_front();
        return e;
    });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Security Settings"));
    ASSERT_EQ(dialog.tabs()->count(), 3);
    EXPECT_EQ(dialog.tabs()->tabText(0), QStringLiteral("Users"));
    EXPECT_EQ(dialog.tabs()->tabText(1), QStringLiteral("Groups"));
    EXPECT_EQ(dialog.tabs()->tabText(2), QStringLiteral("Membership"));
    // Only root exists before the additions.
    EXPECT_EQ(dialog.usersList()->count(), 1);

    // Users: add, edit, reset the password.
    ASSERT_TRUE(dialog.addUser());
    EXPECT_EQ(dialog.usersList()->currentItem()->text(), QStringLiteral("bob"));
    dialog.fullNameEdit()->setText(QStringLiteral("Bob Builder"));
    // Permission check boxes are addressed by the permission's position in PermissionNames.
    dialog.userPermissionBox(PermissionNames().indexOf(QStringLiteral("Check Out")))->setChecked(true);
    ASSERT_TRUE(dialog.saveUser());
    ASSERT_TRUE(dialog.resetPassword());

    // Groups and membership.
    prompter.inputs = {QStringLiteral("Lab")};
    ASSERT_TRUE(dialog.addGroup());
    dialog.descriptionEdit()->setText(QStringLiteral("Calibration lab"));
    dialog.groupPermissionBox(PermissionNames().indexOf(QStringLiteral("Calibrate")))->setChecked(true);
    ASSERT_TRUE(dialog.saveGroup());
    dialog.memberUserBox()->setCurrentIndex(dialog.memberUserBox()->findText(QStringLiteral("bob")));
    // Lab is the only group, so item 0 is its entry.
    dialog.memberGroupsList()->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(dialog.saveMembership());

    // Read back through the administration service, not the dialog: bob comes before root, and his
    // permissions list his own Check Out before Calibrate from Lab.
    const std::vector<UserRecord> users = admin->Users();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].loginName, QStringLiteral("bob"));
    EXPECT_EQ(users[0].fullName, QStringLiteral("Bob Builder"));
    EXPECT_EQ(users[0].groups, QStringList{QStringLiteral("Lab")});
    EXPECT_EQ(users[0].permissions, (QStringList{QStringLiteral("Check Out"), QStringLiteral("Calibrate")}));
    EXPECT_EQ(admin->Groups().front().description, QStringLiteral("Calibration lab"));
    // A separate service on the same database shows that the reset password b2 replaced b1.
    SecurityService other(db, QString::fromLatin1(test::kKey), clock);
    EXPECT_EQ(other.Login(QStringLiteral("bob"), QStringLiteral("b2")), LoginResult::Success);

    // The last administrator cannot lose the permission; the refusal is shown and the
    // form shows the stored state again.
    ASSERT_TRUE(dialog.selectUser(QStringLiteral("root")));
    dialog.userPermissionBox(PermissionNames().indexOf(QStringLiteral("Administration")))->setChecked(false);
    // Taking Administration from the only administrator is refused: saveUser returns false, one
    // dialog naming the permission is shown, and the box is checked again from the stored state.
    EXPECT_FALSE(dialog.saveUser());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_TRUE(prompter.dialogs[0].content.contains(QStringLiteral("\"Administration\"")));
    EXPECT_TRUE(dialog.userPermissionBox(PermissionNames().indexOf(QStringLiteral("Administration")))->isChecked());

    // Deleting asks first.
    ASSERT_TRUE(dialog.selectUser(QStringLiteral("bob")));
    EXPECT_FALSE(dialog.deleteUser());  // the fake answers No
    prompter.buttons = {DialogButton::Yes};
    // With Yes queued, the deletion goes through and only root remains.
    EXPECT_TRUE(dialog.deleteUser());
    EXPECT_EQ(dialog.usersList()->count(), 1);
}

// Login view that answers from a queue and returns no entry once the queue is empty, just as
// LoginDialog does on Cancel.
class OneLogin : public LoginView {
public:
    std::deque<std::optional<LoginEntry>> answers;
    std::optional<LoginEntry> ask(const QString &) override
    {
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

TEST_F(SecurityDialogs, SecurityPageShowsTheUserAndThePermissions)
{
    addUser(QStringLiteral("alice"), QStringLiteral("pw"), {QStringLiteral("Calibrate"), QStringLiteral("Settings")});
    test::FakePrompter prompter;
    OneLogin view;
    LoginController controller(*session, prompter, view);
    PermissionPolicy policy;
    SecurityPage page(*session, controller, prompter, policy);
    ApplyOnEveryLogin(*session, policy);

    // Before any login the page shows the placeholder text in red and disables the administration
    // button.
    EXPECT_EQ(page.userLabel()->text(), QStringLiteral("No user logged in"));
    EXPECT_TRUE(page.userLabel()->styleSheet().contains(QStringLiteral("red")));
    EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("Logged in User:")));
    EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("User Permissions:")));
    EXPECT_FALSE(page.administrationButton()->isEnabled());

    view.answers = {LoginEntry{QStringLiteral("alice"), QStringLiteral("pw")}};
    // page.login gets credentials from the view through the controller, and one correct answer
    // logs alice in.
    EXPECT_EQ(page.login(), LoginOutcome::LoggedIn);
    EXPECT_EQ(page.userLabel()->text(), QStringLiteral("alice"));
    for (int i = 0; i < PermissionNames().size(); ++i) {
        const bool held = PermissionNames()[i] == QLatin1String("Calibrate") || PermissionNames()[i] == QLatin1String("Settings");
        EXPECT_EQ(page.permissionBox(i)->isChecked(), held) << i;
        // The boxes only display permissions: checked for exactly the two alice holds, and none of
        // them editable.
        EXPECT_FALSE(page.permissionBox(i)->isEnabled());
    }
    EXPECT_FALSE(page.administration());  // refused in the logic too, not only by the button

    // Logging out restores the placeholder and clears every box.
    page.logout();
    EXPECT_EQ(page.userLabel()->text(), QStringLiteral("No user logged in"));
    for (int i = 0; i < PermissionNames().size(); ++i)
        EXPECT_FALSE(page.permissionBox(i)->isChecked());

    // Six failures from the button: the main window must close.
    int ended = 0;
    QObject::connect(&page, &SecurityPage::programMustEnd, [&] { ++ended; });
    // With six wrong answers queued, one login call ends with Aborted and emits programMustEnd
    // once.
    for (int i = 0; i < 6; ++i)
        view.answers.push_back(LoginEntry{QStringLiteral("alice"), QStringLiteral("bad")});
    EXPECT_EQ(page.login(), LoginOutcome::Aborted);
    EXPECT_EQ(ended, 1);
}

}  // namespace
