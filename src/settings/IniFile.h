#pragma once
// Windows-style INI file: "[Section]" lines and "key=value" lines.
//
// Sections and keys match without regard to case; values are single-line text.
// Everything the program does not understand (comments, blank lines, unknown
// sections and keys, lines before the first section) is kept as it was when a key
// is rewritten, so a hand-edited file survives a save.
//
// Reading accepts UTF-8 with or without BOM, UTF-16 LE/BE with BOM, and
// Windows-1252 (a file that is not valid UTF-8 is taken as Windows-1252).
// Writing always produces UTF-8 without BOM with LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace calvora {

class IniFile {
public:
    IniFile() = default;
    // Loads the file; a missing or unreadable file gives an empty document.
    explicit IniFile(const QString &path);

    // Reads `path` into this document. Returns false (and leaves an empty document
    // bound to `path`) when the file is missing or unreadable.
    bool load(const QString &path);
    // Loads `path` before changing and saving it: a missing file gives an empty
    // document; a file that exists but cannot be read gives an error text, because
    // rewriting it would drop whatever else it holds.
    QString loadForUpdate(const QString &path);
    // Replaces the content with the parsed bytes (encoding detected as above).
    void parse(const QByteArray &bytes);
    // Decodes raw file bytes to text (BOM, UTF-8, else Windows-1252).
    static QString decode(const QByteArray &bytes);

    const QString &path() const { return path_; }
    void setPath(const QString &path) { path_ = path; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    // The value of the first matching key in the first matching section.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal (optionally "$FF" / "0xFF" hexadecimal) 32-bit integer; anything else
    // gives `def`.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer; non-zero means true.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Colours are integers: lowest byte red, then green, then blue.
    int readColor(const QString &section, const QString &key, int def) const;

    // A rewritten key keeps its place (its name takes the spelling given here);
    // a new key goes after the last key of its section, a new section to the end.
    // Line breaks in a value are replaced by blanks: values are single-line.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeColor(const QString &section, const QString &key, int value);
    void removeKey(const QString &section, const QString &key);

    // The document as written to disk: UTF-8 without BOM, LF line ends.
    QByteArray toBytes() const;
    // Writes the document to path() through a temporary file in the same folder
    // that is renamed over the old one. Returns an empty string on success, else an
    // error text; on failure the old file is left as it was.
    QString save() const;
    QString saveAs(const QString &path);

    // Parses a value as the typed reads do; nullopt when it is not an integer.
    static std::optional<int> parseInteger(const QString &text);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        QString raw;   // the text as read, for Other lines
        QString name;  // section name or key
        QString value; // key value (trimmed, outer quotes removed)
    };
    // Index range [begin, end) of the lines that belong to a section, header included.
    struct Range {
        int header = -1;
        int end = -1;
    };
    Range findSection(const QString &section) const;
    int findKey(const Range &range, const QString &key) const;
    static QString singleLine(QString text);

    QString path_;
    std::vector<Line> lines_;
};

} // namespace calvora
