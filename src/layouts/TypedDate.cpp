/*
 * Parses typed dates by trying formats in a fixed order: ISO first, then the locale's short format
 * with a two-digit year, then with a four-digit year, each time the exact form before the relaxed
 * one. A date read with a two-digit year is moved by nearestCentury. The same four-digit format is
 * the one NotADateMessage shows.
 */
#include "layouts/TypedDate.h"

#include <QRegularExpression>
#include <QStringList>

namespace calvora::layouts {

namespace {

// Day and month sections that also take a single digit ("dd" -> "d", "MM" -> "M");
// day and month names ("ddd", "MMM") stay as they are.
QString relaxed(QString format)
{
    // The lookarounds keep ddd and dddd whole; e.g. "dd/MM/yy" becomes "d/M/yy".
    static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
    format.replace(day, QStringLiteral("d"));
    format.replace(month, QStringLiteral("M"));
    return format;
}

QString withFourDigitYear(QString format)
{
    // A format already holding yyyy is left alone, so "yyyy" never grows to eight y's.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString withTwoDigitYear(QString format)
{
    format.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return format;
}

// Qt reads "yy" as 1900 + yy; move the year into the century nearest to today.
QDate nearestCentury(const QDate &date, const QDate &today)
{
    const int yy = date.year() % 100;
    // e.g. today in 2024 and yy 80: 2000 + 80 = 2080 is above 2074, so it becomes 1980; yy 30
    // stays 2030.
    int year = today.year() - today.year() % 100 + yy;
    if (year > today.year() + 50)
        year -= 100;
    else if (year <= today.year() - 50)
        year += 100;
    return QDate(year, date.month(), date.day());
}

}  // namespace

QString TypedDateFormat(const QLocale &locale)
{
    return withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

TypedDate ReadTypedDate(const QString &text, const QLocale &locale, const QDate &today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    // Text shaped like ISO but not a real date, such as 2024-02-30, is NotADate without trying the
    // locale formats.
    if (iso.match(t).hasMatch()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
        return d.isValid() ? TypedDate{TypedDate::Kind::Date, d} : TypedDate{TypedDate::Kind::NotADate, {}};
    }
    // The two-digit year first: "yyyy" would also take "25" as the year 25.
    const QString four = TypedDateFormat(locale);
    const QString two = withTwoDigitYear(four);
    for (const QString &format : {two, relaxed(two)}) {
        const QDate d = locale.toDate(t, format);
        if (d.isValid())
            return {TypedDate::Kind::Date, nearestCentury(d, today)};
    }
    for (const QString &format : {four, relaxed(four)}) {
        const QDate d = locale.toDate(t, format);
        if (d.isValid())
            return {TypedDate::Kind::Date, d};
    }
    return {TypedDate::Kind::NotADate, {}};
}

TypedDate ReadTypedDate(const QString &text)
{
    return ReadTypedDate(text, QLocale::system(), QDate::currentDate());
}

QString NotADateMessage(const QString &text, const QLocale &locale)
{
    // December 31 makes the order of day and month plain in the example, since 31 cannot be a
    // month.
    const QDate example(QDate::currentDate().year(), 12, 31);
    return QStringLiteral("\"%1\" is not a date. Type a date as %2 or %3, or clear the text for no date.")
        .arg(text.trimmed(), locale.toString(example, TypedDateFormat(locale)), example.toString(Qt::ISODate));
}

}  // namespace calvora::layouts
