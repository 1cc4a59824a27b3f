// Data set figures on the demo database: 50,000 gages, about 500,000 calibrations and
// 2,000,000 test point results. The database is generated once into the build folder
// (or taken from CALVORA_BENCH_DB).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>

#include "BenchDatabase.h"
#include "DemoData.h"
#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "db/GageConnection.h"
#include "db/MemoryTuning.h"

using namespace calvora;

namespace {

// Every benchmark here shares the one connection from bench::BenchConnection, so none of them
// opens a connection of its own.
GageConnection &demoConnection()
{
    return bench::BenchConnection();
}

// Times a full open of the gage table each round: the data set is built, opened, counted and
// destroyed inside the loop, so construction and teardown are part of the figure.
void BM_OpenGageTable(benchmark::State &state)
{
    GageConnection &c = demoConnection();
    for (auto _ : state) {
        Dataset ds(&c);
        ds.setTable(QStringLiteral("gagemaster"));
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(BM_OpenGageTable)->Unit(benchmark::kMillisecond);

// The filtered, ordered overdue view is opened once outside the loop, so only reopen and the count
// are timed; the rows counter is the count left by the last reopen.
void BM_ReopenOverdueTable(benchmark::State &state)
{
    GageConnection &c = demoConnection();
    Dataset ds(&c);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.setFilter(QStringLiteral("(duedate < #2026-12-15#) and (active <>0) and (frequency > 0)"));
    ds.setOrder(QStringLiteral("duedate"));
    ds.open();
    for (auto _ : state) {
        ds.reopen();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}
BENCHMARK(BM_ReopenOverdueTable)->Unit(benchmark::kMillisecond);

void BM_FilterGageTable(benchmark::State &state)
{
    GageConnection &c = demoConnection();
    Dataset ds(&c);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    // The filter alternates between two conditions, so each round applies a filter other than the
    // one already in place.
    bool flip = false;
    for (auto _ : state) {
        ds.setFilter(flip ? QStringLiteral("CheckedOut>0") : QStringLiteral("gagelocation = 'QC Lab' and frequency >= 12"));
        flip = !flip;
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(BM_FilterGageTable)->Unit(benchmark::kMillisecond);

void BM_LocateGage(benchmark::State &state)
{
    GageConnection &c = demoConnection();
    Dataset ds(&c);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    qlonglong id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ds.locate(QStringLiteral("gage_id"), id));
        // Steps ids in a scattered order within 1 to 50,000: from 1 the next ids are 7,920 and
        // then 18,481, so successive locates do not land on neighbouring rows.
        id = id * 7919 % 50000 + 1;
    }
}
BENCHMARK(BM_LocateGage)->Unit(benchmark::kMicrosecond);

void BM_PostEdit(benchmark::State &state)
{
    GageConnection &c = demoConnection();
    Dataset ds(&c);
    ds.setTable(QStringLiteral("gagemaster"));
    ds.open();
    int n = 0;
    // Each round edits and posts the current row through the shared demo connection, alternating
    // the location: round 0 writes Tool Crib, round 1 QC Lab.
    for (auto _ : state) {
        ds.edit();
        ds.setValue(QStringLiteral("gagelocation"), n++ % 2 ? QStringLiteral("QC Lab") : QStringLiteral("Tool Crib"));
        ds.post();
    }
}
BENCHMARK(BM_PostEdit)->Unit(benchmark::kMicrosecond);

void BM_CalibrationHistoryOfOneGage(benchmark::State &state)
{
    GageConnection &c = demoConnection();
    qlonglong id = 1;
    for (auto _ : state) {
        // A new query data set per round, with the gage id bound as the parameter and stepped the
        // same scattered way as in BM_LocateGage.
        Dataset ds(&c);
        ds.setQuery(QStringLiteral("select * from calibrationheader where calibrationheader.gage_id=? order by calibrationdate DESC"),
                    {id});
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
        id = id * 7919 % 50000 + 1;
    }
}
BENCHMARK(BM_CalibrationHistoryOfOneGage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The allocator is tuned after the application object exists and before any benchmark runs.
    TuneMemoryAllocator();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
