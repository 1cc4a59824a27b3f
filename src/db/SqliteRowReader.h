#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

#include "db/FieldType.h"
#include "db/RowStore.h"

class QSqlDatabase;

namespace calvora {

// Reads the rows of a query straight from SQLite's C interface. Opening the large lists
// is the program's hottest database path; going through QSqlQuery costs about twice as
// much, mostly in per-cell QVariant conversions and ISO date parsing.
//
// Appends the rows to store (whose columns have the given types).
// Returns false when the connection is not a QSQLITE one (the caller then reads through
// QSqlQuery). Throws DatabaseError on SQL errors.
bool ReadSqliteRows(const QSqlDatabase &db, const QString &sql, const QVariantList &params,
                    const std::vector<FieldType> &types, RowStore &store);

}  // namespace calvora
