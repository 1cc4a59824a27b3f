#pragma once
// Salted, slow password hashes: Argon2id through libsodium with its interactive limits,
// stored in libsodium's own text form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"),
// which carries the salt and the limits, so a later change of limits still verifies
// older hashes. Every character of the password counts (UTF-8 bytes).

#include <QString>

namespace calvora {

// A new hash of `password` with a fresh random salt. Throws std::runtime_error when the
// library cannot be initialised or runs out of memory.
QString HashPasswordArgon2id(const QString &password);

// True when `stored` is an Argon2id hash of `password`. A malformed stored text never
// matches.
bool VerifyPasswordArgon2id(const QString &stored, const QString &password);

// True when `stored` looks like a hash HashPasswordArgon2id writes.
bool IsArgon2idHash(const QString &stored);

// A legacy-form stored password (32 lower-case hex digits) that no password produces:
// the MD5 digest of random bytes. users.password of a user whose password lives as an
// Argon2id hash holds this, so an older installation, which reads only that column,
// finds no password that matches, not even the empty one.
QString UnmatchableLegacyPassword();

}  // namespace calvora
