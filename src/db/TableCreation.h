#pragma once

#include <QStringList>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

// Tables that came after the original schema are made on first use, by `init` and by
// `check`, in each engine's types (a Key column becomes the dialect's key definition).

// The names of `tables` the database lacks.
QStringList MissingTables(GageConnection &connection, const std::vector<TableDef> &tables);

// Creates the tables of `tables` the database lacks and returns their names. Another
// program creating one at the same moment is no error. Runs outside any transaction:
// some servers end a transaction at CREATE TABLE.
QStringList EnsureTables(GageConnection &connection, const std::vector<TableDef> &tables);

// True when the database has a table of this name (with at least one column).
bool HasTable(GageConnection &connection, const QString &table);

}  // namespace calvora
