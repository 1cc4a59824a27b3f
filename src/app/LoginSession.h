#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace calvora {

class Clock;
class FileMenuView;
class FirstAdministratorView;
class GageConnection;
class LoginController;
class LoginView;
class PermissionPolicy;
class Prompter;
class SecurityPage;
class SecurityService;
class SigningSession;

// The window's security: the service over the gage database, the permission policy,
// the login at start-up and the File menu's security page.
class LoginSession {
public:
    // What the window does when the session changes.
    struct Hooks {
        std::function<void(const QString &user)> loggedIn;
        std::function<void()> loggedOut;
        std::function<void()> programMustEnd;  // asked for by the security page
        std::function<void()> usersChanged;
    };

    // The password key comes from the user data folder.
    LoginSession(GageConnection &connection, Prompter &prompter, const Clock &clock, const QString &userDataFolder);
    // The security page goes first: it refers to the service and the controller.
    ~LoginSession();

    SecurityService &security() { return *security_; }
    PermissionPolicy &policy() { return *policy_; }
    // Who signs calibrations in this session.
    SigningSession &signing() { return *signing_; }
    LoginController *controller() const { return controller_.get(); }
    SecurityPage *page() const { return page_; }

    // Logs the user out as the window closes; an error here must not keep it open.
    void logOutOnClose();

    // Without login dialogs (some tests) nobody logs in: every policy applies as denied.
    void startWithoutLogin();
    // Puts the security page into the File menu and runs the start-up login. False when
    // the program must end; throws when the login cannot be recorded in the database.
    bool start(LoginView &login, FirstAdministratorView &firstAdministrator, bool autoLogin, const QString &osUserName,
               FileMenuView &fileMenu, Hooks hooks);

private:
    Prompter &prompter_;
    std::unique_ptr<SecurityService> security_;
    std::unique_ptr<SigningSession> signing_;
    std::unique_ptr<PermissionPolicy> policy_;
    std::unique_ptr<LoginController> controller_;
    SecurityPage *page_ = nullptr;  // owned by the File menu
};

}  // namespace calvora
