#pragma once
// The stored form of a password: E(p).
//
//  1. p as Windows-1252 bytes (a character outside that code page becomes '?');
//  2. each byte plus the ASCII code of the key digit in turn (four digits, cycling),
//     modulo 256;
//  3. every result written as three decimal digits with leading zeros, joined;
//  4. the joined text cut to its first 30 characters (only the first ten characters
//     of a password count);
//  5. MD5 of that text as 32 lower-case hexadecimal digits; the empty password gives
//     the empty text.
//
// The key comes from the setting PasswordKey (section "Calvora" of the settings file)
// and must be the same in every installation that shares a database.

#include <QByteArray>
#include <QString>

namespace calvora {

class IniFile;

// Used when the settings file has no PasswordKey or a malformed one.
inline constexpr auto kDefaultPasswordKey = "7305";
inline constexpr auto kPasswordKeySetting = "PasswordKey";

// Exactly four ASCII decimal digits.
bool IsValidPasswordKey(const QString &key);

// The password as Windows-1252 bytes; characters outside the code page become '?'.
QByteArray ToWindows1252(const QString &text);

// E(p) with `key`; a key that is not four digits is replaced by kDefaultPasswordKey.
QString EncodePassword(const QString &password, const QString &key);

// True for a stored value that E can produce: empty, or 32 lower-case hex digits.
// Anything else (including what a hand-edited row may hold) never matches a password.
bool IsWellFormedStoredPassword(const QString &stored);

struct PasswordKeySetting {
    QString key;            // always four digits
    bool fellBack = false;  // the file held a PasswordKey that is not four digits
};

// PasswordKey from section "Calvora" of the settings file; default when missing or
// malformed.
PasswordKeySetting ReadPasswordKey(const IniFile &settingsFile);
// The same for the settings file ("Calvora.ini") of a user data folder.
PasswordKeySetting ReadPasswordKeyFromFolder(const QString &userDataFolder);

}  // namespace calvora
