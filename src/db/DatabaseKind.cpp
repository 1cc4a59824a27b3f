/*
 * Maps an ODBC driver name to a database kind by case-insensitive substring tests.
 */
#include "db/DatabaseKind.h"

namespace calvora {

DatabaseKind DatabaseKindFromDriver(const QString &driverName)
{
    // Access is the fallback. A name containing both ORACLE and SQL Server ends as SqlServer,
    // because that test runs last.
    DatabaseKind kind = DatabaseKind::Access;
    if (driverName.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive))
        kind = DatabaseKind::Oracle;
    if (driverName.contains(QLatin1String("MYSQL"), Qt::CaseInsensitive))
        kind = DatabaseKind::MySql;
    if (driverName.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
        kind = DatabaseKind::SqlServer;
    return kind;
}

}  // namespace calvora
