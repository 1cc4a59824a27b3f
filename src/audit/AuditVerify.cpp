/*
 * Checks the audit trail in two passes. The first reads every entry in audit_id order, tests each
 * entry's link and hash, keeps only the first break, and then compares the chain head with the
 * last hash. While it reads, it replays the entries into a picture of what each audited row should
 * hold now. The second pass, compareTable, reads each audited table and reports any row or field
 * that differs from that picture as changed outside the program. It consumes the picture as it
 * goes: matched rows are erased, so the rows left over are ones the trail has but the table lacks.
 * AuditVerificationReport turns the result into lines of text.
 */
#include "audit/AuditVerify.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <map>

#include "audit/AuditEntry.h"
#include "audit/AuditQuery.h"
#include "audit/AuditTables.h"
#include "audit/AuditedTables.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"

namespace calvora {

namespace {

// What the trail says a row holds now. A row the trail saw inserted is known whole (a
// field without an entry is empty); a row from before the trail that was later updated
// is known only in the fields updated.
struct AuditedRow {
    bool present = false;
    bool whole = false;
    QHash<QString, QVariant> fields;  // lower-case column -> newest value
};
using AuditedRows = std::map<std::pair<QString, QString>, AuditedRow>;  // (table, key)

// Replays one entry. Insert entries for a new row start it whole, and later inserts of the same
// row only add fields. For example, inserting a=1 and b=2 and then updating b to 3 leaves a=1,
// b=3, whole. An update of a row from before the trail leaves it present but not whole.
void follow(AuditedRows &rows, const AuditEntry &e)
{
    if (e.rowKey.isEmpty() || !FindAuditedTable(e.tableName))
        return;  // a column added or dropped, a table not compared
    // Table names are lower-cased here and in compareTable, so the two agree. The key text is used
    // as recorded.
    AuditedRow &row = rows[{e.tableName.toLower(), e.rowKey}];
    if (e.action == QLatin1String("insert")) {
        if (!row.present) {
            row.present = true;
            row.whole = true;
            row.fields.clear();
        }
        row.fields.insert(e.fieldName.toLower(), e.newValue);
    } else if (e.action == QLatin1String("update")) {
        row.present = true;
        row.fields.insert(e.fieldName.toLower(), e.newValue);
    } else if (e.action == QLatin1String("delete")) {
        row.present = false;
        row.whole = true;
        row.fields.clear();
    }
}

void compareTable(GageConnection &connection, const AuditedTable &table, AuditedRows &rows,
                  std::vector<OutsideChange> &outside)
{
    const std::vector<FieldInfo> fields = connection.columnInfos(table.name);
    // No columns reported means there is no table to compare.
    if (fields.empty())
        return;
    const SqlDialect &d = connection.dialect();
    QStringList quoted;
    std::vector<int> keyColumns;
    for (int i = 0; i < int(fields.size()); ++i) {
        quoted << d.quoteIdentifier(fields[size_t(i)].name);
    }
    // Key columns are collected in the order of table.keyColumns, so the key built below matches
    // the one the trail wrote.
    for (const QString &k : table.keyColumns)
        for (int i = 0; i < int(fields.size()); ++i)
            if (fields[size_t(i)].name.compare(k, Qt::CaseInsensitive) == 0)
                keyColumns.push_back(i);
    const QString name = table.name.toLower();
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), d.quoteIdentifier(table.name)));
    std::vector<QVariant> values(fields.size());
    while (q.next()) {
        for (int i = 0; i < int(fields.size()); ++i)
            values[size_t(i)] = d.fromDatabase(q.value(i), fields[size_t(i)].type);
        QStringList keyParts;
        for (int k : keyColumns)
            keyParts << AuditValueText(values[size_t(k)], FieldType::Text).toString();
        const QString key = keyParts.join(QLatin1Char('/'));
        auto it = rows.find({name, key});
        if (it == rows.end())
            continue;  // from before the trail began
        AuditedRow &row = it->second;
        // The trail last saw this row deleted, yet it exists.
        if (!row.present) {
            outside.push_back({table.name, key, QStringLiteral("(row)"), QStringLiteral("deleted"), QStringLiteral("present")});
        } else {
            for (int i = 0; i < int(fields.size()); ++i) {
                const FieldInfo &f = fields[size_t(i)];
                // For a row that is not whole, only the fields the trail updated are known and
                // compared.
                if (!row.whole && !row.fields.contains(f.name.toLower()))
                    continue;
                const QVariant current = AuditColumnText(table, f.name, values[size_t(i)], f.type);
                const QVariant audited = row.fields.value(f.name.toLower());
                if (current.isNull() != audited.isNull() || current.toString() != audited.toString())
                    outside.push_back({table.name, key, f.name, audited, current});
            }
        }
        // Erased once matched, so only rows not found in the table remain for the loop below.
        rows.erase(it);
    }
    // The rows of this table that remain were not in the table. Those the trail has as present are
    // reported missing, while deleted ones are as expected. All of them are erased.
    for (auto it = rows.begin(); it != rows.end();) {
        if (it->first.first == name) {
            if (it->second.present)
                outside.push_back({table.name, it->first.second, QStringLiteral("(row)"), QStringLiteral("present"),
                                   QStringLiteral("missing")});
            it = rows.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

AuditVerification VerifyAuditTrail(GageConnection &connection)
{
    if (!MissingAuditTables(connection).isEmpty())
        throw DatabaseError(QStringLiteral("The database has no audit trail (tables audittrail, auditchainhead)."));
    AuditVerification result;
    AuditedRows rows;
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT %1 FROM audittrail ORDER BY audit_id").arg(AuditEntryColumns()));
    QString previous;
    while (q.next()) {
        const AuditEntry e = ReadAuditEntry(q);
        ++result.entries;
        // Only the first break is kept. previous still advances on each stored rowHash, so a
        // single edited entry is reported at itself, not also at the entry after it.
        if (!result.broken) {
            if (e.prevHash != previous)
                result.broken = AuditChainBreak{e.id, QStringLiteral("it does not follow the entry before it "
                                                                     "(an entry before it was removed, added or changed)")};
            else if (AuditEntryHash(e) != e.rowHash)
                result.broken = AuditChainBreak{e.id, QStringLiteral("its content does not match its hash (it was edited)")};
        }
        previous = e.rowHash;
        follow(rows, e);
    }
    if (!result.broken) {
        // A missing head row reads as an empty hash.
        QSqlQuery head = connection.select(QStringLiteral("SELECT lasthash FROM auditchainhead WHERE head_id = 1"));
        const QString last = head.next() ? head.value(0).toString() : QString();
        if (last != previous)
            result.broken = AuditChainBreak{0, QStringLiteral("the trail ends before the chain head: its newest entries were removed")};
    }
    for (const AuditedTable &table : AuditedTables())
        compareTable(connection, table, rows, result.outside);
    return result;
}

QStringList AuditVerificationReport(const AuditVerification &result)
{
    QStringList lines;
    if (result.broken) {
        // An auditId of 0 marks a mismatch with the chain head, not a particular entry.
        if (result.broken->auditId > 0)
            lines << QStringLiteral("chain broken at audit_id %1: %2").arg(result.broken->auditId).arg(result.broken->why);
        else
            lines << QStringLiteral("chain broken: %1").arg(result.broken->why);
    } else {
        lines << QStringLiteral("chain ok: %1 entries").arg(result.entries);
    }
    if (result.outside.empty()) {
        lines << QStringLiteral("no changes outside Calvora");
    } else {
        lines << QStringLiteral("changed outside Calvora: %1").arg(result.outside.size());
        auto shown = [](const QVariant &v) { return v.isNull() ? QStringLiteral("(empty)") : v.toString(); };
        for (const OutsideChange &c : result.outside)
            lines << QStringLiteral("  %1 %2 %3: audited %4, now %5")
                         .arg(c.table, c.key, c.field, shown(c.audited), shown(c.current));
    }
    return lines;
}

}  // namespace calvora
