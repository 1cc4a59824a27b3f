#pragma once

namespace calvora {

// Where the gage database is: the embedded file ("Access") or a database server reached
// through a file DSN. The numbers are the values of the DatabaseType key in Calvora.ini.
enum class DatabaseType { Access = 0, Odbc = 1 };

}  // namespace calvora
