#pragma once

#include <QString>

namespace calvora {

// The database subtype fixed at connection time: 0 Access and unrecognised ODBC
// drivers, 2 MySQL, 3 SQL Server, 4 Oracle. Stored settings and scripts rely on
// these numbers.
enum DatabaseKindValue { KindAccess = 0, KindMySql = 2, KindSqlServer = 3, KindOracle = 4 };

// The kind named by an ODBC driver name, searched without regard to case. The tests run
// in the order Oracle, MySQL, SQL Server and the last one that matches wins.
int DatabaseKindFromDriver(const QString &driverName);

}  // namespace calvora
