/*
 * Runs the audit subcommand and attaches the audit trail for the other admin commands.
 * SetAuditUser stores a process-wide user name, which AttachAudit reads when it builds the audit
 * context, so the name must be set before a connection is attached. AuditCommand accepts only
 * "verify PATH", then opens the database and prints the verification report.
 */
#include "AuditCommands.h"

#include <QFile>
#include <cstdio>

#include "audit/AuditContext.h"
#include "audit/AuditTrail.h"
#include "audit/AuditVerify.h"
#include "console/ConsoleOptions.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"

#include "AdminHelp.h"

namespace calvora::admin {

namespace {

QString &auditUser()
{
    static QString user;
    return user;
}

void line(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

}  // namespace

void SetAuditUser(const QString &userName)
{
    auditUser() = userName;
}

std::shared_ptr<AuditTrail> AttachAudit(GageConnection &connection)
{
    AuditContext context = AuditContext::ofThisProcess();
    context.program = QStringLiteral("calvora-admin");
    // An empty name keeps the user name that ofThisProcess put into the context.
    if (!auditUser().isEmpty())
        context.userName = auditUser();
    return AuditTrail::attach(connection, context);
}

int AuditCommand(QStringList args)
{
    if (args.size() != 2 || args.front() != QLatin1String("verify"))
        return console::UsageError(CommandHelp("audit"));
    const QString path = args.at(1);
    // A path such as "Shop.DSN" counts as a DSN. Only a database file is checked for existence
    // first.
    const bool dsn = path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive);
    if (!dsn && !QFile::exists(path)) {
        line(stderr, QStringLiteral("The database file %1 does not exist.").arg(path));
        return 1;
    }
    GageConnection connection;
    const ConnectResult r = dsn ? connection.openFileDsn(path) : connection.openEmbedded(path, false);
    if (!r.ok()) {
        // Only the first line of the content is shown, trimmed.
        line(stderr, r.instruction + QStringLiteral(": ") + r.content.section(QLatin1Char('\n'), 0, 0).trimmed());
        return 1;
    }
    try {
        const AuditVerification result = VerifyAuditTrail(connection);
        for (const QString &text : AuditVerificationReport(result))
            line(stdout, text);
        return result.ok() ? 0 : 1;
    } catch (const DatabaseError &e) {
        line(stderr, QStringLiteral("Database error: ") + e.message());
        return 1;
    }
}

}  // namespace calvora::admin
