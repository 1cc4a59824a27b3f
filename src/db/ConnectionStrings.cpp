/*
 * Builds the connection strings shown for a database. The embedded file's string is a fixed list
 * of name=value properties joined by semicolons, and only the file path varies. An ODBC
 * connection's string is just a prefix put before the DSN path.
 */
#include "db/ConnectionStrings.h"

#include <QStringList>
#include <utility>

namespace calvora {

QString AccessConnectionString(const QString &databaseFile)
{
    // The properties appear in the output in this order, and only Data Source comes from the
    // caller.
    const std::pair<const char *, QString> properties[] = {
        {"Provider", QStringLiteral("Microsoft.ACE.OLEDB.12.0")},
        {"User ID", QStringLiteral("Admin")},
        {"Data Source", databaseFile},
        {"Mode", QStringLiteral("Share Deny None")},
        {"Extended Properties", QString()},
        {"Jet OLEDB:System database", QString()},
        {"Jet OLEDB:Registry Path", QString()},
        {"Jet OLEDB:Database Password", QString()},
        {"Jet OLEDB:Engine Type", QStringLiteral("5")},
        {"Jet OLEDB:Database Locking Mode", QStringLiteral("1")},
        {"Jet OLEDB:Global Partial Bulk Ops", QStringLiteral("2")},
        {"Jet OLEDB:Global Bulk Transactions", QStringLiteral("1")},
        {"Jet OLEDB:New Database Password", QString()},
        {"Jet OLEDB:Create System Database", QStringLiteral("False")},
        {"Jet OLEDB:Encrypt Database", QStringLiteral("False")},
        {"Jet OLEDB:Don't Copy Locale on Compact", QStringLiteral("False")},
        {"Jet OLEDB:Compact Without Replica Repair", QStringLiteral("False")},
        {"Jet OLEDB:SFP", QStringLiteral("False")},
    };
    QStringList parts;
    // An empty value is written as two double quotes, so the name still appears. For example,
    // Extended Properties becomes Extended Properties="", and an empty databaseFile gives Data
    // Source="".
    for (const auto &[name, value] : properties)
        parts << QLatin1String(name) + QLatin1Char('=') + (value.isEmpty() ? QStringLiteral("\"\"") : value);
    // The parts are joined by ';' with no separator at the end.
    return parts.join(QLatin1Char(';'));
}

QString FileDsnConnectionString(const QString &dsnPath)
{
    return QStringLiteral("filedsn=") + dsnPath;
}

}  // namespace calvora
