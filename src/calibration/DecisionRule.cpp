/*
 * Judges single readings against their limits under a simple or guard-band rule, and rolls reading
 * verdicts up into a calibration verdict. JudgeReading widens each limit by a tiny slack, takes
 * the guard width from the rule and the uncertainty, and defers to AcceptanceZoneClosed when the
 * band covers the whole span. DecisionRule's code and fromCode round-trip the rule's stored text,
 * and VerdictText and VerdictFromText do the same for reading verdicts. The test uncertainty ratio
 * helpers compute, format and flag the ratio without affecting any verdict.
 */
#include "calibration/DecisionRule.h"

#include <algorithm>
#include <cmath>

namespace calvora {

namespace {

// Readings and limits are typed decimals; their binary forms differ in the last bits,
// so a reading typed equal to a limit (or to a limit less the guard band) counts as on it.
double slack(const Limits &limits)
{
    // For limits -5 to 20 the slack is 2e-8; the 1.0 keeps it at least 1e-9 for limits near zero.
    return 1e-9 * std::max({std::fabs(limits.lower), std::fabs(limits.upper), 1.0});
}

double guardWidth(double uncertainty, const DecisionRule &rule)
{
    // Zero width under simple acceptance or for an uncertainty that is zero, negative or NaN, so
    // an unknown uncertainty judges as simple acceptance.
    if (rule.kind != DecisionRule::Kind::GuardBand || !(uncertainty > 0))
        return 0;
    return rule.factor * uncertainty;
}

}  // namespace

QString VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass: return QStringLiteral("Pass");
    case Verdict::ConditionalPass: return QStringLiteral("Pass*");
    case Verdict::ConditionalFail: return QStringLiteral("Fail*");
    case Verdict::Fail: return QStringLiteral("Fail");
    case Verdict::None: break;
    }
    return {};
}

Verdict VerdictFromText(const QString &text)
{
    // Reverse lookup through VerdictText, so both directions use the same strings; unmatched text,
    // empty included, gives None.
    for (Verdict v : {Verdict::Pass, Verdict::ConditionalPass, Verdict::ConditionalFail, Verdict::Fail})
        if (text == VerdictText(v))
            return v;
    return Verdict::None;
}

QString DecisionRule::code() const
{
    if (kind == Kind::SimpleAcceptance)
        return QStringLiteral("simple");
    // Six significant digits: factor 1.5 gives "guard:1.5", factor 2 gives "guard:2".
    return QStringLiteral("guard:") + QString::number(factor, 'g', 6);
}

std::optional<DecisionRule> DecisionRule::fromCode(const QString &typed)
{
    // Trimmed and lower-cased, so " GUARD:2 " is accepted.
    const QString code = typed.trimmed().toLower();
    if (code == QLatin1String("simple"))
        return DecisionRule{};
    if (code == QLatin1String("guard"))
        return DecisionRule{Kind::GuardBand, 1.0};
    if (!code.startsWith(QLatin1String("guard:")))
        return std::nullopt;
    bool ok = false;
    const double factor = code.mid(6).toDouble(&ok);
    // The negated test rejects NaN as well as negatives; isfinite rejects infinity.
    if (!ok || !(factor >= 0) || !std::isfinite(factor))
        return std::nullopt;
    return DecisionRule{Kind::GuardBand, factor};
}

QString DecisionRule::words() const
{
    if (kind == Kind::SimpleAcceptance)
        return QStringLiteral("Simple acceptance: a reading within the limits, limits included, passes; "
                              "the measurement uncertainty is stated but not taken into account.");
    return QStringLiteral("Guard band w = %1 × U (U expanded uncertainty, k = 2): a reading at least w inside "
                          "both limits passes; within w inside a limit it is a conditional pass (Pass*), within w "
                          "outside a limit a conditional fail (Fail*); beyond that it fails.")
        .arg(QString::number(factor, 'g', 6));
}

Verdict JudgeReading(double reading, const Limits &limits, double uncertainty, const DecisionRule &rule)
{
    const double e = slack(limits);
    const double w = guardWidth(uncertainty, rule);
    const bool insideLimits = reading >= limits.lower - e && reading <= limits.upper + e;
    if (insideLimits) {
        const bool clearOfBand = reading >= limits.lower + w - e && reading <= limits.upper - w + e;
        // When the band covers the whole span, every reading inside the limits can only be a
        // conditional pass.
        if (AcceptanceZoneClosed(limits, uncertainty, rule))
            return Verdict::ConditionalPass;
        return w == 0 || clearOfBand ? Verdict::Pass : Verdict::ConditionalPass;
    }
    const bool nearLimit = reading >= limits.lower - w - e && reading <= limits.upper + w + e;
    // With w = 0, as under simple acceptance, a reading outside the limits is always a plain Fail.
    return w > 0 && nearLimit ? Verdict::ConditionalFail : Verdict::Fail;
}

bool AcceptanceZoneClosed(const Limits &limits, double uncertainty, const DecisionRule &rule)
{
    const double w = guardWidth(uncertainty, rule);
    // For limits 9.9 to 10.1, half the span is 0.1, so any w of 0.1 or more closes the zone.
    return w > 0 && w >= (limits.upper - limits.lower) / 2 - slack(limits);
}

std::optional<double> TestUncertaintyRatio(const Limits &limits, double uncertainty)
{
    if (!(uncertainty > 0))
        return std::nullopt;
    // Limits 9.9 to 10.1 with U = 0.02 give 0.2 / 0.04 = 5.0.
    return (limits.upper - limits.lower) / (2 * uncertainty);
}

QString TurText(std::optional<double> ratio)
{
    return ratio ? QString::number(*ratio, 'f', 1) + QStringLiteral(":1") : QString();
}

bool TurTooLow(std::optional<double> ratio)
{
    // Compared as shown, so "4.0:1" is never warned about.
    return ratio && std::round(*ratio * 10) < 40;
}

QString CalibrationVerdictText(CalibrationVerdict verdict)
{
    switch (verdict) {
    case CalibrationVerdict::Pass: return QStringLiteral("Pass");
    case CalibrationVerdict::Adjusted: return QStringLiteral("Adjusted");
    case CalibrationVerdict::Fail: return QStringLiteral("Fail");
    case CalibrationVerdict::None: break;
    }
    return {};
}

CalibrationVerdict DecideCalibration(const std::vector<ReadingVerdicts> &readings)
{
    bool judged = false;
    bool foundFailing = false;
    for (const ReadingVerdicts &r : readings) {
        // A reading counts as judged if either of its verdicts is set.
        judged = judged || r.asFound != Verdict::None || r.asLeft != Verdict::None;
        // A failing as-left reading, conditional fail included, decides Fail at once, whatever the
        // remaining readings are.
        if (IsFailing(r.asLeft))
            return CalibrationVerdict::Fail;
        if (IsFailing(r.asFound)) {
            // A failed as-found reading that was never re-read as left also decides Fail at once.
            if (r.asLeft == Verdict::None)
                return CalibrationVerdict::Fail;
            foundFailing = true;
        }
    }
    if (!judged)
        return CalibrationVerdict::None;
    // For readings {Fail, Pass} and {Pass, None}, the first sets foundFailing, so the result is
    // Adjusted.
    return foundFailing ? CalibrationVerdict::Adjusted : CalibrationVerdict::Pass;
}

}  // namespace calvora
