// Hand-edited text files (the default calibration script): read in the encoding their
// editor chose and written back in the same one, with nothing lost.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/Settings.h"
#include "settings/TextFile.h"

using namespace calvora;

namespace {

// One row holds the raw file bytes, the encoding DecodeText must detect, and the text it must
// produce. EncodeText of that text in that encoding must give back the exact bytes, byte order
// mark included.
struct EncodingCase {
    const char *name;
    QByteArray bytes;
    TextEncoding encoding;
    QString text;
};

class TextEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TextEncodings, DecodeAndWriteBackTheSameBytes)
{
    const EncodingCase &c = GetParam();
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(decoded.text, c.text);
    // In the BOM rows the mark is absent from the decoded text, so this line checks that
    // EncodeText puts it back.
    EXPECT_EQ(EncodeText(decoded.text, decoded.encoding), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextEncodings,
    ::testing::Values(
        EncodingCase{"Utf8", QByteArray("print \"caf\xC3\xA9\"\n"), TextEncoding::Utf8, QString::fromUtf8("print \"café\"\n")},
        EncodingCase{"Utf8WithBom", QByteArray("\xEF\xBB\xBFx = 1\n"), TextEncoding::Utf8WithBom, QStringLiteral("x = 1\n")},
        EncodingCase{"Utf16LE", QByteArray("\xFF\xFEx\0=\0\xE9\0", 8), TextEncoding::Utf16LE, QString::fromUtf8("x=é")},
        EncodingCase{"Utf16BE", QByteArray("\xFE\xFF\0x\0=\0\xE9", 8), TextEncoding::Utf16BE, QString::fromUtf8("x=é")},
        EncodingCase{"Windows1252", QByteArray("print \"caf\xE9 \x80\"\n"), TextEncoding::Windows1252,
                     QString::fromUtf8("print \"café €\"\n")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, TextWindows1252CannotHoldIsWrittenAsUtf8)
{
    // written starts as Windows1252, so the check below proves that EncodeText overwrote it.
    TextEncoding written = TextEncoding::Windows1252;
    const QString text = QString::fromUtf8("print \"Δ\"");
    // Δ has no Windows-1252 byte, so the requested encoding cannot hold the text. The encoder
    // writes UTF-8 and reports that through the out parameter.
    const QByteArray bytes = EncodeText(text, TextEncoding::Windows1252, &written);
    EXPECT_EQ(written, TextEncoding::Utf8);
    EXPECT_EQ(DecodeText(bytes).text, text);
}

TEST(TextFile, TheDefaultScriptIsSavedInTheEncodingItWasReadIn)
{
    QTemporaryDir dir;
    const QString udf = dir.path() + QLatin1Char('/');
    // The literal is split because \xFC followed directly by "fung" would keep reading f as
    // another hex digit of the escape.
    const QByteArray original("' Pr\xFC" "fung\r\nprint \"caf\xE9\"\r\n");  // Windows-1252
    {
        QFile f(udf + QStringLiteral("calscript.bas"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    const auto read = ReadTextFile(udf + QStringLiteral("calscript.bas"));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->encoding, TextEncoding::Windows1252);

    Settings settings = ReadSettings(udf);
    SaveContext context;
    context.userDataFolder = udf;
    // The added line uses only characters Windows-1252 can hold, so the file can stay in that
    // encoding with its CRLF line ends.
    context.defaultScript = read->text + QStringLiteral("print \"\xE9t\xE9\"\r\n");
    context.defaultScriptModified = true;
    // defaultScriptModified makes SaveSettingsFile write the script, and the encoding it was read
    // in is passed back with it.
    context.defaultScriptEncoding = read->encoding;
    const SaveOutcome outcome = SaveSettingsFile(settings, context);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    QFile f(udf + QStringLiteral("calscript.bas"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old bytes must come back untouched, followed by the new line in single-byte form.
    EXPECT_EQ(f.readAll(), original + QByteArray("print \"\xE9t\xE9\"\r\n"));
}

}  // namespace
