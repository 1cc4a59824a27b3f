#pragma once

#include <QString>
#include <vector>

#include "audit/AuditEntry.h"

namespace calvora {

// The audit trail as shown, written to a file: CSV (RFC 4180, UTF-8 with a byte order
// mark, the view's columns) or a printable PDF (landscape A4, a title with what was
// filtered and when it was printed, the entries as a table repeated over the pages).
// Return the reason when the file cannot be written, empty on success.
QString WriteAuditCsv(const std::vector<AuditEntry> &entries, const QString &path);
QString WriteAuditPdf(const std::vector<AuditEntry> &entries, const QString &filterText, const QString &path);

}  // namespace calvora
