#pragma once

#include <QStringList>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

// Tables that came after the original schema are made on first use, by `init` and by
// `check`. These two helpers make them the same way for every feature that owns some.

// The names of `tables` the database lacks.
QStringList MissingTables(GageConnection &connection, const std::vector<TableDef> &tables);

// Creates the tables of `tables` the database lacks and returns their names. Another
// program creating one at the same moment is no error. Runs outside any transaction:
// some servers end a transaction at CREATE TABLE.
QStringList EnsureTables(GageConnection &connection, const std::vector<TableDef> &tables);

}  // namespace calvora
