#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

#include "db/FieldType.h"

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

// The decision rule a calibration was judged by; no value for one without readings.
std::optional<DecisionRule> ReadCalibrationRule(GageConnection &connection, const QVariant &calibrationId);

// What the reports' test point list shows of a test point's limits and readings, as
// text formatted as entered (in C notation).
struct ReportedReading {
    QString nominal, lowerLimit, upperLimit, unit, asFound, asLeft, uncertainty, verdictFound, verdictLeft, tur;
};
// The columns of the reports' test point list: id, testpoint, result and calibration_id,
// then those of ReportedReading and "decision_rule" (the rule in words).
std::vector<FieldInfo> ReportedTestPointFields();
// By testpoint_id: every test point of the gage with limits, with the calibration's
// readings of it.
std::map<qlonglong, ReportedReading> ReportedReadings(GageConnection &connection, const QVariant &gageId,
                                                      const QVariant &calibrationId);

}  // namespace calvora
