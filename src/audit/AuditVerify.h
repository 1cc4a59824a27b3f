#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace calvora {

class GageConnection;

// The first entry of the trail that does not fit the chain, and why.
struct AuditChainBreak {
    qint64 auditId = 0;  // 0 when the trail ends early (entries at its end are gone)
    QString why;
};

// A field whose stored value differs from the newest value the trail recorded for it:
// changed outside the program, e.g. with an SQL shell. field "(row)" stands for a row
// the trail has as present that is gone, or as deleted that is there.
struct OutsideChange {
    QString table;
    QString key;
    QString field;
    QVariant audited;
    QVariant current;
};

struct AuditVerification {
    qint64 entries = 0;
    std::optional<AuditChainBreak> broken;
    std::vector<OutsideChange> outside;
    bool ok() const { return !broken && outside.empty(); }
};

// Walks the chain in audit_id order, checking each entry's hash and link and the chain
// head, then compares the rows of the audited tables with the newest recorded values.
// Rows that have no entries at all (written before the trail began) are left out. Throws
// DatabaseError when the database cannot be read or has no audit trail.
AuditVerification VerifyAuditTrail(GageConnection &connection);

// The lines calvora-admin audit verify prints for a result.
QStringList AuditVerificationReport(const AuditVerification &result);

}  // namespace calvora
