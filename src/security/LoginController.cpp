/*
 * Runs the login sequence against SecurityService, asking for names and passwords through the view
 * and reporting failures through the Prompter. Execute may first try the OS user with an empty
 * password, then loops over dialog attempts. RunStartUp puts the creation of a first administrator
 * before it, and ExecuteFromButton resets the options first. Every success goes through loggedIn,
 * which stores the service's current user and runs the callback.
 */
#include "security/LoginController.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "common/Prompter.h"
#include "security/SecurityService.h"

namespace calvora {

QString OsUserName()
{
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it sets no limit, and a fixed buffer is used in that case.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *result = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    // When the password database gives no entry, the USER environment variable is used, which may
    // be empty.
    return qEnvironmentVariable("USER");
}

LoginController::LoginController(SecurityService &security, Prompter &prompter, LoginView &view)
    : security_(security), prompter_(prompter), view_(view), osUserName_(OsUserName())
{
}

void LoginController::loggedIn()
{
    userName_ = security_.currentUser();
    if (onLoggedIn_)
        onLoggedIn_(security_.currentUser());
}

LoginOutcome LoginController::Execute()
{
    if (autoLogin_) {
        // Silent: a user without an empty stored password simply gets the dialog.
        if (!osUserName_.isEmpty() && security_.Login(osUserName_, QString()) == LoginResult::Success) {
            loggedIn();
            return LoginOutcome::LoggedIn;
        }
        // The OS name only fills an empty field; a name that is already set is kept.
        if (userName_.isEmpty())
            userName_ = osUserName_;
    }
    for (int attempt = 1;; ++attempt) {
        const std::optional<LoginEntry> entry = view_.ask(userName_);
        if (!entry)
            return LoginOutcome::Cancelled;
        userName_ = entry->user;
        // A blank password ends the whole dialog at once, before the service is asked and before
        // any attempt is counted.
        if (entry->password.isEmpty()) {
            prompter_.showMessage(QStringLiteral("Blank password not allowed"));
            return LoginOutcome::BlankPassword;
        }
        const LoginResult result = security_.Login(entry->user, entry->password);
        if (result == LoginResult::Success) {
            loggedIn();
            return LoginOutcome::LoggedIn;
        }
        // Attempt 6 leaves 0 and aborts; attempts 1 to 5 show 5 down to 1 tries remaining. A
        // disabled user uses up an attempt as well.
        const int left = kMaxLoginAttempts - attempt;
        if (result == LoginResult::Disabled)
            prompter_.showMessage(entry->user + QStringLiteral(" is a disabled user."));
        else if (left > 0)
            prompter_.showMessage(QStringLiteral("Your username or password was incorrect. Please try again! ")
                                  + QString::number(left) + QStringLiteral(" tries remaining..."));
        if (left <= 0) {
            prompter_.showMessage(QStringLiteral("You must login to this system before using! Program Aborted!"));
            return LoginOutcome::Aborted;
        }
    }
}

LoginOutcome LoginController::ExecuteFromButton()
{
    autoLogin_ = false;
    userName_.clear();
    return Execute();
}

LoginOutcome LoginController::RunStartUp(FirstAdministratorView &firstAdministrator)
{
    if (!security_.NeedsFirstAdministrator())
        return Execute();
    for (;;) {
        const std::optional<FirstAdministratorEntry> entry = firstAdministrator.ask();
        if (!entry)
            return LoginOutcome::Cancelled;
        try {
            security_.CreateFirstAdministrator(entry->user, entry->password, entry->confirmation);
        } catch (const SecurityError &e) {
            prompter_.showMessage(e.message());
            continue;
        }
        // The name is trimmed for the login, while CreateFirstAdministrator was given the entry
        // untrimmed.
        if (security_.Login(entry->user.trimmed(), entry->password) != LoginResult::Success)
            return Execute();  // cannot happen with the row just written; fall back to the dialog
        loggedIn();
        return LoginOutcome::LoggedIn;
    }
}

}  // namespace calvora
