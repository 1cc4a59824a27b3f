#pragma once
// Users, groups, permissions and the login session over the six security tables of the
// gage database (users, groups, groupmembers, groupaccess, useraccess, permissions).
//
// Every statement binds its values; user and group names never become SQL text.
// A user holds a permission assigned to the user (useraccess) or to any group the user
// belongs to (groupmembers + groupaccess). User and group names are compared
// case-sensitively; new names that differ from an existing one only in case are
// refused, so a database with a case-insensitive collation never sees two of them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <stdexcept>
#include <vector>

#include "security/PasswordStorage.h"

namespace calvora {

class Clock;
class GageConnection;

// A refused security operation; message() is meant for the user and never holds a
// password or its stored form.
class SecurityError : public std::runtime_error {
public:
    explicit SecurityError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

enum class LoginResult {
    Success,
    Failed,    // unknown user, wrong password, NULL or malformed stored password
    Disabled,  // the password matched but the user is not enabled
};

enum class ChangePasswordResult { Changed, NotLoggedIn, WrongCurrentPassword, Mismatch, Blank };
// The text shown for a result other than Changed.
QString ChangePasswordMessage(ChangePasswordResult result);

inline constexpr auto kAdministrationPermission = "Administration";

struct UserRecord {
    QString loginName;
    QString fullName;
    bool enabled = false;
    int accessCount = 0;
    QDate createdDate;
    QTime createdTime;
    QDate lastAccess;
    QTime lastAccTime;
    QStringList groups;             // groups the user belongs to, sorted
    QStringList directPermissions;  // useraccess rows, in table order
    QStringList permissions;        // held: direct and through groups, in table order
};

struct GroupRecord {
    QString name;
    QString description;
    QStringList permissions;  // in table order
    QStringList members;      // sorted
};

struct NewUser {
    QString loginName;
    QString fullName;
    QString password;  // may be empty: such a user can only log in with AutoLogin
    bool enabled = true;
    QStringList groups;
    QStringList permissions;
};

class SecurityService {
public:
    // Interactive: user and group administration needs a logged-in user holding
    // "Administration". Console: the caller is the installation's administrator
    // (calvora-admin) and no login is needed.
    enum class Mode { Interactive, Console };
    // Called after every login and logout with the user (empty after a logout) and the
    // permissions held, in table order.
    using SessionListener = std::function<void(const QString &user, const QStringList &held)>;

    SecurityService(GageConnection &connection, QString passwordKey, const Clock &clock,
                    Mode mode = Mode::Interactive);

    const QString &passwordKey() const { return key_; }

    // ---- session
    // Logs the current user out first, then finds the user by loginname, checks the
    // typed password against the stored one (StoredPasswords: the Argon2id hash, or E
    // in users.password) and checks `enabled`. On success moves the stored password to
    // the form the database chose, counts up accesscount, sets lastaccess/lastacctime
    // from the clock and builds the permission list. A NULL stored password never
    // matches (not even an empty typed one); neither does a stored value E cannot
    // produce.
    LoginResult Login(const QString &user, const QString &password);
    void Logout();
    bool isLoggedIn() const { return !user_.isEmpty(); }
    const QString &currentUser() const { return user_; }
    const QStringList &heldPermissions() const { return held_; }
    bool HasPermission(const QString &permission) const;
    void addSessionListener(SessionListener listener) { listeners_.push_back(std::move(listener)); }

    // Changes the logged-in user's password after checking the current one and the
    // confirmation. A blank new password is refused.
    ChangePasswordResult ChangePassword(const QString &current, const QString &newPassword,
                                        const QString &confirmation);

    // True when `password` is the password of `loginName` (whatever form it is stored
    // in); changes nothing, not even the session. Signing asks for it again.
    bool VerifyPassword(const QString &loginName, const QString &password);
    // The user's full (printed) name; empty for an unknown user.
    QString FullName(const QString &loginName);

    // How the database stores new and changed passwords. Setting it needs
    // "Administration" (Interactive mode); users move to it at their next login.
    PasswordStorage PasswordStorageChoice();
    void SetPasswordStorageChoice(PasswordStorage storage);

    // ---- first start
    // True when the users table holds no row (a new database).
    bool NeedsFirstAdministrator();
    // Creates the first user, enabled, with every permission granted directly. Refused
    // (SecurityError) when a user exists already, the name is invalid, the password is
    // blank or the confirmation differs. Does not log in.
    void CreateFirstAdministrator(const QString &loginName, const QString &password,
                                  const QString &confirmation);

    // ---- administration (Interactive mode: the logged-in user must hold
    // "Administration", checked against the database each time; SecurityError else)
    std::vector<UserRecord> Users();
    std::vector<GroupRecord> Groups();

    void AddUser(const NewUser &user);
    // Full name, enabled flag and the directly assigned permissions as one change.
    void SaveUser(const QString &loginName, const QString &fullName, bool enabled,
                  const QStringList &directPermissions);
    void SetUserEnabled(const QString &loginName, bool enabled);
    void ResetPassword(const QString &loginName, const QString &newPassword);
    void DeleteUser(const QString &loginName);
    void SetUserPermissions(const QString &loginName, const QStringList &permissions);
    void SetUserGroups(const QString &loginName, const QStringList &groups);

    void AddGroup(const QString &name, const QString &description, const QStringList &permissions);
    void UpdateGroup(const QString &name, const QString &description, const QStringList &permissions);
    void DeleteGroup(const QString &name);

    // The canonical permission name for `name` (compared without regard to case and
    // surrounding blanks); SecurityError naming the valid names when there is none.
    static QString CanonicalPermission(const QString &name);
    static QStringList CanonicalPermissions(const QStringList &names);

private:
    struct StoredUser;
    QString q(const char *identifier) const;
    std::vector<StoredUser> findUser(const QString &loginName);
    QStringList resolvePermissions(const QString &user);
    std::vector<UserRecord> loadUsers();
    int countEnabledAdministrators();
    void requireAdministration();
    void requireUser(const QString &loginName);
    void requireGroup(const QString &name);
    void checkNewName(const QString &name, bool isGroup);
    // Runs `change` in one transaction and refuses it when it would leave no enabled
    // user holding "Administration".
    void guarded(const std::function<void()> &change);
    void insertUser(const NewUser &user);
    // Stores a new or changed password in the form the database chose (one transaction).
    void writePassword(const QString &loginName, const QString &password);
    void writeUserPermissions(const QString &loginName, const QStringList &permissions);
    void writeUserGroups(const QString &loginName, const QStringList &groups);
    void writeGroupPermissions(const QString &group, const QStringList &permissions);
    void notify();

    GageConnection &db_;
    QString key_;
    const Clock &clock_;
    Mode mode_;
    QString user_;
    QStringList held_;
    std::vector<SessionListener> listeners_;
};

}  // namespace calvora
