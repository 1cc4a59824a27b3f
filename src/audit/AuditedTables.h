#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

// How the rows of a table are found in the trail. A row is named by its key columns
// (joined with "/" when there are several) and belongs to a gage and a calibration when
// one of its columns, or its parent row, says so.
struct AuditedTable {
    QString name;
    QStringList keyColumns;
    QString gageColumn;         // the row's own gage_id column, if any
    QString calibrationColumn;  // the row's own calibration_id column, if any
    QString testPointColumn;    // a testpoint_id column that leads to the gage
    QStringList hiddenColumns;  // kept as a SHA-256 of the value only (passwords)
};

// The tables whose changes are recorded: gages, test points, calibrations, results,
// readings and what belongs to them, reference standards and movements, users, groups
// and permissions.
const std::vector<AuditedTable> &AuditedTables();
// The entry for table (without regard to case), or null when its changes are not recorded.
const AuditedTable *FindAuditedTable(const QString &table);

// A value as the trail keeps it, for a column of the given type: null for null and empty
// values, else text that does not depend on how a driver handed the value over (dates
// "yyyy-MM-dd", times "HH:mm:ss", Booleans "1"/"0", numbers in C notation with up to 15
// significant digits). The same value read back from any database gives the same text,
// which is what the check for changes made outside the program compares.
QVariant AuditValueText(const QVariant &value, FieldType type);

// As AuditValueText, with the values of the table's hidden columns replaced by
// "sha256:" and the hash of their text: a change shows, the value does not.
QVariant AuditColumnText(const AuditedTable &table, const QString &column, const QVariant &value, FieldType type);

}  // namespace calvora
