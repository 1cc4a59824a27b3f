// calvora-report render: lays a report template out over a gage database and writes it.
//
//   calvora-report render --database DBFILE --template FILE.fr3 [--out FILE]
//                         [--report gage|overdue|checkout|calibration|history]
//                         [--filter EXPR] [--sort FIELD[ DESC][;FIELD...]]
//                         [--gage SERIAL] [--calibration ID]... [--data-folder DIR]
//                         [--today YYYY-MM-DD] [--max-pages N]
//
//   --database     embedded database file, or a file DSN (*.dsn)
//   --template     the report template
//   --out          FILE.pdf (default), .csv, .html or .png (one file per page:
//                  FILE-1.png, FILE-2.png ... when there are several)
//   --report       which list the report runs over, as the program's buttons do:
//                    gage         "Master Table" walks the Find Gage list (default)
//                    overdue      "Overdue" walks the overdue list (due before tomorrow)
//                    checkout     "Gage Log" walks the gages that are out
//                    calibration  one calibration of --gage (single mode)
//                    history      the calibrations of --gage, each with its test
//                                 points (history mode)
//                  the status table follows the list of gage, overdue and checkout.
//   --filter       the list's filter, in the list filter syntax ("gagetype='Caliper'")
//   --sort         the list's sort order
//   --gage         serial number of the gage whose calibrations are reported (and the
//                  current gage for "Master Table" fields in every report)
//   --calibration  a selected calibration id for the single report (default: the newest);
//                  an id that is not one of the gage's calibrations is refused
//   --data-folder  a user data folder whose settings give the status captions
//   --today        the day for [Date] and the overdue list (default: today)
//   --max-pages    the most pages the report may have (default 10,000); a longer one is
//                  not written and ends with exit status 1
//
// Messages about the template (unsupported parts, missing fields, pictures, barcode
// values) go to standard error; the output is still written. Exit status 0 done, 1
// failure with a message on standard error, 2 usage error.
#include "Commands.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <numeric>

#include "calibration/ReadingStore.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "db/FilterExpression.h"
#include "db/GageConnection.h"
#include "gages/Overdue.h"
#include "presentation/StatusIcons.h"
#include "reports/Fr3Format.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"
#include "settings/Settings.h"

using namespace calvora;
using namespace calvora::reports;

namespace {

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

const char kUsage[] =
    "usage: calvora-report render --database DBFILE --template FILE.fr3 [--out FILE.pdf|.csv|.html|.png]\n"
    "         [--report gage|overdue|checkout|calibration|history] [--filter EXPR] [--sort FIELD[ DESC][;...]]\n"
    "         [--gage SERIAL] [--calibration ID]... [--data-folder DIR] [--today YYYY-MM-DD] [--max-pages N]\n";

const char kOptions[] =
    "\n"
    "Lays a report template out over a gage database and writes it.\n"
    "\n"
    "Options:\n"
    "  --database DBFILE     embedded database file, or a file DSN (*.dsn) of a database server\n"
    "  --template FILE.fr3   the report template\n"
    "  --out FILE            FILE.pdf (default), .csv, .html or .png (one file per page:\n"
    "                        FILE-1.png, FILE-2.png ... when there are several)\n"
    "  --report KIND         the list the report runs over, as the program's buttons do:\n"
    "                        gage (the Find Gage list, default), overdue, checkout,\n"
    "                        calibration (one calibration of --gage), history (the\n"
    "                        calibrations of --gage with their test points)\n"
    "  --filter EXPR         the list's filter, in the list filter syntax (gagetype='Caliper')\n"
    "  --sort FIELDS         the list's sort order: FIELD[ DESC][;FIELD...]\n"
    "  --gage SERIAL         the gage whose calibrations are reported\n"
    "  --calibration ID      a calibration of --gage for the calibration report (default: the newest)\n"
    "  --data-folder DIR     a user data folder whose settings give the status captions\n"
    "  --today YYYY-MM-DD    the day for [Date] and the overdue list (default: today)\n"
    "  --max-pages N         the most pages the report may have (default 10,000)\n"
    "  -h, --help            show this help and exit\n"
    "\n"
    "Exit status: 0 done, 1 failure with a message on standard error, 2 usage error.\n";

int usage(const QString &why = QString())
{
    if (!why.isEmpty())
        err(QStringLiteral("calvora-report render: ") + why);
    std::fputs(kUsage, stderr);
    return 2;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    const auto c = QVariant::compare(a, b);
    if (c != QPartialOrdering::Unordered)
        return c == QPartialOrdering::Less ? -1 : c == QPartialOrdering::Greater ? 1 : 0;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// The rows a grid over `ds` shows: its visible rows through the grid's own filter, in the
// grid's sort order (stable, so equal keys keep the data set's order).
std::vector<int> gridRows(const Dataset &ds, const QString &filter, const QString &sort)
{
    std::vector<int> rows(size_t(ds.recordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    if (!filter.isEmpty()) {
        const FilterExpression f = FilterExpression::compile(filter, ds.fields());
        std::erase_if(rows, [&](int r) { return !f.matches([&](int c) { return ds.valueAt(r, c); }); });
    }
    std::vector<std::pair<int, bool>> keys;
    for (const QString &part : sort.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        const bool desc = words.size() > 1 && words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        const int column = ds.fieldIndex(words.first());
        if (column < 0)
            throw DatabaseError(QStringLiteral("Unknown sort field: %1").arg(words.first()));
        keys.emplace_back(column, desc);
    }
    if (!keys.empty())
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (const auto &[column, desc] : keys) {
                const int c = compareValues(ds.valueAt(a, column), ds.valueAt(b, column));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    return rows;
}

std::vector<int> allRows(const Dataset &ds)
{
    std::vector<int> rows(size_t(ds.recordCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

constexpr int kDefaultMaxPages = 10000;

struct Options {
    QString database, templatePath, out, report = QStringLiteral("gage"), filter, sort, gage, dataFolder;
    std::vector<qlonglong> calibrations;
    QDate today;
    int maxPages = kDefaultMaxPages;
};

}  // namespace

int runRenderCommand(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            std::fputs(kOptions, stdout);
            return 0;
        }
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args[++i];
        if (a == QLatin1String("--database")) o.database = v;
        else if (a == QLatin1String("--template")) o.templatePath = v;
        else if (a == QLatin1String("--out")) o.out = v;
        else if (a == QLatin1String("--report")) o.report = v.toLower();
        else if (a == QLatin1String("--filter")) o.filter = v;
        else if (a == QLatin1String("--sort")) o.sort = v;
        else if (a == QLatin1String("--gage")) o.gage = v;
        else if (a == QLatin1String("--calibration")) {
            bool ok = false;
            const qlonglong id = v.toLongLong(&ok);
            if (!ok || id < 1)
                return usage(QStringLiteral("--calibration: \"%1\" is not a calibration id (a number of 1 or more)").arg(v));
            o.calibrations.push_back(id);
        } else if (a == QLatin1String("--max-pages")) {
            bool ok = false;
            o.maxPages = v.toInt(&ok);
            if (!ok || o.maxPages < 1)
                return usage(QStringLiteral("--max-pages: \"%1\" is not a number of 1 or more").arg(v));
        }
        else if (a == QLatin1String("--data-folder")) o.dataFolder = v;
        else if (a == QLatin1String("--today")) {
            o.today = QDate::fromString(v, Qt::ISODate);
            if (!o.today.isValid())
                return usage(QStringLiteral("--today needs YYYY-MM-DD"));
        } else
            return usage(QStringLiteral("unknown option %1").arg(a));
    }
    if (o.database.isEmpty() || o.templatePath.isEmpty())
        return usage(QStringLiteral("--database and --template are required"));
    static const QStringList kReports = {"gage", "overdue", "checkout", "calibration", "history"};
    if (!kReports.contains(o.report))
        return usage(QStringLiteral("unknown report kind %1").arg(o.report));
    if ((o.report == QLatin1String("calibration") || o.report == QLatin1String("history")) && o.gage.isEmpty())
        return usage(QStringLiteral("--report %1 needs --gage SERIAL").arg(o.report));
    if (!o.calibrations.empty() && o.report != QLatin1String("calibration"))
        return usage(QStringLiteral("--calibration is for --report calibration"));
    if (o.out.isEmpty())
        o.out = QFileInfo(o.templatePath).completeBaseName() + QStringLiteral(".pdf");
    const QString suffix = QFileInfo(o.out).suffix().toLower();
    if (!QStringList{"pdf", "csv", "html", "htm", "png"}.contains(suffix))
        return usage(QStringLiteral("--out must end in .pdf, .csv, .html or .png"));

    if (!o.dataFolder.isEmpty() && !QFileInfo(o.dataFolder).isDir()) {
        err(QStringLiteral("The data folder %1 does not exist.").arg(o.dataFolder));
        return 1;
    }

    const TemplateLoadResult loaded = LoadReportTemplate(o.templatePath);
    if (!loaded.ok()) {
        err(loaded.error);
        return 1;
    }

    GageConnection connection;
    const bool dsn = o.database.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
    const ConnectResult connected = dsn ? connection.openFileDsn(o.database) : connection.openEmbedded(o.database, false);
    if (!connected.ok()) {
        err(connected.instruction + QStringLiteral(": ") + connected.content);
        return 1;
    }

    try {
        // The program's data sets over the gage database, as the data module opens them.
        Dataset master(&connection), overdue(&connection), gageLog(&connection), header(&connection),
            results(&connection), compiled, status;
        master.setTable(QStringLiteral("gagemaster"));
        overdue.setTable(QStringLiteral("gagemaster"));
        gageLog.setTable(QStringLiteral("gagemaster"));
        master.open();
        overdue.openSharing(master);
        gageLog.openSharing(master);
        gageLog.setFilter(QLatin1String(kCheckedOutFilter));
        const QDateTime now(o.today.isValid() ? o.today : QDate::currentDate(), o.today.isValid() ? QTime(12, 0) : QTime::currentTime());
        ApplyOverdueFilter(overdue, FormatShortDate(ComputeOverdueCutoff(now, 1)), dsn);

        QVariant gageId(-1);
        if (!o.gage.isEmpty()) {
            if (!master.locate(QStringLiteral("gagesn"), o.gage)) {
                err(QStringLiteral("No gage with serial number %1").arg(o.gage));
                return 1;
            }
            gageId = master.value(QStringLiteral("gage_id"));
        }
        header.setQuery(QStringLiteral("select * from calibrationheader where calibrationheader.gage_id=? order by calibrationdate DESC"),
                        {gageId});
        header.open();
        results.setTable(QStringLiteral("testpointresults"));
        results.setOrder(QStringLiteral("testpoint_id"));
        results.setRowCondition(QStringLiteral("calibration_id = ?"), {-1});
        results.open();
        compiled.defineFields(ReportedTestPointFields());
        compiled.open();

        StatusIconList statusList;
        std::array<StatusIconKey, kIconCount> keys{};
        QString iconsFolder;
        if (!o.dataFolder.isEmpty()) {
            const QString folder = QDir(o.dataFolder).absolutePath() + u'/';
            keys = ReadSettings(folder).icons;
            iconsFolder = IconsFolder(folder);
        }
        LoadStatusIcons(statusList, keys, iconsFolder);
        RebuildStatusTable(statusList, status);

        // The list the report runs over gets the filter and sort; the others show all
        // their rows.
        const bool gageList = o.report == QLatin1String("gage");
        const bool overdueList = o.report == QLatin1String("overdue");
        const bool checkoutList = o.report == QLatin1String("checkout");
        const bool calibrationList = !gageList && !overdueList && !checkoutList;
        ReportData data;
        data.addGrid(QLatin1String(kMasterTable), master,
                     gageList ? gridRows(master, o.filter, o.sort) : allRows(master));
        data.addGrid(QLatin1String(kOverdue), overdue, overdueList ? gridRows(overdue, o.filter, o.sort) : allRows(overdue));
        data.addGrid(QLatin1String(kGageLog), gageLog, checkoutList ? gridRows(gageLog, o.filter, o.sort) : allRows(gageLog));
        const std::vector<int> calibrationRows = calibrationList ? gridRows(header, o.filter, o.sort) : allRows(header);
        data.addGrid(QLatin1String(kCalibrationHeader), header, calibrationRows);
        data.addTable(QLatin1String(kTestPointsResults), compiled);
        data.setTestPointSources(connection, results, compiled);
        data.setStatusTable(status, QLatin1String(overdueList ? kOverdue : checkoutList ? kGageLog : kMasterTable));
        if (o.report == QLatin1String("history")) {
            data.setHistoryMode(true);
        } else if (o.report == QLatin1String("calibration")) {
            // Only the gage's own calibrations: any other id would give a certificate with
            // this gage's newest header and no results.
            const int idColumn = header.fieldIndex(QStringLiteral("calibration_id"));
            std::vector<QVariant> selected;
            for (const qlonglong id : o.calibrations) {
                bool found = false;
                for (int r = 0; r < header.recordCount() && !found; ++r)
                    found = header.valueAt(r, idColumn).toLongLong() == id;
                if (!found) {
                    err(QStringLiteral("Gage %1 has no calibration with calibration_id %2.").arg(o.gage).arg(id));
                    return 1;
                }
                selected.emplace_back(id);
            }
            if (selected.empty() && !calibrationRows.empty())
                selected.push_back(header.valueAt(calibrationRows.front(), header.fieldIndex(QStringLiteral("calibration_id"))));
            if (selected.empty()) {
                err(QStringLiteral("Gage %1 has no calibrations").arg(o.gage));
                return 1;
            }
            data.setSingleMode(true, std::move(selected));
        }
        // Before a report the page's list stands on its first row.
        if (overdueList)
            overdue.first();
        else if (checkoutList)
            gageLog.first();
        else if (calibrationList)
            header.first();
        else if (o.gage.isEmpty())
            master.first();

        LayoutOptions options;
        options.now = now;
        options.baseFolder = QFileInfo(o.templatePath).absolutePath();
        options.maxPages = o.maxPages;
        const PreparedReport prepared = LayoutReport(*loaded.report, data, options);
        for (const QString &w : prepared.unsupported)
            err(QStringLiteral("Not supported: ") + w);
        for (const QString &e : prepared.errors)
            err(e);
        if (prepared.pageLimitReached) {
            err(QStringLiteral("The report has more than %1 pages; %2 was not written (--max-pages sets the limit).")
                    .arg(o.maxPages)
                    .arg(o.out));
            return 1;
        }

        QString error;
        bool ok = false;
        QStringList written;
        if (suffix == QLatin1String("pdf"))
            ok = ExportPdf(prepared, o.out, &error);
        else if (suffix == QLatin1String("csv"))
            ok = ExportCsv(prepared, o.out, &error);
        else if (suffix == QLatin1String("png"))
            ok = ExportPng(prepared, o.out, 96, &written, &error);
        else
            ok = ExportHtml(prepared, o.out, &error);
        if (!ok) {
            err(error);
            return 1;
        }
        std::fprintf(stdout, "%s: %d page(s)\n", qPrintable(o.out), int(prepared.pages.size()));
        for (const QString &f : written)
            std::fprintf(stdout, "%s\n", qPrintable(f));
        return 0;
    } catch (const DatabaseError &e) {
        err(e.message());
        return 1;
    }
}
