// Data grid figures on the demo database (50,000 gages): a filter keystroke and a
// reopen of the gage list with the grid refreshed, each including a repaint of the
// visible rows. The database is generated once into the build folder (or taken from
// CALVORA_BENCH_DB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "BenchDatabase.h"
#include "DemoData.h"
#include "db/MemoryTuning.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;

namespace {

GageConnection &demoConnection()
{
    return bench::BenchConnection();
}

// The Find Gage list: the whole gage table in a shown grid.
struct GageList {
    Dataset dataset{&demoConnection()};
    DataGrid grid;

    GageList()
    {
        dataset.setTable(QStringLiteral("gagemaster"));
        dataset.open();
        grid.setDataset(&dataset);
        grid.setMultiSelect(true);
        grid.resize(1200, 800);
        grid.show();
        QApplication::processEvents();
    }

    void repaint()
    {
        grid.view()->viewport()->repaint();
        grid.view()->header()->repaint();
    }
};

enum Setup { Plain = 0, Sorted = 1, SortedGrouped = 2 };

void prepare(GageList &list, int setup)
{
    if (setup >= Sorted) {
        list.grid.sortByColumn(QStringLiteral("duedate"));
        list.grid.sortByColumn(QStringLiteral("gagesn"), true);
    }
    if (setup >= SortedGrouped) {
        list.grid.groupByField(QStringLiteral("gagelocation"));
        list.grid.expandAllGroups();
    }
}

const char *setupName(int setup)
{
    return setup == Plain ? "plain" : setup == Sorted ? "sorted" : "sorted+grouped";
}

// Typing "calib" into a column's filter editor and deleting it again: one keystroke per
// iteration, the text caches warm (the column was filtered before).
void BM_FilterKeystroke(benchmark::State &state)
{
    GageList list;
    prepare(list, int(state.range(0)));
    state.SetLabel(setupName(int(state.range(0))));
    const QString field = QStringLiteral("gagedescription");
    const QStringList steps = {QStringLiteral("c"), QStringLiteral("ca"), QStringLiteral("cal"), QStringLiteral("cali"),
                               QStringLiteral("calib"), QStringLiteral("cali"), QStringLiteral("cal"), QStringLiteral("ca"),
                               QStringLiteral("c"), QString()};
    list.grid.setColumnFilter(field, QStringLiteral("x"));
    list.grid.clearFilter();
    int i = 0;
    for (auto _ : state) {
        list.grid.setColumnFilter(field, steps[i++ % steps.size()]);
        list.repaint();
    }
    state.counters["rows"] = list.grid.visibleRowCount();
}
BENCHMARK(BM_FilterKeystroke)->Arg(Plain)->Arg(Sorted)->Arg(SortedGrouped)->Unit(benchmark::kMillisecond);

// The first keystroke in a column after a reopen: reads and lower-cases the column's
// displayed text first (a date column formats its dates).
void BM_FirstFilterKeystrokeAfterReopen(benchmark::State &state)
{
    GageList list;
    const QString field = state.range(0) ? QStringLiteral("duedate") : QStringLiteral("gagedescription");
    state.SetLabel(field.toStdString());
    for (auto _ : state) {
        state.PauseTiming();
        list.grid.clearFilter();
        list.dataset.reopen();
        state.ResumeTiming();
        list.grid.setColumnFilter(field, QStringLiteral("2"));
        list.repaint();
    }
}
BENCHMARK(BM_FirstFilterKeystrokeAfterReopen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reopen the data set (re-reading 50,000 rows) and refresh the grid, keeping its sort,
// groups and a filter.
void BM_ReopenWithGrid(benchmark::State &state)
{
    GageList list;
    prepare(list, int(state.range(0)));
    state.SetLabel(setupName(int(state.range(0))));
    if (state.range(0) != Plain)
        list.grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("a"));
    for (auto _ : state) {
        list.dataset.reopen();
        list.repaint();
    }
    state.counters["rows"] = list.grid.visibleRowCount();
}
BENCHMARK(BM_ReopenWithGrid)->Arg(Plain)->Arg(Sorted)->Arg(SortedGrouped)->Unit(benchmark::kMillisecond);

// Saving an edited gage while the grid shows the whole table: the post writes
// the row and the grid takes the changed row in and repaints. The value
// alternates, so every post writes a change.
void BM_PostWithGrid(benchmark::State &state)
{
    GageList list;
    prepare(list, int(state.range(0)));
    state.SetLabel(setupName(int(state.range(0))));
    const QString field = QStringLiteral("gagelocation");
    int n = 0;
    for (auto _ : state) {
        list.dataset.edit();
        list.dataset.setValue(field, n++ % 2 ? QStringLiteral("QC Lab") : QStringLiteral("Tool Crib"));
        list.dataset.post();
        list.repaint();
    }
}
BENCHMARK(BM_PostWithGrid)->Arg(Plain)->Arg(Sorted)->Unit(benchmark::kMillisecond);

// The data set's reopen alone, for comparison.
void BM_ReopenDatasetOnly(benchmark::State &state)
{
    Dataset dataset(&demoConnection());
    dataset.setTable(QStringLiteral("gagemaster"));
    dataset.open();
    for (auto _ : state)
        dataset.reopen();
}
BENCHMARK(BM_ReopenDatasetOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    calvora::TuneMemoryAllocator();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
