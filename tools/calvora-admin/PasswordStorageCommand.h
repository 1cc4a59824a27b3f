#pragma once

#include <QStringList>

namespace calvora::admin {

// calvora-admin passwords DBFILE [--storage argon2id|legacy]
// Prints how the database stores passwords; with --storage, sets it first.
int PasswordsCommand(const QStringList &args);

}  // namespace calvora::admin
