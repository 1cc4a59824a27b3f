#pragma once
// How a database stores passwords, and the tables behind the modern form.
//
// Legacy: users.password holds E(p) (PasswordEncoding.h), which older installations
// read; only the first ten characters count. Argon2id: the hash lives in the new table
// `userpasswords` and users.password holds a legacy-form value no password matches
// (UnmatchableLegacyPassword), so an older installation lets nobody in with it.
//
// The choice is the row "PasswordStorage" of the new table `databasesettings`. A
// database without it is Legacy: it may be shared with older installations. New
// databases (init, the first administrator of an empty database) get Argon2id.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

enum class PasswordStorage { Legacy, Argon2id };

// "legacy" / "argon2id", as stored and as the console tool names them.
QString PasswordStorageName(PasswordStorage storage);
std::optional<PasswordStorage> PasswordStorageFromName(const QString &name);

//   userpasswords     loginname, passwordhash (the Argon2id text)
//   databasesettings  settingname, settingvalue: settings that belong to the database
//                     rather than to one installation
const std::vector<TableDef> &PasswordTables();
QStringList EnsurePasswordTables(GageConnection &connection);

PasswordStorage ReadPasswordStorage(GageConnection &connection);
// Makes the tables when needed (call outside a transaction) and stores the choice.
// Users keep their stored form until their next successful login, when it follows
// the choice.
void WritePasswordStorage(GageConnection &connection, PasswordStorage storage);
// A new database: Argon2id unless the database says otherwise already.
void ChoosePasswordStorageForNewDatabase(GageConnection &connection);

}  // namespace calvora
