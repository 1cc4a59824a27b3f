// Users, groups and permissions over a throwaway database.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "SecurityTestSupport.h"
#include "db/Schema.h"

using namespace calvora;
using calvora::test::SecurityDb;

namespace {

using SecurityServiceTest = SecurityDb;

// Until a user exists, CreateFirstAdministrator is the way in. Each refused input must leave
// NeedsFirstAdministrator true so that the first-start prompt is offered again.
TEST_F(SecurityServiceTest, FirstStartCreatesAnAdministratorWithEveryPermission)
{
    EXPECT_TRUE(session->NeedsFirstAdministrator());
    // Refusals leave the table empty.
    const struct {
        // Each refused row checks one rule: an empty password even when confirmed, a confirmation
        // that differs only in case, an empty user name, and a name holding a tab.
        const char *user, *password, *confirmation;
    } refused[] = {{"boss", "", ""}, {"boss", "pw", "pW"}, {"", "pw", "pw"}, {"a\tb", "pw", "pw"}};
    for (const auto &r : refused) {
        // fromLatin1 is enough here because every literal in the table is ASCII.
        EXPECT_THROW(session->CreateFirstAdministrator(QString::fromLatin1(r.user), QString::fromLatin1(r.password),
                                                       QString::fromLatin1(r.confirmation)),
                     SecurityError)
            << r.user << "/" << r.password;
        // Checked inside the loop so that a refusal which still wrote a row is caught at the case
        // that wrote it.
        EXPECT_TRUE(session->NeedsFirstAdministrator());
    }

    // The blanks around " boss " are trimmed before storing, which is why the queries and the
    // login below use "boss".
    session->CreateFirstAdministrator(QStringLiteral(" boss "), QStringLiteral("s3cret"), QStringLiteral("s3cret"));
    EXPECT_FALSE(session->NeedsFirstAdministrator());
    // The administrator gets one useraccess row for each granted permission.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM useraccess WHERE username = 'boss'")), 13);  // the ten of old, Sign Calibrations, Override Standards, View Audit Trail
    // ASSERT rather than EXPECT, because the permission comparison that follows means nothing
    // without a session.
    ASSERT_EQ(session->Login(QStringLiteral("boss"), QStringLiteral("s3cret")), LoginResult::Success);
    // Whole lists are compared, so the first administrator holds every name in PermissionNames()
    // and in the same order.
    EXPECT_EQ(session->heldPermissions(), PermissionNames());
    // Only once: a database with users gets no second "first" administrator.
    EXPECT_THROW(session->CreateFirstAdministrator(QStringLiteral("other"), QStringLiteral("x"), QStringLiteral("x")),
                 SecurityError);
}

// Covers every shape of stored password that Login meets, including rows written directly with
// insertRawUser that AddUser would not produce.
TEST_F(SecurityServiceTest, LoginOutcomes)
{
    addUser(QStringLiteral("alice"), QStringLiteral("Secret123!"));
    addUser(QStringLiteral("carol"), QStringLiteral("pw"), {}, {}, false);
    // A null QString as password gives a user whose password is empty; the query after the table
    // checks that it is stored as '' and not NULL.
    addUser(QStringLiteral("auto"), QString());
    insertRawUser(QStringLiteral("nullpw"), QVariant());
    insertRawUser(QStringLiteral("plain"), QStringLiteral("pw"));  // stored unencoded by hand
    // The stored text is the right encoding upper-cased, so the comparison with the stored value
    // is case-sensitive and this row fails.
    insertRawUser(QStringLiteral("upper"), EncodePassword(QStringLiteral("pw"), QString::fromLatin1(test::kKey)).toUpper());
    insertRawUser(QStringLiteral("nullenabled"), EncodePassword(QStringLiteral("pw"), QString::fromLatin1(test::kKey)),
                  QVariant());
    // Trailing blanks after the encoding are tolerated, because the "padded" case succeeds, unlike
    // a change of case.
    insertRawUser(QStringLiteral("padded"),
                  EncodePassword(QStringLiteral("pw"), QString::fromLatin1(test::kKey)) + QStringLiteral("   "));
    // Two rows with the same login name: Login refuses both rather than pick one.
    insertRawUser(QStringLiteral("twice"), QString());
    insertRawUser(QStringLiteral("twice"), QString());

    const struct {
        const char *user;
        const char *password;
        LoginResult expected;
    } cases[] = {
        {"alice", "Secret123!", LoginResult::Success},
        {"alice", "Secret123!and more", LoginResult::Success},  // only ten characters count
        {"alice", "secret123!", LoginResult::Failed},           // case-sensitive
        {"alice", "", LoginResult::Failed},
        {"ALICE", "Secret123!", LoginResult::Failed},
        {"nobody", "x", LoginResult::Failed},
        {"", "", LoginResult::Failed},
        {"carol", "pw", LoginResult::Disabled},
        {"carol", "wrong", LoginResult::Failed},  // a wrong password does not reveal the state
        {"auto", "", LoginResult::Success},
        {"auto", "x", LoginResult::Failed},
        {"nullpw", "", LoginResult::Failed},  // NULL is not the empty password
        {"nullpw", "x", LoginResult::Failed},
        {"plain", "pw", LoginResult::Failed},
        {"upper", "pw", LoginResult::Failed},
        {"nullenabled", "pw", LoginResult::Disabled},
        {"padded", "pw", LoginResult::Success},
        {"twice", "", LoginResult::Failed},  // ambiguous rows
    };
    // The empty password is stored as empty text, not NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users WHERE loginname = 'auto' AND password = ''")), 1);
    for (const auto &c : cases) {
        // Every case runs on the same session. The next check shows that a failed or disabled
        // attempt leaves it logged out even right after a success, so each attempt replaces the
        // previous session state.
        const LoginResult r = session->Login(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(r, c.expected) << c.user << " / " << c.password;
        EXPECT_EQ(session->isLoggedIn(), c.expected == LoginResult::Success) << c.user;
        if (c.expected == LoginResult::Success) {
            // On success the current user is the name as typed, which for these cases is the
            // stored name.
            EXPECT_EQ(session->currentUser(), QString::fromLatin1(c.user));
        }
    }
}

// The fixture clock starts at 2024-03-05 14:30:15, which becomes the created date; the clock moves
// before the failed attempt.
TEST_F(SecurityServiceTest, SuccessfulLoginCountsAndStampsTheAccess)
{
    addUser(QStringLiteral("alice"), QStringLiteral("pw"));
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("pw")), LoginResult::Success);
    clock.set(QDateTime(QDate(2024, 3, 6), QTime(8, 1, 2)));
    // The failed attempt between the two successes neither counts nor stamps, so accessCount ends
    // at 2.
    EXPECT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("bad")), LoginResult::Failed);
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("pw")), LoginResult::Success);
    // front() is enough because alice is the only user; the console-mode admin service lists users
    // without a login.
    const UserRecord u = admin->Users().front();
    EXPECT_EQ(u.accessCount, 2);
    // The date and time of the second successful login are stored as separate values, both from
    // the clock.
    EXPECT_EQ(u.lastAccess, QDate(2024, 3, 6));
    EXPECT_EQ(u.lastAccTime, QTime(8, 1, 2));
    // The created date stays at the start date although the clock has moved.
    EXPECT_EQ(u.createdDate, QDate(2024, 3, 5));
}

// Held permissions are the direct grants plus the grants of every group the user is in, each name
// once.
TEST_F(SecurityServiceTest, PermissionsComeFromTheUserAndTheUsersGroups)
{
    admin->AddGroup(QStringLiteral("Lab"), QString(), {QStringLiteral("Calibrate"), QStringLiteral("Check In")});
    admin->AddGroup(QStringLiteral("Office"), QString(), {QStringLiteral("Edit Reports")});
    admin->AddGroup(QStringLiteral("Unused"), QString(), {QStringLiteral("Delete Gage")});
    // The lower-case "settings" is accepted and held as "Settings", so names match without case
    // and are kept in canonical spelling. "Check In" comes both directly and through Lab but is
    // held once.
    addUser(QStringLiteral("alice"), QStringLiteral("pw"), {QStringLiteral("settings"), QStringLiteral("Check In")},
            {QStringLiteral("Lab"), QStringLiteral("Office")});
    // alice2 holds Administration directly; alice must not pick it up from another user.
    addUser(QStringLiteral("alice2"), QStringLiteral("pw"), {QStringLiteral("Administration")});
    // Rows the program does not know are ignored.
    db.execute(QStringLiteral("INSERT INTO useraccess (username, permission) VALUES ('alice', 'Launch Missiles')"));
    // 'Ghost' is not a group, so this membership adds nothing, just like the unknown permission
    // above.
    db.execute(QStringLiteral("INSERT INTO groupmembers (GroupName, username) VALUES ('Ghost', 'alice')"));

    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("pw")), LoginResult::Success);
    // Compared as a whole list, so the order in which the service gathers permissions is checked.
    // The grant of the unused group is absent, and so is the unknown row.
    const QStringList expected = {QStringLiteral("Check In"), QStringLiteral("Calibrate"), QStringLiteral("Settings"),
                                  QStringLiteral("Edit Reports")};
    EXPECT_EQ(session->heldPermissions(), expected);
    EXPECT_TRUE(session->HasPermission(QStringLiteral("Calibrate")));
    EXPECT_FALSE(session->HasPermission(QStringLiteral("Delete Gage")));
    EXPECT_FALSE(session->HasPermission(QStringLiteral("Administration")));

    QStringList seen;
    // Registered after the login, so the listener sees only the logout, which reports an empty
    // user and an empty list, giving ":".
    session->addSessionListener([&](const QString &user, const QStringList &held) { seen << user + ':' + held.join(','); });
    session->Logout();
    EXPECT_FALSE(session->HasPermission(QStringLiteral("Calibrate")));
    // One Logout gives exactly one notification.
    EXPECT_EQ(seen, QStringList{QStringLiteral(":")});
}

// Names holding quotes, a semicolon with SQL keywords, a double quote, the LIKE wildcards % and _,
// and non-ASCII letters must be stored and matched as literal text, in both user and group names.
TEST_F(SecurityServiceTest, NamesWithSqlCharactersAreData)
{
    const QStringList names = {QStringLiteral("O'Brien"), QStringLiteral("x'; DROP TABLE users; --"),
                               QStringLiteral("a\"b"), QStringLiteral("50% _under_"), QStringLiteral("Zoë ß")};
    admin->AddGroup(QStringLiteral("Q'A \"team\""), QString(), {QStringLiteral("Calibrate")});
    for (const QString &n : names)
        addUser(n, n + QStringLiteral("pw"), {QStringLiteral("Check Out")}, {QStringLiteral("Q'A \"team\"")});
    // One row per name, and no name's text changed the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users")), names.size());
    for (const QString &n : names) {
        ASSERT_EQ(session->Login(n, n + QStringLiteral("pw")), LoginResult::Success) << n.toStdString();
        EXPECT_EQ(session->heldPermissions(), (QStringList{QStringLiteral("Check Out"), QStringLiteral("Calibrate")}));
    }
    // An always-true SQL condition given as name and password matches no user.
    EXPECT_EQ(session->Login(QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1")), LoginResult::Failed);
    // Only the exactly named row is removed.
    admin->DeleteUser(names[1]);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users")), names.size() - 1);
}

// Each refused AddUser or AddGroup throws before writing anything; the counts that follow find no
// partial users, access or membership rows.
TEST_F(SecurityServiceTest, NewNamesAreCheckedAndUnknownPermissionsRefused)
{
    addUser(QStringLiteral("alice"), QStringLiteral("pw"));
    admin->AddGroup(QStringLiteral("Lab"), QString(), {});
    // "Alice" clashes with the existing "alice" because user names are compared without case, just
    // as "lab" clashes with "Lab" below.
    EXPECT_THROW(addUser(QStringLiteral("Alice"), QStringLiteral("pw")), SecurityError);
    // 51 characters is over the allowed length for a login name.
    EXPECT_THROW(addUser(QString(51, u'x'), QStringLiteral("pw")), SecurityError);
    EXPECT_THROW(addUser(QStringLiteral(" bob"), QStringLiteral("pw")), SecurityError);
    // An unknown permission or group is refused, not silently dropped, even though the rest of the
    // new user is valid.
    EXPECT_THROW(addUser(QStringLiteral("bob"), QStringLiteral("pw"), {QStringLiteral("Fly")}), SecurityError);
    EXPECT_THROW(addUser(QStringLiteral("bob"), QStringLiteral("pw"), {}, {QStringLiteral("Nope")}), SecurityError);
    EXPECT_THROW(admin->AddGroup(QStringLiteral("lab"), QString(), {}), SecurityError);
    // Nothing half-written by the refusals.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM useraccess")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM groupmembers")), 0);
    try {
        // The message for an unknown permission names the bad value and also lists known names, of
        // which "Edit Calibration History" is checked.
        SecurityService::CanonicalPermission(QStringLiteral("Fly"));
        FAIL();
    } catch (const SecurityError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Unknown permission \"Fly\"")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Edit Calibration History")));
    }
}

// Any change that would leave no enabled user holding Administration is refused with a message
// naming that permission. This holds whether the change acts on the user, on the user's groups or
// on the group itself.
TEST_F(SecurityServiceTest, TheLastEnabledAdministratorStays)
{
    admin->AddGroup(QStringLiteral("Admins"), QString(), {QStringLiteral("Administration")});
    // root holds Administration only through the group, so changes to the group matter as much as
    // changes to the user.
    addUser(QStringLiteral("root"), QStringLiteral("pw"), {}, {QStringLiteral("Admins")});
    addUser(QStringLiteral("user"), QStringLiteral("pw"), {QStringLiteral("Calibrate")});

    const std::vector<std::pair<const char *, std::function<void()>>> refused = {
        {"delete", [&] { admin->DeleteUser(QStringLiteral("root")); }},
        {"disable", [&] { admin->SetUserEnabled(QStringLiteral("root"), false); }},
        {"save disabled", [&] { admin->SaveUser(QStringLiteral("root"), QString(), false, {}); }},
        {"leave group", [&] { admin->SetUserGroups(QStringLiteral("root"), {}); }},
        {"group loses it", [&] { admin->UpdateGroup(QStringLiteral("Admins"), QString(), {}); }},
        {"delete group", [&] { admin->DeleteGroup(QStringLiteral("Admins")); }},
    };
    for (const auto &[what, change] : refused) {
        try {
            change();
            ADD_FAILURE() << what << " was allowed";
        } catch (const SecurityError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Administration\""))) << what;
        }
        // After each refusal root still logs in and holds the permission, so the refused change
        // was not partly applied.
        ASSERT_EQ(session->Login(QStringLiteral("root"), QStringLiteral("pw")), LoginResult::Success) << what;
        EXPECT_TRUE(session->HasPermission(QStringLiteral("Administration"))) << what;
    }
    // With a second administrator the same changes are fine.
    admin->SetUserPermissions(QStringLiteral("user"), {QStringLiteral("Administration")});
    admin->DeleteGroup(QStringLiteral("Admins"));
    // Deleting a group also removes its memberships and its grants.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM groupmembers")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM groupaccess")), 0);
    admin->DeleteUser(QStringLiteral("root"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM users")), 1);
}

// Administration calls on the interactive session throw SecurityError unless the logged-in user
// holds Administration at the time of the call.
TEST_F(SecurityServiceTest, AdministrationNeedsTheAdministrationPermission)
{
    addUser(QStringLiteral("root"), QStringLiteral("pw"), {QStringLiteral("Administration")});
    addUser(QStringLiteral("root2"), QStringLiteral("pw"), {QStringLiteral("Administration")});
    // The first seven permission names; the refusals below show that Administration is not among
    // them.
    addUser(QStringLiteral("user"), QStringLiteral("pw"), PermissionNames().mid(0, 7));

    EXPECT_THROW(session->Users(), SecurityError);  // nobody logged in
    ASSERT_EQ(session->Login(QStringLiteral("user"), QStringLiteral("pw")), LoginResult::Success);
    EXPECT_THROW(session->AddGroup(QStringLiteral("G"), QString(), {}), SecurityError);
    EXPECT_THROW(session->ResetPassword(QStringLiteral("root"), QStringLiteral("mine")), SecurityError);
    // Refused even for the caller's own account.
    EXPECT_THROW(session->SetUserPermissions(QStringLiteral("user"), PermissionNames()), SecurityError);

    ASSERT_EQ(session->Login(QStringLiteral("root"), QStringLiteral("pw")), LoginResult::Success);
    EXPECT_EQ(session->Users().size(), 3u);
    // Refused although root2 is another administrator, so this is the rule against deleting one's
    // own account, not the last-administrator rule.
    EXPECT_THROW(session->DeleteUser(QStringLiteral("root")), SecurityError);  // the one logged in
    // Another administrator takes the permission away: the session loses it at once.
    admin->SetUserPermissions(QStringLiteral("root"), {});
    EXPECT_THROW(session->Users(), SecurityError);
}

TEST_F(SecurityServiceTest, ChangePassword)
{
    addUser(QStringLiteral("alice"), QStringLiteral("old"));
    // Without a login the result is NotLoggedIn, whatever the passwords.
    EXPECT_EQ(session->ChangePassword(QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")),
              ChangePasswordResult::NotLoggedIn);
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("old")), LoginResult::Success);
    const struct {
        const char *current, *fresh, *confirmation;
        ChangePasswordResult expected;
    } cases[] = {
        {"wrong", "new", "new", ChangePasswordResult::WrongCurrentPassword},
        {"old", "new", "neW", ChangePasswordResult::Mismatch},
        {"old", "", "", ChangePasswordResult::Blank},
        {"old", "new", "new", ChangePasswordResult::Changed},
        {"old", "newer", "newer", ChangePasswordResult::WrongCurrentPassword},
    };
    // The cases run in order on one session. Once the fourth sets "new", "old" is no longer
    // current, so the fifth is WrongCurrentPassword.
    for (const auto &c : cases)
        EXPECT_EQ(session->ChangePassword(QString::fromLatin1(c.current), QString::fromLatin1(c.fresh),
                                          QString::fromLatin1(c.confirmation)),
                  c.expected)
            << c.current << "->" << c.fresh;
    EXPECT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("old")), LoginResult::Failed);
    EXPECT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("new")), LoginResult::Success);
    // Each failure result has a message to show the user.
    for (auto r : {ChangePasswordResult::WrongCurrentPassword, ChangePasswordResult::Mismatch, ChangePasswordResult::Blank})
        EXPECT_FALSE(ChangePasswordMessage(r).isEmpty());
}

// The stored encoding depends on the key given to SecurityService, so a service with a different
// key on the same database cannot verify the password.
TEST_F(SecurityServiceTest, AKeyOtherThanTheOneUsedAtCreationDoesNotLogIn)
{
    addUser(QStringLiteral("alice"), QStringLiteral("pw"));
    SecurityService other(db, QStringLiteral("9999"), clock);
    EXPECT_EQ(other.Login(QStringLiteral("alice"), QStringLiteral("pw")), LoginResult::Failed);
    SecurityService same(db, QString::fromLatin1(test::kKey), clock);
    EXPECT_EQ(same.Login(QStringLiteral("alice"), QStringLiteral("pw")), LoginResult::Success);
}

}  // namespace
