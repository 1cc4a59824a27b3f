#pragma once

#include <QStringList>
#include <vector>

#include "db/Schema.h"

namespace calvora {

class GageConnection;

// The tables of the audit trail, beside the program's other tables:
//   audittrail      one row per changed field, chained by SHA-256 (see AuditEntry.h)
//   auditchainhead  one row holding the newest entry's hash; writers lock it for the
//                   length of their transaction, so that two programs writing at once
//                   extend one chain instead of forking it, and a trail cut short at
//                   its end no longer matches it
const std::vector<TableDef> &AuditTables();

QStringList MissingAuditTables(GageConnection &connection);

// Creates what is missing (tables, index, the head row) and returns the tables made.
// Another program creating them at the same moment is no error. Runs outside any
// transaction: some servers end a transaction at CREATE TABLE.
QStringList EnsureAuditTables(GageConnection &connection);

}  // namespace calvora
