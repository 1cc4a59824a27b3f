/*
 * Reads numbers as a person typed them, keeping the count of decimals written, and writes them
 * back with that count. ParseMeasuredNumber normalises the text, tries the locale strictly, then
 * falls back to C notation, and counts decimals with writtenDecimals. WithDecimals rounds a
 * computed value to a chosen count.
 */
#include "calibration/MeasuredNumber.h"

#include <algorithm>
#include <cmath>

namespace calvora {

namespace {

// Decimals written in `text` whose decimal point is `point`: digits after the point,
// less the exponent ("1.25e1" has one decimal, "125e-3" three).
int writtenDecimals(const QString &text, QChar point)
{
    const QString lower = text.toLower();
    const qsizetype e = lower.indexOf(QLatin1Char('e'));
    const QString mantissa = e < 0 ? lower : lower.left(e);
    int exponent = 0;
    if (e >= 0)
        exponent = lower.mid(e + 1).toInt();
    const qsizetype dot = mantissa.indexOf(point);
    // "1.25e1" has mantissa "1.25", two fraction digits less exponent 1, giving 1; "1e3" would go
    // negative and is held at 0.
    const int fraction = dot < 0 ? 0 : int(mantissa.size() - dot - 1);
    return std::max(0, fraction - exponent);
}

QString normalised(QString text)
{
    text = text.trimmed();
    // U+2212 becomes an ASCII minus and a leading "+" is dropped, so both parsers see a plain
    // number.
    text.replace(QChar(0x2212), QLatin1Char('-'));
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return text;
}

}  // namespace

QString MeasuredNumber::text() const
{
    return QString::number(value, 'f', decimals);
}

QString MeasuredNumber::text(const QLocale &locale) const
{
    QLocale plain = locale;
    // Group separators are left out so the shown text can be parsed again, since parsing refuses
    // them.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals);
}

std::optional<MeasuredNumber> ParseMeasuredNumber(const QString &typed, const QLocale &locale)
{
    const QString text = normalised(typed);
    if (text.isEmpty())
        return std::nullopt;
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = strict.toDouble(text, &ok);
    if (ok && std::isfinite(value))
        return MeasuredNumber{value, writtenDecimals(text, locale.decimalPoint().front())};
    value = QLocale::c().toDouble(text, &ok);
    // Text containing a comma is never accepted through this C fallback.
    if (ok && std::isfinite(value) && !text.contains(QLatin1Char(',')))
        return MeasuredNumber{value, writtenDecimals(text, QLatin1Char('.'))};
    return std::nullopt;
}

MeasuredNumber WithDecimals(double value, int decimals)
{
    // Rounded to the decimals shown, so that 10 - 0.01 is 9.99 and not 9.9899999.
    const double scale = std::pow(10.0, decimals);
    // With 2 decimals, 9.9899999 × 100 rounds to 999, giving 9.99.
    return {std::round(value * scale) / scale, decimals};
}

}  // namespace calvora
