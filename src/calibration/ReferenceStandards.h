#pragma once
// Reference standards: gages marked as the standards other gages are calibrated against,
// the snapshot of each standard a calibration used (as it was at that moment), and the
// rule that refuses a standard that was overdue, out for calibration or inactive.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace calvora {

class GageConnection;

// A standard as a calibration saw it. Written once with the calibration; later edits of
// the standard never change it.
struct StandardSnapshot {
    qlonglong gageId = 0;
    QString serial;
    QString suffix;
    QDate lastCalibration;  // invalid when the standard has never been calibrated
    QVariant certificate;   // the calibration_id of that last calibration, or null
    QDate dueDate;
    // What the refusal looks at; not stored.
    int status = 0;
    bool active = true;

    QString displayName() const;
};

bool IsReferenceStandard(GageConnection &connection, qlonglong gageId);
// Marks or unmarks a gage; marking twice keeps one row.
void SetReferenceStandard(GageConnection &connection, qlonglong gageId, bool standard);

// The standard as it is now; no value when the gage does not exist.
std::optional<StandardSnapshot> ReadStandardNow(GageConnection &connection, qlonglong gageId);

// A standard chosen by serial number (and suffix when not null) for a calibration, or the
// problem in words: no such gage, several, or not a reference standard.
struct StandardLookup {
    std::optional<StandardSnapshot> standard;
    QString problem;
};
StandardLookup FindStandard(GageConnection &connection, const QString &serial, const QString &suffix = {});

// Why `standard` may not be used for a calibration dated `date`, naming the standard and
// its due date; empty when it may.
QString StandardRefusal(const StandardSnapshot &standard, const QDate &date);
// The refusals of all `standards`, a line each; empty when every one may be used.
QString StandardsRefusal(const std::vector<StandardSnapshot> &standards, const QDate &date);

// Writes the snapshots of the standards calibration `calibrationId` used, and the reason
// to go on despite a refusal when there is one (in the caller's transaction).
void WriteCalibrationStandards(GageConnection &connection, const QVariant &calibrationId,
                               const std::vector<StandardSnapshot> &standards);
void WriteStandardsOverride(GageConnection &connection, const QVariant &calibrationId, const QString &user,
                            const QString &reason, const QDateTime &at);

// The snapshots stored with a calibration, in the order they were written.
std::vector<StandardSnapshot> ReadCalibrationStandards(GageConnection &connection, const QVariant &calibrationId);
// The reason stored with a calibration that went on despite a refused standard.
QString ReadStandardsOverride(GageConnection &connection, const QVariant &calibrationId);

// What a save does about standards: the standards chosen, the calibration's date, who
// may go on despite a refusal and the reason already given (console --override-reason).
struct StandardsUse {
    std::vector<qlonglong> standardIds;
    bool mayOverride = false;
    QString overrideReason;
    QString user;
};

}  // namespace calvora
