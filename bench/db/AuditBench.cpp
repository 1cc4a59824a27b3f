// What the audit trail adds to the writes it records, each case without (/0) and with
// (/1) the trail attached, on a database of its own with 10,000 gages:
//   BM_BulkEdit          a bulk edit of 10,000 rows as calvora-basic --database runs it
//                        (setselect over a selection: a query data set that writes
//                        back by key, one post per row)
//   BM_SaveCalibration   one "Save New Calibration": the row, the gage's due date and
//                        ten results in one transaction
// bench/run.sh puts the two medians of each side by side.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "audit/AuditTrail.h"
#include "calibration/CalibrationSave.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/Transaction.h"

using namespace calvora;

namespace {

constexpr int kGages = 10000;

class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

// A new database with kGages gages; gage 1 has ten test points.
struct BenchFile {
    explicit BenchFile(bool audited)
    {
        if (!connection.openEmbedded(dir.filePath(QStringLiteral("audit-bench.db"))).ok())
            qFatal("cannot make the bench database");
        {
            Transaction t(connection);
            for (int i = 1; i <= kGages; ++i)
                connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, gagelocation, frequency, active) "
                                                  "VALUES (?, '', 'Store', 12, 1)"),
                                   {QStringLiteral("B-%1").arg(i, 5, 10, QLatin1Char('0'))});
            for (int p = 1; p <= 10; ++p)
                connection.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (1, ?)"),
                                   {QStringLiteral("%1 mm").arg(p * 10)});
            t.commit();
        }
        if (audited)
            AuditTrail::attach(connection, {QStringLiteral("bench"), QStringLiteral("bench"), QStringLiteral("bench")});
    }
    QTemporaryDir dir;
    GageConnection connection;
};

void BM_BulkEdit(benchmark::State &state)
{
    BenchFile file(state.range(0) != 0);
    int round = 0;
    for (auto _ : state) {
        Dataset selection(&file.connection);
        selection.setQuery(QStringLiteral("SELECT gage_id, gagesn, gagelocation FROM gagemaster ORDER BY gagesn"));
        selection.setUpdateTable(QStringLiteral("gagemaster"), QStringLiteral("gage_id"));
        selection.open();
        const QString location = QStringLiteral("Lab %1").arg(++round);
        for (selection.first(); !selection.eof(); selection.next()) {
            selection.setValue(QStringLiteral("gagelocation"), location);
            selection.post();
        }
    }
    state.SetItemsProcessed(state.iterations() * kGages);
}
BENCHMARK(BM_BulkEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveCalibration(benchmark::State &state)
{
    BenchFile file(state.range(0) != 0);
    Dataset gages(&file.connection);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.open();
    gages.locate(QStringLiteral("gage_id"), 1);
    std::vector<TestPointEntry> points;
    QSqlQuery q = file.connection.select(QStringLiteral("SELECT test_point, testpoint_id FROM testpoints WHERE gage_id = 1"));
    while (q.next())
        points.push_back({q.value(0).toString(), QStringLiteral("ok"), q.value(1)});
    NoScripts scripts;
    DefaultCalibrationScript defaultScript;
    test::FakePrompter prompter;
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        day = day.addDays(1);
        std::vector<CalibrationItem> items{{QStringLiteral("calibratedby"), QStringLiteral("bench"), {}},
                                           {QStringLiteral("CalibrationDate"), day.toString(Qt::ISODate), day},
                                           {QStringLiteral("calibrationresult"), QStringLiteral("Pass"), {}}};
        if (SaveCalibration(gages, file.connection, items, points, day, scripts, defaultScript, prompter)
            != CalibrationSaveResult::Saved)
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveCalibration)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
