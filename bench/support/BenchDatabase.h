#pragma once
// The demo database the benchmarks share: 50,000 gages, about 500,000 calibrations and
// 2,000,000 results, generated once into the build folder (or CALVORA_BENCH_DB). A
// CALVORA_BENCH_DB ending in .dsn names a file DSN of a server database that
// `calvora-admin demo` has filled already (ODBCSYSINI must name its drivers).

#include <QDate>
#include <QFileInfo>
#include <QString>

#include "DemoData.h"
#include "db/GageConnection.h"

namespace calvora::bench {

inline QString BenchDatabasePath()
{
    const QString path = qEnvironmentVariable("CALVORA_BENCH_DB");
    return path.isEmpty() ? QStringLiteral(CALVORA_BENCH_DIR "/demo-50000.db") : path;
}

inline bool IsFileDsn(const QString &path)
{
    return path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
}

// The connection lives until the process ends: it must not be destroyed after the
// application object, so it is never destroyed.
inline GageConnection &BenchConnection()
{
    static GageConnection &connection = *new GageConnection;
    if (connection.isOpen())
        return connection;
    const QString path = BenchDatabasePath();
    if (IsFileDsn(path)) {
        const ConnectResult r = connection.openFileDsn(path);
        if (!r.ok())
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(r.content));
        return connection;
    }
    const bool exists = QFileInfo(path).size() > 0;
    if (!connection.openEmbedded(path).ok())
        qFatal("cannot open %s", qPrintable(path));
    if (!exists) {
        DemoOptions options;
        options.gages = 50000;
        options.today = QDate(2026, 12, 14);
        GenerateDemoData(connection, options);
    }
    return connection;
}

}  // namespace calvora::bench
