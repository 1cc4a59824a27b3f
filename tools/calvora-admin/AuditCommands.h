#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace calvora {
class AuditTrail;
class GageConnection;
}

namespace calvora::admin {

// The login name the tool's changes are recorded under: --user NAME, else the system user.
void SetAuditUser(const QString &userName);

// Attaches the audit trail to a connection the tool writes through (making its tables
// when the database lacks them).
std::shared_ptr<AuditTrail> AttachAudit(GageConnection &connection);

// calvora-admin audit verify DBFILE|DSNFILE: 0 when the chain holds and nothing was
// changed outside the program, 1 when not (or the database cannot be read), 2 usage.
int AuditCommand(QStringList args);

}  // namespace calvora::admin
