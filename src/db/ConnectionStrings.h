#pragma once

#include <QString>

namespace calvora {

// The Access-style connection string of the embedded database, built exactly as the
// program has always shown it. The embedded engine opens the file at Data Source;
// the string serves display and diagnostics.
QString AccessConnectionString(const QString &databaseFile);

// "filedsn=" + the resolved path: the connection string shown for an ODBC connection.
QString FileDsnConnectionString(const QString &dsnPath);

}  // namespace calvora
