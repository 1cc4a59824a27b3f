// The Calibration page on the 50,000-gage demo database: one "Save New Calibration"
// (the calibration row, the gage's new due date and ten results as one transaction)
// through SaveCalibration with the program's gage table open, and loading the page
// (history query, test point grid, summary, then the repaint) for a gage with 20
// calibrations in the real main window, and the whole save as the window runs it, the
// lists read again after it. Works on a copy of the demo file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BenchDatabase.h"
#include "BenchWindow.h"
#include "FakePrompter.h"
#include "app/MainWindow.h"
#include "app/controllers/CalibrationCommands.h"
#include "calibration/CalibrationSave.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "layouts/ui/CalibrationEditor.h"
#include "common/Clock.h"
#include "ui/Ribbon.h"

using namespace calvora;

namespace {

constexpr int kSavedGage = 1;    // gets ten test points; each save adds a calibration
constexpr int kHistoryGage = 2;  // ten test points and exactly 20 calibrations

class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

// The copy of the demo database with the two gages prepared, made once per process.
const QString &benchCopy()
{
    static const QString path = [] {
        const QString copy = QStringLiteral(CALVORA_BENCH_DIR "/calibration-bench.db");
        for (const char *suffix : {"", "-wal", "-shm", ".lock"})
            QFile::remove(copy + QLatin1String(suffix));
        GageConnection &demo = bench::BenchConnection();
        demo.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!QFile::copy(bench::BenchDatabasePath(), copy))
            qFatal("cannot copy the demo database");
        GageConnection c;
        if (!c.openEmbedded(copy, false).ok())
            qFatal("cannot open %s", qPrintable(copy));
        Transaction t(c);
        for (int gage : {kSavedGage, kHistoryGage}) {
            c.execute(QStringLiteral("DELETE FROM testpointresults WHERE calibration_id IN "
                                     "(SELECT calibration_id FROM calibrationheader WHERE gage_id = ?)"),
                      {gage});
            c.execute(QStringLiteral("DELETE FROM calibrationheader WHERE gage_id = ?"), {gage});
            c.execute(QStringLiteral("DELETE FROM testpoints WHERE gage_id = ?"), {gage});
            c.execute(QStringLiteral("UPDATE gagemaster SET active = 1, frequency = 12 WHERE gage_id = ?"), {gage});
            for (int p = 1; p <= 10; ++p)
                c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                          {gage, QStringLiteral("%1 mm").arg(p * 10)});
        }
        for (int k = 0; k < 20; ++k) {
            QSqlQuery q = c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, calibratedby, "
                                                   "calibrationresult) VALUES (?, ?, 'bench', 'Pass')"),
                                    {kHistoryGage, QDate(2006, 12, 14).addYears(k)});
            const QVariant id = c.lastInsertId(QStringLiteral("calibrationheader"), q);
            c.execute(QStringLiteral("INSERT INTO testpointresults (result, calibration_id, testpoint_id) "
                                     "SELECT test_point, ?, testpoint_id FROM testpoints WHERE gage_id = ?"),
                      {id, kHistoryGage});
        }
        t.commit();
        return copy;
    }();
    return path;
}

void BM_SaveCalibration(benchmark::State &state)
{
    GageConnection connection;
    if (!connection.openEmbedded(benchCopy(), false).ok())
        qFatal("cannot open the copy");
    Dataset gages(&connection);  // the program's gage table: every gage
    gages.setTable(QStringLiteral("gagemaster"));
    gages.open();
    if (!gages.locate(QStringLiteral("gage_id"), kSavedGage))
        qFatal("no gage %d", kSavedGage);
    std::vector<TestPointEntry> points;
    QSqlQuery q = connection.select(QStringLiteral("SELECT test_point, testpoint_id FROM testpoints WHERE gage_id = ?"),
                                    {kSavedGage});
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
        if (SaveCalibration(gages, connection, items, points, day, scripts, defaultScript, prompter)
            != CalibrationSaveResult::Saved)
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveCalibration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadCalibrationPage(benchmark::State &state)
{
    bench::BenchWindowEnvironment environment(benchCopy());
    MainWindow window(environment.env);
    if (!window.create())
        qFatal("the main window did not start");
    window.show();
    window.ribbon()->setCurrentPage(PageCalibration);
    if (!window.data().gageTable().locate(QStringLiteral("gage_id"), kHistoryGage))
        qFatal("no gage %d", kHistoryGage);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.calibrationCommands()->loadPage();
        QCoreApplication::processEvents();  // the repaint of the page
    }
    if (window.data().CalibrationHeaderQuery().recordCount() != 20)
        state.SkipWithError("the history does not hold 20 calibrations");
    window.close();
}
BENCHMARK(BM_LoadCalibrationPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Save New Calibration" as the window runs it: the save, then the history, the
// Overdue, Find Gage and Check-In lists read again so they show the new due date.
void BM_SaveCalibrationInWindow(benchmark::State &state)
{
    bench::BenchWindowEnvironment environment(benchCopy());
    MainWindow window(environment.env);
    if (!window.create())
        qFatal("the main window did not start");
    window.show();
    if (!window.data().gageTable().locate(QStringLiteral("gage_id"), kSavedGage))
        qFatal("no gage %d", kSavedGage);
    window.ribbon()->setCurrentPage(PageCalibration);
    QCoreApplication::processEvents();
    layouts::CalibrationEditor *editor = window.findChild<layouts::CalibrationEditor *>();
    const int dateItem = editor->dateItemIndex();
    QDate day(2030, 1, 1);
    for (auto _ : state) {
        day = day.addDays(1);
        editor->setText(dateItem, day.toString(Qt::ISODate));
        editor->setDate(dateItem, day);
        if (!window.calibrationCommands()->saveNewCalibration())
            state.SkipWithError("not saved");
        QCoreApplication::processEvents();  // the repaint of the page
    }
    window.close();
}
BENCHMARK(BM_SaveCalibrationInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
