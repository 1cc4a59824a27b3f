#pragma once

#include <QStringList>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

// The tables of traceability. They sit beside the original tables, which keep their
// shape; both the gage services (movements) and the calibration services (standards)
// write them, so they are defined here, below both.
//   referencestandards    one row per gage marked as a reference standard
//   calibrationstandards  the standards a calibration used, with what they were then:
//                         serial number, last calibration date and its calibration id
//                         (the certificate), due date. Never updated afterwards.
//   calibrationoverrides  why a calibration went on with a standard that was refused
//   gagemovements         every change of a gage's whereabouts (checkedout)
const std::vector<TableDef> &TraceTables();

inline constexpr auto kMovementTable = "gagemovements";
inline constexpr auto kReferenceStandardTable = "referencestandards";
inline constexpr auto kCalibrationStandardTable = "calibrationstandards";
inline constexpr auto kCalibrationOverrideTable = "calibrationoverrides";

// The moment of a movement or signature as stored: UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ".
QString StoredUtcText(const QDateTime &moment);

QStringList MissingTraceTables(GageConnection &connection);
// Creates the traceability tables the database lacks; outside any transaction.
QStringList EnsureTraceTables(GageConnection &connection);

}  // namespace calvora
