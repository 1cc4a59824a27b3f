/*
 * Writes and reads CSV records. AppendCsvRecord adds one record at a time to a UTF-8 buffer and
 * quotes a field only when needsQuotes says it must. ParseCsv walks the decoded text one character
 * at a time. It counts lines, including those inside quoted fields, so each record and each error
 * names the file line it starts on. On the first fault it stops and returns the records read so
 * far.
 */
#include "exchange/CsvText.h"

namespace calvora {

namespace {

// An empty field is never quoted, so it is written as nothing between two commas. For example, a,b
// becomes "a,b" and say "hi" becomes "say ""hi""".
bool needsQuotes(const QString &field)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (const QChar c : field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    return false;
}

}  // namespace

void AppendCsvRecord(QByteArray &out, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        const QString &field = fields[i];
        if (needsQuotes(field)) {
            out += '"';
            // The field is copied because replace changes its string, and the parameter is const.
            out += QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8();
            out += '"';
        } else {
            out += field.toUtf8();
        }
    }
    // Every record ends with CRLF, including the last; the reader skips the blank end this leaves.
    out += "\r\n";
}

QByteArray Utf8Bom()
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

CsvDocument ParseCsv(const QByteArray &bytes)
{
    CsvDocument doc;
    // fromUtf8 turns the byte order mark into U+FEFF, which is removed here before parsing.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // line starts at 1 and goes up at every LF, including an LF inside a quoted field.
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // A blank line is no record (a trailing line break, an empty last line).
        if (text[i] == QLatin1Char('\n') || (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))) {
            i += text[i] == QLatin1Char('\r') ? 2 : 1;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        QString field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            field.clear();
            if (i < n && text[i] == QLatin1Char('"')) {
                // Remembers where the quote opened, so that an unclosed quote is reported on that
                // line and not at the end of the file.
                const int quoteLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        // Two quotes inside a quoted field stand for one: "a""b" reads as a"b.
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed) {
                    doc.error = QStringLiteral("a quoted field is not closed");
                    doc.errorLine = quoteLine;
                    return doc;
                }
                // After the closing quote, only a comma or a line break may follow: "a"b is
                // refused.
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n')) {
                    doc.error = QStringLiteral("text after the closing quote of a field");
                    doc.errorLine = line;
                    return doc;
                }
            } else {
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n')
                       && !(text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))) {
                    field += text[i];
                    ++i;
                }
            }
            // The field is added even when it is empty, so "a," gives two fields, "a" and "".
            record.fields << field;
            // The end of the text also ends a record, so a last record without a line break is
            // kept.
            if (i >= n) {
                endOfRecord = true;
            } else if (text[i] == QLatin1Char(',')) {
                ++i;
            } else {
                // Skips two characters for CRLF and one for LF.
                i += text[i] == QLatin1Char('\r') ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        doc.records.push_back(std::move(record));
    }
    return doc;
}

}  // namespace calvora
