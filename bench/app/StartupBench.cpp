// Start-up to the Overdue page and resident memory on the 50,000-gage demo database.
// A timing driver rather than Google Benchmark: start-up happens once per process.
//   bench_startup [DBFILE]   (default: the shared demo database, generated on first use)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchDatabase.h"
#include "BenchWindow.h"
#include "FakePrompter.h"
#include "app/MainWindow.h"
#include "db/MemoryTuning.h"
#include "common/Clock.h"

using namespace calvora;

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    TuneMemoryAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString database = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (database.isEmpty()) {
        // Generates the demo database on first use, then lets the program open it anew.
        database = bench::BenchDatabasePath();
        bench::BenchConnection().close();
    }
    bench::BenchWindowEnvironment environment(database);

    QElapsedTimer timer;
    timer.start();
    MainWindow window(environment.env);
    if (!window.create())
        return 1;
    window.show();
    QCoreApplication::processEvents();
    const qint64 startup = timer.elapsed();
    std::printf("start-up to the Overdue page: %lld ms (%s)\n", startup, qPrintable(window.counterText()));
    std::printf("resident memory: %ld MiB\n", residentKiB() / 1024);

    timer.restart();
    window.pages().RefreshGrid(PageFindGage, false);
    std::printf("Find Gage refresh: %lld ms\n", timer.elapsed());
    window.close();
    return 0;
}
