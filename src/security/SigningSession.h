#pragma once
// Who signs: an electronic signature is given by the user logged in, who proves it
// again at each signing. The first signing after a login asks for both parts of the
// identity (login name and password); later ones of the same session ask for the
// password only. A wrong answer counts like a failed login: after kMaxLoginAttempts
// wrong answers in a row the user is logged out.

#include <QString>

namespace calvora {

class SecurityService;

inline constexpr auto kSignCalibrationsPermission = "Sign Calibrations";

enum class IdentityCheck {
    Confirmed,
    NotLoggedIn,
    NoPermission,    // the user does not hold "Sign Calibrations"
    Wrong,           // login name or password wrong; attemptsLeft() tells how many remain
    LoggedOut,       // the last allowed attempt failed: the session has ended
};

struct Signer {
    QString loginName;
    QString fullName;  // the printed name; the login name when the user has none
};

class SigningSession {
public:
    // Follows the logins and logouts of `security`, which must outlive this object.
    explicit SigningSession(SecurityService &security);

    // True until the first confirmed signing of the current login session.
    bool asksForLoginName() const { return !confirmedOnce_; }
    const QString &loggedInUser() const;
    bool mayUserSign() const;

    // Checks the answers of the signing dialog. `loginName` is ignored when
    // asksForLoginName() is false (the logged-in user signs).
    IdentityCheck confirm(const QString &loginName, const QString &password);
    int attemptsLeft() const;
    // The signer after a confirmed check.
    Signer signer() const;

private:
    void sessionChanged();

    SecurityService &security_;
    bool confirmedOnce_ = false;
    int failures_ = 0;
};

}  // namespace calvora
