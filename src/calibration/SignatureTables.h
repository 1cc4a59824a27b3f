#pragma once
// The tables behind electronic signatures, beside the original tables:
//   calibrationsignatures     who signed which calibration when, with what meaning, and
//                             the SHA-256 of the calibration's content then
//   calibrationchangereasons  why a signed calibration was changed, by whom and when

#include <QDateTime>
#include <QStringList>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

const std::vector<TableDef> &SignatureTables();
// Creates the tables the database lacks (first use, init, check) and returns their
// names. Call outside a transaction: some servers end one at CREATE TABLE.
QStringList EnsureSignatureTables(GageConnection &connection);

// The UTC time as the signature and audit tables store it: yyyy-MM-ddTHH:mm:ss.zzzZ.
// Text of this form sorts in time order.
QString UtcTimestamp(const QDateTime &time);

}  // namespace calvora
