#pragma once
// Reading a data set's rows from the database into its row cache.

#include <QString>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

class DatasetRows;
class GageConnection;
struct SqlStatement;

// Replaces rows with those of a table's SELECT of fields: through SQLite's own reader
// straight into the store where the connection is SQLite's, in blocks through the ODBC
// API where it is an ODBC one (ReadOdbcRows), else, or where that gives up, through Qt. Values held
// in a form other than the column's (text in a date column) get the dialect's conversion
// either way. Errors throw DatabaseError.
void ReadTableRows(GageConnection &connection, const SqlStatement &select, const std::vector<FieldInfo> &fields,
                   DatasetRows &rows);

// Runs a query and replaces rows with its rows; returns its columns, which are known only
// now (see QueryFieldInfos). table and keyField are the data set's update table, if any.
std::vector<FieldInfo> ReadQueryRows(GageConnection &connection, const SqlStatement &query, const QString &table,
                                     const QString &keyField, DatasetRows &rows);

}  // namespace calvora
