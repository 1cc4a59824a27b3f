#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "audit/AuditContext.h"
#include "audit/AuditEntry.h"
#include "db/FieldType.h"
#include "db/RowChangeLog.h"

namespace calvora {

class GageConnection;

// A row's columns by name, in the order they are to be recorded.
using AuditFields = std::vector<std::pair<QString, QVariant>>;

// The audit trail of one connection: writes an entry per changed field, in the writing
// transaction, chained to the entry before it (see AuditEntry.h and AuditTables.h).
//
// Attached to a connection, it hears every row that data sets write there. Stores that
// write with their own SQL call rowInserted, rowUpdated and rowDeleted after their
// statement, inside their transaction (or use RecordedWrites.h, which does both). An
// update records only the fields whose value changed. Entries are only ever added:
// nothing in the program updates or deletes them.
class AuditTrail : public RowChangeLog {
public:
    AuditTrail(GageConnection &connection, AuditContext context);

    // Makes the audit tables when the database lacks them and attaches a trail to the
    // connection (replacing one attached before). Call outside any transaction.
    static std::shared_ptr<AuditTrail> attach(GageConnection &connection, AuditContext context);
    // The trail attached to connection, or null.
    static AuditTrail *of(GageConnection &connection);

    const AuditContext &context() const { return context_; }
    // The login name recorded from now on (the window sets it at login).
    void setUserName(const QString &userName) { context_.userName = userName; }

    // Why the changes that follow are made, recorded with each of them until cleared;
    // empty for none. A Reason keeps one for its own lifetime.
    void setReason(const QString &reason) { reason_ = reason; }
    QString reason() const { return reason_; }
    class Reason {
    public:
        Reason(AuditTrail *trail, const QString &reason);
        ~Reason();
        Reason(const Reason &) = delete;
        Reason &operator=(const Reason &) = delete;

    private:
        AuditTrail *trail_;
        QString previous_;
    };

    // For stores that write with their own SQL. table is the table's name, key the row's
    // key as text (several key columns joined with "/"); gageId and calibrationId name
    // the gage and calibration the row belongs to, or are null. Throws DatabaseError
    // when the entries cannot be written; the caller's transaction must then roll back.
    void rowInserted(const QString &table, const QString &key, const QVariant &gageId, const QVariant &calibrationId,
                     const AuditFields &fields);
    void rowUpdated(const QString &table, const QString &key, const QVariant &gageId, const QVariant &calibrationId,
                    const AuditFields &before, const AuditFields &after);
    void rowDeleted(const QString &table, const QString &key, const QVariant &gageId, const QVariant &calibrationId,
                    const AuditFields &fields);
    // A column added to or dropped from a table ("insert"/"delete" of the field, with the
    // column's type as its value).
    void columnAdded(const QString &table, const QString &column, const QString &type);
    void columnDropped(const QString &table, const QString &column);

    // RowChangeLog: the rows data sets write.
    bool records(const QString &table) const override;
    void record(GageConnection &connection, const RowChange &change) override;
    void recordColumn(GageConnection &connection, const QString &table, const QString &column,
                      const QString &type) override;

private:
    struct Owner {
        QVariant gageId;
        QVariant calibrationId;
    };
    void recordFields(const QString &table, const QString &key, const Owner &owner, const char *action,
                      const AuditFields &before, const AuditFields &after);
    Owner ownerOf(const QString &table, const QStringList &columns, const std::vector<QVariant> &row);
    QVariant gageOfParent(const char *sql, const QVariant &id);
    FieldType columnType(const QString &table, const QString &column);
    // Adds the entries to the chain: locks the chain head (once per transaction), hashes
    // and inserts the entries, moves the head.
    void write(std::vector<AuditEntry> &entries);
    enum class Statement { LockHead, InsertOne, MoveHead, Count };
    QSqlQuery run(Statement which, const QString &sql, const QVariantList &params);
    QVariant bound(const QVariant &value) const;

    GageConnection &connection_;
    AuditContext context_;
    QString reason_;
    // Within one transaction the head stays locked by it, so it is read once.
    quint64 headSerial_ = 0;
    QString head_;
    // Column types by "table.column" (lower case); the parent lookups of one transaction.
    QHash<QString, QHash<QString, FieldType>> columnTypes_;
    quint64 parentSerial_ = 0;
    QHash<QString, QVariant> parents_;
    std::array<std::optional<QSqlQuery>, size_t(Statement::Count)> statements_;
};

}  // namespace calvora
