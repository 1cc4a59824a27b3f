#include "PasswordEncoding.h"

#include <QCryptographicHash>

#include "IniFile.h"
#include "Settings.h"

namespace calvora {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80..0x9F. The five bytes the code
// page leaves undefined map to the C1 control of the same value, as Windows does.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(static_cast<unsigned char>(cp));
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp)
            return char(static_cast<unsigned char>(0x80 + i));
    return '?';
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
        const int c = (static_cast<unsigned char>(bytes[i]) + static_cast<unsigned char>(k[i % 4])) % 256;
        text.append(QByteArray::number(c).rightJustified(3, '0'));
    }
    return QString::fromLatin1(QCryptographicHash::hash(text.left(30), QCryptographicHash::Md5).toHex());
}

bool IsWellFormedStoredPassword(const QString &stored)
{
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
        s.fellBack = value.has_value();
    }
    return s;
}

PasswordKeySetting ReadPasswordKeyFromFolder(const QString &userDataFolder)
{
    return ReadPasswordKey(IniFile(SettingsFile(userDataFolder)));
}

}  // namespace calvora
