// calvora-admin: console tool for administrators and tests.
//
//   calvora-admin init DBFILE                 create a database as the program does
//   calvora-admin demo DBFILE [--gages N] [--seed S] [--today YYYY-MM-DD]
//   calvora-admin check DBFILE                report missing tables and columns
//
// DBFILE is an embedded database file, or a file DSN (*.dsn) for a database server.
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "DemoData.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Schema.h"

using namespace calvora;

namespace {

void out(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

int usage()
{
    err(QStringLiteral("usage: calvora-admin init DBFILE\n"
                       "       calvora-admin demo DBFILE [--gages N] [--seed S] [--today YYYY-MM-DD]\n"
                       "       calvora-admin check DBFILE\n"
                       "DBFILE is a database file, or a file DSN (*.dsn) of a database server."));
    return 2;
}

bool isDsn(const QString &path)
{
    return path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
}

// Opens the database; an embedded file is created only when `create` is set.
bool connect(GageConnection &c, const QString &path, bool create)
{
    const ConnectResult r = isDsn(path) ? c.openFileDsn(path) : c.openEmbedded(path, create);
    if (!r.ok()) {
        err(r.instruction + QStringLiteral(": ") + r.content);
        return false;
    }
    if (!r.warning.isEmpty())
        err(QStringLiteral("Warning: ") + r.warning);
    if (r.created)
        out(QStringLiteral("Created %1").arg(path));
    return true;
}

int init(const QString &path)
{
    const bool existed = !isDsn(path) && QFileInfo(path).size() > 0;
    GageConnection c;
    if (!connect(c, path, true))
        return 1;
    if (isDsn(path)) {
        const SchemaCheck check = CheckGageSchema(c);
        if (check.missingTables.size() == int(GageSchema().size())) {
            CreateGageSchema(c);
            out(QStringLiteral("Created the Calvora tables in %1").arg(path));
        } else if (!check.ok()) {
            err(QStringLiteral("The database already holds some Calvora tables; run check to see what is missing."));
            return 1;
        } else {
            out(QStringLiteral("%1 already holds a Calvora database").arg(path));
        }
    } else if (existed) {
        out(QStringLiteral("%1 already holds a Calvora database").arg(path));
    }
    return 0;
}

int check(const QString &path)
{
    GageConnection c;
    if (!connect(c, path, false))
        return 1;
    const SchemaCheck check = CheckGageSchema(c);
    for (const QString &t : check.missingTables)
        out(QStringLiteral("missing table: %1").arg(t));
    for (const QString &col : check.missingColumns)
        out(QStringLiteral("missing column: %1").arg(col));
    for (const QString &col : check.missingOptionalColumns)
        out(QStringLiteral("missing optional column: %1").arg(col));
    if (check.ok())
        out(QStringLiteral("ok"));
    return check.ok() ? 0 : 1;
}

int demo(const QString &path, const QStringList &options)
{
    DemoOptions o;
    for (int i = 0; i < options.size(); ++i) {
        const QString name = options[i];
        if (i + 1 >= options.size())
            return usage();
        const QString value = options[++i];
        bool ok = false;
        if (name == QLatin1String("--gages")) {
            o.gages = value.toInt(&ok);
            ok = ok && o.gages >= 0;
        } else if (name == QLatin1String("--seed")) {
            o.seed = value.toUInt(&ok);
        } else if (name == QLatin1String("--today")) {
            o.today = QDate::fromString(value, Qt::ISODate);
            ok = o.today.isValid();
        }
        if (!ok) {
            err(QStringLiteral("Bad value for %1: %2").arg(name, value));
            return 2;
        }
    }
    GageConnection c;
    if (!connect(c, path, true))
        return 1;
    if (!CheckGageSchema(c).ok()) {
        err(QStringLiteral("%1 is not a complete Calvora database; run init first.").arg(path));
        return 1;
    }
    const DemoCounts n = GenerateDemoData(c, o);
    out(QStringLiteral("Added %1 gages, %2 test points, %3 calibrations, %4 results")
            .arg(n.gages).arg(n.testPoints).arg(n.calibrations).arg(n.results));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args.takeFirst();
    const QString path = args.takeFirst();
    try {
        if (command == QLatin1String("init") && args.isEmpty()) return init(path);
        if (command == QLatin1String("check") && args.isEmpty()) return check(path);
        if (command == QLatin1String("demo")) return demo(path, args);
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
    return usage();
}
