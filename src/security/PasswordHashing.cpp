/*
 * Wraps libsodium's Argon2id string functions. Hashing, verifying and drawing random bytes each
 * call initialise first, and then work on the password's UTF-8 bytes. IsArgon2idHash screens
 * stored text before verification, so only text with the Argon2id prefix and a length that fits
 * libsodium's buffer reaches the library. UnmatchableLegacyPassword turns 32 random bytes into the
 * 32-hex-digit shape of a legacy stored value.
 */
#include "security/PasswordHashing.h"

#include <sodium.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <stdexcept>

namespace calvora {

namespace {

void initialise()
{
    // sodium_init is safe to call repeatedly and from several threads; 1 means it had
    // run already.
    if (sodium_init() < 0)
        throw std::runtime_error("The password library (libsodium) could not be initialised.");
}

}  // namespace

QString HashPasswordArgon2id(const QString &password)
{
    initialise();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("Not enough memory to hash the password.");
    // libsodium writes a NUL-terminated string into out, and fromLatin1 reads it up to that NUL.
    return QString::fromLatin1(out);
}

bool VerifyPasswordArgon2id(const QString &stored, const QString &password)
{
    if (!IsArgon2idHash(stored))
        return false;
    initialise();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
           == 0;
}

bool IsArgon2idHash(const QString &stored)
{
    // The size must be strictly below crypto_pwhash_STRBYTES because that buffer size includes the
    // terminating NUL. Longer text is rejected before it is converted and passed to
    // crypto_pwhash_str_verify.
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < int(crypto_pwhash_STRBYTES);
}

QString UnmatchableLegacyPassword()
{
    initialise();
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    // The 16-byte MD5 digest becomes 32 lower-case hex digits through toHex, the same shape
    // IsWellFormedStoredPassword accepts.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(random), sizeof random),
                                 QCryptographicHash::Md5)
            .toHex());
}

}  // namespace calvora
