#pragma once
// The login sequence: AutoLogin, up to six attempts, the messages of a failed, a
// disabled and a blank-password login, and the first-administrator step of a new
// database. The dialogs implement the small view interfaces below, so tests drive the
// whole sequence with fakes.

#include <QString>
#include <functional>
#include <optional>

namespace calvora {

class Prompter;
class SecurityService;

struct LoginEntry {
    QString user;
    QString password;
};

// The login dialog ("Calvora Login").
class LoginView {
public:
    virtual ~LoginView() = default;
    // Shows the dialog with `user` in the user-name field and an empty password field.
    // nullopt when cancelled.
    virtual std::optional<LoginEntry> ask(const QString &user) = 0;
};

struct FirstAdministratorEntry {
    QString user;
    QString password;
    QString confirmation;
};

// The dialog that asks for the first administrator of a new database.
class FirstAdministratorView {
public:
    virtual ~FirstAdministratorView() = default;
    virtual std::optional<FirstAdministratorEntry> ask() = 0;
};

enum class LoginOutcome {
    LoggedIn,
    Cancelled,      // the user cancelled; at start-up the program ends without a message
    BlankPassword,  // "Blank password not allowed": the dialog ended as failed
    Aborted,        // six attempts failed: "... Program Aborted!" was shown; the program ends
};

// The login name of the process owner (empty when it cannot be found).
QString OsUserName();

inline constexpr int kMaxLoginAttempts = 6;

class LoginController {
public:
    LoginController(SecurityService &security, Prompter &prompter, LoginView &view);

    // The "Windows user name" option: try the OS user name with an empty password first.
    void setAutoLogin(bool on) { autoLogin_ = on; }
    bool autoLogin() const { return autoLogin_; }
    // The user-name field of the dialog.
    void setUserName(const QString &user) { userName_ = user; }
    const QString &userName() const { return userName_; }
    // Defaults to OsUserName(); tests set their own.
    void setOsUserName(const QString &user) { osUserName_ = user; }

    // Runs after every successful login (the main window restores the user's layouts).
    void setOnLoggedIn(std::function<void(const QString &user)> callback) { onLoggedIn_ = std::move(callback); }

    // One run of the login dialog.
    LoginOutcome Execute();
    static bool Succeeded(LoginOutcome outcome) { return outcome == LoginOutcome::LoggedIn; }
    // The program must end after this outcome when the dialog ran at start-up (any
    // outcome but LoggedIn) or from the "Login" button (Aborted only).
    static bool EndsProgram(LoginOutcome outcome, bool atStartUp)
    {
        return atStartUp ? outcome != LoginOutcome::LoggedIn : outcome == LoginOutcome::Aborted;
    }

    // The "Login" button of the security page: Windows-user-name option off, user-name
    // field cleared, then Execute().
    LoginOutcome ExecuteFromButton();

    // Start-up: a database without users first asks for its administrator (cancel ends
    // start-up as Cancelled), creates it with every permission and logs it in; otherwise
    // Execute().
    LoginOutcome RunStartUp(FirstAdministratorView &firstAdministrator);

private:
    void loggedIn();

    SecurityService &security_;
    Prompter &prompter_;
    LoginView &view_;
    bool autoLogin_ = false;
    QString userName_;
    QString osUserName_;
    std::function<void(const QString &)> onLoggedIn_;
};

}  // namespace calvora
