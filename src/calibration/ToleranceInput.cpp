#include "calibration/ToleranceInput.h"

#include <QRegularExpression>
#include <algorithm>

namespace calvora {

namespace {

std::optional<ToleranceLimits> fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

std::optional<ToleranceLimits> checked(const ToleranceLimits &limits, QString *error)
{
    if (limits.lower.value > limits.upper.value)
        return fail(error, QStringLiteral("The lower limit %1 is above the upper limit %2.")
                               .arg(limits.lower.text(), limits.upper.text()));
    return limits;
}

}  // namespace

std::optional<ToleranceLimits> ParseToleranceInput(const QString &typed, const MeasuredNumber &nominal,
                                                   const QLocale &locale, QString *error)
{
    QString text = typed.trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-'));
    const QString unreadable = QStringLiteral("\"%1\" is not a tolerance: write \"± t\", \"+a/-b\" or \"lower .. upper\".")
                                   .arg(typed.trimmed());
    if (text.isEmpty())
        return fail(error, unreadable);

    // Symmetric.
    for (const QString &sign : {QStringLiteral("±"), QStringLiteral("+/-"), QStringLiteral("+-")}) {
        if (!text.startsWith(sign))
            continue;
        const auto t = ParseMeasuredNumber(text.mid(sign.size()), locale);
        if (!t || t->value < 0)
            return fail(error, unreadable);
        const int decimals = std::max(nominal.decimals, t->decimals);
        return checked({WithDecimals(nominal.value - t->value, decimals), WithDecimals(nominal.value + t->value, decimals)},
                       error);
    }

    // Absolute limits.
    static const QRegularExpression range(QStringLiteral("^(.+?)\\s*(?:\\.\\.|\\bto\\b)\\s*(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = range.match(text); m.hasMatch()) {
        const auto lower = ParseMeasuredNumber(m.captured(1), locale);
        const auto upper = ParseMeasuredNumber(m.captured(2), locale);
        if (!lower || !upper)
            return fail(error, unreadable);
        return checked({*lower, *upper}, error);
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
            return fail(error, unreadable);
        const int decimals = std::max({nominal.decimals, above->decimals, below->decimals});
        return checked({WithDecimals(nominal.value - below->value, decimals),
                        WithDecimals(nominal.value + above->value, decimals)},
                       error);
    }
    return fail(error, unreadable);
}

}  // namespace calvora
