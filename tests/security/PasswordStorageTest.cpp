// Password storage: Argon2id for new and changed passwords where the database chose it,
// the legacy form kept where it must stay readable by older installations, and users
// moved to the chosen form at their next successful login.
#include <gtest/gtest.h>

#include "SecurityTestSupport.h"
#include "security/PasswordHashing.h"
#include "security/PasswordStorage.h"

using namespace calvora;
using namespace calvora::test;

namespace {

class PasswordStorageTest : public SecurityDb {
protected:
    QString legacyOf(const QString &user)
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT password FROM users WHERE loginname = ?"), {user});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    QString hashOf(const QString &user)
    {
        // When the userpasswords table has no columns the user has no hash, and the empty result
        // is the same as for a user without a row.
        if (db.columnNames(QStringLiteral("userpasswords")).isEmpty())
            return {};
        QSqlQuery q = db.select(QStringLiteral("SELECT passwordhash FROM userpasswords WHERE loginname = ?"), {user});
        return q.next() ? q.value(0).toString() : QString();
    }
    bool logsIn(const QString &user, const QString &password)
    {
        return session->Login(user, password) == LoginResult::Success;
    }
    const QString key = QString::fromLatin1(kKey);
};

TEST_F(PasswordStorageTest, NewPasswordIsArgon2idAndTheLegacyColumnMatchesNothing)
{
    // The storage choice is written before the user is added, so the new password goes straight to
    // Argon2id.
    WritePasswordStorage(db, PasswordStorage::Argon2id);
    addUser(QStringLiteral("ann"), QStringLiteral("correct horse battery"));
    EXPECT_TRUE(hashOf(QStringLiteral("ann")).startsWith(QStringLiteral("$argon2id$")));
    const QString legacy = legacyOf(QStringLiteral("ann"));
    // An older installation reads only users.password: it must find a well-formed value
    // that neither the password nor an empty one produces.
    EXPECT_TRUE(IsWellFormedStoredPassword(legacy));
    EXPECT_FALSE(legacy.isEmpty());
    // The legacy column holds neither the empty value nor the legacy digest of the real password.
    EXPECT_NE(legacy, EncodePassword(QStringLiteral("correct horse battery"), key));

    EXPECT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("correct horse battery")));
    // The whole password counts, not its first ten characters.
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QStringLiteral("correct horse BATTERY")));
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QStringLiteral("correct ho")));
    // An empty password fails against an Argon2id hash.
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QString()));
}

TEST_F(PasswordStorageTest, LegacyUserIsUpgradedAtTheNextSuccessfulLoginOnly)
{
    addUser(QStringLiteral("ann"), QStringLiteral("secret-12345"));  // the database is legacy still
    EXPECT_EQ(legacyOf(QStringLiteral("ann")), EncodePassword(QStringLiteral("secret-12345"), key));
    WritePasswordStorage(db, PasswordStorage::Argon2id);
    // A failed login never writes a hash, even though the database now chooses Argon2id.
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QStringLiteral("wrong")));
    EXPECT_TRUE(hashOf(QStringLiteral("ann")).isEmpty());

    ASSERT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("secret-12345")));
    // The successful legacy login stores an Argon2id hash of the whole password and replaces the
    // legacy digest.
    EXPECT_TRUE(VerifyPasswordArgon2id(hashOf(QStringLiteral("ann")), QStringLiteral("secret-12345")));
    EXPECT_NE(legacyOf(QStringLiteral("ann")), EncodePassword(QStringLiteral("secret-12345"), key));
    EXPECT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("secret-12345")));
    // Under the legacy form "secret-123" was as good; now the whole password counts.
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QStringLiteral("secret-123")));
}

TEST_F(PasswordStorageTest, LegacyChoiceKeepsEveryPasswordReadableByOlderInstallations)
{
    // ann and bob get Argon2id hashes; switching the database to Legacy afterwards leaves their
    // stored forms as they are.
    WritePasswordStorage(db, PasswordStorage::Argon2id);
    addUser(QStringLiteral("ann"), QStringLiteral("first-pass"));
    addUser(QStringLiteral("bob"), QStringLiteral("bob-pass"));
    WritePasswordStorage(db, PasswordStorage::Legacy);

    // New users, changed and reset passwords are stored in the legacy form...
    addUser(QStringLiteral("cy"), QStringLiteral("cy-pass"));
    EXPECT_EQ(legacyOf(QStringLiteral("cy")), EncodePassword(QStringLiteral("cy-pass"), key));
    admin->ResetPassword(QStringLiteral("bob"), QStringLiteral("bob-new"));
    EXPECT_EQ(legacyOf(QStringLiteral("bob")), EncodePassword(QStringLiteral("bob-new"), key));
    // A reset under Legacy also removes the user's hash row.
    EXPECT_TRUE(hashOf(QStringLiteral("bob")).isEmpty());
    // ...and a user still in the Argon2id form goes back at the next login.
    ASSERT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("first-pass")));
    EXPECT_EQ(legacyOf(QStringLiteral("ann")), EncodePassword(QStringLiteral("first-pass"), key));
    EXPECT_TRUE(hashOf(QStringLiteral("ann")).isEmpty());
    // ChangePassword takes the current password, the new one and its confirmation.
    EXPECT_EQ(session->ChangePassword(QStringLiteral("first-pass"), QStringLiteral("second"), QStringLiteral("second")),
              ChangePasswordResult::Changed);
    EXPECT_EQ(legacyOf(QStringLiteral("ann")), EncodePassword(QStringLiteral("second"), key));
}

TEST_F(PasswordStorageTest, ChangedPasswordReplacesTheHash)
{
    WritePasswordStorage(db, PasswordStorage::Argon2id);
    addUser(QStringLiteral("ann"), QStringLiteral("first-pass"));
    ASSERT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("first-pass")));
    EXPECT_EQ(session->ChangePassword(QStringLiteral("first-pass"), QStringLiteral("second-pass"),
                                      QStringLiteral("second-pass")),
              ChangePasswordResult::Changed);
    EXPECT_TRUE(VerifyPasswordArgon2id(hashOf(QStringLiteral("ann")), QStringLiteral("second-pass")));
    // A change replaces the hash row rather than adding a second one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM userpasswords")), 1);
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QStringLiteral("first-pass")));
    EXPECT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("second-pass")));
    admin->DeleteUser(QStringLiteral("ann"));
    // Deleting the user removes the hash row too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM userpasswords")), 0);
}

TEST_F(PasswordStorageTest, PasswordSetByAnOlderInstallationWinsOverTheStaleHash)
{
    WritePasswordStorage(db, PasswordStorage::Argon2id);
    addUser(QStringLiteral("ann"), QStringLiteral("old-pass"));
    // An administrator on an older installation resets the password there.
    db.execute(QStringLiteral("UPDATE users SET password = ? WHERE loginname = 'ann'"),
               {EncodePassword(QStringLiteral("reset-pass"), key)});
    // The new legacy value is accepted over the stale hash and a fresh hash of it is stored, so
    // the old password no longer works.
    ASSERT_TRUE(logsIn(QStringLiteral("ann"), QStringLiteral("reset-pass")));
    EXPECT_TRUE(VerifyPasswordArgon2id(hashOf(QStringLiteral("ann")), QStringLiteral("reset-pass")));
    EXPECT_FALSE(logsIn(QStringLiteral("ann"), QStringLiteral("old-pass")));
}

TEST_F(PasswordStorageTest, NewDatabaseChoosesArgon2idAnExistingOneStaysLegacy)
{
    EXPECT_EQ(ReadPasswordStorage(db), PasswordStorage::Legacy);  // no setting: may be shared
    // On a database with no setting, creating the first administrator chooses Argon2id and stores
    // a hash.
    admin->CreateFirstAdministrator(QStringLiteral("root"), QStringLiteral("root-pass"), QStringLiteral("root-pass"));
    EXPECT_EQ(ReadPasswordStorage(db), PasswordStorage::Argon2id);
    EXPECT_FALSE(hashOf(QStringLiteral("root")).isEmpty());

    QTemporaryDir other;
    GageConnection legacyDb;
    ASSERT_TRUE(legacyDb.openEmbedded(other.filePath(QStringLiteral("l.db"))).ok());
    // An explicit Legacy setting survives creating the first administrator through a console-mode
    // service.
    WritePasswordStorage(legacyDb, PasswordStorage::Legacy);
    SecurityService console(legacyDb, key, clock, SecurityService::Mode::Console);
    console.CreateFirstAdministrator(QStringLiteral("root"), QStringLiteral("root-pass"), QStringLiteral("root-pass"));
    EXPECT_EQ(ReadPasswordStorage(legacyDb), PasswordStorage::Legacy);
}

TEST(PasswordHashing, SaltedAndVerifiable)
{
    const QString a = HashPasswordArgon2id(QStringLiteral("pässwörd"));
    const QString b = HashPasswordArgon2id(QStringLiteral("pässwörd"));
    EXPECT_NE(a, b);  // a fresh salt each time
    EXPECT_TRUE(VerifyPasswordArgon2id(a, QStringLiteral("pässwörd")));
    EXPECT_FALSE(VerifyPasswordArgon2id(a, QStringLiteral("passwort")));
    // A malformed Argon2id string and an empty hash never verify.
    EXPECT_FALSE(VerifyPasswordArgon2id(QStringLiteral("$argon2id$garbage"), QStringLiteral("pässwörd")));
    EXPECT_FALSE(VerifyPasswordArgon2id(QString(), QString()));
    // Each call gives a different unmatchable value.
    EXPECT_NE(UnmatchableLegacyPassword(), UnmatchableLegacyPassword());
}

}  // namespace
