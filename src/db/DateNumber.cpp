/*
 * Converts between Qt dates and date numbers counted from kEpoch, and writes and reads dates as
 * text in the user's short format, with ISO 8601 and two fixed formats as fallbacks. The number
 * conversions mirror each other: toDateNumber puts whole days in the integer part and the time of
 * day in the fraction, and fromDateNumber splits a number the same way.
 */
#include "db/DateNumber.h"

#include <cmath>

namespace calvora {

static const QDate kEpoch(1899, 12, 30);

double toDateNumber(const QDate &date)
{
    // An invalid date gives 0, the same number as the epoch itself.
    return date.isValid() ? double(kEpoch.daysTo(date)) : 0.0;
}

double toDateNumber(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const double days = toDateNumber(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight, as the
    // date-number convention has it: -1.25 is 29 December 1899, 06:00.
    return days < 0 ? days - fraction : days + fraction;
}

double toDateNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    switch (value.metaType().id()) {
    case QMetaType::QDate: return toDateNumber(value.toDate());
    case QMetaType::QDateTime: return toDateNumber(value.toDateTime());
    // A bare time has no day part: 18:00 gives 0.75.
    case QMetaType::QTime: return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    default: {
        bool ok = false;
        // Text that reads as a number is taken as a date number unchanged. Otherwise it is tried
        // as an ISO date-time and then as an ISO date, and an invalid result gives 0.
        const double d = value.toDouble(&ok);
        if (ok) return d;
        const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (dt.isValid()) return toDateNumber(dt);
        return toDateNumber(QDate::fromString(value.toString(), Qt::ISODate));
    }
    }
}

QDateTime fromDateNumber(double number)
{
    // A number that is not finite, or more than 3,000,000 days from the epoch either way, gives an
    // invalid QDateTime.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e6)
        return {};
    const double whole = std::trunc(number);
    // The fraction is taken as positive on both sides of the epoch, undoing toDateNumber's sign
    // rule. A fraction that rounds to a whole day's milliseconds moves the result to midnight of
    // the next day.
    const double fraction = std::fabs(number - whole);
    const QDate date = kEpoch.addDays(qint64(whole));
    const int msecs = int(std::llround(fraction * 86400000.0));
    return QDateTime(date, QTime(0, 0)).addMSecs(msecs);
}

}  // namespace calvora

#include <QLocale>

namespace calvora {

QString ShortDateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // A two-digit year field becomes four digits, so "d/M/yy" becomes "d/M/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString FormatShortDate(const QDate &date)
{
    return date.isValid() ? QLocale::system().toString(date, ShortDateFormat()) : QString();
}

QDate ParseDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QLocale::system().toDate(t, ShortDateFormat());
    // Only the first ten characters are tried as ISO, so an ISO date-time text gives its date.
    if (!d.isValid()) d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

}  // namespace calvora
