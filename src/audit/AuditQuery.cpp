/*
 * Reads the audit trail table into AuditEntry values and turns what a user typed into a filter.
 * ParseAuditFilter checks the typed fields and builds an AuditFilter. ReadAuditEntries turns that
 * filter into WHERE conditions with bound parameters, and read runs the SELECT over kColumns in
 * audit_id order, converting each row with ReadAuditEntry. AuditColumnCaptions and AuditEntryCells
 * present the same entries as twelve captioned text cells for printing or export.
 */
#include "audit/AuditQuery.h"

#include <QSqlQuery>
#include <QVariantList>

#include "db/GageConnection.h"

namespace calvora {

namespace {

// This column order is the index order ReadAuditEntry reads by, so a change to one must be made in
// the other too.
const QString kColumns = QStringLiteral(
    "audit_id, changedat, username, workstation, program, tablename, rowkey, gage_id, calibration_id, action, "
    "fieldname, oldvalue, newvalue, reason, prevhash, rowhash");

QVariant nullable(const QVariant &v, bool number)
{
    // Database nulls stay null. Other values become a qlonglong for the id columns or text for the
    // rest, the forms that AuditEntryHash writes as decimal text or as text.
    if (v.isNull())
        return {};
    return number ? QVariant(v.toLongLong()) : QVariant(v.toString());
}

std::vector<AuditEntry> read(GageConnection &connection, const QStringList &conditions, const QVariantList &params)
{
    // Conditions hold only placeholders; the values travel in params in the same order.
    QString sql = QStringLiteral("SELECT %1 FROM audittrail").arg(kColumns);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Ascending audit_id gives the entries oldest first.
    sql += QStringLiteral(" ORDER BY audit_id");
    QSqlQuery q = connection.select(sql, params);
    std::vector<AuditEntry> entries;
    while (q.next())
        entries.push_back(ReadAuditEntry(q));
    return entries;
}

}  // namespace

AuditEntry ReadAuditEntry(const QSqlQuery &q)
{
    AuditEntry e;
    e.id = q.value(0).toLongLong();
    e.changedAt = q.value(1).toString();
    e.userName = q.value(2).toString();
    e.workstation = q.value(3).toString();
    e.program = q.value(4).toString();
    e.tableName = q.value(5).toString();
    e.rowKey = q.value(6).toString();
    e.gageId = nullable(q.value(7), true);
    e.calibrationId = nullable(q.value(8), true);
    e.action = q.value(9).toString();
    e.fieldName = q.value(10).toString();
    e.oldValue = nullable(q.value(11), false);
    e.newValue = nullable(q.value(12), false);
    e.reason = nullable(q.value(13), false);
    e.prevHash = q.value(14).toString();
    e.rowHash = q.value(15).toString();
    return e;
}

const QString &AuditEntryColumns() { return kColumns; }

bool ParseAuditFilter(const QString &from, const QString &to, const QString &userName, const QString &gage,
                      const QString &table, AuditFilter &filter, QString &error)
{
    // An empty or blank day means no bound and succeeds. Otherwise only an ISO date is accepted,
    // and the error names the field.
    auto day = [&](const QString &text, const char *what, QDate &into) {
        if (text.trimmed().isEmpty()) {
            into = QDate();
            return true;
        }
        into = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!into.isValid())
            error = QStringLiteral("\"%1\" is no date for \"%2\": type it as YYYY-MM-DD.").arg(text.trimmed(), QLatin1String(what));
        return into.isValid();
    };
    AuditFilter f;
    // From is parsed first, so when both days are wrong the error names From.
    if (!day(from, "From", f.from) || !day(to, "To", f.to))
        return false;
    // Equal days are allowed; only a To that comes before From fails.
    if (f.from.isValid() && f.to.isValid() && f.to < f.from) {
        error = QStringLiteral("The day \"To\" comes before \"From\".");
        return false;
    }
    f.userName = userName.trimmed();
    f.gage = gage.trimmed();
    f.table = table.trimmed();
    // filter is written only on success; on error it keeps its previous value.
    filter = f;
    return true;
}

QString AuditFilterText(const AuditFilter &f)
{
    QStringList parts;
    if (f.from.isValid())
        parts << QStringLiteral("from %1").arg(f.from.toString(Qt::ISODate));
    if (f.to.isValid())
        parts << QStringLiteral("to %1").arg(f.to.toString(Qt::ISODate));
    if (!f.userName.isEmpty())
        parts << QStringLiteral("user %1").arg(f.userName);
    if (!f.gage.isEmpty())
        parts << QStringLiteral("gage %1").arg(f.gage);
    if (!f.table.isEmpty())
        parts << QStringLiteral("table %1").arg(f.table);
    // With From and a user given the text reads "Entries from YYYY-MM-DD, user NAME"; with nothing
    // given it reads "All entries".
    return parts.isEmpty() ? QStringLiteral("All entries") : QStringLiteral("Entries ") + parts.join(QStringLiteral(", "));
}

std::vector<AuditEntry> ReadAuditEntries(GageConnection &connection, const AuditFilter &filter)
{
    QStringList conditions;
    QVariantList params;
    // changedat is ISO text in UTC, so day bounds compare as text on every engine.
    if (filter.from.isValid()) {
        conditions << QStringLiteral("changedat >= ?");
        params << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        conditions << QStringLiteral("changedat < ?");
        // To is inclusive. The bound is the next day's bare date, which sorts after every
        // timestamp of the To day, while From's bare date sorts before every timestamp of its own
        // day.
        params << filter.to.addDays(1).toString(Qt::ISODate);
    }
    if (!filter.userName.trimmed().isEmpty()) {
        conditions << QStringLiteral("username = ?");
        params << filter.userName.trimmed();
    }
    if (!filter.table.trimmed().isEmpty()) {
        conditions << QStringLiteral("tablename = ?");
        // The typed table name is lowered, so "GageMaster" finds rows whose tablename is
        // "gagemaster".
        params << filter.table.trimmed().toLower();
    }
    const QString gage = filter.gage.trimmed();
    if (!gage.isEmpty()) {
        // A serial number names the gage by its rows now; a number also finds a gage
        // deleted since, by the gage_id the trail kept.
        QVariantList ids;
        // Every gagemaster row with this serial number adds its gage_id.
        QSqlQuery q = connection.select(QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = ?"), {gage});
        while (q.next())
            ids << q.value(0).toLongLong();
        bool number = false;
        const qlonglong id = gage.toLongLong(&number);
        // "1042" matches both the gages with that serial number and gage_id 1042; "A-17" matches
        // by serial number only.
        if (number)
            ids << id;
        // If no gage has this serial number and the text is not a number, nothing can match, so no
        // query runs.
        if (ids.isEmpty())
            return {};
        QStringList marks;
        for (int i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        // One placeholder is written per id, as in "gage_id IN (?, ?, ?)" for three ids; params <<
        // ids appends each id as its own parameter.
        conditions << QStringLiteral("gage_id IN (%1)").arg(marks.join(QStringLiteral(", ")));
        params << ids;
    }
    return read(connection, conditions, params);
}

std::vector<AuditEntry> ReadGageAuditEntries(GageConnection &connection, qint64 gageId)
{
    // Only gage_id is tested, so calibration entries are included when they carry their gage's id.
    return read(connection, {QStringLiteral("gage_id = ?")}, {gageId});
}

const QStringList &AuditColumnCaptions()
{
    // Twelve captions; calibration_id, the two hashes and audit_id are not shown.
    static const QStringList captions = {
        QStringLiteral("Changed (UTC)"), QStringLiteral("User"),  QStringLiteral("Workstation"),
        QStringLiteral("Program"),       QStringLiteral("Table"), QStringLiteral("Key"),
        QStringLiteral("Gage ID"),       QStringLiteral("Action"), QStringLiteral("Field"),
        QStringLiteral("Old Value"),     QStringLiteral("New Value"), QStringLiteral("Reason")};
    return captions;
}

QStringList AuditEntryCells(const AuditEntry &e)
{
    // A null value is shown as empty text.
    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    // The cells follow AuditColumnCaptions one for one; rowKey fills the Key column.
    return {e.changedAt, e.userName, e.workstation,     e.program,         e.tableName,        e.rowKey,
            text(e.gageId), e.action, e.fieldName, text(e.oldValue), text(e.newValue), text(e.reason)};
}

}  // namespace calvora
