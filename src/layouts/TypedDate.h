#pragma once
// What a date typed into a date cell means: nothing (the cell is cleared), a date, or
// text that is not a date (the cell keeps its value and the user is told).

#include <QDate>
#include <QLocale>
#include <QString>

namespace calvora::layouts {

struct TypedDate {
    enum class Kind { Empty, Date, NotADate };
    Kind kind = Kind::Empty;
    QDate date;  // valid only for Kind::Date
};

// Reads `text` as the locale's short date format (with a two- or four-digit year, and
// day and month with one or two digits) or as ISO 8601 (YYYY-MM-DD). Blank text is
// Empty. A two-digit year is put in the century that brings it within fifty years of
// `today`.
TypedDate ReadTypedDate(const QString &text, const QLocale &locale, const QDate &today);

// The same with the user's locale and today's date.
TypedDate ReadTypedDate(const QString &text);

// The short format as the user types it, with a four-digit year (e.g. "M/d/yyyy").
QString TypedDateFormat(const QLocale &locale);

// The message for text that is not a date, with an example in the locale's format.
QString NotADateMessage(const QString &text, const QLocale &locale);

}  // namespace calvora::layouts
