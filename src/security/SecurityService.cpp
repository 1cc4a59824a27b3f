/*
 * Keeps the login session and manages users, groups and permissions in the users, useraccess,
 * groups, groupmembers and groupaccess tables. Stored passwords are matched and written only
 * through StoredPasswords with the service's key. Every login and logout pushes the user and held
 * permissions to the registered listeners. A user's permissions are the union of their useraccess
 * rows and the groupaccess rows of their groups, reduced to known names in table order.
 * Administrative calls first pass requireAdministration. Changes that could remove the last
 * enabled administrator run inside guarded, which throws before committing in that case.
 */
#include "security/SecurityService.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>
#include <set>

#include "common/Clock.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "security/PasswordEncoding.h"
#include "security/StoredPasswords.h"

namespace calvora {

namespace {

// checkNewName refuses user and group names longer than this.
constexpr int kMaxNameLength = 50;

QString lastAdministratorMessage()
{
    return QStringLiteral("This change is refused: it would leave no enabled user who holds the "
                          "\"Administration\" permission.");
}

// Permission names in table order, keeping only the known ones.
QStringList inTableOrder(const QStringList &names)
{
    // The output follows PermissionNames() order, not the input order. Each known name appears
    // once in the table's spelling, however often and in whatever case it was given. Unknown names
    // are dropped.
    QStringList out;
    for (const QString &p : PermissionNames())
        for (const QString &n : names)
            if (n.trimmed().compare(p, Qt::CaseInsensitive) == 0) {
                out << p;
                break;
            }
    return out;
}

QStringList sortedUnique(QStringList names)
{
    // removeDuplicates is case-sensitive, so "Ops" and "ops" both survive; only the sort ignores
    // case.
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

}  // namespace

QString ChangePasswordMessage(ChangePasswordResult result)
{
    switch (result) {
    case ChangePasswordResult::Changed: return {};
    case ChangePasswordResult::NotLoggedIn: return QStringLiteral("No user logged in");
    case ChangePasswordResult::WrongCurrentPassword: return QStringLiteral("The current password is incorrect.");
    case ChangePasswordResult::Mismatch: return QStringLiteral("The new password and its confirmation do not match.");
    case ChangePasswordResult::Blank: return QStringLiteral("Blank password not allowed");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// enabled stays a QVariant so that a NULL column, which blocks login, can be told apart from
// false.
struct SecurityService::StoredUser {
    QString loginName;
    QVariant password;  // null when the column is NULL
    QVariant enabled;
    int accessCount = 0;
};

// An invalid key is replaced by the default here, the same rule EncodePassword applies.
SecurityService::SecurityService(GageConnection &connection, QString passwordKey, const Clock &clock, Mode mode)
    : db_(connection),
      key_(IsValidPasswordKey(passwordKey) ? std::move(passwordKey) : QString::fromLatin1(kDefaultPasswordKey)),
      clock_(clock),
      mode_(mode)
{
}

QString SecurityService::q(const char *identifier) const
{
    return db_.dialect().quoteIdentifier(QString::fromLatin1(identifier));
}

// Returns every row the WHERE clause yields. Callers compare loginName again with exact equality,
// so a row the database matched more loosely does not count.
std::vector<SecurityService::StoredUser> SecurityService::findUser(const QString &loginName)
{
    std::vector<StoredUser> rows;
    QSqlQuery query = db_.select(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %1 = ?")
                                     .arg(q("loginname"), q("password"), q("enabled"), q("accesscount"), q("users")),
                                 {loginName});
    while (query.next()) {
        StoredUser u;
        u.loginName = query.value(0).toString();
        u.password = query.value(1);
        u.enabled = db_.dialect().fromDatabase(query.value(2), FieldType::Boolean);
        // A NULL access count is taken as 0, so the first login writes 1.
        u.accessCount = query.value(3).isNull() ? 0 : query.value(3).toInt();
        rows.push_back(u);
    }
    return rows;
}

// Runs one query for direct permissions, one for group memberships, then one per group. Each row
// is rechecked for an exact name match. Group names come from groupmembers' GroupName column and
// are looked up in groupaccess's groupname column.
QStringList SecurityService::resolvePermissions(const QString &user)
{
    QStringList names;
    QSqlQuery direct = db_.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                                      .arg(q("username"), q("permission"), q("useraccess")),
                                  {user});
    while (direct.next())
        if (direct.value(0).toString() == user)
            names << direct.value(1).toString();

    QStringList groups;
    QSqlQuery members = db_.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                                       .arg(q("username"), q("GroupName"), q("groupmembers")),
                                   {user});
    while (members.next())
        if (members.value(0).toString() == user)
            groups << members.value(1).toString();
    // A doubled membership row would otherwise query the same group twice; the duplicate
    // permissions would still collapse in inTableOrder.
    groups.removeDuplicates();
    for (const QString &group : groups) {
        QSqlQuery access = db_.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                                          .arg(q("groupname"), q("permission"), q("groupaccess")),
                                      {group});
        while (access.next())
            if (access.value(0).toString() == group)
                names << access.value(1).toString();
    }
    return inTableOrder(names);
}

LoginResult SecurityService::Login(const QString &user, const QString &password)
{
    // Logging out first means any failed attempt leaves nobody logged in. Listeners are notified
    // even when the attempt then fails.
    Logout();
    if (user.isEmpty())
        return LoginResult::Failed;
    const std::vector<StoredUser> rows = findUser(user);
    // Exactly one row, spelled exactly as typed. Two rows for one name (possible only
    // in a hand-edited table) are ambiguous and refused.
    if (rows.size() != 1 || rows.front().loginName != user)
        return LoginResult::Failed;
    const StoredUser &row = rows.front();
    StoredPasswords passwords(db_, key_);
    // The password is checked before the enabled flag, so Disabled is returned only to someone who
    // gave the right password. A wrong password for a disabled user gives Failed.
    if (!passwords.matches(user, row.password, password))
        return LoginResult::Failed;
    if (row.enabled.isNull() || !row.enabled.toBool())
        return LoginResult::Disabled;
    // The stored form follows the database's storage choice only here, after a match by an enabled
    // user.
    passwords.followChoice(user, password);

    const QDateTime now = clock_.now();
    // The new count comes from the value read above, so 0 or NULL becomes 1. Date and time go into
    // separate columns from the injected clock.
    UpdateRecorded(db_, QStringLiteral("users"),
                   {{QStringLiteral("accesscount"), row.accessCount + 1},
                    {QStringLiteral("lastaccess"), now.date()},
                    {QStringLiteral("lastacctime"), now.time()}},
                   q("loginname") + QStringLiteral(" = ?"), {user});
    // held_ and user_ are both set before notify, so listeners see the complete new session.
    held_ = resolvePermissions(user);
    user_ = user;
    notify();
    return LoginResult::Success;
}

void SecurityService::Logout()
{
    user_.clear();
    held_.clear();
    notify();
}

void SecurityService::notify()
{
    // After Logout both arguments are empty.
    for (const SessionListener &listener : listeners_)
        listener(user_, held_);
}

bool SecurityService::HasPermission(const QString &permission) const
{
    // held_ holds the table's spelling, and the comparison ignores case.
    return isLoggedIn() && held_.contains(permission, Qt::CaseInsensitive);
}

ChangePasswordResult SecurityService::ChangePassword(const QString &current, const QString &newPassword,
                                                     const QString &confirmation)
{
    if (!isLoggedIn())
        return ChangePasswordResult::NotLoggedIn;
    // The current password is checked before the new one, so a wrong current password together
    // with a blank new one reports WrongCurrentPassword.
    if (!VerifyPassword(user_, current))
        return ChangePasswordResult::WrongCurrentPassword;
    if (newPassword.isEmpty())
        return ChangePasswordResult::Blank;
    if (newPassword != confirmation)
        return ChangePasswordResult::Mismatch;
    writePassword(user_, newPassword);
    return ChangePasswordResult::Changed;
}

bool SecurityService::VerifyPassword(const QString &loginName, const QString &password)
{
    const std::vector<StoredUser> rows = findUser(loginName);
    // The check reads the tables afresh rather than the session state.
    return rows.size() == 1 && rows.front().loginName == loginName
           && StoredPasswords(db_, key_).matches(loginName, rows.front().password, password);
}

QString SecurityService::FullName(const QString &loginName)
{
    QSqlQuery query = db_.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                                     .arg(q("loginname"), q("fullname"), q("users")),
                                 {loginName});
    // The first exactly matching row wins. A user with no such row gets an empty name.
    while (query.next())
        if (query.value(0).toString() == loginName)
            return query.value(1).toString().trimmed();
    return {};
}

void SecurityService::writePassword(const QString &loginName, const QString &password)
{
    // Whatever StoredPasswords::store writes and the users.password update commit together under
    // one transaction.
    Transaction transaction(db_);
    const QString legacy = StoredPasswords(db_, key_).store(loginName, password);
    UpdateRecorded(db_, QStringLiteral("users"), {{QStringLiteral("password"), legacy}},
                   q("loginname") + QStringLiteral(" = ?"), {loginName});
    transaction.commit();
}

PasswordStorage SecurityService::PasswordStorageChoice()
{
    return ReadPasswordStorage(db_);
}

void SecurityService::SetPasswordStorageChoice(PasswordStorage storage)
{
    requireAdministration();
    WritePasswordStorage(db_, storage);
}

bool SecurityService::NeedsFirstAdministrator()
{
    QSqlQuery query = db_.select(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q("users")));
    // True only for a count of exactly zero; a query that yields no row gives false.
    return query.next() && query.value(0).toLongLong() == 0;
}

void SecurityService::CreateFirstAdministrator(const QString &loginName, const QString &password,
                                               const QString &confirmation)
{
    // For example, " admin " becomes "admin", so checkNewName's blank check passes for surrounding
    // blanks.
    const QString name = loginName.trimmed();
    if (password.isEmpty())
        throw SecurityError(QStringLiteral("Blank password not allowed"));
    if (password != confirmation)
        throw SecurityError(ChangePasswordMessage(ChangePasswordResult::Mismatch));
    // A database without users is new: no older installation depends on the legacy
    // form yet. Before the transaction, since it may create tables.
    if (NeedsFirstAdministrator())
        ChoosePasswordStorageForNewDatabase(db_);
    Transaction transaction(db_);
    // Checked again inside the transaction, so users added between the two checks make the call
    // fail instead of adding a second first administrator.
    if (!NeedsFirstAdministrator())
        throw SecurityError(QStringLiteral("The database already has users; the first administrator "
                                           "can only be created in a database without users."));
    checkNewName(name, false);
    NewUser admin;
    admin.loginName = name;
    admin.fullName = QStringLiteral("Administrator");
    admin.password = password;
    // The first administrator receives every known permission directly and is named
    // "Administrator".
    admin.permissions = PermissionNames();
    insertUser(admin);
    transaction.commit();
}

QString SecurityService::CanonicalPermission(const QString &name)
{
    // Returns the table's spelling. For example, " administration " matches if the table lists
    // that name in any case.
    for (const QString &p : PermissionNames())
        if (name.trimmed().compare(p, Qt::CaseInsensitive) == 0)
            return p;
    throw SecurityError(QStringLiteral("Unknown permission \"%1\". The permissions are: %2.")
                            .arg(name, PermissionNames().join(QStringLiteral(", "))));
}

QStringList SecurityService::CanonicalPermissions(const QStringList &names)
{
    QStringList out;
    // The first unknown name throws. The result is in table order without duplicates.
    for (const QString &n : names)
        out << CanonicalPermission(n);
    return inTableOrder(out);
}

void SecurityService::requireAdministration()
{
    // Console mode performs no check at all.
    if (mode_ == Mode::Console)
        return;
    const QString permission = QString::fromLatin1(kAdministrationPermission);
    bool allowed = HasPermission(permission);
    if (allowed) {
        // The tables decide, not only the state at login: another administrator may
        // have disabled this user or taken the permission away since.
        const std::vector<StoredUser> rows = findUser(user_);
        // The user must still have exactly one enabled, non-NULL row, and the freshly resolved
        // permissions must contain the name.
        allowed = rows.size() == 1 && !rows.front().enabled.isNull() && rows.front().enabled.toBool()
                  && resolvePermissions(user_).contains(permission);
    }
    if (!allowed)
        throw SecurityError(QStringLiteral("Managing users and groups needs the \"Administration\" permission."));
}

void SecurityService::requireUser(const QString &loginName)
{
    const std::vector<StoredUser> rows = findUser(loginName);
    // The name must match a row's loginName exactly, not just be returned by the WHERE clause.
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const StoredUser &u) { return u.loginName == loginName; });
    if (!found)
        throw SecurityError(QStringLiteral("Unknown user \"%1\".").arg(loginName));
}

void SecurityService::requireGroup(const QString &name)
{
    QSqlQuery query = db_.select(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(q("groupname"), q("groups")), {name});
    while (query.next())
        if (query.value(0).toString() == name)
            return;
    throw SecurityError(QStringLiteral("Unknown group \"%1\".").arg(name));
}

void SecurityService::checkNewName(const QString &name, bool isGroup)
{
    const QString what = isGroup ? QStringLiteral("group") : QStringLiteral("user");
    // Checks run in this order: empty, too long, surrounding blanks, control characters, then a
    // clash with an existing name.
    if (name.isEmpty())
        throw SecurityError(QStringLiteral("The %1 name must not be empty.").arg(what));
    if (name.size() > kMaxNameLength)
        throw SecurityError(QStringLiteral("The %1 name must not be longer than %2 characters.").arg(what).arg(kMaxNameLength));
    if (name != name.trimmed())
        throw SecurityError(QStringLiteral("The %1 name must not begin or end with blanks.").arg(what));
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            throw SecurityError(QStringLiteral("The %1 name must not contain control characters.").arg(what));
    QSqlQuery query = isGroup ? db_.select(QStringLiteral("SELECT %1 FROM %2").arg(q("groupname"), q("groups")))
                              : db_.select(QStringLiteral("SELECT %1 FROM %2").arg(q("loginname"), q("users")));
    while (query.next())
        if (query.value(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            throw SecurityError(QStringLiteral("The %1 \"%2\" exists already.").arg(what, query.value(0).toString()));
}

int SecurityService::countEnabledAdministrators()
{
    int n = 0;
    const QString permission = QString::fromLatin1(kAdministrationPermission);
    // Uses loadUsers, so group permissions count as well as direct ones. A NULL enabled counts as
    // disabled.
    for (const UserRecord &u : loadUsers())
        if (u.enabled && u.permissions.contains(permission))
            ++n;
    return n;
}

void SecurityService::guarded(const std::function<void()> &change)
{
    Transaction transaction(db_);
    const int before = countEnabledAdministrators();
    change();
    // The before > 0 condition lets changes go through in a database that already has no enabled
    // administrator. For example, with one administrator, disabling that user makes the count go
    // from 1 to 0 and the change is refused, so commit is never reached.
    if (before > 0 && countEnabledAdministrators() == 0)
        throw SecurityError(lastAdministratorMessage());  // the transaction rolls back
    transaction.commit();
}

std::vector<UserRecord> SecurityService::Users()
{
    // loadUsers itself has no permission check, because countEnabledAdministrators calls it inside
    // guarded.
    requireAdministration();
    return loadUsers();
}

std::vector<UserRecord> SecurityService::loadUsers()
{
    std::vector<UserRecord> users;
    const SqlDialect &d = db_.dialect();
    QSqlQuery query = db_.select(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9")
                                     .arg(q("loginname"), q("fullname"), q("enabled"), q("accesscount"),
                                          q("createddate"), q("createdtime"), q("lastaccess"), q("lastacctime"),
                                          q("users")));
    while (query.next()) {
        UserRecord u;
        u.loginName = query.value(0).toString();
        u.fullName = query.value(1).toString();
        const QVariant enabled = d.fromDatabase(query.value(2), FieldType::Boolean);
        // NULL enabled is reported as false.
        u.enabled = !enabled.isNull() && enabled.toBool();
        u.accessCount = query.value(3).toInt();
        u.createdDate = d.fromDatabase(query.value(4), FieldType::Date).toDate();
        u.createdTime = d.fromDatabase(query.value(5), FieldType::Time).toTime();
        u.lastAccess = d.fromDatabase(query.value(6), FieldType::Date).toDate();
        u.lastAccTime = d.fromDatabase(query.value(7), FieldType::Time).toTime();
        users.push_back(u);
    }
    // Users are sorted ignoring case, so "bob" comes before "Carl".
    std::sort(users.begin(), users.end(), [](const UserRecord &a, const UserRecord &b) {
        return a.loginName.compare(b.loginName, Qt::CaseInsensitive) < 0;
    });

    // Each table is read once, then joined in memory. Multimap keys compare exactly, so a
    // membership row whose spelling differs from the user or group is not joined.
    std::multimap<QString, QString> direct, memberOf, groupAccess;
    QSqlQuery ua = db_.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(q("username"), q("permission"), q("useraccess")));
    while (ua.next())
        direct.emplace(ua.value(0).toString(), ua.value(1).toString());
    QSqlQuery gm = db_.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(q("username"), q("GroupName"), q("groupmembers")));
    while (gm.next())
        memberOf.emplace(gm.value(0).toString(), gm.value(1).toString());
    QSqlQuery ga = db_.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(q("groupname"), q("permission"), q("groupaccess")));
    while (ga.next())
        groupAccess.emplace(ga.value(0).toString(), ga.value(1).toString());

    for (UserRecord &u : users) {
        QStringList own;
        for (auto [it, end] = direct.equal_range(u.loginName); it != end; ++it)
            own << it->second;
        for (auto [it, end] = memberOf.equal_range(u.loginName); it != end; ++it)
            u.groups << it->second;
        // The sorted, deduplicated groups are also the ones whose permissions are collected below.
        u.groups = sortedUnique(u.groups);
        QStringList all = own;
        for (const QString &g : u.groups)
            for (auto [it, end] = groupAccess.equal_range(g); it != end; ++it)
                all << it->second;
        // directPermissions covers only useraccess rows, while permissions adds the groups' rows.
        // Both pass through inTableOrder.
        u.directPermissions = inTableOrder(own);
        u.permissions = inTableOrder(all);
    }
    return users;
}

std::vector<GroupRecord> SecurityService::Groups()
{
    requireAdministration();
    std::vector<GroupRecord> groups;
    QSqlQuery query = db_.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(q("groupname"), q("description"), q("groups")));
    while (query.next())
        groups.push_back({query.value(0).toString(), query.value(1).toString(), {}, {}});
    // Groups are sorted ignoring case, the same way as users.
    std::sort(groups.begin(), groups.end(), [](const GroupRecord &a, const GroupRecord &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    std::multimap<QString, QString> access, members;
    QSqlQuery ga = db_.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(q("groupname"), q("permission"), q("groupaccess")));
    while (ga.next())
        access.emplace(ga.value(0).toString(), ga.value(1).toString());
    // This time the multimap is keyed by group name, the reverse of loadUsers' membership map.
    QSqlQuery gm = db_.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(q("GroupName"), q("username"), q("groupmembers")));
    while (gm.next())
        members.emplace(gm.value(0).toString(), gm.value(1).toString());
    for (GroupRecord &g : groups) {
        QStringList p;
        for (auto [it, end] = access.equal_range(g.name); it != end; ++it)
            p << it->second;
        g.permissions = inTableOrder(p);
        for (auto [it, end] = members.equal_range(g.name); it != end; ++it)
            g.members << it->second;
        g.members = sortedUnique(g.members);
    }
    return groups;
}

void SecurityService::insertUser(const NewUser &user)
{
    // There is no permission or name check here; AddUser and CreateFirstAdministrator do those and
    // supply the transaction. accesscount starts at 0, and the creation date and time come from
    // the clock.
    const QDateTime now = clock_.now();
    InsertRecorded(db_, QStringLiteral("users"), QString(),
                   {{QStringLiteral("loginname"), user.loginName},
                    {QStringLiteral("fullname"), user.fullName},
                    {QStringLiteral("password"), StoredPasswords(db_, key_).store(user.loginName, user.password)},
                    {QStringLiteral("accesscount"), 0},
                    {QStringLiteral("createddate"), now.date()},
                    {QStringLiteral("createdtime"), now.time()},
                    {QStringLiteral("enabled"), user.enabled}});
    // Both writers delete before inserting, which leaves exactly the given lists for a new user.
    // An unknown group throws here, and because the transaction then never commits, the user row
    // is not kept.
    writeUserPermissions(user.loginName, user.permissions);
    writeUserGroups(user.loginName, user.groups);
}

void SecurityService::writeUserPermissions(const QString &loginName, const QStringList &permissions)
{
    // Deleting before canonicalising relies on callers having validated the names already.
    // AddUser, SaveUser and SetUserPermissions do, and CreateFirstAdministrator passes the table
    // itself.
    DeleteRecorded(db_, QStringLiteral("useraccess"), q("username") + QStringLiteral(" = ?"), {loginName});
    for (const QString &p : CanonicalPermissions(permissions))
        InsertRecorded(db_, QStringLiteral("useraccess"), QString(), {{QStringLiteral("username"), loginName}, {QStringLiteral("permission"), p}});
}

void SecurityService::writeUserGroups(const QString &loginName, const QStringList &groups)
{
    QStringList unique = groups;
    unique.removeDuplicates();
    // Every group is checked before the delete, so an unknown group throws without removing
    // existing memberships. Duplicates are removed with case-sensitive comparison.
    for (const QString &g : unique)
        requireGroup(g);
    DeleteRecorded(db_, QStringLiteral("groupmembers"), q("username") + QStringLiteral(" = ?"), {loginName});
    for (const QString &g : unique)
        InsertRecorded(db_, QStringLiteral("groupmembers"), QString(), {{QStringLiteral("GroupName"), g}, {QStringLiteral("username"), loginName}});
}

void SecurityService::writeGroupPermissions(const QString &group, const QStringList &permissions)
{
    // Unknown names throw before the existing rows are deleted.
    const QStringList canonical = CanonicalPermissions(permissions);
    DeleteRecorded(db_, QStringLiteral("groupaccess"), q("groupname") + QStringLiteral(" = ?"), {group});
    for (const QString &p : canonical)
        InsertRecorded(db_, QStringLiteral("groupaccess"), QString(), {{QStringLiteral("groupname"), group}, {QStringLiteral("permission"), p}});
}

void SecurityService::AddUser(const NewUser &user)
{
    requireAdministration();
    // The result is discarded; the call only validates the names.
    CanonicalPermissions(user.permissions);  // refuse unknown names before writing anything
    Transaction transaction(db_);
    checkNewName(user.loginName, false);
    insertUser(user);
    // No guarded here, since adding a user cannot lower the administrator count.
    transaction.commit();
}

void SecurityService::SaveUser(const QString &loginName, const QString &fullName, bool enabled,
                               const QStringList &directPermissions)
{
    requireAdministration();
    requireUser(loginName);
    CanonicalPermissions(directPermissions);
    // Disabling an administrator or removing a direct Administration permission is refused when it
    // would leave none enabled.
    guarded([&] {
        UpdateRecorded(db_, QStringLiteral("users"),
                       {{QStringLiteral("fullname"), fullName}, {QStringLiteral("enabled"), enabled}},
                       q("loginname") + QStringLiteral(" = ?"), {loginName});
        writeUserPermissions(loginName, directPermissions);
    });
}

void SecurityService::SetUserEnabled(const QString &loginName, bool enabled)
{
    requireAdministration();
    requireUser(loginName);
    guarded([&] {
        UpdateRecorded(db_, QStringLiteral("users"), {{QStringLiteral("enabled"), enabled}}, q("loginname") + QStringLiteral(" = ?"), {loginName});
    });
}

void SecurityService::ResetPassword(const QString &loginName, const QString &newPassword)
{
    requireAdministration();
    requireUser(loginName);
    // The current password is not asked for and the change is not guarded, since a password change
    // does not affect the administrator count.
    writePassword(loginName, newPassword);
}

void SecurityService::DeleteUser(const QString &loginName)
{
    requireAdministration();
    requireUser(loginName);
    // Deleting another user is allowed; the logged-in user is refused before anything is deleted.
    if (isLoggedIn() && loginName == user_)
        throw SecurityError(QStringLiteral("The user who is logged in cannot be deleted."));
    guarded([&] {
        DeleteRecorded(db_, QStringLiteral("useraccess"), q("username") + QStringLiteral(" = ?"), {loginName});
        DeleteRecorded(db_, QStringLiteral("groupmembers"), q("username") + QStringLiteral(" = ?"), {loginName});
        DeleteRecorded(db_, QStringLiteral("users"), q("loginname") + QStringLiteral(" = ?"), {loginName});
        // The user's rows in useraccess, groupmembers and users go first, then StoredPasswords
        // forgets the login name, all in guarded's transaction.
        StoredPasswords(db_, key_).forget(loginName);
    });
}

void SecurityService::SetUserPermissions(const QString &loginName, const QStringList &permissions)
{
    requireAdministration();
    requireUser(loginName);
    CanonicalPermissions(permissions);
    guarded([&] { writeUserPermissions(loginName, permissions); });
}

void SecurityService::SetUserGroups(const QString &loginName, const QStringList &groups)
{
    requireAdministration();
    requireUser(loginName);
    // Groups are validated inside writeUserGroups, within the guarded transaction.
    guarded([&] { writeUserGroups(loginName, groups); });
}

void SecurityService::AddGroup(const QString &name, const QString &description, const QStringList &permissions)
{
    requireAdministration();
    CanonicalPermissions(permissions);
    Transaction transaction(db_);
    checkNewName(name, true);
    // AddGroup is not guarded, since a new group has no members yet.
    InsertRecorded(db_, QStringLiteral("groups"), QString(), {{QStringLiteral("groupname"), name}, {QStringLiteral("description"), description}});
    writeGroupPermissions(name, permissions);
    transaction.commit();
}

void SecurityService::UpdateGroup(const QString &name, const QString &description, const QStringList &permissions)
{
    requireAdministration();
    requireGroup(name);
    CanonicalPermissions(permissions);
    // Removing Administration from a group can strip the last administrator, so the change is
    // guarded.
    guarded([&] {
        UpdateRecorded(db_, QStringLiteral("groups"), {{QStringLiteral("description"), description}}, q("groupname") + QStringLiteral(" = ?"), {name});
        writeGroupPermissions(name, permissions);
    });
}

void SecurityService::DeleteGroup(const QString &name)
{
    requireAdministration();
    requireGroup(name);
    guarded([&] {
        // Permissions and memberships are removed before the group row, so no rows refer to a
        // missing group.
        DeleteRecorded(db_, QStringLiteral("groupaccess"), q("groupname") + QStringLiteral(" = ?"), {name});
        DeleteRecorded(db_, QStringLiteral("groupmembers"), q("GroupName") + QStringLiteral(" = ?"), {name});
        DeleteRecorded(db_, QStringLiteral("groups"), q("groupname") + QStringLiteral(" = ?"), {name});
    });
}

}  // namespace calvora
