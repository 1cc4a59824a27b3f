/*
 * Writes the reason for a change to a signed calibration and finds the newest recorded change
 * after a given time. RecordChangeReason inserts one calibrationchangereasons row. LastChangeAfter
 * asks the audittrail table first and falls back to calibrationchangereasons, both through newest.
 * newest skips a missing table and compares times as stored text.
 */
#include "calibration/ChangeReasons.h"

#include <QSqlQuery>

#include "calibration/SignatureTables.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"
#include "db/TableCreation.h"

namespace calvora {

namespace {

// The newest row of `table` for the calibration whose time column is after `since`.
std::optional<RecordedChange> newest(GageConnection &c, const QString &table, const QString &timeColumn,
                                     const QVariant &calibrationId, const QString &since)
{
    // A missing table gives no value rather than an error, so LastChangeAfter can fall through to
    // the next table.
    if (!HasTable(c, table))
        return std::nullopt;
    const SqlDialect &d = c.dialect();
    // %1 appears twice: the time column is both selected and filtered on. The >= lets a change in
    // the signing's own millisecond count. The filter relies on stored time texts sorting in time
    // order.
    QSqlQuery query = c.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %1 >= ?")
                                   .arg(d.quoteIdentifier(timeColumn), d.quoteIdentifier(QStringLiteral("username")),
                                        d.quoteIdentifier(table), d.quoteIdentifier(QStringLiteral("calibration_id"))),
                               {calibrationId, since});
    std::optional<RecordedChange> found;
    // The newest row is picked here by text comparison rather than ORDER BY; on equal times the
    // first row read is kept.
    while (query.next()) {
        const QString at = query.value(0).toString().trimmed();
        if (!found || at > found->changedAt)
            found = RecordedChange{at, query.value(1).toString().trimmed()};
    }
    return found;
}

}  // namespace

void RecordChangeReason(GageConnection &connection, const CalibrationChange &change)
{
    const SqlDialect &d = connection.dialect();
    // No table check here: the caller must have made the signature tables before its transaction.
    connection.execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                           .arg(d.quoteIdentifier(QStringLiteral("calibrationchangereasons")),
                                d.quoteIdentifier(QStringLiteral("calibration_id")),
                                d.quoteIdentifier(QStringLiteral("changedat")),
                                d.quoteIdentifier(QStringLiteral("username")),
                                d.quoteIdentifier(QStringLiteral("reason"))),
                       {change.calibrationId, UtcTimestamp(change.at), change.userName, change.reason});
}

std::optional<RecordedChange> LastChangeAfter(GageConnection &connection, const QVariant &calibrationId,
                                              const QString &since)
{
    // An audittrail hit wins even when calibrationchangereasons holds a newer row.
    if (auto audited = newest(connection, QStringLiteral("audittrail"), QStringLiteral("changedat"), calibrationId, since))
        return audited;
    return newest(connection, QStringLiteral("calibrationchangereasons"), QStringLiteral("changedat"), calibrationId,
                  since);
}

}  // namespace calvora
