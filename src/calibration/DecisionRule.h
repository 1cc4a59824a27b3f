#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace calvora {

// The verdict on one reading. None: no reading, or a test point without limits.
enum class Verdict { None, Pass, ConditionalPass, ConditionalFail, Fail };

// "Pass", "Pass*", "Fail*", "Fail", or empty for None: the text shown beside the colour
// and stored with the reading.
QString VerdictText(Verdict verdict);
Verdict VerdictFromText(const QString &text);
inline bool IsFailing(Verdict v) { return v == Verdict::Fail || v == Verdict::ConditionalFail; }

// How a reading is judged against its limits. Simple acceptance: inside the limits
// passes. Guard band: a band of width w = factor × U inside and outside each limit
// makes the verdicts near a limit conditional.
struct DecisionRule {
    enum class Kind { SimpleAcceptance, GuardBand };
    Kind kind = Kind::SimpleAcceptance;
    double factor = 1.0;

    // "simple" or "guard:r" (the console's and the settings' form).
    QString code() const;
    // "simple", "guard", "guard:1.5"; no value for anything else or a factor below 0.
    static std::optional<DecisionRule> fromCode(const QString &code);
    // The rule in words, as a certificate states it.
    QString words() const;
    bool operator==(const DecisionRule &) const = default;
};

struct Limits {
    double lower = 0;
    double upper = 0;
};

// The verdict on `reading` under `rule`; `uncertainty` is the expanded uncertainty U
// (k = 2) of the reading, 0 when unknown.
Verdict JudgeReading(double reading, const Limits &limits, double uncertainty, const DecisionRule &rule);

// Whether the guard band leaves no acceptance zone (w at least half the tolerance span):
// then no reading can be a plain Pass and the editor warns.
bool AcceptanceZoneClosed(const Limits &limits, double uncertainty, const DecisionRule &rule);

// The test uncertainty ratio (upper - lower) / (2U); no value without an uncertainty.
std::optional<double> TestUncertaintyRatio(const Limits &limits, double uncertainty);
// "5.0:1"; empty without a ratio.
QString TurText(std::optional<double> ratio);
// A ratio below 4:1 is shown with a warning (never refused).
bool TurTooLow(std::optional<double> ratio);

// The verdict on a whole calibration from its readings' verdicts.
enum class CalibrationVerdict { None, Pass, Adjusted, Fail };
QString CalibrationVerdictText(CalibrationVerdict verdict);

struct ReadingVerdicts {
    Verdict asFound = Verdict::None;
    Verdict asLeft = Verdict::None;
};

// Pass when every judged as-found reading passes; Adjusted when some as-found reading
// failed and every as-left reading passes; Fail when an as-left reading fails or a
// failed as-found reading has no as-left one. None when nothing was judged (test points
// without limits keep their free-text result and no verdict).
CalibrationVerdict DecideCalibration(const std::vector<ReadingVerdicts> &readings);
// Adjusted and Fail open an out-of-tolerance event.
inline bool OpensOutOfTolerance(CalibrationVerdict v)
{
    return v == CalibrationVerdict::Adjusted || v == CalibrationVerdict::Fail;
}

}  // namespace calvora
