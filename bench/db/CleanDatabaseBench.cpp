// Clean Database on the 50,000-gage demo database with 5 % of the gages deleted, so that
// their calibrations, test points and results are dead links: the set-based passes in one
// transaction against the row-by-row walk (a lookup in the parent and a delete, each on
// its own, for every child row) that they replace. Each run gets a fresh copy of the
// prepared file; copying and connecting are not timed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <vector>

#include "BenchDatabase.h"
#include "db/GageConnection.h"
#include "db/SchemaMaintenance.h"

using namespace calvora;

namespace {

QString workFile(const char *name)
{
    return QStringLiteral(CALVORA_BENCH_DIR "/") + QLatin1String(name);
}

void removeDatabase(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal", ".lock"})
        QFile::remove(path + QLatin1String(suffix));
}

// The demo database with every 20th gage deleted, made once.
const QString &dirtyDatabase()
{
    static const QString path = [] {
        const QString dirty = workFile("clean-bench-dirty.db");
        removeDatabase(dirty);
        GageConnection &demo = bench::BenchConnection();
        demo.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!QFile::copy(bench::BenchDatabasePath(), dirty))
            qFatal("cannot copy the demo database");
        GageConnection c;
        if (!c.openEmbedded(dirty, false).ok())
            qFatal("cannot open %s", qPrintable(dirty));
        c.execute(QStringLiteral("DELETE FROM gagemaster WHERE gage_id % 20 = 0"));
        return dirty;
    }();
    return path;
}

void freshCopy(GageConnection &c)
{
    const QString run = workFile("clean-bench-run.db");
    removeDatabase(run);
    if (!QFile::copy(dirtyDatabase(), run) || !c.openEmbedded(run, false).ok())
        qFatal("cannot prepare %s", qPrintable(run));
}

// The walk the set-based passes replace: every child row is read, looked up in its
// parent and, when missing, deleted by its key in a statement of its own.
CleanCounts walk(GageConnection &c)
{
    struct Pass {
        const char *child, *key, *link, *parent;
    };
    const Pass passes[] = {{"calibrationheader", "calibration_id", "gage_id", "gagemaster"},
                           {"testpoints", "testpoint_id", "gage_id", "gagemaster"},
                           {"testpointresults", "testpointresults_id", "testpoint_id", "testpoints"}};
    CleanCounts counts;
    for (const Pass &p : passes) {
        std::vector<std::pair<qint64, QVariant>> rows;
        QSqlQuery all = c.select(QStringLiteral("SELECT %1, %2 FROM %3").arg(QLatin1String(p.key), QLatin1String(p.link),
                                                                           QLatin1String(p.child)));
        while (all.next())
            rows.emplace_back(all.value(0).toLongLong(), all.value(1));
        all.finish();
        QSqlQuery lookup(c.database());
        lookup.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(p.parent), QLatin1String(p.link)));
        QSqlQuery remove(c.database());
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(p.child), QLatin1String(p.key)));
        for (const auto &[key, link] : rows) {
            ++counts.checked;
            lookup.addBindValue(link);
            lookup.exec();
            const bool found = lookup.next();
            lookup.finish();
            if (found)
                continue;
            remove.addBindValue(key);
            remove.exec();
            ++counts.removed;
        }
    }
    return counts;
}

template <typename Clean>
void runClean(benchmark::State &state, Clean clean)
{
    CleanCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        GageConnection c;
        freshCopy(c);
        state.ResumeTiming();
        counts = clean(c);
        state.PauseTiming();
        c.close();
        state.ResumeTiming();
    }
    state.counters["removed"] = double(counts.removed);
    state.counters["checked"] = double(counts.checked);
}

void BM_CleanDatabase(benchmark::State &state)
{
    runClean(state, [](GageConnection &c) {
        const SchemaOutcome outcome = SchemaMaintenance(c).cleanDatabase();
        if (!outcome.ok())
            qFatal("Clean Database failed");
        return outcome.counts;
    });
}
BENCHMARK(BM_CleanDatabase)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CleanDatabaseRowByRow(benchmark::State &state)
{
    runClean(state, walk);
}
BENCHMARK(BM_CleanDatabaseRowByRow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
