#pragma once
// Text files that users edit by hand (settings, scripts): read in whatever encoding
// their editor chose, written back in the same one.

#include <QByteArray>
#include <QString>
#include <optional>

namespace calvora {

enum class TextEncoding { Utf8, Utf8WithBom, Utf16LE, Utf16BE, Windows1252 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// UTF-8 with or without BOM, UTF-16 LE/BE with BOM; bytes that are not valid UTF-8
// are Windows-1252.
DecodedText DecodeText(const QByteArray &bytes);

// The bytes of `text` in `encoding`, BOM included where the encoding has one. Text that
// Windows-1252 cannot hold is written as UTF-8 instead, so that no character is lost;
// `written` (when given) receives the encoding actually used.
QByteArray EncodeText(const QString &text, TextEncoding encoding, TextEncoding *written = nullptr);

// Reads and decodes a whole file; nullopt when it is missing or unreadable.
std::optional<DecodedText> ReadTextFile(const QString &path);

// Writes the file atomically (the old content stays on failure); an error text or empty.
QString WriteTextFile(const QString &path, const QString &text, TextEncoding encoding);

}  // namespace calvora
