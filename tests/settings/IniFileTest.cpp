/*
 * Tests IniFile, which reads text settings in UTF-8 with or without a BOM, in UTF-16 with either
 * BOM and in Windows-1252, with any line ending. Section and key lookups ignore case, and the
 * first section and key of a name win. Typed reads fall back to the default on anything that is
 * not a whole integer. Writes change values in place and keep comments and unknown lines, and
 * toBytes and save always give UTF-8 without a BOM and with LF line ends. save returns an empty
 * string on success or an error message, and a failed save leaves the old file as it was.
 */
#include "settings/IniFile.h"
#include "TestUtil.h"

#include <QDir>
#include <QTemporaryDir>

using calvora::IniFile;
using namespace testutil;

namespace {

// Starts with the byte-order mark for the chosen order, then emits each UTF-16 code unit high byte
// first (big-endian) or low byte first; for example 'A' (0x0041) becomes 00 41 or 41 00.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// Parses bytes in memory, so encoding and layout tests need no file.
IniFile parsed(const QByteArray &bytes)
{
    IniFile f;
    f.parse(bytes);
    return f;
}

// ---------------------------------------------------------------- encodings

struct EncodingCase {
    const char *name;
    QByteArray bytes;
};

class IniEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(IniEncoding, ReadsTheSameText)
{
    // ü, € and Ω have different byte forms in each encoding, so reading them back proves the
    // encoding was detected.
    const QString expected = QStringLiteral("Prüf-€ Ω");
    const IniFile f = parsed(GetParam().bytes);
    EXPECT_EQ(f.readString("Calvora", "PrefixString"), expected);
    EXPECT_EQ(f.readInteger("Calvora", "SNDigits", 0), 5);
}

// Written with CRLF; the LfOnly and CrOnly variants strip one of the two characters to cover each
// line-ending style.
const QString kText = QStringLiteral("[Calvora]\r\nPrefixString=Prüf-€ Ω\r\nSNDigits=5\r\n");

// The last argument names each instance after its case, which gives readable test names.
INSTANTIATE_TEST_SUITE_P(
    Encodings, IniEncoding,
    testing::Values(
        EncodingCase{"Utf8", kText.toUtf8()},
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + kText.toUtf8()},
        EncodingCase{"Utf16LeBom", utf16(kText, false)},
        EncodingCase{"Utf16BeBom", utf16(kText, true)},
        EncodingCase{"Utf8LfOnly", QString(kText).remove(u'\r').toUtf8()},
        EncodingCase{"Utf8CrOnly", QString(kText).remove(u'\n').toUtf8()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniEncodingFiles, Windows1252AndUtf16FixturesRead)
{
    // Bytes that are not valid UTF-8 are Windows-1252 (0x80 is the euro sign there).
    const IniFile legacy(fixture("Calvora-cp1252.ini"));
    // The euro sign comes from a byte that is not valid UTF-8, so the whole file is read as
    // Windows-1252.
    EXPECT_EQ(legacy.readString("Calvora", "PrefixString"), QStringLiteral("Prüf-€"));
    EXPECT_EQ(legacy.readString("Calvora", "LabelText1"), QStringLiteral("Geprüft"));

    const IniFile notepad(fixture("Calvora-utf16le.ini"));
    EXPECT_EQ(notepad.readString("Calvora", "PrefixString"), QStringLiteral("Prüf-€"));
    EXPECT_EQ(notepad.readString("Calvora", "LanguageFile"), QStringLiteral("Deutsch.lang"));
}

// A file loaded as UTF-16 with CRLF is written back after one change as UTF-8 without a BOM and
// with LF; the new key is added at the end of its section.
TEST(IniEncodingFiles, RewriteOfLegacyFileIsUtf8WithoutBomAndLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Calvora.ini");
    writeFile(path, readFile(fixture("Calvora-utf16le.ini")));
    IniFile f(path);
    f.writeString("Calvora", "SNDigits", "4");
    ASSERT_EQ(f.save(), QString());
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes, QStringLiteral("[Calvora]\nPrefixString=Prüf-€\nLanguageFile=Deutsch.lang\nSNDigits=4\n").toUtf8());
    EXPECT_EQ(IniFile(path).readString("Calvora", "PrefixString"), QStringLiteral("Prüf-€"));
}

TEST(IniEncodingFiles, RepeatedByteOrderMarkDoesNotHideFirstSection)
{
    // Found by fuzzing: a second BOM after the first one used to make the first line
    // unreadable, and a rewrite then put a second [Calvora] section at the end.
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Calvora]\nA=1\n"),
                                    utf16(QString(QChar(0xFEFF)) + "[Calvora]\r\nA=1\r\n", false)}) {
        // The extra BOM is dropped as well as the first, so A is found in the first section and B
        // is added there rather than to a new one.
        IniFile f = parsed(bytes);
        EXPECT_EQ(f.readInteger("Calvora", "A", 0), 1);
        f.writeInteger("Calvora", "B", 2);
        EXPECT_EQ(f.toBytes(), QByteArray("[Calvora]\nA=1\nB=2\n"));
    }
}

// ---------------------------------------------------------------- lookup rules

TEST(IniLookup, SectionsAndKeysIgnoreCase)
{
    // Lower-case section and key names in the file match mixed-case lookups, but a key is found
    // only in its own section.
    const IniFile f = parsed("[CALVORA]\ndatabase=x.mdb\n[icons]\nIcon_3=3, Lost\n");
    EXPECT_EQ(f.readString("Calvora", "DataBase"), "x.mdb");
    EXPECT_EQ(f.readString("Icons", "ICON_3"), "3, Lost");
    EXPECT_TRUE(f.hasKey("calvora", "DATABASE"));
    EXPECT_FALSE(f.hasKey("Icons", "DataBase"));
}

TEST(IniLookup, OddLinesAreIgnoredNotFatal)
{
    // Lines are handled as follows. A key before any section is dropped. An unclosed header still
    // opens its section. Lines without "=" or with an empty key are skipped. Lines starting with
    // ";" or "#" are comments. Keys and values are trimmed, and surrounding quotes are removed
    // while the blanks inside them are kept.
    const IniFile f = parsed(
        "Orphan=before any section\n"
        "[Calvora\n"           // header without closing bracket still opens the section
        "no equals sign here\n"
        "=value without key\n"
        "; Commented=1\n"
        "# Hashed=1\n"
        "  Spaced  =  padded value  \n"
        "Quoted=\"  kept blanks \"\n"
        "Empty=\n"
        "Dup=first\n"
        "Dup=second\n"
        "[Calvora]\n"
        "Later=in second copy of the section\n");
    EXPECT_FALSE(f.hasKey("Calvora", "Orphan"));
    EXPECT_FALSE(f.hasKey("Calvora", "Commented"));
    EXPECT_FALSE(f.hasKey("Calvora", "Hashed"));
    EXPECT_EQ(f.readString("Calvora", "Spaced"), "padded value");
    EXPECT_EQ(f.readString("Calvora", "Quoted"), "  kept blanks ");
    // The key exists with an empty value, so the empty string is returned and the default is not
    // used.
    EXPECT_EQ(f.readString("Calvora", "Empty", "def"), "");
    EXPECT_EQ(f.readString("Calvora", "Dup"), "first");
    // The first section of a name is the one in force.
    EXPECT_FALSE(f.hasKey("Calvora", "Later"));
}

// ---------------------------------------------------------------- typed reads

struct IntegerCase {
    const char *text;
    int expected; // with default 77
};

class IniInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniInteger, ParsesOrGivesDefault)
{
    // Builds a one-key section whose value is the case's text exactly, blanks included.
    const IniFile f = parsed(QByteArray("[S]\nK=") + GetParam().text + "\n");
    EXPECT_EQ(f.readInteger("S", "K", 77), GetParam().expected) << GetParam().text;
}

// The text may have an optional sign and surrounding blanks, and "$" or "0x" marks hex. Hex wraps
// to a signed 32-bit value, so "$FFFFFFFF" gives -1. A decimal value outside the 32-bit range,
// trailing characters, an inner blank, a fraction, a bare prefix or full-width digits all give the
// default.
INSTANTIATE_TEST_SUITE_P(
    Values, IniInteger,
    testing::Values(IntegerCase{"12", 12}, IntegerCase{" -5 ", -5}, IntegerCase{"+3", 3},
                    IntegerCase{"0", 0}, IntegerCase{"12abc", 77}, IntegerCase{"abc", 77},
                    IntegerCase{"", 77}, IntegerCase{"1.5", 77}, IntegerCase{"1 2", 77},
                    IntegerCase{"-", 77}, IntegerCase{"2147483647", 2147483647},
                    IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2147483648", 77},
                    IntegerCase{"99999999999999999999999", 77}, IntegerCase{"$FF", 255},
                    IntegerCase{"0x10", 16}, IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"0x", 77},
                    IntegerCase{"$G1", 77}, IntegerCase{"１２", 77} /* full-width digits */));

// readBool reads an integer and treats any non-zero value as true; "true" and "yes" are not
// integers, so the default comes back.
TEST(IniTyped, BooleansAreIntegers)
{
    const IniFile f = parsed("[S]\nOne=1\nZero=0\nTwo=2\nMinus=-1\nWord=true\nBad=yes\n");
    EXPECT_TRUE(f.readBool("S", "One", false));
    EXPECT_FALSE(f.readBool("S", "Zero", true));
    EXPECT_TRUE(f.readBool("S", "Two", false));
    EXPECT_TRUE(f.readBool("S", "Minus", false));
    EXPECT_FALSE(f.readBool("S", "Word", false)); // not an integer: the default
    EXPECT_TRUE(f.readBool("S", "Bad", true));
    EXPECT_TRUE(f.readBool("S", "Missing", true));
}

// A colour is written as a plain decimal integer and a bool as 1 or 0.
TEST(IniTyped, WritesBooleansAsOneAndZeroAndColoursAsIntegers)
{
    IniFile f;
    f.writeBool("S", "On", true);
    f.writeBool("S", "Off", false);
    f.writeColor("S", "Silver", 12632256);
    EXPECT_EQ(f.toBytes(), QByteArray("[S]\nOn=1\nOff=0\nSilver=12632256\n"));
}

// ---------------------------------------------------------------- rewriting

TEST(IniRewrite, KeepsEverythingElseInPlace)
{
    IniFile f = parsed(
        "; comment at the top\r\n"
        "\r\n"
        "[Calvora]\r\n"
        "DataBase=old.mdb\r\n"
        "; note about the next key\r\n"
        "Unknown = keep me  \r\n"
        "\r\n"
        "; belongs before the next section\r\n"
        "[Other]\r\n"
        "x=1\r\n");
    // Writing an existing key under a different spelling replaces that line, including the key's
    // spelling, but keeps its place in the file.
    f.writeString("Calvora", "Database", "new.mdb");   // same key, new spelling, same place
    // A new key goes after the last key of its section, ahead of the blank line and the comment
    // that lead into the next section.
    f.writeString("calvora", "NewKey", "n");           // after the last key of its section
    f.writeString("Other", "X", "2");
    // A section that does not exist is appended at the end, after a blank line.
    f.writeString("Icons", "ICON_0", "0, In");         // new section at the end
    EXPECT_EQ(QString::fromUtf8(f.toBytes()),
              QStringLiteral("; comment at the top\n"
                             "\n"
                             "[Calvora]\n"
                             "Database=new.mdb\n"
                             "; note about the next key\n"
                             "Unknown = keep me  \n"
                             "NewKey=n\n"
                             "\n"
                             "; belongs before the next section\n"
                             "[Other]\n"
                             "X=2\n"
                             "\n"
                             "[Icons]\n"
                             "ICON_0=0, In\n"));
}

// Values with outer blanks, quotes, "=", a leading ";" or "[" and non-ASCII text must read back
// unchanged, so the writer must protect them.
TEST(IniRewrite, ValuesStaySingleLineAndRoundTrip)
{
    const QStringList values{"plain", "  leading and trailing  ", "\"quoted\"", "a=b=c",
                             "; not a comment", "[not a section]", "ünïcødé €", ""};
    IniFile f;
    for (int i = 0; i < values.size(); ++i)
        f.writeString("S", QStringLiteral("K%1").arg(i), values[i]);
    // Each line-break character becomes a space, so "\r\n" turns into two spaces, as the expected
    // "two  three" shows.
    f.writeString("S", "Multi", "line one\nline two\r\nthree");
    const IniFile back = parsed(f.toBytes());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.readString("S", QStringLiteral("K%1").arg(i), "missing"), values[i]);
    EXPECT_EQ(back.readString("S", "Multi"), "line one line two  three");
    // One line per key: the eight values plus Multi, which proves no value spilled onto a second
    // line.
    EXPECT_EQ(keysInOrder(f.toBytes(), "S").size(), values.size() + 1);
}

// ---------------------------------------------------------------- files

TEST(IniFileIo, MissingFileReadsAsEmpty)
{
    IniFile f;
    // load returns false for a missing file and leaves no sections, so reads give their defaults.
    EXPECT_FALSE(f.load("/nonexistent/folder/Calvora.ini"));
    EXPECT_TRUE(f.sections().isEmpty());
    EXPECT_EQ(f.readInteger("Calvora", "SNDigits", 4), 4);
}

TEST(IniFileIo, SaveCreatesFileAndReplacesOld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    writeFile(path, "[S]\nA=1\n");
    IniFile f(path);
    f.writeInteger("S", "A", 2);
    ASSERT_EQ(f.save(), QString());
    EXPECT_EQ(readFile(path), QByteArray("[S]\nA=2\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.ini"});
}

TEST(IniFileIo, SaveIntoFolderThatCannotExistReportsError)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("plainfile"), "not a folder");
    IniFile f;
    f.writeString("S", "A", "1");
    // The parent is an ordinary file, so the folder cannot be made; the error names the target
    // path and the existing file is untouched.
    const QString err = f.saveAs(dir.filePath("plainfile/x.ini"));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(err.contains("plainfile/x.ini")) << err.toStdString();
    EXPECT_EQ(readFile(dir.filePath("plainfile")), QByteArray("not a folder"));
}

TEST(IniFileIo, FailedSaveKeepsOldFileIntact)
{
    // A file name of the longest length the file system allows: the file itself can
    // be written, but no temporary file with a longer name can be made beside it.
    // This fails for root as well, unlike a read-only folder.
    QTemporaryDir dir;
    // 251 characters plus ".ini" makes a 255-character name.
    const QString path = dir.filePath(QString(251, u'n') + ".ini");
    writeFile(path, "[S]\nA=old\n");
    IniFile f(path);
    ASSERT_EQ(f.readString("S", "A"), "old");
    f.writeString("S", "A", "new");
    EXPECT_FALSE(f.save().isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("[S]\nA=old\n"));
}

TEST(IniFileIo, FailedSaveInReadOnlyFolderKeepsOldFile)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root may write into read-only folders";
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    writeFile(path, "[S]\nA=old\n");
    // Read and execute only, so no new file can be made in the folder; write permission is given
    // back before reading so that the temporary folder can be removed.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    IniFile f(path);
    f.writeString("S", "A", "new");
    EXPECT_FALSE(f.save().isEmpty());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(path), QByteArray("[S]\nA=old\n"));
}

} // namespace
