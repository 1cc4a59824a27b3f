#pragma once

#include <QStringList>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

// The tables behind limits, readings, decision rules and out-of-tolerance events. They
// sit beside the original tables, which keep their shape: older installations on the
// same database go on reading test points and results as before.
//   testpointlimits       one row per test point that has limits
//   testpointreadings     as-found and as-left readings of a calibration, with verdicts
//   gagedecisionrules     a gage's decision rule ("simple" or "guard:r")
//   calibrationdecisions  the rule a calibration was judged by, the verdict proposed and
//                         why the technician recorded another one
//   ootevents             the out-of-tolerance register
const std::vector<TableDef> &MeasurementTables();

// The measurement tables the database lacks.
QStringList MissingMeasurementTables(GageConnection &connection);

// Creates the measurement and traceability tables the database lacks (first use, init,
// check) and returns their names. Another program creating one at the same moment is no error.
// Runs outside any transaction: some servers end a transaction at CREATE TABLE.
QStringList EnsureMeasurementTables(GageConnection &connection);

}  // namespace calvora
