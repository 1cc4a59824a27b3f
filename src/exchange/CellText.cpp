/*
 * Turns typed cell values into locale-independent text for exported files, and reads such text
 * back into values of a column's FieldType. CellText picks the form from the column type and,
 * where several value types are possible, from the QVariant's own meta type. ParseCellText never
 * throws: it returns either a value or a problem text for the caller to report. Both sides map
 * null to empty text, so a null survives a round trip. The two file-local helpers fix the number
 * and date forms shared by both directions.
 */
#include "exchange/CellText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace calvora {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// With 'f' and the shortest precision, 0.1 is written "0.1" rather than "0.10000000000000001", and
// the text still reads back as the same double.
QString numberText(double d)
{
    // 'f' keeps spreadsheets from reading an exponent as text; the shortest precision
    // gives back the same double.
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

// Tries the formats with seconds first and with minutes only after them; a bare date is accepted
// at midnight. When nothing matches, the result is an invalid QDateTime, which the callers turn
// into a problem.
QDateTime parseDateTime(const QString &text)
{
    for (const QString &format : {kDateTimeFormat, QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm")}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(text, kDateFormat);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

}  // namespace

QString CellText(const QVariant &value, FieldType type)
{
    // Null or invalid becomes empty text, which ParseCellText turns back into null for every type.
    if (!value.isValid() || value.isNull())
        return {};
    // The variant's type decides only inside a case; the column type picks the case.
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Key:
    case FieldType::Integer:
        // A text value is returned as it is, so a number held as text is not turned into 0 by
        // toLongLong.
        if (id == QMetaType::QString)
            return value.toString();
        return QString::number(value.toLongLong());
    case FieldType::Float:
        if (id == QMetaType::QString)
            return value.toString();
        return numberText(value.toDouble());
    case FieldType::Date:
        // A QDateTime in a Date column loses its time; any other value type falls back to
        // toString.
        if (id == QMetaType::QDate) return value.toDate().toString(kDateFormat);
        if (id == QMetaType::QDateTime) return value.toDateTime().date().toString(kDateFormat);
        return value.toString();
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime) return value.toDateTime().toString(kDateTimeFormat);
        // Adds midnight to a bare date, so a DateTime column always has the date-and-time form.
        if (id == QMetaType::QDate) return value.toDate().toString(kDateFormat) + QStringLiteral(" 00:00:00");
        return value.toString();
    case FieldType::Time:
        if (id == QMetaType::QTime) return value.toTime().toString(kTimeFormat);
        if (id == QMetaType::QDateTime) return value.toDateTime().time().toString(kTimeFormat);
        return value.toString();
    case FieldType::Blob:
        // Base64, which ParseCellText's Blob case decodes again.
        return QString::fromLatin1(value.toByteArray().toBase64());
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // Text and Memo leave the switch and reach this line.
    return value.toString();
}

ParsedCell ParseCellText(const QString &text, FieldType type, int size)
{
    // Starts with a null value and no problem; each case fills in exactly one of the two.
    ParsedCell cell;
    // The test runs before trimming. A single blank is not empty, so in a Text column it stays "
    // ". In an Integer column it trims to "" and fails with "not a number".
    if (text.isEmpty())
        return cell;
    // The trimmed text is used only by the typed cases; Text and Memo keep the original text (see
    // the end).
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok) {
            cell.value = n;
        } else {
            // "12.0" from a spreadsheet is still the integer 12.
            const double d = t.toDouble(&ok);
            // The fallback accepts a double only if it has no fraction: "12.5" gives 12.5, which
            // differs from 12, so it is refused.
            if (ok && d == double(qint64(d)))
                cell.value = qint64(d);
            else
                cell.problem = QStringLiteral("not a number");
        }
        return cell;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = t.toDouble(&ok);  // QString::toDouble reads C notation only
        if (ok)
            cell.value = d;
        else
            cell.problem = QStringLiteral("not a number");
        return cell;
    }
    case FieldType::Boolean: {
        const QString w = t.toLower();
        // Compared after toLower, so "Yes", "TRUE" and "-1" are all true.
        if (w == QLatin1String("true") || w == QLatin1String("yes") || w == QLatin1String("1") || w == QLatin1String("-1"))
            cell.value = true;
        else if (w == QLatin1String("false") || w == QLatin1String("no") || w == QLatin1String("0"))
            cell.value = false;
        else
            cell.problem = QStringLiteral("not a Boolean (TRUE or FALSE)");
        return cell;
    }
    case FieldType::Date: {
        const QDateTime dt = parseDateTime(t);
        // Refuses a date that carries a time other than midnight, so a time is never dropped
        // silently: "… 00:00:00" passes, "… 08:30" does not.
        if (dt.isValid() && dt.time() == QTime(0, 0))
            cell.value = dt.date();
        else
            cell.problem = QStringLiteral("not a date (YYYY-MM-DD)");
        return cell;
    }
    case FieldType::DateTime: {
        const QDateTime dt = parseDateTime(t);
        if (dt.isValid())
            cell.value = dt;
        else
            cell.problem = QStringLiteral("not a date (YYYY-MM-DD HH:MM:SS)");
        return cell;
    }
    case FieldType::Time: {
        // Only HH:mm:ss is read, so "08:30" is refused.
        const QTime time = QTime::fromString(t, kTimeFormat);
        if (time.isValid())
            cell.value = time;
        else
            cell.problem = QStringLiteral("not a time (HH:MM:SS)");
        return cell;
    }
    case FieldType::Blob: {
        // With AbortOnBase64DecodingErrors, a character outside Base64 makes the decode fail
        // instead of being skipped.
        const auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            cell.value = *decoded;
        else
            cell.problem = QStringLiteral("not binary data (Base64)");
        return cell;
    }
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // The length is checked on the untrimmed text, and only for Text; Memo has no limit. With size
    // 5, "abcdef" gives "text too long (6 characters, at most 5)".
    if (type == FieldType::Text && size > 0 && text.size() > size)
        cell.problem = QStringLiteral("text too long (%1 characters, at most %2)").arg(text.size()).arg(size);
    else
        cell.value = text;
    return cell;
}

}  // namespace calvora
