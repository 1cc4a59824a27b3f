/*
 * Keeps an INI document as a vector of lines, each holding its raw text plus the section name, key
 * and value parsed from it, so lines the parser does not understand are written back unchanged.
 * load and parse fill lines_. findSection gives a section's index range and findKey finds a key
 * inside that range; every read, write and removal goes through these two. A write replaces or
 * inserts a Line whose raw text formatKeyLine rebuilds. toBytes joins all raw texts for save,
 * which writes to path_; load, saveAs or setPath must set path_ first.
 */
#include "settings/IniFile.h"

#include "settings/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace calvora {

namespace {

// Example: the value " x" has a leading blank, so it is written as key=" x"; a value that is
// itself "a" in quotes gets a second pair, which reading strips back off. A plain value abc is
// written as key=abc.
QString formatKeyLine(const QString &key, const QString &value)
{
    // Values are trimmed and lose one pair of enclosing double quotes when read, so a
    // value that would be changed by that is written in quotes.
    const bool quote = value != value.trimmed()
        || (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'));
    return key + u'=' + (quote ? u'"' + value + u'"' : value);
}

} // namespace

// A failed load is not reported here; the document is then empty but still bound to path.
IniFile::IniFile(const QString &path)
{
    load(path);
}

bool IniFile::load(const QString &path)
{
    // path_ is bound before the open so that a failed load still points the document at the file
    // for a later save. lines_ is cleared so a failure leaves an empty document, not the previous
    // file's lines.
    path_ = path;
    lines_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // A read error after a successful open counts as unreadable, and lines_ stays empty.
    if (f.error() != QFileDevice::NoError)
        return false;
    parse(bytes);
    return true;
}

QString IniFile::loadForUpdate(const QString &path)
{
    // load fails both for a missing file and for an unreadable one. Checking existence afterwards
    // tells the two apart, so only a file that exists but cannot be read stops the update.
    if (load(path) || !QFileInfo::exists(path))
        return {};
    return QStringLiteral("Cannot read the file %1").arg(path);
}

QString IniFile::decode(const QByteArray &bytes)
{
    // Only the decoded text of DecodeText's result is used here.
    return DecodeText(bytes).text;
}

void IniFile::parse(const QByteArray &bytes)
{
    lines_.clear();
    QString text = decode(bytes);
    // A byte-order mark repeated after the first one (files that went through two
    // editors) must not hide the first line; the written file would otherwise start
    // with bytes that read back as a BOM and change what that line means.
    qsizetype skip = 0;
    // Example: text that starts with two U+FEFF marks and then [Main] loses both marks, so its
    // first line parses as the section header.
    while (skip < text.size() && text[skip] == QChar(0xFEFF))
        ++skip;
    text.remove(0, skip);
    qsizetype start = 0;
    const qsizetype n = text.size();
    // A trimmed line starting with '[' is a section named by the text up to the first ']', or up
    // to the end when there is none. A line starting with ';' or '#' stays Other. A line with '='
    // after its first character becomes a Key, so a line starting with '=' stays Other.
    auto addLine = [this](QString raw) {
        Line line;
        const QString t = raw.trimmed();
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            line.kind = Kind::Section;
            line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.startsWith(u';') && !t.startsWith(u'#')) {
            const qsizetype eq = t.indexOf(u'=');
            if (eq > 0) {
                line.name = t.left(eq).trimmed();
                QString v = t.mid(eq + 1).trimmed();
                if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
                    v = v.mid(1, v.size() - 2);
                line.value = v;
                line.kind = line.name.isEmpty() ? Kind::Other : Kind::Key;
            }
        }
        line.raw = std::move(raw);
        lines_.push_back(std::move(line));
    };
    // Breaks may be LF, CR or CRLF. A CR followed directly by LF counts as one break, so a CRLF
    // file gains no blank lines. Example: a CR LF b gives the lines a and b.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            addLine(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break forms the final line; a file that ends with a break adds no empty
    // line.
    if (start < n)
        addLine(text.mid(start));
}

// The first section whose name matches without case wins. Its range ends at the next header of any
// name, or at the end of the document. A later section with the same name never falls in the
// range. When nothing matches, header and end stay -1.
IniFile::Range IniFile::findSection(const QString &section) const
{
    Range r;
    const int n = int(lines_.size());
    for (int i = 0; i < n; ++i) {
        if (lines_[i].kind != Kind::Section)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (lines_[i].name.compare(section, Qt::CaseInsensitive) == 0)
            r.header = i;
    }
    if (r.header >= 0)
        r.end = n;
    return r;
}

// Only the lines after the header and before range.end are searched. An unfound section (header
// -1) gives -1, so callers can pass findSection's result straight in.
int IniFile::findKey(const Range &range, const QString &key) const
{
    if (range.header < 0)
        return -1;
    for (int i = range.header + 1; i < range.end; ++i)
        if (lines_[i].kind == Kind::Key && lines_[i].name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section).header >= 0;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int i = findKey(findSection(section), key);
    if (i < 0)
        return std::nullopt;
    return lines_[i].value;
}

QStringList IniFile::sections() const
{
    QStringList out;
    // A repeated section name is listed once, in the spelling of its first occurrence; keys below
    // do the same per section.
    for (const Line &l : lines_)
        if (l.kind == Kind::Section && !out.contains(l.name, Qt::CaseInsensitive))
            out << l.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0)
        return out;
    for (int i = r.header + 1; i < r.end; ++i)
        if (lines_[i].kind == Kind::Key && !out.contains(lines_[i].name, Qt::CaseInsensitive))
            out << lines_[i].name;
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return value(section, key).value_or(def);
}

// Example: " -42 " gives -42; "$FF" and "0xff" give 255; "$FFFFFFFF" wraps to -1. "2147483648"
// gives nullopt, while "-2147483648" is accepted. Digits are checked one by one before
// toULongLong, so a second sign or an inner blank gives nullopt. The 20-character cap rejects long
// digit strings before they are converted.
std::optional<int> IniFile::parseInteger(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(u'+') || t.startsWith(u'-')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty() || t.size() > 20)
        return std::nullopt;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        const bool hex = digit || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        const bool ok = base == 10 ? digit : hex;
        if (!ok)
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        // Hexadecimal is a bit pattern: up to eight digits, wrapping into 32 bits.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = static_cast<int>(static_cast<quint32>(magnitude));
        return negative ? -bits : bits;
    }
    // A negative decimal may be one larger in magnitude, so -2147483648 fits; it is negated as a
    // 64-bit value before it is narrowed.
    if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull)
        return std::nullopt;
    return negative ? static_cast<int>(-static_cast<qlonglong>(magnitude)) : static_cast<int>(magnitude);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    return parseInteger(*v).value_or(def);
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any integer other than 0 counts as true, so "2" or "$1" read as true; text that is not an
    // integer gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

int IniFile::readColor(const QString &section, const QString &key, int def) const
{
    return readInteger(section, key, def);
}

QString IniFile::singleLine(QString text)
{
    // Every break character, including the Unicode line and paragraph separators, becomes a blank,
    // so each written key line stays one line.
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return text;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // ']' is removed from the section name and '=' from the key, because either would end the name
    // early when the line is parsed back. Trimming matches how parse stores names.
    const QString sec = singleLine(section).remove(u']').trimmed();
    const QString k = singleLine(key).remove(u'=').trimmed();
    const QString v = singleLine(value);
    Line line;
    line.kind = Kind::Key;
    line.name = k;
    line.value = v;
    // The raw text is rebuilt from the cleaned key and value, so a rewritten key loses the spacing
    // and quoting it had in the file.
    line.raw = formatKeyLine(k, v);

    Range r = findSection(sec);
    // A missing section is appended at the end. A blank separator line goes before it unless the
    // document is empty or already ends with a blank line.
    if (r.header < 0) {
        if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty())
            lines_.push_back(Line{Kind::Other, QString(), {}, {}});
        Line header;
        header.kind = Kind::Section;
        header.name = sec;
        header.raw = u'[' + sec + u']';
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        return;
    }
    // Only the first matching key in the first matching section is replaced; later duplicates stay
    // in the file and are still shadowed on reads.
    const int existing = findKey(r, k);
    if (existing >= 0) {
        lines_[existing] = std::move(line);
        return;
    }
    // A new key goes after the last Key line of the section, so comments and blank lines that
    // trail the section stay below it. In a section without keys it goes right after the header.
    int after = r.header;
    for (int i = r.header + 1; i < r.end; ++i)
        if (lines_[i].kind == Kind::Key)
            after = i;
    lines_.insert(lines_.begin() + after + 1, std::move(line));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeColor(const QString &section, const QString &key, int value)
{
    writeInteger(section, key, value);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    // Only the first match is removed; a duplicate further down the section then becomes the one
    // that value returns.
    const int i = findKey(findSection(section), key);
    if (i >= 0)
        lines_.erase(lines_.begin() + i);
}

QByteArray IniFile::toBytes() const
{
    // One encoding for every file the program writes: UTF-8 without BOM, LF line ends.
    QString text;
    for (const Line &l : lines_) {
        // Every line, the last included, ends with an LF, so lines read with CR or CRLF ends are
        // written with LF.
        text += l.raw;
        text += u'\n';
    }
    return text.toUtf8();
}

QString IniFile::save() const
{
    if (path_.isEmpty())
        return QStringLiteral("Cannot write the file: no file name given");
    // QSaveFile writes to a temporary file and replaces path_ only on commit. After a short write,
    // cancelWriting discards the temporary file and the old file stays; the error text is taken
    // before that call.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write the file %1: %2").arg(path_, f.errorString());
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        const QString err = f.errorString();
        f.cancelWriting();
        return QStringLiteral("Cannot write the file %1: %2").arg(path_, err);
    }
    if (!f.commit())
        return QStringLiteral("Cannot write the file %1: %2").arg(path_, f.errorString());
    return {};
}

QString IniFile::saveAs(const QString &path)
{
    // path_ changes even when the save fails, so later save calls write to the new path.
    path_ = path;
    return save();
}

} // namespace calvora
