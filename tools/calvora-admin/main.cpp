// calvora-admin: console tool for administrators and tests.
//
//   calvora-admin init DBFILE                 create a database as the program does
//   calvora-admin demo DBFILE [--gages N] [--seed S] [--today YYYY-MM-DD]
//   calvora-admin check DBFILE                report missing tables and columns
//   calvora-admin field add DBFILE --table gagemaster|calibrationheader NAME TYPE
//   calvora-admin field drop DBFILE --table gagemaster|calibrationheader NAME
//                                            add or drop a user column (TYPE: Integer,
//                                            Text(50), Memo, Date, Decimal or Boolean)
//   calvora-admin clean DBFILE                remove calibrations, test points and
//                                            results whose parent row is gone
//   calvora-admin audit verify DBFILE         check the audit trail's chain and list
//                                            fields changed outside the program
// Every change is recorded in the audit trail under the system user, or under
// --user NAME given before the command.
// The schema commands print the settings page's messages, instruction and content on a
// line each: on standard output when the command did its work, on standard error when
// it was refused or failed (exit status 1).
//
// DBFILE is an embedded database file, or a file DSN (*.dsn) for a database server.
//
// Users and groups of an installation (the database and PasswordKey named by the
// settings file "Calvora.ini" of the data folder; default: the program's user data folder):
//   calvora-admin [--data-folder DIR] user add NAME [--full-name TEXT] [--group G]... [--permission P]...
//   calvora-admin [--data-folder DIR] user passwd NAME
//   calvora-admin [--data-folder DIR] user disable NAME
//   calvora-admin [--data-folder DIR] user list
//   calvora-admin [--data-folder DIR] group add NAME [--permission P]...
// Passwords are read from standard input, one line (without echo on a terminal). The
// tool runs as the installation's administrator and needs no login; it still refuses
// to disable the last enabled user who holds "Administration".
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

#include "AdminHelp.h"
#include "AuditCommands.h"
#include "DemoData.h"
#include "ExchangeCommands.h"
#include "MeasurementCommands.h"
#include "PasswordStorageCommand.h"
#include "StandardCommands.h"

#include "app/controllers/SchemaMessages.h"
#include "audit/AuditTables.h"
#include "calibration/MeasurementTables.h"
#include "calibration/SignatureTables.h"
#include "common/Clock.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SchemaMaintenance.h"
#include "security/PasswordEncoding.h"
#include "security/PasswordStorage.h"
#include "security/SecurityService.h"
#include "settings/DataFolders.h"
#include "settings/PathArguments.h"
#include "settings/Settings.h"
#include "common/Prompter.h"
#include "console/ConsoleOptions.h"
#include "console/QuietQtMessages.h"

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
    return console::UsageError(admin::FullUsage());
}

// --help anywhere: the help of the command it follows, or of the whole tool.
std::optional<int> answerHelpOrVersion(const QStringList &args)
{
    if (args.size() == 1 && console::IsVersionOption(args.front().toStdString()))
        return console::PrintVersion("calvora-admin");
    if (!std::any_of(args.begin(), args.end(), [](const QString &a) { return console::IsHelpOption(a.toStdString()); }))
        return std::nullopt;
    QStringList words = args;
    if (words.size() >= 2 && words.front() == QLatin1String("--data-folder"))
        words = words.mid(2);
    return console::PrintHelp(admin::CommandHelp(words.isEmpty() ? std::string() : words.front().toStdString()));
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
    const bool existed = isDsn(path) || QFileInfo(path).size() > 0;
    GageConnection c;
    if (!connect(c, path, true))
        return 1;
    if (!existed) {
        EnsureMeasurementTables(c);
        EnsureSignatureTables(c);
        ChoosePasswordStorageForNewDatabase(c);
        EnsureAuditTables(c);
        return 0;  // created with every table
    }
    const SchemaCheck check = CheckGageSchema(c);
    if (check.missingTables.size() == int(GageSchema().size())) {
        CreateGageSchema(c);
        EnsureMeasurementTables(c);
        EnsureSignatureTables(c);
        ChoosePasswordStorageForNewDatabase(c);
        EnsureAuditTables(c);
        out(QStringLiteral("Created the Calvora tables in %1").arg(path));
        return 0;
    }
    if (!check.ok()) {
        // Some tables are there: creating the rest could clash with what a user made.
        err(QStringLiteral("%1 holds only part of a Calvora database; nothing was changed.").arg(path));
        if (!check.missingTables.isEmpty())
            err(QStringLiteral("Missing tables: ") + check.missingTables.join(QStringLiteral(", ")));
        if (!check.missingColumns.isEmpty())
            err(QStringLiteral("Missing columns: ") + check.missingColumns.join(QStringLiteral(", ")));
        return 1;
    }
    for (const QString &table : EnsureMeasurementTables(c) + EnsureSignatureTables(c) + EnsurePasswordTables(c) + EnsureAuditTables(c))
        out(QStringLiteral("Added the table %1").arg(table));
    out(QStringLiteral("%1 already holds a Calvora database").arg(path));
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
    if (check.ok()) {
        // The measurement tables came later; a complete older database gets them here.
        for (const QString &table : EnsureMeasurementTables(c) + EnsureSignatureTables(c) + EnsurePasswordTables(c) + EnsureAuditTables(c))
            out(QStringLiteral("added table: %1").arg(table));
        out(QStringLiteral("ok"));
    }
    return check.ok() ? 0 : 1;
}

// Prints how a schema command ended, the settings page's message with its instruction and
// content on a line each: on standard output when the command did its work, on standard
// error when it was refused or failed. Questions are never asked on this path.
int finishSchemaCommand(const SchemaOutcome &outcome)
{
    if (const auto message = SchemaOutcomeMessage(outcome)) {
        for (const QString &line : {message->instruction, message->content})
            if (!line.isEmpty())
                outcome.ok() ? out(line) : err(line);
    }
    if (outcome.status == SchemaStatus::Failed)
        err(QStringLiteral("Database error: ") + outcome.error);
    return outcome.ok() ? 0 : 1;
}

// field add|drop DBFILE --table T NAME [TYPE]
int fieldCommand(const QStringList &args)
{
    if (args.size() < 5 || args[2] != QLatin1String("--table"))
        return usage();
    const QString action = args[0];
    const bool add = action == QLatin1String("add");
    if ((!add && action != QLatin1String("drop")) || args.size() != (add ? 6 : 5))
        return usage();
    const QString tableName = args[3];
    SchemaTable table;
    if (tableName.compare(QLatin1String("gagemaster"), Qt::CaseInsensitive) == 0) {
        table = SchemaTable::Gage;
    } else if (tableName.compare(QLatin1String("calibrationheader"), Qt::CaseInsensitive) == 0) {
        table = SchemaTable::Calibration;
    } else {
        err(QStringLiteral("Unknown table %1: use gagemaster or calibrationheader").arg(tableName));
        return 2;
    }
    GageConnection c;
    if (!connect(c, args[1], false))
        return 1;
    admin::AttachAudit(c);
    SchemaMaintenance service(c);
    return finishSchemaCommand(add ? service.addField(table, args[4], args[5]) : service.dropField(table, args[4]));
}

int clean(const QString &path)
{
    GageConnection c;
    if (!connect(c, path, false))
        return 1;
    admin::AttachAudit(c);
    return finishSchemaCommand(SchemaMaintenance(c).cleanDatabase());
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
    const bool fresh = !isDsn(path) && QFileInfo(path).size() == 0;
    GageConnection c;
    if (!connect(c, path, true))
        return 1;
    if (!CheckGageSchema(c).ok()) {
        err(QStringLiteral("%1 is not a complete Calvora database; run init first.").arg(path));
        return 1;
    }
    if (fresh)
        ChoosePasswordStorageForNewDatabase(c);  // as init does for a new file
    // Progress goes to standard error, so standard output keeps the one summary
    // line. A terminal sees one line counting up; a log gets a line per tenth.
    const bool terminal = ::isatty(STDERR_FILENO);
    int lastTenth = -1;
    o.progress = [&](int done, int total) {
        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
        if (terminal) {
            std::fprintf(stderr, "\rGenerating demo data: %d of %d gages (%d %%)", done, total, percent);
            if (done == total)
                std::fputs("\n", stderr);
        } else if (percent / 10 != lastTenth) {
            lastTenth = percent / 10;
            std::fprintf(stderr, "Generating demo data: %d of %d gages (%d %%)\n", done, total, percent);
        }
        std::fflush(stderr);
    };
    const DemoCounts n = GenerateDemoData(c, o);
    out(QStringLiteral("Added %1 gages, %2 test points, %3 calibrations, %4 results")
            .arg(n.gages).arg(n.testPoints).arg(n.calibrations).arg(n.results));
    return 0;
}


// ---- users and groups

// The installation's database and password key, found through the settings file.
struct Installation {
    GageConnection connection;
    QString passwordKey;
};

bool openInstallation(Installation &inst, QString folder)
{
    if (folder.isEmpty())
        folder = FindDataFolders(ProcessFolderEnvironment()).userDataFolder;
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!QFileInfo(folder).isDir()) {
        err(QStringLiteral("The data folder %1 does not exist.").arg(folder));
        return false;
    }
    const Settings settings = ReadSettings(folder);
    ConnectionSettings cs;
    cs.databaseType = settings.databaseType;
    cs.databaseFile = settings.dataBase;
    cs.dsnFile = settings.dsnFile;
    cs.userDataFolder = folder;
    if (cs.databaseType == DatabaseType::Access && !QFileInfo::exists(cs.databaseFile)) {
        // Creating a database is init's job; a typing error in the path must not
        // leave a new empty database behind.
        err(QStringLiteral("The database file %1 does not exist. Create it with: calvora-admin init \"%1\"")
                .arg(cs.databaseFile));
        return false;
    }
    const ConnectResult r = inst.connection.ConnectGageDatabase(cs);
    if (!r.ok()) {
        // The content of an ODBC failure quotes the DSN file; only its first line (the
        // driver's error) is printed, since a DSN file may hold a server password.
        err(r.instruction + QStringLiteral(": ") + r.content.section(QLatin1Char('\n'), 0, 0).trimmed());
        return false;
    }
    if (!r.warning.isEmpty())
        err(QStringLiteral("Warning: ") + r.warning);
    const SchemaCheck check = CheckGageSchema(inst.connection);
    for (const char *table : {"users", "groups", "groupmembers", "groupaccess", "useraccess"})
        if (check.missingTables.contains(QLatin1String(table), Qt::CaseInsensitive)) {
            err(QStringLiteral("The database has no %1 table; run calvora-admin check.").arg(QLatin1String(table)));
            return false;
        }
    const PasswordKeySetting key = ReadPasswordKeyFromFolder(folder);
    if (key.fellBack)
        err(QStringLiteral("Warning: the PasswordKey setting is not four digits; the default key is used."));
    inst.passwordKey = key.key;
    return true;
}

// One line from standard input, without echo when it is a terminal.
std::optional<QString> readPassword(const QString &prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        std::fputs(qPrintable(prompt), stderr);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!got && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

QString listText(const QStringList &items)
{
    return items.isEmpty() ? QStringLiteral("-") : items.join(QStringLiteral(", "));
}

// Parses "--name VALUE" options; single ones land in `single`, repeatable ones in `multi`.
bool parseOptions(const QStringList &args, const QStringList &singleNames, const QStringList &multiNames,
                  QMap<QString, QString> &single, QMap<QString, QStringList> &multi)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &name = args[i];
        if (i + 1 >= args.size() || !(singleNames.contains(name) || multiNames.contains(name))) {
            err(QStringLiteral("Unexpected argument: %1").arg(name));
            return false;
        }
        const QString value = args[++i];
        if (singleNames.contains(name))
            single[name] = value;
        else
            multi[name] << value;
    }
    return true;
}

// The --permission names in their stored spelling; unknown names are refused before
// anything is opened or read.
bool readPermissions(const QMap<QString, QStringList> &multi, QStringList &permissions)
{
    try {
        permissions = SecurityService::CanonicalPermissions(multi.value(QStringLiteral("--permission")));
        return true;
    } catch (const SecurityError &e) {
        err(e.message());
        return false;
    }
}

// The installation's database with a console security service over it.
struct AdminSession {
    Installation inst;
    SystemClock clock;
    std::optional<SecurityService> security;

    bool open(const QString &folder)
    {
        if (!openInstallation(inst, folder))
            return false;
        admin::AttachAudit(inst.connection);
        security.emplace(inst.connection, inst.passwordKey, clock, SecurityService::Mode::Console);
        return true;
    }
};

int userCommand(const QString &folder, QStringList args)
{
    if (args.isEmpty())
        return usage();
    const QString sub = args.takeFirst();
    if (sub == QLatin1String("list")) {
        if (!args.isEmpty())
            return usage();
    } else if (args.isEmpty()) {
        return usage();
    }
    const QString name = sub == QLatin1String("list") ? QString() : args.takeFirst();
    QMap<QString, QString> single;
    QMap<QString, QStringList> multi;
    if (sub == QLatin1String("add")) {
        if (!parseOptions(args, {QStringLiteral("--full-name")}, {QStringLiteral("--group"), QStringLiteral("--permission")},
                          single, multi))
            return 2;
    } else if (!args.isEmpty() || (sub != QLatin1String("passwd") && sub != QLatin1String("disable")
                                   && sub != QLatin1String("list"))) {
        return usage();
    }
    QStringList permissions;
    if (!readPermissions(multi, permissions))
        return 1;
    AdminSession session;
    if (!session.open(folder))
        return 1;
    SecurityService &security = *session.security;

    if (sub == QLatin1String("list")) {
        for (const UserRecord &u : security.Users())
            out(QStringLiteral("%1\t%2\tgroups: %3\tpermissions: %4")
                    .arg(u.loginName, u.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                         listText(u.groups), listText(u.permissions)));
        return 0;
    }
    if (sub == QLatin1String("disable")) {
        security.SetUserEnabled(name, false);
        out(QStringLiteral("Disabled user %1").arg(name));
        return 0;
    }
    if (sub == QLatin1String("passwd")) {
        // Checked before reading the password, so a wrong name does not swallow input.
        bool known = false;
        for (const UserRecord &u : security.Users())
            known = known || u.loginName == name;
        if (!known) {
            err(QStringLiteral("Unknown user \"%1\".").arg(name));
            return 1;
        }
    }
    const std::optional<QString> password = readPassword(QStringLiteral("Password for %1: ").arg(name));
    if (!password) {
        err(QStringLiteral("No password on standard input (one line expected)."));
        return 1;
    }
    if (password->isEmpty())
        err(QStringLiteral("Note: an empty password lets %1 log in only through AutoLogin.").arg(name));
    if (sub == QLatin1String("passwd")) {
        security.ResetPassword(name, *password);
        out(QStringLiteral("Changed the password of %1").arg(name));
        return 0;
    }
    NewUser user;
    user.loginName = name;
    user.fullName = single.value(QStringLiteral("--full-name"));
    user.password = *password;
    user.groups = multi.value(QStringLiteral("--group"));
    user.permissions = permissions;
    security.AddUser(user);
    out(QStringLiteral("Added user %1").arg(name));
    return 0;
}

int groupCommand(const QString &folder, QStringList args)
{
    if (args.size() < 2 || args.takeFirst() != QLatin1String("add"))
        return usage();
    const QString name = args.takeFirst();
    QMap<QString, QString> single;
    QMap<QString, QStringList> multi;
    if (!parseOptions(args, {}, {QStringLiteral("--permission")}, single, multi))
        return 2;
    QStringList permissions;
    if (!readPermissions(multi, permissions))
        return 1;
    AdminSession session;
    if (!session.open(folder))
        return 1;
    session.security->AddGroup(name, QString(), permissions);
    out(QStringLiteral("Added group %1").arg(name));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // The arguments as bytes first: file names that are not UTF-8 are reached through
    // their folder or file descriptor (see PathArguments).
    QString argumentError;
    QStringList args = PathArguments(argc, argv, &argumentError);
    console::QuietQtPlatformNoise();
    QCoreApplication app(argc, argv);
    if (!argumentError.isEmpty()) {
        err(QStringLiteral("calvora-admin: ") + argumentError);
        return 2;
    }
    if (const std::optional<int> answered = answerHelpOrVersion(args))
        return *answered;
    QString dataFolder;
    bool folderGiven = false;
    if (args.size() >= 2 && args.front() == QLatin1String("--user")) {
        args.removeFirst();
        admin::SetAuditUser(args.takeFirst());
    }
    if (!args.isEmpty() && args.front() == QLatin1String("--data-folder")) {
        if (args.size() < 2)
            return usage();
        args.removeFirst();
        dataFolder = args.takeFirst();
        folderGiven = true;
        if (dataFolder.isEmpty())
            return usage();
    }
    if (args.isEmpty())
        return usage();
    try {
        if (args.front() == QLatin1String("user")) return userCommand(dataFolder, args.mid(1));
        if (args.front() == QLatin1String("group")) return groupCommand(dataFolder, args.mid(1));
    } catch (const SecurityError &e) {
        err(e.message());
        return 1;
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
    if (args.size() < 2 || folderGiven)
        return usage();
    if (args.front() == QLatin1String("field")) {
        try {
            return fieldCommand(args.mid(1));
        } catch (const DatabaseError &e) {
            err(QStringLiteral("Database error: ") + e.message());
            return 1;
        }
    }
    if (args.front() == QLatin1String("audit")) return admin::AuditCommand(args.mid(1));
    if (args.front() == QLatin1String("calibration")) return admin::CalibrationCommand(args.mid(1));
    if (args.front() == QLatin1String("testpoint")) return admin::TestPointCommand(args.mid(1));
    if (args.front() == QLatin1String("passwords")) return admin::PasswordsCommand(args.mid(1));
    if (args.front() == QLatin1String("standard")) return admin::StandardCommand(args.mid(1));
    const QString command = args.takeFirst();
    const QString path = args.takeFirst();
    try {
        if (command == QLatin1String("init") && args.isEmpty()) return init(path);
        if (command == QLatin1String("check") && args.isEmpty()) return check(path);
        if (command == QLatin1String("clean") && args.isEmpty()) return clean(path);
        if (command == QLatin1String("demo")) return demo(path, args);
        if (command == QLatin1String("export")) return admin::ExportCommand(path, args);
        if (command == QLatin1String("import")) return admin::ImportCommand(path, args);
        if (command == QLatin1String("import-access")) return admin::ImportAccessCommand(path, args);
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
    return usage();
}
