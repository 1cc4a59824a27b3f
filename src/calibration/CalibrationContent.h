#pragma once
// What a signature is bound to: the content of one calibration in a canonical,
// unambiguous serialisation, and its SHA-256.
//
// The serialisation is a sequence of length-prefixed items; an item is its UTF-8 byte
// count in decimal, a colon and the bytes ("5:gages"), so no content can pass for a
// boundary. In this order:
//   the format tag "calvora-calibration-content-1";
//   "calibration", the calibration_id; "gage", the calibration's gage_id;
//   for each table in the fixed order calibrationheader, testpointresults,
//   testpointreadings, calibrationdecisions, calibrationstandards: its name, its count of
//   rows, then each row (ordered by its key column; rows of a table without one by
//   their serialised form) as its count of columns followed by name and value of each
//   column, columns by lower-case name.
// Every column counts, user-added ones too; a NULL column is left out, so a column
// added later (NULL in every older row), and a table that did not exist yet
// (calibrationstandards comes with the traceability feature) and has no rows for the
// calibration, leave earlier signatures valid. Values are written in C/ISO form:
// integers in decimal, floating-point numbers with 17 significant digits, yes/no as 1
// or 0, dates yyyy-MM-dd, times HH:mm:ss.zzz, date-times yyyy-MM-ddTHH:mm:ss.zzz,
// binary data in hexadecimal, text as stored.
// The calibration_id and gage_id are in the content, so a signature row copied to
// another calibration does not match there.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace calvora {

class GageConnection;

// The serialisation described above; empty when the calibration does not exist.
// Throws DatabaseError when the database cannot be read.
QByteArray CalibrationContent(GageConnection &connection, const QVariant &calibrationId);

// SHA-256 of CalibrationContent as 64 lower-case hexadecimal digits; empty when the
// calibration does not exist.
QString CalibrationContentHash(GageConnection &connection, const QVariant &calibrationId);

}  // namespace calvora
