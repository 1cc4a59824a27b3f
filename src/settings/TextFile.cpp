/*
 * Converts hand-edited files between bytes and text so that they can be written back in the form
 * they were read. DecodeText picks the encoding from a byte-order mark. Without one, it uses UTF-8
 * when the bytes are valid UTF-8 and otherwise Windows-1252, which accepts any byte. EncodeText
 * produces the same form again, so passing ReadTextFile's encoding to WriteTextFile keeps the
 * file's encoding. Windows-1252 text that gains a character outside that code page is written as
 * UTF-8. Writes go through QSaveFile, so a failed write leaves the old file in place.
 */
#include "settings/TextFile.h"

#include "common/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace calvora {

namespace {

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> prefix)
{
    // A buffer shorter than the prefix, including an empty one, never matches.
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    // One character per byte, because Windows-1252 is a single-byte encoding.
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(Windows1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString decodeUtf16(const QByteArray &bytes, bool bigEndian)
{
    // For example, 5 bytes give 2 characters.
    const qsizetype n = bytes.size() / 2;  // an odd trailing byte is dropped
    QString out;
    out.resize(n);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        // In little-endian order the bytes 0x41 0x00 give 0x0041 ('A'); surrogate halves pass
        // through as separate units.
        dst[i] = QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a));
    }
    return out;
}

QByteArray encodeUtf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    out.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // For U+20AC, hi is 0x20 and lo is 0xAC; little-endian writes lo first.
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

std::optional<QByteArray> encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int byte = UnicodeToWindows1252(c.unicode());
        // One unmappable character rejects the whole text, and the caller then falls back to
        // UTF-8.
        if (byte < 0)
            return std::nullopt;
        out.append(char(byte));
    }
    return out;
}

}  // namespace

DecodedText DecodeText(const QByteArray &bytes)
{
    // The marks are tested before the UTF-8 check because a byte-order mark decides the encoding
    // by itself; the mark's bytes are not part of the text.
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return {QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3), TextEncoding::Utf8WithBom};
    if (startsWith(bytes, {0xFF, 0xFE}))
        return {decodeUtf16(bytes.mid(2), false), TextEncoding::Utf16LE};
    if (startsWith(bytes, {0xFE, 0xFF}))
        return {decodeUtf16(bytes.mid(2), true), TextEncoding::Utf16BE};
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // A single invalid sequence sends the whole file to Windows-1252; empty input has no error and
    // counts as UTF-8.
    if (!utf8.hasError())
        return {text, TextEncoding::Utf8};
    return {decodeWindows1252(bytes), TextEncoding::Windows1252};
}

QByteArray EncodeText(const QString &text, TextEncoding encoding, TextEncoding *written)
{
    if (written)
        *written = encoding;
    switch (encoding) {
    case TextEncoding::Utf8WithBom: return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE: return encodeUtf16(text, false);
    case TextEncoding::Utf16BE: return encodeUtf16(text, true);
    case TextEncoding::Windows1252:
        if (auto bytes = encodeWindows1252(text))
            return *bytes;
        if (written)
            *written = TextEncoding::Utf8;
        return text.toUtf8();
    // Plain UTF-8 falls through to the common return and gets no BOM.
    case TextEncoding::Utf8: break;
    }
    return text.toUtf8();
}

std::optional<DecodedText> ReadTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // readAll can fail after a successful open, so the error state is checked separately.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return DecodeText(bytes);
}

QString WriteTextFile(const QString &path, const QString &text, TextEncoding encoding)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write the file %1: %2").arg(path, f.errorString());
    const QByteArray bytes = EncodeText(text, encoding);
    // A short write counts as a failure; without commit, QSaveFile discards its temporary file and
    // the old content stays.
    if (f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("Cannot write the file %1: %2").arg(path, f.errorString());
    return {};
}

}  // namespace calvora
