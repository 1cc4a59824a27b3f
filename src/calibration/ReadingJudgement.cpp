/*
 * Turns the typed test point entries of a calibration into judged readings and one proposed
 * calibration verdict. JudgeEntries walks the entries once: each one with limits has its three
 * texts parsed by reading(), gets a fallback uncertainty, a TUR and verdicts, and adds its
 * verdicts to the list handed to DecideCalibration, while entries without limits are passed
 * through. The first text that is not a number fills refusal and ends the walk with the verdict
 * still None. hasReadings and failedReadingsText then summarise the result for the save and the
 * out-of-tolerance event.
 */
#include "calibration/ReadingJudgement.h"

#include <QStringList>

#include "calibration/CalibrationSave.h"

namespace calvora {

namespace {

// The number typed, none for an empty text; a text that is not a number leaves its
// reason in `refusal`.
std::optional<MeasuredNumber> reading(const QString &text, const QString &what, const QString &testPoint,
                                      const QLocale &locale, QString &refusal)
{
    // A blank or whitespace-only cell means no reading, not a refusal.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto n = ParseMeasuredNumber(text, locale);
    // Only the first refusal is kept; later bad texts still give no number but leave the message
    // alone.
    if (!n && refusal.isEmpty())
        refusal = QStringLiteral("Test point \"%1\": the %2 \"%3\" is not a number.").arg(testPoint, what, text);
    return n;
}

}  // namespace

// True only when some point with limits has an as-found or as-left number; an uncertainty alone
// does not count.
bool JudgedCalibration::hasReadings() const
{
    for (const JudgedReading &r : readings)
        if (r.limits && r.hasReading())
            return true;
    return false;
}

QString JudgedCalibration::failedReadingsText() const
{
    QStringList parts;
    for (const JudgedReading &r : readings) {
        // JudgeEntries assigns a verdict only together with a parsed reading, which is why asFound
        // and asLeft are read without a check.
        if (IsFailing(r.foundVerdict))
            parts << QStringLiteral("%1: as found %2 %3").arg(r.testPoint, r.asFound->text(), VerdictText(r.foundVerdict));
        if (IsFailing(r.leftVerdict))
            parts << QStringLiteral("%1: as left %2 %3").arg(r.testPoint, r.asLeft->text(), VerdictText(r.leftVerdict));
    }
    return parts.join(QStringLiteral("; "));
}

JudgedCalibration JudgeEntries(const std::vector<TestPointEntry> &entries,
                               const std::map<qlonglong, PointLimits> &limits, const DecisionRule &rule,
                               const QLocale &locale)
{
    JudgedCalibration judged;
    judged.rule = rule;
    std::vector<ReadingVerdicts> verdicts;
    for (const TestPointEntry &e : entries) {
        JudgedReading r;
        r.testPoint = e.name;
        r.testPointId = e.testPointId.toLongLong();
        // The key is the id converted to an integer; an id that does not convert looks up key 0.
        const auto found = limits.find(r.testPointId);
        if (found == limits.end()) {
            // A free-text point keeps no readings and no verdicts, and it never enters the list
            // that decides the calibration.
            judged.readings.push_back(r);
            continue;
        }
        r.limits = found->second;
        r.asFound = reading(e.asFound, QStringLiteral("as-found reading"), e.name, locale, judged.refusal);
        r.asLeft = reading(e.asLeft, QStringLiteral("as-left reading"), e.name, locale, judged.refusal);
        r.uncertainty = reading(e.uncertainty, QStringLiteral("uncertainty"), e.name, locale, judged.refusal);
        // Checked after all three parses, so the message names the first bad text in the order as
        // found, as left, uncertainty.
        if (!judged.refusal.isEmpty())
            return judged;
        // A typed U wins over the test point's default; with neither, U is taken as 0 below.
        if (!r.uncertainty)
            r.uncertainty = r.limits->uncertainty;
        const double u = r.uncertainty ? r.uncertainty->value : 0;
        r.tur = TestUncertaintyRatio(r.limits->limits(), u);
        if (r.asFound)
            r.foundVerdict = JudgeReading(r.asFound->value, r.limits->limits(), u, rule);
        if (r.asLeft)
            r.leftVerdict = JudgeReading(r.asLeft->value, r.limits->limits(), u, rule);
        // Only points with limits take part in the proposed verdict.
        verdicts.push_back({r.foundVerdict, r.leftVerdict});
        judged.readings.push_back(r);
    }
    judged.verdict = DecideCalibration(verdicts);
    return judged;
}

}  // namespace calvora
