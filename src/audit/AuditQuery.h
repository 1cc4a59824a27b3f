#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "audit/AuditEntry.h"

class QSqlQuery;

namespace calvora {

class GageConnection;

// Which entries of the trail to show; empty members do not filter.
struct AuditFilter {
    QDate from;       // changed on or after this day (UTC)
    QDate to;         // changed on or before this day (UTC)
    QString userName;
    QString gage;     // a gage's serial number (all its suffixes) or, as a number, its gage_id
    QString table;
};

// A filter from what the user typed: days as YYYY-MM-DD (or empty). Sets error and
// returns false for a day that is no date or a range that ends before it starts.
bool ParseAuditFilter(const QString &from, const QString &to, const QString &userName, const QString &gage,
                      const QString &table, AuditFilter &filter, QString &error);
// The filter in words, for the printed trail's heading ("all entries" when none).
QString AuditFilterText(const AuditFilter &filter);

// The entries that pass the filter, oldest first. Throws DatabaseError.
std::vector<AuditEntry> ReadAuditEntries(GageConnection &connection, const AuditFilter &filter);

// The audit trail's columns in the order ReadAuditEntry expects them, for a SELECT.
const QString &AuditEntryColumns();

// One entry from a query row that selected AuditEntryColumns().
AuditEntry ReadAuditEntry(const QSqlQuery &q);

// The entries of one gage's rows and its calibrations', oldest first.
std::vector<AuditEntry> ReadGageAuditEntries(GageConnection &connection, qint64 gageId);

// The column captions of a printed or exported trail, and one entry's cells in that order.
const QStringList &AuditColumnCaptions();
QStringList AuditEntryCells(const AuditEntry &entry);

}  // namespace calvora
