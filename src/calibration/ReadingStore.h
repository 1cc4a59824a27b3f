#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

#include "calibration/ReadingJudgement.h"

namespace calvora {

class GageConnection;

// Writes a calibration's judged readings, the rule and verdict it was judged by (with
// the technician's reason when the recorded result differs from the proposed one) and,
// for Adjusted or Fail, opens an out-of-tolerance event whose key lands in
// judged.ootEventId. Runs inside the caller's transaction; the tables must exist.
void WriteJudgedReadings(GageConnection &connection, const QVariant &calibrationId, const QVariant &gageId,
                         const QDate &date, JudgedCalibration &judged, const QString &recordedResult,
                         const QString &overrideReason);

// The stored readings of a calibration, as the grid and the reports show them.
struct StoredReading {
    qlonglong testPointId = 0;
    std::optional<MeasuredNumber> asFound;
    std::optional<MeasuredNumber> asLeft;
    std::optional<MeasuredNumber> uncertainty;
    Verdict foundVerdict = Verdict::None;
    Verdict leftVerdict = Verdict::None;
};
std::vector<StoredReading> ReadStoredReadings(GageConnection &connection, const QVariant &calibrationId);

}  // namespace calvora
