#pragma once

#include <QString>

namespace calvora {

// The database subtype fixed at connection time: Access for the embedded file and for
// ODBC drivers of no other kind. The numbers are those stored settings and scripts of
// older installations relied on, so they stay (there is no 1).
enum class DatabaseKind { Access = 0, MySql = 2, SqlServer = 3, Oracle = 4 };

// The kind named by an ODBC driver name, searched without regard to case. The tests run
// in the order Oracle, MySQL, SQL Server and the last one that matches wins.
DatabaseKind DatabaseKindFromDriver(const QString &driverName);

}  // namespace calvora
