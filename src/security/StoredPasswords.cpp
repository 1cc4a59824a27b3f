/*
 * Keeps a user's password in one of two places: an encoded legacy value in users.password, or an
 * Argon2id hash row in userpasswords. matches() tries the hash first and records in matchedHash_
 * whether the hash matched. followChoice() reads that flag, so it must follow a true matches() for
 * the same user. store() writes or clears the hash row and returns the value users.password should
 * get. The userpasswords table may not exist, so each access checks for it first.
 */
#include "security/StoredPasswords.h"

#include <QSqlQuery>

#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/SqlDialect.h"
#include "db/TableCreation.h"
#include "db/Transaction.h"
#include "security/PasswordEncoding.h"
#include "security/PasswordHashing.h"

namespace calvora {

namespace {

const QString kTable = QStringLiteral("userpasswords");

QString trimmedLegacy(const QVariant &legacy)
{
    // CHAR columns of some servers pad with blanks.
    QString stored = legacy.toString();
    // Only trailing blanks are removed; leading ones stay part of the value.
    while (stored.endsWith(u' '))
        stored.chop(1);
    return stored;
}

}  // namespace

StoredPasswords::StoredPasswords(GageConnection &connection, QString passwordKey)
    : db_(connection), key_(std::move(passwordKey))
{
}

QString StoredPasswords::q(const char *identifier) const
{
    return db_.dialect().quoteIdentifier(QString::fromLatin1(identifier));
}

PasswordStorage StoredPasswords::storage()
{
    return ReadPasswordStorage(db_);
}

std::optional<QString> StoredPasswords::hashOf(const QString &loginName)
{
    // Without the table no user has a hash, and matches() falls back to the legacy value.
    if (!HasTable(db_, kTable))
        return std::nullopt;
    QSqlQuery query = db_.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                                     .arg(q("loginname"), q("passwordhash"), q("userpasswords")),
                                 {loginName});
    // The name is compared again in C++ because a case-insensitive collation could return rows for
    // another spelling of the name; a NULL hash counts as no hash.
    while (query.next())
        if (query.value(0).toString() == loginName && !query.value(1).isNull())
            return query.value(1).toString().trimmed();
    return std::nullopt;
}

bool StoredPasswords::matches(const QString &loginName, const QVariant &legacy, const QString &password)
{
    matchedHash_ = false;
    // A NULL legacy value refuses the login even when a hash row exists.
    if (legacy.isNull())
        return false;
    if (const std::optional<QString> hash = hashOf(loginName); hash && VerifyPasswordArgon2id(*hash, password)) {
        matchedHash_ = true;
        return true;
    }
    const QString stored = trimmedLegacy(legacy);
    return IsWellFormedStoredPassword(stored) && EncodePassword(password, key_) == stored;
}

QString StoredPasswords::store(const QString &loginName, const QString &password)
{
    const bool modern = !password.isEmpty() && storage() == PasswordStorage::Argon2id;
    // The old row goes in every case, so a user moved back to the legacy form keeps no stale hash.
    if (HasTable(db_, kTable))
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q("userpasswords"), q("loginname")), {loginName});
    if (!modern)
        return EncodePassword(password, key_);
    // Argon2id is chosen only through WritePasswordStorage, which made the table.
    db_.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(q("userpasswords"), q("loginname"), q("passwordhash")),
                {loginName, HashPasswordArgon2id(password)});
    // With a hash kept, users.password gets a value the legacy check can never match.
    return UnmatchableLegacyPassword();
}

void StoredPasswords::followChoice(const QString &loginName, const QString &password)
{
    // matches() found the hash: the user is in the modern form already. Otherwise the
    // legacy value matched, and a hash row beside it is stale (an older installation
    // set that password since), so it is replaced as well.
    const bool wantsHash = !password.isEmpty() && storage() == PasswordStorage::Argon2id;
    // Example: the hash matched and Argon2id is chosen, so it returns. The legacy value matched,
    // legacy is chosen and there is no hash row, so it returns. The legacy value matched beside an
    // unmatched hash row, so it rewrites.
    if (matchedHash_ == wantsHash && (wantsHash || !hashOf(loginName)))
        return;
    // One transaction, so the hash row and users.password change together or not at all.
    Transaction transaction(db_);
    const QString legacy = store(loginName, password);
    UpdateRecorded(db_, QStringLiteral("users"), {{QStringLiteral("password"), legacy}},
                   q("loginname") + QStringLiteral(" = ?"), {loginName});
    transaction.commit();
}

void StoredPasswords::forget(const QString &loginName)
{
    if (HasTable(db_, kTable))
        db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q("userpasswords"), q("loginname")), {loginName});
}

}  // namespace calvora
