/*
 * Runs the export, import and import-access subcommands of calvora-admin. Each reads its options
 * with readOptions, connects, and hands the work to the exchange library. Results become messages
 * on stdout and stderr and an exit code: 0 on success, 1 on failure, and console::UsageError's
 * code for bad arguments. export and import open an existing database with audit attached.
 * import-access instead creates its target through ImportAccessDatabase, supplying callbacks for
 * progress and for completing the schema.
 */
#include "ExchangeCommands.h"

#include "AuditCommands.h"

#include <QFile>
#include <QMap>
#include <cstdio>

#include <unistd.h>

#include "AdminHelp.h"
#include "console/ConsoleOptions.h"
#include "db/GageConnection.h"
#include "audit/AuditTables.h"
#include "calibration/MeasurementTables.h"
#include "calibration/SignatureTables.h"
#include "exchange/AccessImport.h"
#include "exchange/ExportSheet.h"
#include "exchange/SheetFiles.h"
#include "exchange/TableImport.h"
#include "security/PasswordStorage.h"

namespace calvora::admin {

namespace {

void out(const QString &text)
{
    // Adds the newline and converts through qPrintable's local 8-bit encoding before writing.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

int usage(const char *command)
{
    return console::UsageError(CommandHelp(command));
}

// Reads "--name VALUE" options and "--flag" switches; false on anything else.
bool readOptions(const QStringList &args, const QStringList &valued, const QStringList &flags,
                 QMap<QString, QString> &values)
{
    // Switches are stored as "1", and a valued option takes the next argument. A valued option
    // given twice, one missing its value, or any other word makes the whole call fail: "--table a
    // --table b" stops at the second --table.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (flags.contains(a)) {
            values[a] = QStringLiteral("1");
        } else if (valued.contains(a) && i + 1 < args.size() && !values.contains(a)) {
            values[a] = args[++i];
        } else {
            err(QStringLiteral("Unexpected argument: %1").arg(a));
            return false;
        }
    }
    return true;
}

bool connectExisting(GageConnection &c, const QString &path)
{
    // A .dsn suffix, in any case, is opened as a connection file; only a plain database file is
    // checked for existence first.
    const bool dsn = path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
    if (!dsn && !QFile::exists(path)) {
        err(QStringLiteral("The database file %1 does not exist.").arg(path));
        return false;
    }
    const ConnectResult r = dsn ? c.openFileDsn(path) : c.openEmbedded(path, false);
    if (!r.ok()) {
        // Shows the instruction and only the first line of the detail, trimmed.
        err(r.instruction + QStringLiteral(": ") + r.content.section(QLatin1Char('\n'), 0, 0).trimmed());
        return false;
    }
    if (!r.warning.isEmpty())
        err(QStringLiteral("Warning: ") + r.warning);
    // Attached before any command runs, so the writes that follow go through the audit trail.
    AttachAudit(c);
    return true;
}

}  // namespace

int ExportCommand(const QString &database, const QStringList &options)
{
    QMap<QString, QString> o;
    // Any unknown word, or a missing --table or --out, prints the export help and returns the
    // usage code.
    if (!readOptions(options, {QStringLiteral("--table"), QStringLiteral("--filter"), QStringLiteral("--out")},
                     {QStringLiteral("--no-bom")}, o)
        || !o.contains(QStringLiteral("--table")) || !o.contains(QStringLiteral("--out")))
        return usage("export");
    const QString table = o.value(QStringLiteral("--table"));
    const QString path = o.value(QStringLiteral("--out"));
    GageConnection c;
    if (!connectExisting(c, database))
        return 1;
    const TableSheet t = ReadTableSheet(c, table, o.value(QStringLiteral("--filter")));
    if (!t.problem.isEmpty()) {
        err(t.problem);
        return 1;
    }
    // The byte order mark is written unless --no-bom was given.
    const QString problem = WriteSheetFile(t.sheet, path, !o.contains(QStringLiteral("--no-bom")));
    if (!problem.isEmpty()) {
        err(problem);
        return 1;
    }
    out(QStringLiteral("Exported %1 rows of %2 to %3").arg(t.sheet.rows.size()).arg(table, path));
    return 0;
}

int ImportCommand(const QString &database, const QStringList &options)
{
    QMap<QString, QString> o;
    if (!readOptions(options, {QStringLiteral("--table"), QStringLiteral("--in"), QStringLiteral("--key")},
                     {QStringLiteral("--dry-run"), QStringLiteral("--skip-bad")}, o)
        || !o.contains(QStringLiteral("--table")) || !o.contains(QStringLiteral("--in")))
        return usage("import");
    TableImportOptions io;
    io.table = o.value(QStringLiteral("--table"));
    // Keys are comma-separated, and empty parts are dropped: "id,,name" gives id and name.
    if (o.contains(QStringLiteral("--key")))
        io.key = o.value(QStringLiteral("--key")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    io.dryRun = o.contains(QStringLiteral("--dry-run"));
    io.skipBad = o.contains(QStringLiteral("--skip-bad"));
    // The table name is compared in lower case against the importable list.
    if (!ImportableTables().contains(io.table.toLower())) {
        err(QStringLiteral("Unknown table %1: use %2").arg(io.table, ImportableTables().join(QStringLiteral(", "))));
        return usage("import");
    }
    QFile file(o.value(QStringLiteral("--in")));
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString()));
        return 1;
    }
    // The file is read whole before connecting, so an unreadable file fails without the database
    // being opened.
    const QByteArray csv = file.readAll();
    GageConnection c;
    if (!connectExisting(c, database))
        return 1;
    const TableImportResult r = ImportCsvTable(c, csv, io);
    if (r.status == ImportStatus::NotImported) {
        err(r.error);
        return 1;
    }
    // Every problem is listed, with its column when one is named, before the totals are printed.
    for (const ImportProblem &p : r.problems)
        err(p.column.isEmpty() ? QStringLiteral("line %1: %2").arg(p.line).arg(p.reason)
                               : QStringLiteral("line %1, column %2: %3").arg(p.line).arg(p.column, p.reason));
    out(QStringLiteral("inserted %1, updated %2, unchanged %3, refused %4")
            .arg(r.inserted).arg(r.updated).arg(r.unchanged).arg(r.refused));
    if (!r.ignoredColumns.isEmpty())
        out(QStringLiteral("ignored (the database assigns them): %1").arg(r.ignoredColumns.join(QStringLiteral(", "))));
    // A refused file returns 1 because nothing was written; a dry run and the other statuses
    // return 0.
    switch (r.status) {
    case ImportStatus::Refused:
        err(QStringLiteral("Nothing was written: the file has refused lines (--skip-bad writes the good ones)."));
        return 1;
    case ImportStatus::Checked:
        out(QStringLiteral("Dry run: nothing was written."));
        return 0;
    default:
        return 0;
    }
}

int ImportAccessCommand(const QString &source, const QStringList &options)
{
    // The target path must come first, before any option.
    if (options.isEmpty() || options.front().startsWith(QLatin1String("--")))
        return usage("import-access");
    const QString target = options.front();
    QMap<QString, QString> o;
    if (!readOptions(options.mid(1), {QStringLiteral("--tables")}, {QStringLiteral("--dry-run")}, o))
        return usage("import-access");
    AccessImportOptions io;
    // Without --tables the list is empty, since a missing key yields an empty string and empty
    // parts are skipped.
    io.tables = o.value(QStringLiteral("--tables")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    io.dryRun = o.contains(QStringLiteral("--dry-run"));
    // Progress on standard error: one line counting up on a terminal, a line per table
    // and per tenth of a large table in a log.
    const bool terminal = ::isatty(STDERR_FILENO);
    int lastTenth = -1;
    QString lastTable;
    io.progress = [&](const QString &table, qint64 done, qint64 total) {
        // The tenth runs 0..10; a table with a total of 0 counts as done.
        const int tenth = total > 0 ? int(done * 10 / total) : 10;
        // A new table resets the tenth, so its first line in a log is printed.
        if (table != lastTable) {
            lastTable = table;
            lastTenth = -1;
        }
        // On a terminal the carriage return rewrites one line, ended when done reaches total. In a
        // log only tables of at least 10,000 rows print, once for each tenth they reach.
        if (terminal) {
            std::fprintf(stderr, "\rCopying %s: %lld of %lld rows", qPrintable(table), done, total);
            if (done == total)
                std::fputs("\n", stderr);
        } else if (tenth != lastTenth && total >= 10000) {
            lastTenth = tenth;
            std::fprintf(stderr, "Copying %s: %lld of %lld rows\n", qPrintable(table), done, total);
        }
        std::fflush(stderr);
    };
    // An imported database is whole: the measurement, signature and audit tables.
    io.completeSchema = [](GageConnection &c) {
        EnsureMeasurementTables(c);
        EnsureSignatureTables(c);
        EnsurePasswordTables(c);  // no storage choice: the legacy form an imported database had
        EnsureAuditTables(c);
    };
    const AccessImportResult r = ImportAccessDatabase(source, target, io);
    if (!r.ok()) {
        err(r.detail);
        return 1;
    }
    // One line per table copied, with its row count, marked when it is one of the program's own
    // tables.
    for (const AccessTableCopy &t : r.tables)
        out(QStringLiteral("%1: %2 rows%3").arg(t.name).arg(t.rows).arg(t.programTable ? QStringLiteral(" (a Calvora table)") : QString()));
    out(r.status == AccessImportStatus::Checked ? QStringLiteral("Dry run: every row was read; nothing was written.")
                                                : QStringLiteral("Created %1 with %2 tables from %3").arg(target).arg(r.tables.size()).arg(source));
    return 0;
}

}  // namespace calvora::admin
