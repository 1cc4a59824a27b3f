#pragma once
// Why a signed calibration was changed. The save that changes it carries the reason as
// a value (CalibrationChange) and writes it in its own transaction, so the reason and
// the change are stored together or not at all; the audit trail can take the same
// value for its rows.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace calvora {

class GageConnection;

struct CalibrationChange {
    QVariant calibrationId;
    QString userName;   // login name of the user who changes it
    QString reason;     // required: never empty for a signed calibration
    QDateTime at;
};

// Writes the calibrationchangereasons row. Call inside the transaction of the change;
// the signature tables must exist (EnsureSignatureTables, before the transaction).
void RecordChangeReason(GageConnection &connection, const CalibrationChange &change);

// When a calibration was changed and by whom, as far as the database says.
struct RecordedChange {
    QString changedAt;  // UTC text as stored
    QString userName;
};

// The newest recorded change of the calibration at or after `since` (UTC text as
// stored; a change in the same millisecond as the signing came after it):
// the newest `audittrail` row of the calibration when that table exists and has one,
// else the newest `calibrationchangereasons` row; nullopt when neither has one.
std::optional<RecordedChange> LastChangeAfter(GageConnection &connection, const QVariant &calibrationId,
                                              const QString &since);

}  // namespace calvora
