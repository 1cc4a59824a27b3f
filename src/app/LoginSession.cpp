/*
 * Owns the window's security objects and runs the start-up login. The constructor builds the
 * service with the password key read from the user data folder, then the signing session and the
 * policy. It also ties the audit trail's user name to every session change. controller() and
 * page() stay null until start runs. start builds the controller and the security page, places the
 * page in the File menu, connects the window's hooks and runs the login.
 */
#include "LoginSession.h"

#include "audit/AuditContext.h"
#include "audit/AuditTrail.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/SecurityPage.h"
#include "security/LoginController.h"
#include "security/PasswordEncoding.h"
#include "security/PermissionPolicy.h"
#include "security/SecurityService.h"
#include "security/SigningSession.h"

namespace calvora {

LoginSession::LoginSession(GageConnection &connection, Prompter &prompter, const Clock &clock,
                           const QString &userDataFolder)
    : prompter_(prompter),
      security_(std::make_unique<SecurityService>(connection, ReadPasswordKeyFromFolder(userDataFolder).key, clock)),
      signing_(std::make_unique<SigningSession>(*security_)),
      policy_(std::make_unique<PermissionPolicy>())
{
    // The audit trail records the changes under the user logged in.
    security_->addSessionListener([&connection](const QString &user, const QStringList &) {
        if (AuditTrail *trail = AuditTrail::of(connection))
            trail->setUserName(user.isEmpty() ? SystemUserName() : user);
    });
}

LoginSession::~LoginSession()
{
    delete page_;
}

void LoginSession::logOutOnClose()
{
    if (!security_->isLoggedIn())
        return;
    try {
        security_->Logout();
    } catch (const std::exception &) {
    }
}

void LoginSession::startWithoutLogin()
{
    ApplyOnEveryLogin(*security_, *policy_);
}

bool LoginSession::start(LoginView &login, FirstAdministratorView &firstAdministrator, bool autoLogin,
                         const QString &osUserName, FileMenuView &fileMenu, Hooks hooks)
{
    controller_ = std::make_unique<LoginController>(*security_, prompter_, login);
    controller_->setAutoLogin(autoLogin);
    if (!osUserName.isEmpty())
        controller_->setOsUserName(osUserName);
    controller_->setOnLoggedIn(hooks.loggedIn);
    page_ = new SecurityPage(*security_, *controller_, prompter_, *policy_, &fileMenu);
    fileMenu.setSecurityPage(page_);
    QObject::connect(page_, &SecurityPage::programMustEnd, page_, hooks.programMustEnd);
    QObject::connect(page_, &SecurityPage::reopenUsersTable, page_, hooks.usersChanged);
    // Applies all policies as denied now, and again after every login and logout.
    ApplyOnEveryLogin(*security_, *policy_);
    // Session listeners see every login and logout; only a logout, with its empty user, reaches
    // loggedOut.
    security_->addSessionListener([loggedOut = hooks.loggedOut](const QString &user, const QStringList &) {
        if (user.isEmpty())
            loggedOut();
    });
    if (LoginController::EndsProgram(controller_->RunStartUp(firstAdministrator), true))
        return false;
    // Reached only when the start-up login lets the program go on.
    page_->display_user();
    return true;
}

}  // namespace calvora
