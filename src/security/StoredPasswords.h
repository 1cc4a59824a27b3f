#pragma once
// A user's stored password in the form the database chose (PasswordStorage.h): checking
// a typed password, storing a new one, and moving a user to the chosen form at the next
// successful login, when the typed password is at hand.

#include <QString>
#include <QVariant>
#include <optional>

#include "security/PasswordStorage.h"

namespace calvora {

class GageConnection;

class StoredPasswords {
public:
    StoredPasswords(GageConnection &connection, QString passwordKey);

    // True when `password` is the user's: the Argon2id hash when the user has one, else
    // (or when an older installation has set a new legacy password since) the legacy
    // value `legacy` read from users.password. A NULL or malformed legacy value never
    // matches.
    bool matches(const QString &loginName, const QVariant &legacy, const QString &password);

    // The value users.password gets for a new or changed password; writes or removes the
    // user's Argon2id row to match. Call inside the transaction that writes the users
    // row. An empty password (a user who logs in only by the OS user name) stays in the
    // legacy form: there is nothing to hash.
    QString store(const QString &loginName, const QString &password);

    // After a successful login (matches() true for the same user and password): when the
    // user's stored form differs from the database's choice, stores the typed password
    // again in the chosen form (one transaction).
    void followChoice(const QString &loginName, const QString &password);

    // Removes the user's Argon2id row (the user is deleted).
    void forget(const QString &loginName);

    PasswordStorage storage();

private:
    std::optional<QString> hashOf(const QString &loginName);
    QString q(const char *identifier) const;

    GageConnection &db_;
    QString key_;
    bool matchedHash_ = false;  // the last matches() was true through the Argon2id hash
};

}  // namespace calvora
