#pragma once
// The impact report ("reverse traceability"): when a gage is found out of tolerance,
// which results are in doubt. The window of doubt runs from the gage's last calibration
// before the failing one whose as-found verdict was Pass (its first calibration when there
// is none) to the failing calibration. In that window: every calibration of another gage
// that used the gage as a reference standard, and every movement of the gage itself.
//
// "As found Pass" is the verdict proposed from the as-found readings when the calibration
// has one (calibrationdecisions.proposed_result; "Adjusted" there means a reading was
// found out), else the recorded calibrationresult equal to "Pass".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace calvora {

class GageConnection;

struct DoubtWindow {
    QDate from;
    QDate to;
    QVariant passCalibrationId;     // the last good calibration; null when none
    QVariant failingCalibrationId;  // null when the window was given by dates
};

// A calibration in the window that used the gage as a standard, with the gage it
// calibrated as that gage is now.
struct ImpactedCalibration {
    qlonglong calibrationId = 0;
    QDate date;
    QString result;
    qlonglong gageId = 0;
    QString serial;
    QString suffix;
    QString description;
    int currentStatus = 0;
    QDate currentDueDate;
};

// Who had the gage, from when to when (to is invalid while it lasts).
struct MovementSpan {
    int status = 0;
    QDateTime from;
    QDateTime to;
    QString user;
    QString note;
};

struct ImpactReport {
    qlonglong gageId = 0;
    QString serial;
    QString suffix;
    QString description;
    bool isStandard = false;
    DoubtWindow window;
    std::vector<ImpactedCalibration> calibrations;
    std::vector<MovementSpan> movements;
};

// True when the calibration's as-found verdict was Pass (see above).
bool FoundInTolerance(GageConnection &connection, qlonglong calibrationId);

// The window of doubt for `gageId` found out of tolerance at `failingCalibrationId`.
DoubtWindow WindowForFailure(GageConnection &connection, qlonglong gageId, qlonglong failingCalibrationId);
// The newest calibration of the gage found out of tolerance on or before `until` (any
// date when invalid); no value when there is none.
std::optional<qlonglong> LatestFailure(GageConnection &connection, qlonglong gageId, const QDate &until = {});

// The report over a window (both ends included, whole days).
ImpactReport BuildImpactReport(GageConnection &connection, qlonglong gageId, const DoubtWindow &window);

// The whereabouts' names used by the report and its files.
QString StatusName(int status);

}  // namespace calvora
