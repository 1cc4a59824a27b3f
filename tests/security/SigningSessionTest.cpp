// Who signs: the logged-in user proves the identity again at each signing, login name
// and password the first time in a session, the password alone afterwards; wrong
// answers count like failed logins.
#include <gtest/gtest.h>

#include "SecurityTestSupport.h"
#include "security/LoginController.h"
#include "security/SigningSession.h"

using namespace calvora;
using namespace calvora::test;

namespace {

class SigningSessionTest : public SecurityDb {
protected:
    void SetUp() override
    {
        SecurityDb::SetUp();
        NewUser u;
        u.loginName = QStringLiteral("kim");
        u.fullName = QStringLiteral("Kim Lee");
        u.password = QStringLiteral("kim-pass");
        u.permissions = {QStringLiteral("Sign Calibrations")};
        admin->AddUser(u);
        addUser(QStringLiteral("sam"), QStringLiteral("sam-pass"));  // may not sign
        signing = std::make_unique<SigningSession>(*session);
    }
    std::unique_ptr<SigningSession> signing;
};

TEST_F(SigningSessionTest, FirstSigningAsksBothPartsLaterOnesThePasswordOnly)
{
    ASSERT_EQ(session->Login(QStringLiteral("kim"), QStringLiteral("kim-pass")), LoginResult::Success);
    EXPECT_TRUE(signing->asksForLoginName());
    // Another user's name with the right password is not the signer's identity.
    EXPECT_EQ(signing->confirm(QStringLiteral("sam"), QStringLiteral("kim-pass")), IdentityCheck::Wrong);
    EXPECT_EQ(signing->confirm(QStringLiteral("kim"), QStringLiteral("kim-pass")), IdentityCheck::Confirmed);
    EXPECT_EQ(signing->signer().fullName, QStringLiteral("Kim Lee"));
    EXPECT_FALSE(signing->asksForLoginName());
    EXPECT_EQ(signing->confirm(QString(), QStringLiteral("kim-pass")), IdentityCheck::Confirmed);
    EXPECT_EQ(signing->confirm(QString(), QString()), IdentityCheck::Wrong);

    // A new login session asks for both again.
    session->Logout();
    ASSERT_EQ(session->Login(QStringLiteral("kim"), QStringLiteral("kim-pass")), LoginResult::Success);
    EXPECT_TRUE(signing->asksForLoginName());
}

TEST_F(SigningSessionTest, WrongPasswordsCountLikeFailedLoginsAndEndTheSession)
{
    ASSERT_EQ(session->Login(QStringLiteral("kim"), QStringLiteral("kim-pass")), LoginResult::Success);
    for (int i = 1; i < kMaxLoginAttempts; ++i) {
        EXPECT_EQ(signing->confirm(QStringLiteral("kim"), QStringLiteral("nope")), IdentityCheck::Wrong);
        EXPECT_EQ(signing->attemptsLeft(), kMaxLoginAttempts - i);
    }
    EXPECT_EQ(signing->confirm(QStringLiteral("kim"), QStringLiteral("nope")), IdentityCheck::LoggedOut);
    EXPECT_FALSE(session->isLoggedIn());
    EXPECT_EQ(signing->confirm(QStringLiteral("kim"), QStringLiteral("kim-pass")), IdentityCheck::NotLoggedIn);

    ASSERT_EQ(session->Login(QStringLiteral("kim"), QStringLiteral("kim-pass")), LoginResult::Success);
    EXPECT_EQ(signing->confirm(QStringLiteral("kim"), QStringLiteral("nope")), IdentityCheck::Wrong);
    EXPECT_EQ(signing->confirm(QStringLiteral("kim"), QStringLiteral("kim-pass")), IdentityCheck::Confirmed);
    // A right answer starts the count again.
    EXPECT_EQ(signing->attemptsLeft(), kMaxLoginAttempts);
}

TEST_F(SigningSessionTest, UserWithoutThePermissionCannotSign)
{
    ASSERT_EQ(session->Login(QStringLiteral("sam"), QStringLiteral("sam-pass")), LoginResult::Success);
    EXPECT_FALSE(signing->mayUserSign());
    EXPECT_EQ(signing->confirm(QStringLiteral("sam"), QStringLiteral("sam-pass")), IdentityCheck::NoPermission);
}

}  // namespace
