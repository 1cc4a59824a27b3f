/*
 * Implements the standard command, which marks or unmarks a gage as a reference standard. The
 * first argument picks the direction; the rest give one database path and the --gage serial, with
 * an optional --suffix. The command opens the database (a file DSN for a .dsn path, otherwise an
 * existing embedded file), adds any missing measurement tables, looks up the gage by serial and
 * suffix, then sets or clears its flag. Usage errors print the reason and the command's help,
 * while lookup and database errors print to standard error and return 1.
 */
#include "StandardCommands.h"

#include <cstdio>

#include "AdminHelp.h"
#include "calibration/MeasurementTables.h"
#include "calibration/ReferenceStandards.h"
#include "calibration/TestPointLimits.h"
#include "console/ConsoleOptions.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"

namespace calvora::admin {

namespace {

void out(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

int usage(const QString &why)
{
    err(QStringLiteral("calvora-admin: ") + why);
    return console::UsageError(CommandHelp("standard"));
}

}  // namespace

int StandardCommand(const QStringList &args)
{
    // A missing or unknown first argument is refused before any option is read.
    if (args.isEmpty() || (args.front() != QLatin1String("mark") && args.front() != QLatin1String("unmark")))
        return usage(QStringLiteral("standard knows the subcommands mark and unmark"));
    const bool mark = args.front() == QLatin1String("mark");
    QString path, serial, suffix;
    // Starts at 1 to skip the subcommand word; a repeated --gage or --suffix keeps the last value.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--gage") || a == QLatin1String("--suffix")) {
            if (i + 1 >= args.size())
                return usage(a + QStringLiteral(" needs a value"));
            (a == QLatin1String("--gage") ? serial : suffix) = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option ") + a);
        } else if (path.isEmpty()) {
            path = a;
        } else {
            return usage(QStringLiteral("name one DBFILE"));
        }
    }
    if (path.isEmpty())
        return usage(QStringLiteral("name one DBFILE"));
    if (serial.isEmpty())
        return usage(QStringLiteral("--gage is required"));
    // The connection is opened inside the try, so a DatabaseError raised while connecting is
    // reported the same way as one raised by the lookup or the write.
    try {
        GageConnection c;
        const bool dsn = path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
        const ConnectResult r = dsn ? c.openFileDsn(path) : c.openEmbedded(path, false);
        if (!r.ok()) {
            err(r.instruction + QStringLiteral(": ") + r.content.section(QLatin1Char('\n'), 0, 0).trimmed());
            return 1;
        }
        EnsureMeasurementTables(c);
        // An empty suffix, whether given or not, is passed as a null string.
        const GageLookup gage = FindGageBySerial(c, serial, suffix.isEmpty() ? QString() : suffix);
        // With no gage id, the lookup's problem text explains why.
        if (!gage.gageId) {
            err(gage.problem);
            return 1;
        }
        SetReferenceStandard(c, *gage.gageId, mark);
        // The message names the serial as given, without the suffix.
        out(mark ? QStringLiteral("%1 is a reference standard").arg(serial)
                 : QStringLiteral("%1 is no longer a reference standard").arg(serial));
        return 0;
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
}

}  // namespace calvora::admin
