/*
 * Turns a typed tolerance into absolute lower and upper limits around a nominal value. It tries
 * the symmetric form, then an absolute range, then the asymmetric form, and stops at the first one
 * whose prefix or pattern fits. Every unreadable input gets the same message quoting the trimmed
 * text; only reversed limits get their own message, from checked.
 */
#include "calibration/ToleranceInput.h"

#include <QRegularExpression>
#include <algorithm>

namespace calvora {

namespace {

ToleranceInput fail(const QString &problem)
{
    return {std::nullopt, problem};
}

ToleranceInput checked(const ToleranceLimits &limits)
{
    if (limits.lower.value > limits.upper.value)
        return fail(QStringLiteral("The lower limit %1 is above the upper limit %2.")
                        .arg(limits.lower.text(), limits.upper.text()));
    return {limits, QString()};
}

}  // namespace

ToleranceInput ParseToleranceInput(const QString &typed, const MeasuredNumber &nominal, const QLocale &locale)
{
    QString text = typed.trimmed();
    // Turns the Unicode minus sign into an ASCII hyphen, so pasted limits like "−0.5" parse.
    text.replace(QChar(0x2212), QLatin1Char('-'));
    const QString unreadable = QStringLiteral("\"%1\" is not a tolerance: write \"± t\", \"+a/-b\" or \"lower .. upper\".")
                                   .arg(typed.trimmed());
    if (text.isEmpty())
        return fail(unreadable);

    // Symmetric.
    for (const QString &sign : {QStringLiteral("±"), QStringLiteral("+/-"), QStringLiteral("+-")}) {
        if (!text.startsWith(sign))
            continue;
        const auto t = ParseMeasuredNumber(text.mid(sign.size()), locale);
        // A negative tolerance is refused.
        if (!t || t->value < 0)
            return fail(unreadable);
        // Nominal 10.0 (1 decimal) with ±0.05 (2 decimals) gives 9.95 .. 10.05, both with 2
        // decimals.
        const int decimals = std::max(nominal.decimals, t->decimals);
        return checked({WithDecimals(nominal.value - t->value, decimals), WithDecimals(nominal.value + t->value, decimals)});
    }

    // Absolute limits.
    static const QRegularExpression range(QStringLiteral("^(.+?)\\s*(?:\\.\\.|\\bto\\b)\\s*(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The lazy first group splits at the first ".." or whole word "to", so "-2 .. -1" reads as
    // lower -2 and upper -1.
    if (const QRegularExpressionMatch m = range.match(text); m.hasMatch()) {
        const auto lower = ParseMeasuredNumber(m.captured(1), locale);
        const auto upper = ParseMeasuredNumber(m.captured(2), locale);
        if (!lower || !upper)
            return fail(unreadable);
        return checked({*lower, *upper});
    }

    // Asymmetric, relative to the nominal value.
    if (text.startsWith(QLatin1Char('+')) && text.contains(QLatin1Char('/'))) {
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        const auto above = ParseMeasuredNumber(text.mid(1, slash - 1), locale);
        QString belowText = text.mid(slash + 1).trimmed();
        if (belowText.startsWith(QLatin1Char('-')))
            belowText.remove(0, 1);
        const auto below = ParseMeasuredNumber(belowText, locale);
        if (!above || !below)
            return fail(unreadable);
        const int decimals = std::max({nominal.decimals, above->decimals, below->decimals});
        return checked({WithDecimals(nominal.value - below->value, decimals),
                        WithDecimals(nominal.value + above->value, decimals)});
    }
    return fail(unreadable);
}

}  // namespace calvora
