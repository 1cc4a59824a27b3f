#pragma once
// "Calibration Signatures": the electronic signatures of the calibration a report is
// at, one row each in the order given, checked against the calibration's content as
// the report is laid out. Columns: calibration_id, meaning, fullname, loginname,
// signedat (readable UTC), valid (yes/no), status ("Valid" or the invalid message) and
// line (the whole signature in one sentence, as the Calibration page lists it).

#include <QVariant>
#include <vector>

#include "db/FieldType.h"

namespace calvora {
class Dataset;
class GageConnection;
}

namespace calvora::reports {

inline constexpr auto kCalibrationSignatures = "Calibration Signatures";

std::vector<FieldInfo> SignatureReportFields();

// Refills `signatures` (an in-memory data set with SignatureReportFields) with the
// signatures of `calibrationId`; empty for a null id.
void CompileSignatures(GageConnection &connection, Dataset &signatures, const QVariant &calibrationId);

}  // namespace calvora::reports
