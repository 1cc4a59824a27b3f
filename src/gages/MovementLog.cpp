/*
 * Records each change of a gage's checkedout status as a movement row and reads those rows back.
 * watch creates the trace tables when it can and installs an update hook on the gage data set. The
 * hook compares the status before and after the post, then reads the stored status again using the
 * dialect's row-lock clause. A real change goes to write, which stamps it with the clock's UTC
 * moment, the current user and the note, and WriteMovement inserts it. ReadMovements and
 * CurrentOutMovements select columns in the fixed order that movementOf decodes by position.
 */
#include "gages/MovementLog.h"

#include <QSqlQuery>

#include "common/Clock.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DatasetHooks.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/SqlDialect.h"
#include "db/TraceTables.h"

namespace calvora {

namespace {

const QString kStatus = QStringLiteral("checkedout");
const QString kGageId = QStringLiteral("gage_id");

// Tries ISO text with milliseconds first, then plain ISO. Text in neither form gives an invalid
// QDateTime.
QDateTime parseStored(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    return at.toUTC();
}

// Reads the columns by position, so each select must list them in kColumns order.
// CurrentOutMovements spells that order out by hand.
Movement movementOf(const QSqlQuery &q)
{
    Movement m;
    m.movementId = q.value(0).toInt();
    m.gageId = q.value(1).toInt();
    m.oldStatus = q.value(2).toInt();
    m.newStatus = q.value(3).toInt();
    m.movedAt = parseStored(q.value(4).toString());
    m.user = q.value(5).toString();
    m.note = q.value(6).toString();
    return m;
}

// Keep this order in step with the indices used in movementOf.
const char *kColumns = "movement_id, gage_id, oldstatus, newstatus, movedat, username, note";

}  // namespace

// USER is tried first and LOGNAME second. The result is empty when neither variable is set.
QString ProcessUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

MovementLog::MovementLog(const Clock &clock) : clock_(clock), user_(ProcessUserName()) {}

void MovementLog::watch(Dataset &gages, GageConnection &connection)
{
    // A database that cannot take the table (read-only) still opens; a status change
    // there then fails with the database's own message and changes nothing.
    if (connection.isOpen()) {
        try {
            EnsureTraceTables(connection);
        } catch (const DatabaseError &) {
        }
    }
    SetUpdateHook(gages, [this, &connection](const Dataset &ds, const std::vector<QVariant> &before,
                                             const std::vector<QVariant> &after) {
        // The post is not logged when either column is missing from the data set, or when a row is
        // too short to hold the status column.
        const int status = ds.fieldIndex(kStatus);
        const int id = ds.fieldIndex(kGageId);
        if (status < 0 || id < 0 || size_t(status) >= after.size() || size_t(status) >= before.size())
            return;
        const QVariant &was = before[size_t(status)], &will = after[size_t(status)];
        // Null-ness is compared first, so a null becoming 0 counts as a change, even though both
        // give 0 through toInt.
        if (was.isNull() == will.isNull() && was.toInt() == will.toInt())
            return;
        // The old status is the one stored now, not the one this list read: another list
        // may have moved the gage since, and the same move is not logged twice.
        QSqlQuery q = connection.select(QStringLiteral("SELECT checkedout FROM gagemaster WHERE gage_id = ?%1")
                                            .arg(connection.dialect().rowLockClause()),
                                        {after[size_t(id)]});
        // A gage id that is not in gagemaster writes no movement.
        if (!q.next())
            return;
        const QVariant stored = q.value(0);
        if (stored.isNull() == will.isNull() && stored.toInt() == will.toInt())
            return;
        // A null stored status is logged as old status 0 through toInt.
        write(connection, after[size_t(id)], stored.toInt(), will.toInt());
    });
}

void MovementLog::write(GageConnection &connection, const QVariant &gageId, int oldStatus, int newStatus)
{
    Movement m;
    m.gageId = gageId.toInt();
    m.oldStatus = oldStatus;
    m.newStatus = newStatus;
    m.movedAt = clock_.now().toUTC();
    m.user = user_;
    m.note = note_;
    WriteMovement(connection, m);
}

void WriteMovement(GageConnection &connection, const Movement &m)
{
    // username is cut to 50 characters. An empty note is stored as a typed null string rather than
    // as empty text.
    InsertRecorded(connection, QLatin1String(kMovementTable), QStringLiteral("movement_id"),
                   {{QStringLiteral("gage_id"), m.gageId},
                    {QStringLiteral("oldstatus"), m.oldStatus},
                    {QStringLiteral("newstatus"), m.newStatus},
                    {QStringLiteral("movedat"), StoredUtcText(m.movedAt)},
                    {QStringLiteral("username"), m.user.left(50)},
                    {QStringLiteral("note"), m.note.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(m.note)}});
}

std::vector<Movement> ReadMovements(GageConnection &connection, int gageId, const QDateTime &from, const QDateTime &to)
{
    // The stored text sorts as the moment it names, so the range is a text comparison.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE gage_id = ?").arg(QLatin1String(kColumns), QLatin1String(kMovementTable));
    QVariantList params{gageId};
    if (from.isValid()) {
        sql += QStringLiteral(" AND movedat >= ?");
        params << StoredUtcText(from);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND movedat <= ?");
        params << StoredUtcText(to);
    }
    // Moves stamped with the same moment are listed with the higher movement_id first.
    sql += QStringLiteral(" ORDER BY movedat DESC, movement_id DESC");
    std::vector<Movement> rows;
    QSqlQuery q = connection.select(sql, params);
    while (q.next())
        rows.push_back(movementOf(q));
    return rows;
}

std::vector<Movement> CurrentOutMovements(GageConnection &connection)
{
    // Only each gage's row with the largest movement_id is joined, so the newest movement is
    // chosen by id, not by movedat. Because the join is inner, an out gage with no rows does not
    // appear.
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT m.movement_id, m.gage_id, m.oldstatus, m.newstatus, m.movedat, m.username, m.note "
                       "FROM %1 m JOIN gagemaster g ON g.gage_id = m.gage_id "
                       "WHERE g.checkedout > 0 AND m.movement_id = "
                       "(SELECT max(n.movement_id) FROM %1 n WHERE n.gage_id = m.gage_id) ORDER BY m.gage_id")
            .arg(QLatin1String(kMovementTable)));
    std::vector<Movement> rows;
    while (q.next())
        rows.push_back(movementOf(q));
    return rows;
}

}  // namespace calvora
