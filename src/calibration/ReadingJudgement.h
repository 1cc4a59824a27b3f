#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

#include "calibration/DecisionRule.h"
#include "calibration/TestPointLimits.h"

namespace calvora {

struct TestPointEntry;

// One test point's readings of a calibration as judged.
struct JudgedReading {
    QString testPoint;
    qlonglong testPointId = 0;
    std::optional<PointLimits> limits;  // none: free text, no verdict
    std::optional<MeasuredNumber> asFound;
    std::optional<MeasuredNumber> asLeft;
    std::optional<MeasuredNumber> uncertainty;  // U used: typed, else the test point's default
    Verdict foundVerdict = Verdict::None;
    Verdict leftVerdict = Verdict::None;
    std::optional<double> tur;

    bool hasReading() const { return asFound || asLeft; }
};

struct JudgedCalibration {
    std::vector<JudgedReading> readings;
    DecisionRule rule;
    CalibrationVerdict verdict = CalibrationVerdict::None;
    QVariant ootEventId;  // set by the save when it opened an event
    // Why the readings cannot be judged (a reading that is not a number, naming the test
    // point); empty when they were.
    QString refusal;

    bool hasReadings() const;
    // "low: as found 10.013 Fail; high: as left 9.2 Fail*": what an OOT event records.
    QString failedReadingsText() const;
};

// Judges the as-found and as-left readings of each entry with limits under `rule`.
// Readings are numbers in `locale`'s or C notation; anything else on a test point with
// limits sets `refusal` and stops. Entries without limits are passed through unjudged.
JudgedCalibration JudgeEntries(const std::vector<TestPointEntry> &entries,
                               const std::map<qlonglong, PointLimits> &limits, const DecisionRule &rule,
                               const QLocale &locale = QLocale());

}  // namespace calvora
