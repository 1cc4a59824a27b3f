/*
 * Checks how user language files are read into UiTexts. It covers UTF-16 with a byte order mark
 * and Windows-1252 bytes, a [Language] section matched regardless of case, and unknown keys
 * ignored. Unusable files keep English and give a warning that names the file, while missing or
 * English selections keep English silently. LanguageFolder supplies a temporary folder and a write
 * helper. The remaining tests cover listing and selecting files, the English defaults of UiTexts,
 * and the shipped German and French files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "presentation/Translations.h"

using namespace calvora;

namespace {

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    // WriteBom puts the byte order mark first. Without it the loader rejects UTF-16, as the
    // Utf16WithoutByteOrderMark case shows.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// A user data folder to put language files in.
class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Ends with '/' so that names can be appended directly.
        folder = dir.path() + QLatin1Char('/');
    }
    // An ASSERT failing in this void helper returns from the helper only; the test body goes on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(LanguageFolder, Utf16FilesWithByteOrderMarkAreRead)
{
    // Greek has no Windows-1252 form, so the last key proves the text was decoded as UTF-16.
    const QString text = QStringLiteral("[Language]\r\nT_FILE=Datei\r\nT_OVERDUE=Überfällig\r\nT_PRINT=Εκτύπωση\r\n");
    write(QStringLiteral("le.lang"), utf16(text, QStringConverter::Utf16LE));
    write(QStringLiteral("be.lang"), utf16(text, QStringConverter::Utf16BE));
    for (const char *name : {"le.lang", "be.lang"}) {
        const LanguageLoad load = LoadLanguage(QString::fromLatin1(name), folder);
        SCOPED_TRACE(name);
        EXPECT_TRUE(load.warning.isEmpty()) << load.warning.toStdString();
        EXPECT_EQ(load.texts.text("T_FILE"), QStringLiteral("Datei"));
        EXPECT_EQ(load.texts.text("T_OVERDUE"), QStringLiteral("Überfällig"));
        EXPECT_EQ(load.texts.text("T_PRINT"), QStringLiteral("Εκτύπωση"));
    }
}

TEST_F(LanguageFolder, Windows1252FileIsRead)
{
    // "Überfällig" and "€ Preis" in the Windows code page: 0xDC, 0xE4 and 0x80.
    write(QStringLiteral("cp.lang"), QByteArray("[Language]\nT_OVERDUE=\xDC" "berf\xE4llig\nT_PRINT=\x80 Preis\n"));
    const LanguageLoad load = LoadLanguage(QStringLiteral("cp.lang"), folder);
    EXPECT_TRUE(load.warning.isEmpty());
    EXPECT_EQ(load.texts.text("T_OVERDUE"), QStringLiteral("Überfällig"));
    EXPECT_EQ(load.texts.text("T_PRINT"), QStringLiteral("€ Preis"));
}

TEST_F(LanguageFolder, MissingKeysKeepEnglishAndOtherSectionsAndKeysAreIgnored)
{
    // The lower-case section name and key are still accepted. T_OVERDUE in [Other] and T_CHECK_IN
    // in [More] must be ignored, and T_NO_SUCH_KEY is dropped.
    write(QStringLiteral("part.lang"), QByteArray("[Other]\nT_OVERDUE=Nope\n"
                                                  "[language]\nT_FILE=Fichier\nt_print=Imprimer\nT_NO_SUCH_KEY=x\n"
                                                  "[More]\nT_CHECK_IN=Nope\n"));
    const LanguageLoad load = LoadLanguage(QStringLiteral("part.lang"), folder);
    EXPECT_TRUE(load.warning.isEmpty());
    EXPECT_EQ(load.texts.text("T_FILE"), QStringLiteral("Fichier"));
    EXPECT_EQ(load.texts.text("T_PRINT"), QStringLiteral("Imprimer"));
    EXPECT_EQ(load.texts.text("T_OVERDUE"), QStringLiteral("Overdue"));
    EXPECT_EQ(load.texts.text("T_CHECK_IN"), QStringLiteral("Check In"));
    EXPECT_EQ(load.texts.text("T_SECURITY_PAGE"), QStringLiteral("Sequrity Page"));
    // Every other key keeps its English text.
    UiTexts expected;
    expected.setText("T_FILE", QStringLiteral("Fichier"));
    expected.setText("T_PRINT", QStringLiteral("Imprimer"));
    // Comparing whole objects shows that exactly the two read keys differ from English.
    EXPECT_EQ(load.texts, expected);
}

// Files that give no texts: the English ones stay, with a warning that says why, and
// nothing is thrown.
struct UnusableCase {
    const char *name;
    QByteArray bytes;
};

class UnusableFile : public LanguageFolder, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFile, KeepsEnglishWithAWarning)
{
    write(QStringLiteral("bad.lang"), GetParam().bytes);
    const LanguageLoad load = LoadLanguage(QStringLiteral("bad.lang"), folder);
    EXPECT_TRUE(load.texts.isEnglish());
    EXPECT_TRUE(load.warning.contains(QStringLiteral("bad.lang"))) << load.warning.toStdString();
}

// Because 7919 is odd, i * 7919 + 13 modulo 256 runs through every byte value once per 256 steps,
// so the 4096 bytes hold each value 16 times.
QByteArray binaryJunk()
{
    QByteArray b;
    for (int i = 0; i < 4096; ++i)
        b.append(char((i * 7919 + 13) & 0xFF));
    return b;
}

QByteArray utf16WithoutBom()
{
    const QString text = QStringLiteral("[Language]\r\nT_FILE=Datei\r\n");
    // The string's raw UTF-16 code units in host byte order, with no mark in front.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Every case is written as bad.lang, and the warning has to contain that name.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableFile,
                         ::testing::Values(UnusableCase{"BinaryJunk", binaryJunk()},
                                           UnusableCase{"Utf16WithoutByteOrderMark", utf16WithoutBom()},
                                           UnusableCase{"NoLanguageSection", QByteArray("T_FILE=Datei\n[Other]\n")},
                                           UnusableCase{"EmptyFile", QByteArray()}),
                         [](const auto &info) { return std::string(info.param.name); });

// Unlike a missing file, a folder with this name gives a warning.
TEST_F(LanguageFolder, FolderNamedLikeALanguageFileIsNotRead)
{
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("dir.lang")));
    const LanguageLoad load = LoadLanguage(QStringLiteral("dir.lang"), folder);
    EXPECT_TRUE(load.texts.isEnglish());
    EXPECT_FALSE(load.warning.isEmpty());
}

// Covers an empty name, the English entry, a missing file and a Windows-style path: all give
// English with no warning.
TEST_F(LanguageFolder, EnglishMissingFilesAndForeignPathsGiveEnglishSilently)
{
    for (const QString &name : {QString(), QStringLiteral("Default - English"), QStringLiteral("gone.lang"),
                                QStringLiteral("C:\\Languages\\gone.lang")}) {
        const LanguageLoad load = LoadLanguage(name, folder);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(load.texts.isEnglish());
        EXPECT_TRUE(load.warning.isEmpty());
    }
}

TEST_F(LanguageFolder, FullPathOutsideTheFolderIsRead)
{
    QTemporaryDir other;
    QFile f(other.path() + QStringLiteral("/far.lang"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Language]\nT_FILE=Far\n");
    f.close();
    const LanguageLoad load = LoadLanguage(f.fileName(), folder);
    // A full path is kept as given, not joined to the folder.
    EXPECT_EQ(load.path, f.fileName());
    EXPECT_EQ(load.texts.text("T_FILE"), QStringLiteral("Far"));
}

TEST_F(LanguageFolder, ListStartsWithEnglishAndHoldsOnlyLanguageFiles)
{
    write(QStringLiteral("b.lang"), "[Language]\n");
    write(QStringLiteral("a.lang"), "[Language]\n");
    write(QStringLiteral("notes.txt"), "x");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("dir.lang")));
    // Entries are sorted bare file names after the English entry; notes.txt and the folder
    // dir.lang are left out.
    const QStringList entries = ListLanguages(folder);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Default - English"), QStringLiteral("a.lang"), QStringLiteral("b.lang")}));
    EXPECT_EQ(SelectedLanguageEntry(entries, QStringLiteral("b.lang")), QStringLiteral("b.lang"));
    // A deleted file, or a full path, selects the English entry.
    EXPECT_EQ(SelectedLanguageEntry(entries, QStringLiteral("gone.lang")), QStringLiteral("Default - English"));
    // Entries hold bare names, so a full path does not match even when it points to a listed file.
    EXPECT_EQ(SelectedLanguageEntry(entries, folder + QStringLiteral("a.lang")), QStringLiteral("Default - English"));
}

TEST(UiTexts, StartEnglishAndNameUnknownKeys)
{
    const UiTexts texts;
    EXPECT_TRUE(texts.isEnglish());
    EXPECT_EQ(texts.text("T_CHECK_IN"), QStringLiteral("Check In"));
    EXPECT_EQ(texts.text("T_SETTINGS_TABLES"), QStringLiteral("Settings - Reports"));
    // An unknown key comes back as the key itself.
    EXPECT_EQ(texts.text("T_NOT_A_KEY"), QStringLiteral("T_NOT_A_KEY"));
    EXPECT_EQ(texts.text("T_VIEW_AUDIT_TRAIL"), QStringLiteral("View Audit Trail"));
    EXPECT_EQ(texts.text("T_OVERRIDE_STANDARDS"), QStringLiteral("Override Standards"));
    EXPECT_EQ(TextKeys().size(), 104u);
}

}  // namespace

// The language files shipped with the program give every key its own caption: a key
// left out would show English in the middle of a translated window.
class ShippedLanguage : public ::testing::TestWithParam<const char *> {};

TEST_P(ShippedLanguage, GivesEveryKeyACaptionAndReadsWithoutWarning)
{
    // A full path, so the temporary folder passed as the user folder is not used to find the file.
    const QString path = QStringLiteral(CALVORA_LANGUAGE_FOLDER "/") + QLatin1String(GetParam());
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const LanguageLoad load = LoadLanguage(path, QDir::tempPath() + QLatin1Char('/'));
    EXPECT_TRUE(load.warning.isEmpty()) << load.warning.toStdString();

    // QSettings reads the same file on its own and serves as the reference for keys and values.
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QLatin1String(kLanguageSection));
    int translated = 0;
    for (const TextKey &k : TextKeys()) {
        const QString key = QLatin1String(k.key);
        ASSERT_TRUE(file.contains(key)) << "no caption for " << k.key;
        const QString caption = file.value(key).toString();
        EXPECT_FALSE(caption.trimmed().isEmpty()) << k.key;
        // The loader must read the file's accents as written, not as another encoding.
        EXPECT_EQ(load.texts.text(k.key), caption) << k.key;
        if (caption != QLatin1String(k.english))
            ++translated;
    }
    // A few captions are the same words in every language ("Memo", "Text(50)").
    EXPECT_GT(translated, int(TextKeys().size()) * 9 / 10);
}

// baseName turns "German.lang" into "German" as the test name suffix.
INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, ::testing::Values("German.lang", "French.lang"),
                         [](const auto &info) { return std::string(QFileInfo(QLatin1String(info.param)).baseName().toStdString()); });
