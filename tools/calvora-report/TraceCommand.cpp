// calvora-report trace: the impact report of a gage found out of tolerance.
//
//   calvora-report trace --database DBFILE|DSNFILE --gage SERIAL [--suffix S]
//                        [--from DATE] [--to DATE] --out FILE.csv|.pdf|.html
//
// Without --from and --to the window of doubt is that of the gage's newest calibration
// found out of tolerance (with --to only: the newest on or before that day); with
// --from the window is the dates given (--to defaults to today). Exit status 0 done, 1
// failure with a message on standard error, 2 usage error.
#include "Commands.h"

#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <cstdio>
#include <utility>

#include "calibration/TestPointLimits.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "reports/ImpactReport.h"
#include "reports/ImpactReportFiles.h"

using namespace calvora;

namespace {

// Adds the newline before converting, so each message reaches standard error as one line in the
// local 8-bit encoding that qPrintable produces.
void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

const char kUsage[] =
    "usage: calvora-report trace --database DBFILE|DSNFILE --gage SERIAL [--suffix S] [--from YYYY-MM-DD]\n"
    "         [--to YYYY-MM-DD] --out FILE.csv|.pdf|.html\n";

const char kOptions[] =
    "\n"
    "Writes the impact report of a gage found out of tolerance: the window of doubt, the\n"
    "calibrations of other gages in it that used the gage as a reference standard (with\n"
    "those gages' results and current status), and the gage's own movements in it.\n"
    "\n"
    "Options:\n"
    "  --database DBFILE     embedded database file, or a file DSN (*.dsn) of a database server\n"
    "  --gage SERIAL         the gage found out of tolerance\n"
    "  --suffix S            its suffix, when several gages share the serial number\n"
    "  --from YYYY-MM-DD     the window's first day (default: the last calibration found\n"
    "                        in tolerance before the failing one)\n"
    "  --to YYYY-MM-DD       the window's last day (default: the newest calibration found\n"
    "                        out of tolerance)\n"
    "  --out FILE            FILE.csv (';' separated), .pdf or .html\n"
    "  -h, --help            show this help and exit\n"
    "\n"
    "Exit status: 0 done, 1 failure with a message on standard error, 2 usage error.\n";

// Prints the reason only when one is given, then always the short usage text. The return value 2
// becomes the command's exit status for every usage error.
int usage(const QString &why = QString())
{
    if (!why.isEmpty())
        err(QStringLiteral("calvora-report trace: ") + why);
    std::fputs(kUsage, stderr);
    return 2;
}

// Failures after the arguments are checked return 1, so scripts can tell them apart from usage
// errors (2).
int failure(const QString &why)
{
    err(QStringLiteral("calvora-report trace: ") + why);
    return 1;
}

}  // namespace

// Receives the arguments after the subcommand name. Help is recognised only when it is the sole
// argument, so "--gage X --help" is reported as an unknown argument.
int runTraceCommand(const QStringList &args)
{
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        std::fputs(kOptions, stdout);
        return 0;
    }
    const QStringList known{QStringLiteral("--database"), QStringLiteral("--gage"), QStringLiteral("--suffix"),
                            QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--out")};
    QMap<QString, QString> o;
    // Every argument must be a known option followed by its value. The value is taken as it
    // stands, so in "--gage --out" the text "--out" becomes the serial and is not read as an
    // option. Each option may appear once.
    for (int i = 0; i < args.size(); ++i) {
        if (!known.contains(args[i]))
            return usage(QStringLiteral("unknown argument \"%1\"").arg(args[i]));
        if (i + 1 >= args.size())
            return usage(args[i] + QStringLiteral(" needs a value"));
        if (o.contains(args[i]))
            return usage(args[i] + QStringLiteral(" given twice"));
        o[args[i]] = args[i + 1];
        ++i;
    }
    for (const char *required : {"--database", "--gage", "--out"})
        if (!o.contains(QLatin1String(required)))
            return usage(QStringLiteral("%1 is required").arg(QLatin1String(required)));
    QDate from, to;
    // Each pair holds an option name and the date it fills. A date that is given but does not
    // parse as ISO ends with status 2.
    for (const auto &[name, date] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
        if (!o.contains(QLatin1String(name)))
            continue;
        *date = QDate::fromString(o.value(QLatin1String(name)), Qt::ISODate);
        if (!date->isValid())
            return usage(QStringLiteral("%1: \"%2\" is not a date (YYYY-MM-DD)").arg(QLatin1String(name), o.value(QLatin1String(name))));
    }
    // The order of the dates is checked only when both are given, because a missing --to is filled
    // in later.
    if (from.isValid() && to.isValid() && from > to)
        return usage(QStringLiteral("--from is after --to"));
    const QString out = o.value(QStringLiteral("--out"));
    // The suffix is lower-cased, so "R.CSV" passes. ".htm" is accepted as well, although the
    // message names only .html.
    const QString ext = QFileInfo(out).suffix().toLower();
    if (ext != QLatin1String("csv") && ext != QLatin1String("pdf") && ext != QLatin1String("html") && ext != QLatin1String("htm"))
        return usage(QStringLiteral("--out must end in .csv, .pdf or .html"));

    const QString database = o.value(QStringLiteral("--database"));
    // A name ending in .dsn, in any case, is passed to the server connection without an existence
    // check; any other name must exist as a file.
    const bool dsn = database.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
    if (!dsn && !QFileInfo::exists(database))
        return failure(QStringLiteral("the database file %1 does not exist").arg(database));
    GageConnection connection;
    const ConnectResult r = dsn ? connection.openFileDsn(database) : connection.openEmbedded(database, false);
    if (!r.ok())
        return failure(r.instruction + QStringLiteral(": ") + r.content);
    try {
        // A missing --suffix is passed as an empty QString.
        const GageLookup gage = FindGageBySerial(connection, o.value(QStringLiteral("--gage")),
                                                 o.contains(QStringLiteral("--suffix")) ? o.value(QStringLiteral("--suffix")) : QString());
        // An empty gageId means the lookup failed, and gage.problem holds the message.
        if (!gage.gageId)
            return failure(gage.problem);
        DoubtWindow window;
        // Given dates win: with only --from, the window runs up to today.
        if (from.isValid()) {
            window.from = from;
            window.to = to.isValid() ? to : QDate::currentDate();
        } else {
            // Here 'to' is an invalid QDate when --to was absent; otherwise it bounds the search
            // to failures on or before that day.
            const std::optional<qlonglong> failing = LatestFailure(connection, *gage.gageId, to);
            if (!failing)
                return failure(QStringLiteral("%1 has no calibration found out of tolerance%2; give --from and --to.")
                                   .arg(o.value(QStringLiteral("--gage")),
                                        to.isValid() ? QStringLiteral(" on or before ") + to.toString(Qt::ISODate) : QString()));
            // The window is derived from the failing calibration and replaces the
            // default-constructed one.
            window = WindowForFailure(connection, *gage.gageId, *failing);
        }
        const ImpactReport report = BuildImpactReport(connection, *gage.gageId, window);
        QString error;
        if (!WriteImpactReport(report, out, &error))
            return failure(error);
    } catch (const DatabaseError &e) {
        return failure(QString::fromStdString(e.what()));
    }
    return 0;
}
