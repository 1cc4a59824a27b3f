// E(p) against digests computed independently (a Python one-off: cp1252 bytes with
// '?' for unmappable characters, plus the key digit's ASCII code mod 256, three digits
// each, cut at 30, MD5 hex).
#include <gtest/gtest.h>

#include "settings/IniFile.h"
#include "security/PasswordEncoding.h"

using namespace calvora;

namespace {

// One expected digest: key digits, UTF-16 password and lowercase hex MD5 text, with an empty
// string expected for an empty password.
struct Case {
    const char *key;
    const char16_t *password;
    const char *expected;
};

// Both keys use the same passwords, so each digest here depends on the key as well as the
// password.
const Case kCases[] = {
    {"7305", u"", ""},
    {"7305", u"a", "37a749d808e46495a8da1e5352d03cae"},
    {"7305", u"Secret123", "9016084b242bbdbc059e0301f0eab5e3"},
    {"7305", u"Secret123!", "69d1cc51ac3b916c18597d3abbd451a1"},
    // Only the first ten characters count.
    {"7305", u"Secret123!more", "69d1cc51ac3b916c18597d3abbd451a1"},
    {"7305", u"Secret123?", "1e1bd360ebde1bd5246880bca887221f"},
    // Windows-1252 bytes above 0x7F: é (0xE9), € (0x80), ß (0xDF).
    {"7305", u"été€ß", "66d02a35052e010a71af2c74dc03c243"},
    {"7305", u"passwörd", "0628452f9ebbeae61dbc9f19f8a17f8a"},
    // 255 + '7' wraps around 256.
    {"7305", u"ÿÿÿÿÿ", "f0b0fe50deefcda68fe678655f1244a4"},
    // Not in Windows-1252: stored like '?'.
    {"7305", u"Ā", "5ef059938ba799aaa845e1c2e8a762bd"},
    {"7305", u"?", "5ef059938ba799aaa845e1c2e8a762bd"},
    {"7305", u"'; DROP--", "cbd1f792e2d66bd9cbff7f5bbcf46e07"},
    {"1234", u"", ""},
    {"1234", u"a", "a5e00132373a7031000fd987a3c9f87b"},
    {"1234", u"Secret123!", "93a9fef7e010115664eb21345cd1f80d"},
    {"1234", u"Secret123!more", "93a9fef7e010115664eb21345cd1f80d"},
    {"1234", u"été€ß", "ba92b4dd82d10be795677138b7cce7f5"},
    {"1234", u"passwörd", "570e14355ab86241794ba7ec9e18c73c"},
};

TEST(PasswordEncoding, MatchesIndependentlyComputedDigests)
{
    for (const Case &c : kCases) {
        // fromUtf16 keeps characters beyond Latin-1, such as € and Ā, which the encoder must map
        // itself.
        const QString password = QString::fromUtf16(c.password);
        EXPECT_EQ(EncodePassword(password, QString::fromLatin1(c.key)), QString::fromLatin1(c.expected))
            << "key " << c.key << " password " << password.toStdString();
    }
}

TEST(PasswordEncoding, DefaultKeyAndMalformedKeysAgree)
{
    EXPECT_STREQ(kDefaultPasswordKey, "7305");
    // Wrong length, a non-digit, a leading space and non-ASCII digits all fall back to the default
    // key, giving the same digest as the "7305" row for "Secret123!".
    for (const char *bad : {"", "123", "12345", "12a4", " 123", "١٢٣٤"})
        EXPECT_EQ(EncodePassword(QStringLiteral("Secret123!"), QString::fromUtf8(bad)),
                  QStringLiteral("69d1cc51ac3b916c18597d3abbd451a1"))
            << bad;
}

TEST(PasswordEncoding, WindowsCodePageBytes)
{
    // € maps to 0x80 and ™ to 0x99, U+0081 passes through as byte 0x81, and a character with no
    // cp1252 byte becomes '?'.
    EXPECT_EQ(ToWindows1252(QStringLiteral("a€éß\u0081\u2122\u4e2d")), QByteArray("a\x80\xe9\xdf\x81\x99?"));
    // A character outside the basic plane is one '?', not two.
    EXPECT_EQ(ToWindows1252(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x?y"));
}

TEST(PasswordEncoding, StoredFormsThatCanMatch)
{
    // An empty value and exactly 32 lowercase hex digits are well-formed; uppercase, 31 digits,
    // trailing text and non-hex characters are rejected.
    EXPECT_TRUE(IsWellFormedStoredPassword(QString()));
    EXPECT_TRUE(IsWellFormedStoredPassword(QStringLiteral("69d1cc51ac3b916c18597d3abbd451a1")));
    for (const char *bad : {"694675C43DB0AC318462B355851A4B65", "694675c43db0ac318462b355851a4b6",
                            "69d1cc51ac3b916c18597d3abbd451a1 0", "secret", "zz4c477e1d1a43de553546fc8d7d0c3c"})
        EXPECT_FALSE(IsWellFormedStoredPassword(QString::fromLatin1(bad))) << bad;
}

TEST(PasswordEncoding, KeyFromSettingsFile)
{
    // Section and key names match case-insensitively and the value is trimmed; fellBack is true
    // only for a present but invalid key, while a missing key or section gives the default with
    // fellBack false.
    const struct {
        const char *file;
        const char *key;
        bool fellBack;
    } cases[] = {
        {"[Calvora]\nDataBase=x.db\n", "7305", false},
        {"[Calvora]\nPasswordKey=1234\n", "1234", false},
        {"[calvora]\npasswordkey= 0042 \n", "0042", false},
        {"[Calvora]\nPasswordKey=12345\n", "7305", true},
        {"[Calvora]\nPasswordKey=abcd\n", "7305", true},
        {"[Calvora]\nPasswordKey=\n", "7305", true},
        {"[Other]\nPasswordKey=1111\n", "7305", false},
    };
    for (const auto &c : cases) {
        IniFile ini;
        ini.parse(QByteArray(c.file));
        const PasswordKeySetting s = ReadPasswordKey(ini);
        EXPECT_EQ(s.key, QString::fromLatin1(c.key)) << c.file;
        EXPECT_EQ(s.fellBack, c.fellBack) << c.file;
    }
}

}  // namespace
