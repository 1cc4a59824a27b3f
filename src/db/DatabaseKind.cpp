#include "db/DatabaseKind.h"

namespace calvora {

int DatabaseKindFromDriver(const QString &driverName)
{
    int kind = KindAccess;
    if (driverName.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive))
        kind = KindOracle;
    if (driverName.contains(QLatin1String("MYSQL"), Qt::CaseInsensitive))
        kind = KindMySql;
    if (driverName.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
        kind = KindSqlServer;
    return kind;
}

}  // namespace calvora
