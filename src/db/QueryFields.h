#pragma once

#include <QString>
#include <vector>

#include "db/FieldType.h"

class QSqlRecord;

namespace calvora {

// The columns of a query's result with their logical types: the schema's type for a
// column name the program knows (preferring the update table's column where several
// tables have one of that name), else the type the driver reports. A Key column other
// than keyField is an Integer here: in a query it is a link to another table, not a key
// the database assigns.
std::vector<FieldInfo> QueryFieldInfos(const QSqlRecord &record, const QString &table, const QString &keyField);

}  // namespace calvora
