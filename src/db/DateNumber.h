#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace calvora {

// Scripts and reports see dates as date numbers: days since 30 December 1899, the
// fraction being the time of day. These helpers are the one place that converts.
double toDateNumber(const QDate &date);
double toDateNumber(const QDateTime &dateTime);
// Any date-like or numeric variant; 0 for null or unconvertible values.
double toDateNumber(const QVariant &value);
QDateTime fromDateNumber(double number);

}  // namespace calvora

namespace calvora {

// The user's short date format with a four-digit year, so that dates survive being
// written and read back as text (list filters, the overdue cut-off).
QString ShortDateFormat();
QString FormatShortDate(const QDate &date);
// Parses the short date format, then ISO 8601, then month/day/year; invalid when none fits.
QDate ParseDate(const QString &text);

}  // namespace calvora
