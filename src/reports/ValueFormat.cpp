/*
 * Turns report values into display text. FormatValue chooses by the display format's kind: numbers
 * go to FormatNumberPattern, and dates and times go to FormatDateTimePattern once toDateTime has
 * turned dates, times, strings and date numbers into one QDateTime. Booleans become one of two
 * words. When the kind, the pattern or the value doesn't fit, it falls back to the value's natural
 * text. Number patterns come in a printf-like style and a digit-placeholder style, and both are
 * built on the fixed and groupDigits helpers. Any separator left empty is taken from the system
 * locale.
 */
#include "ValueFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "db/DateNumber.h"

namespace calvora::reports {

// Only these integer and floating-point types count, so a numeric-looking string or a bool is not
// numeric here.
bool IsNumericValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    // Dates and times are shown as stored: no time zone is looked up.
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QDateTime: return v.toDateTime();
    // A bare time is put on the fixed date 1899-12-30, so only its time of day is used.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    case QMetaType::QString: {
        const QDate d = ParseDate(v.toString());
        // Dates in the application's own text form are tried first, and ISO date-time text second.
        // Anything else gives an invalid QDateTime, and the caller then shows the natural text.
        return d.isValid() ? QDateTime(d, QTime(0, 0), Qt::UTC) : QDateTime::fromString(v.toString(), Qt::ISODate);
    }
    default:
        // Plain numbers are read as date numbers, and any other type has no date.
        return IsNumericValue(v) ? fromDateNumber(v.toDouble()) : QDateTime();
    }
}

}  // namespace

QString FormatValue(const QVariant &value, const DisplayFormat &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (format.kind) {
    case DisplayFormat::Kind::Numeric:
        if (!format.format.isEmpty()) {
            bool ok = IsNumericValue(value);
            double d = value.toDouble();
            if (!ok && value.typeId() == QMetaType::QString)
                d = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
            if (ok)
                return FormatNumberPattern(d, format.format, format.decimalSeparator, format.thousandSeparator);
        }
        break;
    case DisplayFormat::Kind::DateTime:
        if (!format.format.isEmpty()) {
            const QDateTime dt = toDateTime(value);
            if (dt.isValid())
                return FormatDateTimePattern(dt, format.format);
        }
        break;
    case DisplayFormat::Kind::Boolean: {
        const QStringList words = format.format.split(u',');
        // The format reads "false word,true word", for example "No,Yes". A format that does not
        // split into exactly two words falls back to the natural text.
        if (words.size() == 2) {
            // A string is true when it is "true" in any case or a non-zero integer, so "1" and
            // "TRUE" give the second word and "abc" gives the first.
            const bool b = value.typeId() == QMetaType::QString
                               ? value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                                     || value.toString().toInt() != 0
                               : value.toBool();
            return b ? words[1] : words[0];
        }
        break;
    }
    case DisplayFormat::Kind::Text:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QDate: return FormatShortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is shown as a date alone.
        if (dt.time() == QTime(0, 0))
            return FormatShortDate(dt.date());
        return FormatShortDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // Floating-point values use the system locale's decimal point, with no grouping and up to
        // 15 significant digits.
        QLocale locale = QLocale::system();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

QString FormatDateTimePattern(const QDateTime &value, const QString &pattern)
{
    const QLocale locale = QLocale::system();
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    // Counts how many characters from position i match c, ignoring case. This lets "yyyy", "mmm"
    // and "dd" be read as one token each.
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    // "h" gives the 12-hour clock when an am/pm marker appears anywhere in the pattern, even after
    // the hour.
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                            || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    // Trace "h:mm am/pm" at 13:05: "h" gives 1 (13 % 12) and sets afterHour. The ":" keeps it set,
    // so "mm" is read as minutes ("05") instead of a month. Then " " and "am/pm" give " pm", for
    // "1:05 pm".
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar l = c.toLower();
        // Quoted text is copied without its quotes. A quote that is never closed takes the rest of
        // the pattern as literal text.
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        int n = 1;
        if (l == u'y') {
            n = run(l);
            // One or two y's give the last two digits of the year, and three or more give the full
            // year.
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
        } else if (l == u'm') {
            n = run(l);
            // One or two m's right after an hour mean minutes. Otherwise m means the month: as a
            // number, or as a short name for three m's and a full name for four or more.
            if (afterHour && n <= 2)
                out += n == 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
            else if (n >= 4)
                out += locale.monthName(d.month(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.month()).rightJustified(2, u'0') : QString::number(d.month());
            afterHour = false;
        } else if (l == u'd') {
            n = run(l);
            // Five or more d's give the short date, four the full weekday name, three the short
            // name, and one or two the day number.
            if (n >= 5)
                out += FormatShortDate(d);
            else if (n == 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
        } else if (l == u'h') {
            n = run(l);
            int h = t.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += n >= 2 ? QString::number(h).rightJustified(2, u'0') : QString::number(h);
            afterHour = true;
            // This branch moves on by itself and skips the shared reset of afterHour at the end of
            // the other m branch, so a following "mm" is still read as minutes.
            i += n;
            continue;
        } else if (l == u'n') {
            n = run(l);
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
        } else if (l == u's') {
            n = run(l);
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, u'0') : QString::number(t.second());
        } else if (l == u'z') {
            n = run(l);
            // Any run of z gives milliseconds padded to three digits.
            out += QString::number(t.msec()).rightJustified(3, u'0');
        } else if (l == u'c') {
            // "c" is the short date, plus the time when it is not midnight. It consumes one
            // character.
            out += FormatShortDate(d);
            if (t != QTime(0, 0))
                out += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
        } else {
            out += c;
            // Only a colon or whitespace keeps afterHour set. Any other literal ends the minute
            // context.
            if (c != u':' && !c.isSpace())
                afterHour = false;
        }
        i += n;
    }
    return out;
}

namespace {

// Puts sep before every group of three digits counted from the right. For example, "1234567" with
// "," gets separators before positions 1 and 4: "1,234,567".
QString groupDigits(const QString &digits, const QString &sep)
{
    if (sep.isEmpty())
        return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

QString fixed(double value, int decimals, const QString &dec, const QString &thousands)
{
    // The value is formatted without its sign, and the sign is added back below.
    decimals = std::clamp(decimals, 0, 18);
    QString s = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = s, frac;
    const int dot = s.indexOf(u'.');
    if (dot >= 0) {
        intPart = s.left(dot);
        frac = s.mid(dot + 1);
    }
    // The minus is kept only if some digit left after rounding is non-zero, so -0.001 with 2
    // decimals gives "0.00" and not "-0.00".
    const bool negative = value < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + groupDigits(intPart, thousands) + (frac.isEmpty() ? QString() : dec + frac);
}

}  // namespace

QString FormatNumberPattern(double value, const QString &pattern, const QString &decimalSeparator,
                            const QString &thousandSeparator)
{
    // Infinity and NaN skip the patterns and show Qt's own text for them.
    if (!std::isfinite(value))
        return QString::number(value);
    const QLocale locale = QLocale::system();
    const QString dec = decimalSeparator.isEmpty() ? locale.decimalPoint() : decimalSeparator;
    const QString thousands = thousandSeparator.isEmpty() ? locale.groupSeparator() : thousandSeparator;

    // Finds the first printf-style spec anywhere in the pattern: an optional "-" for left
    // alignment, a width, a precision and a type letter in either case. The text around it is
    // kept.
    static const QRegularExpression printf(QStringLiteral(R"(%(-)?(\d+)?(?:\.(\d+))?([dfgenmDFGENM]))"));
    const auto m = printf.match(pattern);
    if (m.hasMatch()) {
        const int width = m.captured(2).toInt();
        const bool hasPrec = m.capturedLength(3) > 0;
        const int prec = m.captured(3).toInt();
        const QChar type = m.captured(4).at(0).toLower();
        QString body;
        // d rounds to an integer, and the precision is the minimum length, padded with zeros on
        // the left. f uses fixed decimals with no grouping, and n and m add grouping. f, n and m
        // default to 2 decimals, while e and g default to 15 digits. For example, "%8.2f" on
        // 3.14159 gives "    3.14".
        if (type == u'd')
            body = QString::number(qint64(std::llround(value))).rightJustified(hasPrec ? prec : 0, u'0');
        else if (type == u'f')
            body = fixed(value, hasPrec ? prec : 2, dec, QString());
        else if (type == u'n' || type == u'm')
            body = fixed(value, hasPrec ? prec : 2, dec, thousands);
        else if (type == u'e')
            body = QString::number(value, 'E', hasPrec ? prec : 15).replace(u'.', dec);
        else
            body = QString::number(value, 'g', hasPrec ? std::max(1, prec) : 15).replace(u'.', dec);
        if (body.size() < width)
            body = m.captured(1).isEmpty() ? body.rightJustified(width) : body.leftJustified(width);
        return pattern.left(m.capturedStart()) + body + pattern.mid(m.capturedEnd());
    }

    // FormatFloat patterns: 0 a digit always shown, # a digit when needed, "," grouping,
    // "." the decimal point; text before and after is kept.
    const int first = int(pattern.indexOf(QRegularExpression(QStringLiteral("[0#]"))));
    // A non-empty pattern with no digit placeholder is returned as literal text.
    if (first < 0)
        return pattern.isEmpty() ? QString::number(value, 'g', 15) : pattern;
    int last = first;
    // The number part is the unbroken run of 0, #, "," and "." starting at the first placeholder.
    // The first other character ends it, and from there on the text is copied as written.
    for (int i = first; i < pattern.size(); ++i)
        if (pattern[i] == u'0' || pattern[i] == u'#' || pattern[i] == u',' || pattern[i] == u'.')
            last = i;
        else
            break;
    const QString number = pattern.mid(first, last - first + 1);
    const int dot = int(number.indexOf(u'.'));
    const QString fracPattern = dot >= 0 ? number.mid(dot + 1) : QString();
    // Zeros after the point are decimals always shown, and # marks extra decimals that appear only
    // when needed. A "," anywhere before the point turns grouping on. For example, "#,##0.00" on
    // 1234.5 gives "1,234.50" with "," and "." as the separators.
    const int minDec = int(fracPattern.count(u'0'));
    const int maxDec = minDec + int(fracPattern.count(u'#'));
    const bool grouping = number.left(dot >= 0 ? dot : number.size()).contains(u',');
    QString body = fixed(value, maxDec, dec, grouping ? thousands : QString());
    // Drop optional trailing decimals.
    if (maxDec > minDec) {
        int trim = 0;
        // Only optional decimals that end in zero are dropped, and the point goes too if all of
        // them went. For example, "0.##" on 2.5 gives "2.50", then "2.5", and on 2.0 gives "2".
        while (trim < maxDec - minDec && body.endsWith(u'0')) {
            body.chop(1);
            ++trim;
        }
        if (trim == maxDec && body.endsWith(dec))
            body.chop(dec.size());
    }
    const QString intPattern = number.left(dot >= 0 ? dot : number.size());
    // With no 0 before the point, a leading zero is dropped: "#.##" on 0.5 gives ".5", and "#" on
    // 0 gives an empty body.
    if (!intPattern.contains(u'0')) {
        // "#.##" shows no leading zero.
        if (body.startsWith(QStringLiteral("0") + dec))
            body = body.mid(1);
        else if (body == QLatin1String("0"))
            body.clear();
    }
    return pattern.left(first) + body + pattern.mid(last + 1);
}

}  // namespace calvora::reports
