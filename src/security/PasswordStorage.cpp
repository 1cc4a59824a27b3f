/*
 * Defines the two extra tables and reads and writes the single "PasswordStorage" row of
 * databasesettings. Reading tolerates a missing table, a missing row or an unrecognised value, and
 * each of these gives Legacy. Writing first ensures both tables exist outside any transaction. It
 * then replaces the row inside its own transaction. ChoosePasswordStorageForNewDatabase writes
 * Argon2id only when no row exists yet.
 */
#include "security/PasswordStorage.h"

#include <QSqlQuery>

#include "db/GageConnection.h"
#include "db/SqlDialect.h"
#include "db/TableCreation.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

constexpr auto kSettingName = "PasswordStorage";

std::vector<TableDef> build()
{
    using F = FieldType;
    return {
        {QStringLiteral("userpasswords"), {{"loginname", F::Text, 50}, {"passwordhash", F::Text, 255}}, QString()},
        {QStringLiteral("databasesettings"), {{"settingname", F::Text, 64}, {"settingvalue", F::Text, 255}}, QString()},
    };
}

// Checking for the table first means a database that never had databasesettings is not queried for
// it and simply yields nullopt. A present row returns its trimmed value, which may still be empty
// or unrecognised.
std::optional<QString> storedSetting(GageConnection &c)
{
    if (!HasTable(c, QStringLiteral("databasesettings")))
        return std::nullopt;
    const SqlDialect &d = c.dialect();
    QSqlQuery q = c.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(d.quoteIdentifier(QStringLiteral("settingvalue")),
                                    d.quoteIdentifier(QStringLiteral("databasesettings")),
                                    d.quoteIdentifier(QStringLiteral("settingname"))),
                           {QString::fromLatin1(kSettingName)});
    if (!q.next())
        return std::nullopt;
    // Only the first returned row is read if the table holds several with this name.
    return q.value(0).toString().trimmed();
}

}  // namespace

QString PasswordStorageName(PasswordStorage storage)
{
    return storage == PasswordStorage::Argon2id ? QStringLiteral("argon2id") : QStringLiteral("legacy");
}

std::optional<PasswordStorage> PasswordStorageFromName(const QString &name)
{
    // The input is trimmed and compared without regard to case, so " Argon2ID " gives Argon2id and
    // "bcrypt" gives nullopt.
    for (PasswordStorage s : {PasswordStorage::Legacy, PasswordStorage::Argon2id})
        if (name.trimmed().compare(PasswordStorageName(s), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

const std::vector<TableDef> &PasswordTables()
{
    // Built once on the first call; C++ guarantees the initialisation of a function-local static
    // runs once, even with concurrent callers.
    static const std::vector<TableDef> tables = build();
    return tables;
}

QStringList EnsurePasswordTables(GageConnection &connection)
{
    return EnsureTables(connection, PasswordTables());
}

PasswordStorage ReadPasswordStorage(GageConnection &connection)
{
    const std::optional<QString> value = storedSetting(connection);
    // A row holding an unknown value, such as "bcrypt", is read as Legacy, the same as no row.
    return value ? PasswordStorageFromName(*value).value_or(PasswordStorage::Legacy) : PasswordStorage::Legacy;
}

void WritePasswordStorage(GageConnection &connection, PasswordStorage storage)
{
    // Tables are created here, before the Transaction is opened.
    EnsurePasswordTables(connection);
    const SqlDialect &d = connection.dialect();
    const QString table = d.quoteIdentifier(QStringLiteral("databasesettings"));
    const QString name = d.quoteIdentifier(QStringLiteral("settingname"));
    Transaction transaction(connection);
    // Deleting every row with this name before inserting leaves exactly one row, even if earlier
    // duplicates existed.
    connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, name), {QString::fromLatin1(kSettingName)});
    connection.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                           .arg(table, name, d.quoteIdentifier(QStringLiteral("settingvalue"))),
                       {QString::fromLatin1(kSettingName), PasswordStorageName(storage)});
    transaction.commit();
}

void ChoosePasswordStorageForNewDatabase(GageConnection &connection)
{
    // Only a missing row, or a missing table, counts as no choice. A row with an unrecognised
    // value is left as it is.
    if (!storedSetting(connection))
        WritePasswordStorage(connection, PasswordStorage::Argon2id);
}

}  // namespace calvora
