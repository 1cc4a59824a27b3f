/*
 * Turns a password into its stored form: its Windows-1252 bytes are each shifted by a character of
 * a four-digit key, written as three-digit decimals and hashed with MD5 to 32 lowercase hex
 * characters. The key comes from the settings file and falls back to the default when it is absent
 * or malformed. IsWellFormedStoredPassword checks only the shape of a stored value.
 */
#include "security/PasswordEncoding.h"

#include <QCryptographicHash>

#include "common/Windows1252.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace calvora {

namespace {

char toCp1252(char32_t cp)
{
    const int byte = UnicodeToWindows1252(cp);
    // Characters with no Windows-1252 byte become '?', so distinct passwords can encode alike.
    return byte < 0 ? '?' : char(static_cast<unsigned char>(byte));
}

}  // namespace

bool IsValidPasswordKey(const QString &key)
{
    if (key.size() != 4)
        return false;
    for (QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t cp : text.toUcs4())
        bytes.append(toCp1252(cp));
    return bytes;
}

QString EncodePassword(const QString &password, const QString &key)
{
    // Empty but not null: bound as a null QString it would be stored as NULL, and a
    // NULL password never matches.
    if (password.isEmpty())
        return QStringLiteral("");
    const QByteArray k = (IsValidPasswordKey(key) ? key : QString::fromLatin1(kDefaultPasswordKey)).toLatin1();
    const QByteArray bytes = ToWindows1252(password);
    QByteArray text;
    // Only the first ten bytes survive the cut at 30 digits.
    const int n = std::min<int>(bytes.size(), 10);
    for (int i = 0; i < n; ++i) {
        // The key adds the ASCII codes of its characters, not their digit values: byte 97 with key
        // character '1' (49) gives 146, written "146"; a small sum is padded, as in "005".
        const int c = (static_cast<unsigned char>(bytes[i]) + static_cast<unsigned char>(k[i % 4])) % 256;
        text.append(QByteArray::number(c).rightJustified(3, '0'));
    }
    return QString::fromLatin1(QCryptographicHash::hash(text.left(30), QCryptographicHash::Md5).toHex());
}

bool IsWellFormedStoredPassword(const QString &stored)
{
    // An empty stored value, which EncodePassword returns for an empty password, is accepted.
    if (stored.isEmpty())
        return true;
    if (stored.size() != 32)
        return false;
    for (QChar c : stored)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

PasswordKeySetting ReadPasswordKey(const IniFile &settingsFile)
{
    PasswordKeySetting s;
    const auto value = settingsFile.value(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kPasswordKeySetting));
    if (value && IsValidPasswordKey(value->trimmed())) {
        s.key = value->trimmed();
    } else {
        s.key = QString::fromLatin1(kDefaultPasswordKey);
        // fellBack only reports a value that is present but invalid; a missing setting uses the
        // default silently.
        s.fellBack = value.has_value();
    }
    return s;
}

PasswordKeySetting ReadPasswordKeyFromFolder(const QString &userDataFolder)
{
    return ReadPasswordKey(IniFile(SettingsFile(userDataFolder)));
}

}  // namespace calvora
