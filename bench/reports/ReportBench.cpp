// The Gage report over 10,000 gages of the demo database (goal: under 3 s to PDF): the
// rows the Find Gage list shows, the status table following them, laid out and written
// as PDF. Also the layout alone, and the PDF writing alone, to see where the time goes.
// The demo database is made once in the build folder (demo-10000.db).
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <numeric>

#include "DemoData.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "presentation/StatusIcons.h"
#include "reports/Fr3Format.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"

using namespace calvora;
using namespace calvora::reports;

namespace {

// Shared state of the three report benchmarks. gages is built with &connection, so connection must
// stay declared before it and is constructed first.
struct Bench {
    GageConnection connection;
    Dataset gages{&connection};
    Dataset status;
    ReportTemplate report;
    QTemporaryDir dir;

    Bench()
    {
        const QString path = QStringLiteral(CALVORA_BENCH_DIR "/demo-10000.db");
        // Checked before opening, because only a file missing or empty here leads to generating
        // the 10,000 demo gages; later runs reuse it.
        const bool exists = QFileInfo(path).size() > 0;
        if (!connection.openEmbedded(path).ok())
            qFatal("cannot open %s", qPrintable(path));
        if (!exists) {
            DemoOptions options;
            options.gages = 10000;
            options.today = QDate(2026, 12, 14);
            GenerateDemoData(connection, options);
        }
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        StatusIconList list;
        LoadStatusIcons(list, {}, QString());
        // The status table is built once here and reused by every layout.
        RebuildStatusTable(list, status);
        TemplateLoadResult r = LoadReportTemplate(QStringLiteral(CALVORA_REPORTS_DIR "/GageReport.fr3"));
        if (!r.ok())
            qFatal("%s", qPrintable(r.error));
        // Copies the template out of the load result; the result's pointer is only read after ok()
        // is checked.
        report = *r.report;
    }

    PreparedReport layout()
    {
        // Asks for every row of the gage table in table order: 10,000 gages give rows 0 to 9999.
        ReportData data;
        std::vector<int> rows(size_t(gages.recordCount()));
        std::iota(rows.begin(), rows.end(), 0);
        data.addGrid(QLatin1String(kMasterTable), gages, std::move(rows));
        data.setStatusTable(status, QLatin1String(kMasterTable));
        return LayoutReport(report, data);
    }
};

// Made on first use, inside the first benchmark that runs, so after the QGuiApplication exists;
// never deleted, so the database stays open to the end and the temporary folder is not removed at
// exit.
Bench &bench()
{
    static Bench *b = new Bench;
    return *b;
}

void BM_GageReportToPdf(benchmark::State &state)
{
    Bench &b = bench();
    // Each timed iteration covers both layout and PDF writing, overwriting the same file.
    for (auto _ : state) {
        const PreparedReport r = b.layout();
        if (!ExportPdf(r, b.dir.filePath(QStringLiteral("gage.pdf"))))
            state.SkipWithError("PDF not written");
        state.counters["pages"] = double(r.pages.size());
    }
}
BENCHMARK(BM_GageReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GageReportLayout(benchmark::State &state)
{
    Bench &b = bench();
    // DoNotOptimize keeps the prepared report from being discarded as unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.layout());
}
BENCHMARK(BM_GageReportLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GageReportPdfOnly(benchmark::State &state)
{
    Bench &b = bench();
    // Laid out once outside the loop, so only the PDF writing is timed.
    const PreparedReport r = b.layout();
    for (auto _ : state)
        ExportPdf(r, b.dir.filePath(QStringLiteral("gage.pdf")));
}
BENCHMARK(BM_GageReportPdfOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // Lets the benchmark run without a display; a platform the caller has chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any benchmark runs, since the layout and PDF writing need a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
