// The login sequence driven through a scripted login dialog and the fake Prompter.
#include <gtest/gtest.h>

#include <deque>

#include "FakePrompter.h"
#include "SecurityTestSupport.h"
#include "db/Schema.h"
#include "security/LoginController.h"

using namespace calvora;

namespace {

// Answers the dialog from a queue (nullopt = Cancel) and records the prefilled names.
class ScriptedLoginView : public LoginView {
public:
    // Each ask() pops the front answer; a nullopt entry or an empty queue both act as Cancel, so a
    // test can end the dialog loop by simply running out of answers.
    std::deque<std::optional<LoginEntry>> answers;
    QStringList prefilled;
    std::optional<LoginEntry> ask(const QString &user) override
    {
        // Records the name the dialog was opened with before answering, so tests can check which
        // name each shown dialog was prefilled with.
        prefilled << user;
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// First-administrator dialog with the same queue rule; asked counts every call, so tests can tell
// whether start-up showed this dialog and how often.
class ScriptedFirstAdministrator : public FirstAdministratorView {
public:
    std::deque<std::optional<FirstAdministratorEntry>> answers;
    int asked = 0;
    std::optional<FirstAdministratorEntry> ask() override
    {
        ++asked;
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

LoginEntry entry(const char *user, const char *password)
{
    return {QString::fromUtf8(user), QString::fromUtf8(password)};
}

class LoginControllerTest : public test::SecurityDb {
protected:
    // Three users: alice with a password and "Calibrate", carol made disabled by the trailing
    // false, and osuser with an empty password who matches the OS user name set below for
    // auto-login.
    void SetUp() override
    {
        SecurityDb::SetUp();
        controller = std::make_unique<LoginController>(*session, prompter, view);
        addUser(QStringLiteral("alice"), QStringLiteral("Secret!"), {QStringLiteral("Calibrate")});
        addUser(QStringLiteral("carol"), QStringLiteral("pw"), {}, {}, false);
        addUser(QStringLiteral("osuser"), QString(), {QStringLiteral("Check Out")});
        controller->setOsUserName(QStringLiteral("osuser"));
        // The callback collects each name passed on a successful login, so tests can check that it
        // ran exactly once and for whom.
        controller->setOnLoggedIn([this](const QString &user) { loggedIn << user; });
    }

    int accessCount(const QString &user)
    {
        return count(QStringLiteral("SELECT accesscount FROM users WHERE loginname = ?"), {user});
    }

    test::FakePrompter prompter;
    ScriptedLoginView view;
    std::unique_ptr<LoginController> controller;
    QStringList loggedIn;
};

// Expected text for a failed attempt; left counts down from 5, as the tests below show.
QString failed(int left)
{
    return QStringLiteral("Your username or password was incorrect. Please try again! %1 tries remaining...").arg(left);
}

TEST_F(LoginControllerTest, SixFailedAttemptsEndTheProgram)
{
    // Eight answers are queued but only six dialogs appear: failures one to five report 5..1 tries
    // left, and the sixth gives the abort message instead, leaving two answers unused.
    for (int i = 0; i < 8; ++i)
        view.answers.push_back(entry("alice", "Wrong-pass"));
    EXPECT_EQ(controller->Execute(), LoginOutcome::Aborted);
    EXPECT_EQ(view.prefilled.size(), 6);
    EXPECT_EQ(prompter.messages,
              (QStringList{failed(5), failed(4), failed(3), failed(2), failed(1),
                           QStringLiteral("You must login to this system before using! Program Aborted!")}));
    EXPECT_TRUE(loggedIn.isEmpty());
    EXPECT_FALSE(session->isLoggedIn());
    // Aborted ends the program whatever the second argument is, unlike BlankPassword and Cancelled
    // below.
    EXPECT_TRUE(LoginController::EndsProgram(LoginOutcome::Aborted, false));
    EXPECT_TRUE(LoginController::EndsProgram(LoginOutcome::Aborted, true));
    // No message may echo the typed password.
    for (const QString &m : prompter.messages)
        EXPECT_FALSE(m.contains(QStringLiteral("Wrong-pass")));
}

TEST_F(LoginControllerTest, SuccessAfterFailuresFiresTheCallbackOnce)
{
    // An unknown user fails like a wrong password and uses up a try, so the third answer succeeds
    // with 4 tries shown last.
    view.answers = {entry("alice", "x"), entry("nobody", "x"), entry("alice", "Secret!")};
    EXPECT_EQ(controller->Execute(), LoginOutcome::LoggedIn);
    EXPECT_EQ(prompter.messages, (QStringList{failed(5), failed(4)}));
    EXPECT_EQ(loggedIn, QStringList{QStringLiteral("alice")});
    EXPECT_EQ(session->heldPermissions(), QStringList{QStringLiteral("Calibrate")});
    // The dialog shows the last typed name again.
    EXPECT_EQ(view.prefilled, (QStringList{QString(), QStringLiteral("alice"), QStringLiteral("nobody")}));
    // Only the successful login raises accesscount; the two failures before it add nothing.
    EXPECT_EQ(accessCount(QStringLiteral("alice")), 1);
}

TEST_F(LoginControllerTest, DisabledUserIsToldAndMayTryAgain)
{
    // A disabled user's correct password gives only the disabled message, with no tries-remaining
    // message, and carol's accesscount stays 0.
    view.answers = {entry("carol", "pw"), entry("alice", "Secret!")};
    EXPECT_EQ(controller->Execute(), LoginOutcome::LoggedIn);
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("carol is a disabled user.")});
    EXPECT_EQ(accessCount(QStringLiteral("carol")), 0);
}

TEST_F(LoginControllerTest, BlankPasswordEndsTheDialogWithoutAnAttempt)
{
    // alice is logged in beforehand so the test can show that a blank password leaves the existing
    // session alone.
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("Secret!")), LoginResult::Success);
    view.answers = {entry("osuser", "")};
    EXPECT_EQ(controller->Execute(), LoginOutcome::BlankPassword);
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("Blank password not allowed")});
    EXPECT_EQ(session->currentUser(), QStringLiteral("alice"));  // no attempt, so no logout
    EXPECT_EQ(accessCount(QStringLiteral("osuser")), 0);
    // BlankPassword ends the program only when the second argument is true.
    EXPECT_TRUE(LoginController::EndsProgram(LoginOutcome::BlankPassword, true));
    EXPECT_FALSE(LoginController::EndsProgram(LoginOutcome::BlankPassword, false));
}

TEST_F(LoginControllerTest, CancelLeavesTheSessionAndAnAttemptLogsOutFirst)
{
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("Secret!")), LoginResult::Success);
    EXPECT_EQ(controller->ExecuteFromButton(), LoginOutcome::Cancelled);
    EXPECT_EQ(session->currentUser(), QStringLiteral("alice"));
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(LoginController::EndsProgram(LoginOutcome::Cancelled, true));
    EXPECT_FALSE(LoginController::EndsProgram(LoginOutcome::Cancelled, false));

    // The wrong password is an attempt, so it logs alice out; the queue is then empty and the next
    // dialog cancels, leaving nobody logged in and no permissions held.
    view.answers = {entry("alice", "bad")};  // then cancel
    EXPECT_EQ(controller->ExecuteFromButton(), LoginOutcome::Cancelled);
    EXPECT_FALSE(session->isLoggedIn());
    EXPECT_TRUE(session->heldPermissions().isEmpty());
}

TEST_F(LoginControllerTest, AutoLoginWithTheOsUserName)
{
    // osuser's password is empty, so auto-login succeeds silently and the dialog is never shown.
    controller->setAutoLogin(true);
    EXPECT_EQ(controller->Execute(), LoginOutcome::LoggedIn);
    EXPECT_TRUE(view.prefilled.isEmpty());  // no dialog at all
    EXPECT_EQ(loggedIn, QStringList{QStringLiteral("osuser")});

    // The "Login" button switches the option off and clears the user name.
    view.answers = {entry("alice", "Secret!")};
    // ExecuteFromButton turns auto-login off and opens the dialog with an empty name instead of
    // the OS user name.
    EXPECT_EQ(controller->ExecuteFromButton(), LoginOutcome::LoggedIn);
    EXPECT_EQ(view.prefilled, QStringList{QString()});
    EXPECT_FALSE(controller->autoLogin());
}

TEST_F(LoginControllerTest, AutoLoginOfAUserWithAPasswordShowsThePrefilledDialog)
{
    // alice has a password, so the silent auto-login try fails and the dialog opens prefilled with
    // her name, without a failure message.
    controller->setOsUserName(QStringLiteral("alice"));
    controller->setAutoLogin(true);
    view.answers = {entry("alice", "Secret!")};
    EXPECT_EQ(controller->Execute(), LoginOutcome::LoggedIn);
    EXPECT_EQ(view.prefilled, QStringList{QStringLiteral("alice")});
    EXPECT_TRUE(prompter.messages.isEmpty());  // the silent try is not an attempt
}

TEST_F(LoginControllerTest, NewDatabaseAsksForTheFirstAdministrator)
{
    // A new, empty database in a temporary directory, with its own service and controller, so
    // start-up finds no users.
    QTemporaryDir fresh;
    GageConnection db2;
    ASSERT_TRUE(db2.openEmbedded(fresh.filePath(QStringLiteral("new.db"))).ok());
    SecurityService security(db2, QString::fromLatin1(test::kKey), clock);
    LoginController startUp(security, prompter, view);
    QStringList started;
    startUp.setOnLoggedIn([&](const QString &user) { started << user; });

    ScriptedFirstAdministrator first;
    // The first entry's confirmation differs, which shows the mismatch message and asks again; the
    // second matches and logs boss in.
    first.answers = {FirstAdministratorEntry{QStringLiteral("boss"), QStringLiteral("pw1"), QStringLiteral("pw2")},
                     FirstAdministratorEntry{QStringLiteral("boss"), QStringLiteral("pw1"), QStringLiteral("pw1")}};
    EXPECT_EQ(startUp.RunStartUp(first), LoginOutcome::LoggedIn);
    EXPECT_EQ(first.asked, 2);
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("The new password and its confirmation do not match.")});
    EXPECT_EQ(started, QStringList{QStringLiteral("boss")});
    // The first administrator holds every permission.
    EXPECT_EQ(security.heldPermissions(), PermissionNames());
    EXPECT_TRUE(view.prefilled.isEmpty());

    // Once users exist, start-up is the ordinary login.
    security.Logout();
    view.answers = {entry("boss", "pw1")};
    EXPECT_EQ(startUp.RunStartUp(first), LoginOutcome::LoggedIn);
    EXPECT_EQ(first.asked, 2);
}

TEST_F(LoginControllerTest, CancelledFirstAdministratorEndsStartUp)
{
    QTemporaryDir fresh;
    GageConnection db2;
    ASSERT_TRUE(db2.openEmbedded(fresh.filePath(QStringLiteral("new.db"))).ok());
    SecurityService security(db2, QString::fromLatin1(test::kKey), clock);
    LoginController startUp(security, prompter, view);
    ScriptedFirstAdministrator first;
    // With no answers the first-administrator dialog cancels, nothing is created and the database
    // still needs one.
    EXPECT_EQ(startUp.RunStartUp(first), LoginOutcome::Cancelled);
    EXPECT_TRUE(security.NeedsFirstAdministrator());
}

}  // namespace
