/*
 * Turns row changes into one audit entry per changed field and appends them to a SHA-256 chain in
 * the writing transaction. Changes arrive in two ways: from the connection's change-log hooks
 * (record, recordColumn), or from stores calling rowInserted, rowUpdated and rowDeleted. Both
 * paths meet in recordFields, which renders values as text, keeps only fields that hold a value or
 * changed, and hands the entries to write. write locks the chain head once per transaction,
 * matched by the connection's transaction serial, then links each entry's hash to the one before
 * it, inserts the entries in batches and moves the head. Column types, parent gage lookups and
 * three prepared statements are cached on the trail between calls.
 */
#include "audit/AuditTrail.h"

#include <QDateTime>
#include <QSqlQuery>
#include <optional>

#include "audit/AuditTables.h"
#include "audit/AuditedTables.h"
#include "db/DatabaseError.h"
#include "db/FieldValue.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

// Rows per INSERT: few statements for a calibration's results, far below every
// engine's limit of bound values.
constexpr int kBatchRows = 40;
// The number of audittrail columns written per entry. It must equal the column list in write and
// the fifteen values pushed for each entry, or the placeholders and the bound values fall out of
// step.
constexpr int kColumns = 15;

// UTC with milliseconds and a trailing Z. write calls it once, so all entries of one call share
// one time.
QString nowUtc()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// A null-like value becomes a null that still carries the QString type, so the driver binds a
// typed null; anything else is bound as its text.
QVariant textOrNull(const QVariant &v)
{
    return IsNullValue(v) ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
}

QVariant numberOrNull(const QVariant &v)
{
    bool ok = false;
    // ok stays false for a null-like value, so both a null and a non-numeric value such as "abc"
    // end as a typed null; "42" becomes 42.
    const qlonglong n = IsNullValue(v) ? 0 : v.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<qlonglong>());
}

// Case-insensitive linear search. An empty name gives -1, so a table description without a gage,
// calibration or test point column yields no value for it.
int columnIndex(const QStringList &columns, const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Joins the key columns' text with "/", in the order of table.keyColumns: for keys valued 7 and 3
// this gives "7/3". A key column absent from the change adds an empty part, so the separators
// still stay in place.
QString keyText(const AuditedTable &table, const QStringList &columns, const std::vector<QVariant> &row)
{
    QStringList parts;
    for (const QString &k : table.keyColumns) {
        const int i = columnIndex(columns, k);
        parts << (i >= 0 && i < int(row.size()) ? AuditValueText(row[size_t(i)], FieldType::Text).toString() : QString());
    }
    return parts.join(QLatin1Char('/'));
}

// Pairs names and values by position and stops at the shorter of the two lists.
AuditFields zipped(const QStringList &columns, const std::vector<QVariant> &row)
{
    AuditFields fields;
    fields.reserve(size_t(columns.size()));
    for (int i = 0; i < columns.size() && i < int(row.size()); ++i)
        fields.emplace_back(columns[i], row[size_t(i)]);
    return fields;
}

}  // namespace

AuditTrail::AuditTrail(GageConnection &connection, AuditContext context)
    : connection_(connection), context_(std::move(context))
{
}

// The tables are made before the trail is attached, so the first change it hears finds audittrail
// and the head row in place.
std::shared_ptr<AuditTrail> AuditTrail::attach(GageConnection &connection, AuditContext context)
{
    EnsureAuditTables(connection);
    auto trail = std::make_shared<AuditTrail>(connection, std::move(context));
    connection.setChangeLog(trail);
    return trail;
}

// Null when the connection has no change log, or when its change log is of another kind.
AuditTrail *AuditTrail::of(GageConnection &connection)
{
    return dynamic_cast<AuditTrail *>(connection.changeLog());
}

// Saves the trail's current reason and restores it in the destructor, so nested Reasons unwind to
// the outer one. A null trail makes both steps do nothing.
AuditTrail::Reason::Reason(AuditTrail *trail, const QString &reason) : trail_(trail)
{
    if (trail_) {
        previous_ = trail_->reason();
        trail_->setReason(reason);
    }
}

AuditTrail::Reason::~Reason()
{
    if (trail_)
        trail_->setReason(previous_);
}

bool AuditTrail::records(const QString &table) const
{
    return FindAuditedTable(table) != nullptr;
}

// Tables that are not audited are ignored. Key and owner come from the row as it was for a delete,
// and from the row as written for an insert or update.
void AuditTrail::record(GageConnection &, const RowChange &change)
{
    const AuditedTable *table = FindAuditedTable(change.table);
    if (!table)
        return;
    const std::vector<QVariant> &row = change.action == RowAction::Delete ? change.before : change.after;
    const QString key = keyText(*table, change.columns, row);
    const Owner owner = ownerOf(table->name, change.columns, row);
    switch (change.action) {
    case RowAction::Insert:
        recordFields(table->name, key, owner, "insert", {}, zipped(change.columns, change.after));
        break;
    case RowAction::Update:
        recordFields(table->name, key, owner, "update", zipped(change.columns, change.before),
                     zipped(change.columns, change.after));
        break;
    case RowAction::Delete:
        recordFields(table->name, key, owner, "delete", zipped(change.columns, change.before), {});
        break;
    }
}

// An empty type is how the connection reports a dropped column.
void AuditTrail::recordColumn(GageConnection &, const QString &table, const QString &column, const QString &type)
{
    if (type.isEmpty())
        columnDropped(table, column);
    else
        columnAdded(table, column, type);
}

void AuditTrail::rowInserted(const QString &table, const QString &key, const QVariant &gageId,
                             const QVariant &calibrationId, const AuditFields &fields)
{
    recordFields(table, key, {gageId, calibrationId}, "insert", {}, fields);
}

void AuditTrail::rowUpdated(const QString &table, const QString &key, const QVariant &gageId,
                            const QVariant &calibrationId, const AuditFields &before, const AuditFields &after)
{
    recordFields(table, key, {gageId, calibrationId}, "update", before, after);
}

void AuditTrail::rowDeleted(const QString &table, const QString &key, const QVariant &gageId,
                            const QVariant &calibrationId, const AuditFields &fields)
{
    recordFields(table, key, {gageId, calibrationId}, "delete", fields, {});
}

// Forgets the table's cached column types so the next lookup sees the new column. The entry has no
// row key and no owner.
void AuditTrail::columnAdded(const QString &table, const QString &column, const QString &type)
{
    columnTypes_.remove(table.toLower());
    std::vector<AuditEntry> entries(1);
    entries[0].tableName = table;
    entries[0].action = QStringLiteral("insert");
    entries[0].fieldName = column;
    entries[0].newValue = type;
    write(entries);
}

void AuditTrail::columnDropped(const QString &table, const QString &column)
{
    columnTypes_.remove(table.toLower());
    std::vector<AuditEntry> entries(1);
    entries[0].tableName = table;
    entries[0].action = QStringLiteral("delete");
    entries[0].fieldName = column;
    write(entries);
}

// A table missing from the audited list is still recorded, under a description with only its name.
// Its values are then rendered without per-column rules, using the types read from the database.
void AuditTrail::recordFields(const QString &table, const QString &key, const Owner &owner, const char *action,
                              const AuditFields &before, const AuditFields &after)
{
    const AuditedTable *audited = FindAuditedTable(table);
    const AuditedTable plain{table, {}, {}, {}, {}, {}};
    const AuditedTable &described = audited ? *audited : plain;
    auto text = [&](const QString &name, const QVariant &value) {
        return AuditColumnText(described, name, value, columnType(table, name));
    };
    std::vector<AuditEntry> entries;
    auto add = [&](const QString &field, const QVariant &oldValue, const QVariant &newValue) {
        AuditEntry e;
        e.tableName = described.name;
        e.rowKey = key;
        e.gageId = numberOrNull(owner.gageId);
        e.calibrationId = numberOrNull(owner.calibrationId);
        e.action = QString::fromLatin1(action);
        e.fieldName = field;
        e.oldValue = oldValue;
        e.newValue = newValue;
        entries.push_back(std::move(e));
    };
    if (before.empty()) {
        // An insert: every field that holds a value; an empty field is implied.
        for (const auto &[name, value] : after)
            if (QVariant v = text(name, value); !v.isNull())
                add(name, {}, v);
    } else if (after.empty()) {
        // A delete: every field that held a value, recorded as the old value.
        for (const auto &[name, value] : before)
            if (QVariant v = text(name, value); !v.isNull())
                add(name, v, {});
    } else {
        // An update compares each field of after with the same-named field of before, by nullness
        // and text. A field absent from before counts as null. A field present only in before is
        // not compared at all.
        for (const auto &[name, value] : after) {
            const auto old = std::find_if(before.begin(), before.end(), [&](const auto &f) { return f.first == name; });
            const QVariant o = old == before.end() ? QVariant() : text(name, old->second);
            const QVariant n = text(name, value);
            if (o.isNull() != n.isNull() || o.toString() != n.toString())
                add(name, o, n);
        }
    }
    // When nothing changed, no transaction is opened and the head is not locked.
    if (entries.empty())
        return;
    write(entries);
}

// The gage comes from the row's own gage column if it has one. Otherwise it is looked up through
// the calibration header by calibration id, and failing that through the test point. For example,
// a result row with only calibration_id 12 gets the gage_id of calibration 12's header.
AuditTrail::Owner AuditTrail::ownerOf(const QString &tableName, const QStringList &columns,
                                      const std::vector<QVariant> &row)
{
    const AuditedTable *table = FindAuditedTable(tableName);
    Owner owner;
    if (!table)
        return owner;
    auto valueOf = [&](const QString &column) {
        const int i = columnIndex(columns, column);
        return i >= 0 && i < int(row.size()) ? numberOrNull(row[size_t(i)]) : QVariant();
    };
    owner.gageId = valueOf(table->gageColumn);
    owner.calibrationId = valueOf(table->calibrationColumn);
    if (owner.gageId.isNull() && !owner.calibrationId.isNull())
        owner.gageId = gageOfParent("SELECT gage_id FROM calibrationheader WHERE calibration_id = ?", owner.calibrationId);
    if (owner.gageId.isNull() && !table->testPointColumn.isEmpty())
        owner.gageId = gageOfParent("SELECT gage_id FROM testpoints WHERE testpoint_id = ?", valueOf(table->testPointColumn));
    return owner;
}

QVariant AuditTrail::gageOfParent(const char *sql, const QVariant &id)
{
    if (id.isNull())
        return {};
    // The cache lives only for one transaction, since parent rows may change between transactions.
    // Outside a transaction it is cleared on every call, so each lookup queries the database.
    if (parentSerial_ != connection_.transactionSerial() || !connection_.inTransaction()) {
        parents_.clear();
        parentSerial_ = connection_.transactionSerial();
    }
    // The SQL text is part of the key, so a calibration id and a test point id with the same
    // number do not collide.
    const QString cacheKey = QString::fromLatin1(sql) + id.toString();
    if (auto it = parents_.constFind(cacheKey); it != parents_.constEnd())
        return *it;
    QSqlQuery q = connection_.select(QString::fromLatin1(sql), {id});
    const QVariant gage = q.next() ? numberOrNull(q.value(0)) : QVariant();
    parents_.insert(cacheKey, gage);
    return gage;
}

// Each table's column types are read once and kept until a column is added or dropped. An unknown
// column is treated as Text.
FieldType AuditTrail::columnType(const QString &table, const QString &column)
{
    const QString t = table.toLower();
    auto it = columnTypes_.find(t);
    if (it == columnTypes_.end()) {
        QHash<QString, FieldType> types;
        for (const FieldInfo &f : connection_.columnInfos(table))
            types.insert(f.name.toLower(), f.type);
        it = columnTypes_.insert(t, types);
    }
    return it->value(column.toLower(), FieldType::Text);
}

QVariant AuditTrail::bound(const QVariant &value) const
{
    // Text goes through the dialect, as every statement of the connection does (some
    // drivers need it as UTF-8 bytes).
    return value.metaType().id() == QMetaType::QString && !value.isNull()
               ? connection_.dialect().toDatabase(value, FieldType::Text)
               : value;
}

QSqlQuery AuditTrail::run(Statement which, const QString &sql, const QVariantList &params)
{
    // Every audited write runs these few statements: prepared once per connection, they
    // cost a bulk edit little more than their execution.
    std::optional<QSqlQuery> &cached = statements_[size_t(which)];
    // A failed prepare goes straight to the connection's path. A failed exec drops the prepared
    // query and prepares it once more; a second failure also falls through to the connection's
    // path.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!cached) {
            QSqlQuery q(connection_.database());
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                break;
            cached = q;
        }
        for (int i = 0; i < params.size(); ++i)
            cached->bindValue(i, bound(params[i]));
        if (cached->exec())
            return *cached;
        cached.reset();  // a connection made again, or a real failure: prepared anew once
    }
    // The connection's own path reports the failure (and reconnects where it may).
    return connection_.execute(sql, params);
}

// entries is modified in place: each entry gets its time, context, reason and hashes before it is
// inserted.
void AuditTrail::write(std::vector<AuditEntry> &entries)
{
    // Outside a caller's transaction the entries still go in as one unit with the head.
    std::optional<Transaction> own;
    // The private transaction is committed only after the head has moved, so entries and head
    // become visible together.
    if (!connection_.inTransaction())
        own.emplace(connection_);
    const SqlDialect &d = connection_.dialect();
    try {
        // The head is read once per transaction. Later writes in the same transaction continue
        // from head_, which the earlier write left at its last hash.
        if (headSerial_ != connection_.transactionSerial()) {
            // Locked to the end of the transaction: a second writer waits here and then
            // reads the hash this one leaves.
            QSqlQuery q = run(Statement::LockHead,
                              QStringLiteral("SELECT lasthash FROM auditchainhead WHERE head_id = 1") + d.rowLockClause(), {});
            const bool found = q.next();
            const QString head = found ? q.value(0).toString() : QString();
            // Frees the query's result before the inserts run on the same connection. The row lock
            // lasts until the transaction ends.
            q.finish();
            if (!found)
                throw DatabaseError(QStringLiteral("The audit trail's chain head row is missing (auditchainhead); "
                                                   "run calvora-admin check on the database."));
            head_ = head;
            headSerial_ = connection_.transactionSerial();
        }
        const QString at = nowUtc();
        // Each entry's prevHash is the hash of the entry before it, and the first entry's is the
        // head that was read. For three entries A, B, C: A links to the head, B to A and C to B,
        // and head_ ends as C's hash.
        for (AuditEntry &e : entries) {
            e.changedAt = at;
            e.userName = context_.userName;
            e.workstation = context_.workstation;
            e.program = context_.program;
            e.reason = reason_.isEmpty() ? QVariant() : QVariant(reason_);
            e.prevHash = head_;
            e.rowHash = AuditEntryHash(e);
            head_ = e.rowHash;
        }
        const QString columns = QStringLiteral(
            "changedat, username, workstation, program, tablename, rowkey, gage_id, calibration_id, action, "
            "fieldname, oldvalue, newvalue, reason, prevhash, rowhash");
        // Builds one row of placeholders: "(?" followed by fourteen ", ?" and ")".
        QString marks = QStringLiteral("(?");
        for (int i = 1; i < kColumns; ++i)
            marks += QStringLiteral(", ?");
        marks += QLatin1Char(')');
        // Batches of up to 40 rows: 95 entries become inserts of 40, 40 and 15 rows. Only a
        // single-row insert always has the same text, so only it uses the prepared statement;
        // longer batches go through the connection.
        for (size_t start = 0; start < entries.size(); start += kBatchRows) {
            const size_t end = std::min(entries.size(), start + kBatchRows);
            QStringList rows;
            QVariantList params;
            params.reserve(int(end - start) * kColumns);
            for (size_t i = start; i < end; ++i) {
                const AuditEntry &e = entries[i];
                rows << marks;
                params << e.changedAt << e.userName << e.workstation << e.program << e.tableName << e.rowKey
                       << numberOrNull(e.gageId) << numberOrNull(e.calibrationId) << e.action << e.fieldName
                       << textOrNull(e.oldValue) << textOrNull(e.newValue) << textOrNull(e.reason) << e.prevHash
                       << e.rowHash;
            }
            const QString sql = QStringLiteral("INSERT INTO audittrail (%1) VALUES %2").arg(columns, rows.join(QStringLiteral(", ")));
            if (rows.size() == 1)
                run(Statement::InsertOne, sql, params);
            else
                connection_.execute(sql, params);
        }
        // Moved inside the same transaction as the inserts, so a commit stores both and a rollback
        // stores neither.
        run(Statement::MoveHead, QStringLiteral("UPDATE auditchainhead SET lasthash = ? WHERE head_id = 1"), {head_});
        if (own)
            own->commit();
    } catch (...) {
        headSerial_ = 0;  // the transaction will roll back: read the head again next time
        throw;
    }
}

}  // namespace calvora
