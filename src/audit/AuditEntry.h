#pragma once

#include <QString>
#include <QVariant>

namespace calvora {

// One row of the audit trail: one field of one row that a command inserted, updated or
// deleted. Null values stay null (a QVariant without a value), everything else is text
// (gage_id and calibration_id are numbers).
struct AuditEntry {
    qint64 id = 0;  // audit_id, given by the database
    QString changedAt;  // UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ"
    QString userName;
    QString workstation;
    QString program;
    QString tableName;
    QString rowKey;
    QVariant gageId;
    QVariant calibrationId;
    QString action;  // "insert", "update" or "delete"
    QString fieldName;
    QVariant oldValue;
    QVariant newValue;
    QVariant reason;
    QString prevHash;
    QString rowHash;
};

// The SHA-256 (lowercase hex) that chains an entry to the one before it.
//
// It is taken over every column but audit_id and rowhash, in the table's order:
// changedat, username, workstation, program, tablename, rowkey, gage_id, calibration_id,
// action, fieldname, oldvalue, newvalue, reason, prevhash. Each is written as "-" when
// null, else as "+", the length of its UTF-8 bytes in decimal, ":" and the bytes (numbers
// as decimal text). The length prefix keeps the form unambiguous: no two different
// entries give the same bytes, however their texts are split or whatever they contain.
// prevhash is the rowhash of the entry before (empty for the first), so that changing,
// removing or reordering any entry breaks every hash after it.
QString AuditEntryHash(const AuditEntry &entry);

}  // namespace calvora
