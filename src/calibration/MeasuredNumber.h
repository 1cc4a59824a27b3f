#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace calvora {

// A number as a person typed it: its value and how many decimals were written, so that
// 12.500 is shown again as 12.500 and not as 12.5.
struct MeasuredNumber {
    double value = 0;
    int decimals = 0;

    // The number with its decimals, in C notation (the form stored and exported).
    QString text() const;
    // The number with its decimals, in the given locale's notation (the form shown).
    QString text(const QLocale &locale) const;
};

// Reads a number in the locale's notation or in C notation ("10,007" in a German
// locale, "10.007" everywhere). Group separators are refused, so "10.007" is never read
// as ten thousand and seven. A leading "+" and the minus sign U+2212 are accepted.
// Empty or unreadable text gives no value.
std::optional<MeasuredNumber> ParseMeasuredNumber(const QString &text, const QLocale &locale = QLocale());

// The number with `decimals` decimals after a calculation (limits from a tolerance).
MeasuredNumber WithDecimals(double value, int decimals);

}  // namespace calvora
