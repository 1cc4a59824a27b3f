/*
 * Keeps the signing state of one login session on top of SecurityService. A session listener
 * clears the confirmation flag and the failure count at every login and logout. confirm() checks
 * the dialog's answers against the logged-in user, and signer() then names who signed. confirm()
 * relies on that listener: the logout after the last failed attempt is what sets the count back to
 * zero.
 */
#include "security/SigningSession.h"

#include "security/LoginController.h"
#include "security/SecurityService.h"

namespace calvora {

SigningSession::SigningSession(SecurityService &security) : security_(security)
{
    // Both arguments are ignored, so any login or logout starts the signing state over, whoever
    // the user is.
    security_.addSessionListener([this](const QString &, const QStringList &) { sessionChanged(); });
}

void SigningSession::sessionChanged()
{
    confirmedOnce_ = false;
    failures_ = 0;
}

const QString &SigningSession::loggedInUser() const
{
    return security_.currentUser();
}

bool SigningSession::mayUserSign() const
{
    return security_.HasPermission(QString::fromLatin1(kSignCalibrationsPermission));
}

int SigningSession::attemptsLeft() const
{
    // After a Wrong result this is at least one, because confirm() logs out instead once failures_
    // reaches kMaxLoginAttempts.
    return kMaxLoginAttempts - failures_;
}

IdentityCheck SigningSession::confirm(const QString &loginName, const QString &password)
{
    if (!security_.isLoggedIn())
        return IdentityCheck::NotLoggedIn;
    if (!mayUserSign())
        return IdentityCheck::NoPermission;
    const QString user = security_.currentUser();
    // Only the logged-in user can sign: another user's name and password, even right
    // ones, are a failed attempt.
    const bool nameRight = !asksForLoginName() || loginName == user;
    // An empty password fails here without reaching VerifyPassword.
    if (nameRight && !password.isEmpty() && security_.VerifyPassword(user, password)) {
        confirmedOnce_ = true;
        failures_ = 0;
        return IdentityCheck::Confirmed;
    }
    if (++failures_ < kMaxLoginAttempts)
        return IdentityCheck::Wrong;
    security_.Logout();  // resets the count through the session listener
    return IdentityCheck::LoggedOut;
}

Signer SigningSession::signer() const
{
    const QString user = security_.currentUser();
    QString full = security_.FullName(user);
    // FullName is empty for a user without a printed name, so the login name stands in.
    return {user, full.isEmpty() ? user : full};
}

}  // namespace calvora
