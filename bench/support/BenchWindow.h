#pragma once
// What the benchmarks that start the real main window give it: a user data folder of
// their own whose settings name the database (a file, or a file DSN ending in .dsn), a prompter that answers nothing and the
// system clock. Needs calvora_app and calvora_testsupport.

#include <QFile>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "app/MainWindow.h"
#include "common/Clock.h"

namespace calvora::bench {

struct BenchWindowEnvironment {
    explicit BenchWindowEnvironment(const QString &database)
    {
        const QString udf = dir.path() + QLatin1Char('/');
        QFile ini(udf + QStringLiteral("Calvora.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(database.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive)
                          ? "[Calvora]\nDatabaseType=1\nDSNFile=" + database.toUtf8() + "\n"
                          : "[Calvora]\nDataBase=" + database.toUtf8() + "\n");
        ini.close();
        env.folders = {udf, udf};
        env.prompter = &prompter;
        env.clock = &clock;
    }

    QTemporaryDir dir;
    test::FakePrompter prompter;
    SystemClock clock;
    StartupEnvironment env;
};

}  // namespace calvora::bench
