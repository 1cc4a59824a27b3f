/*
 * Lists and closes out-of-tolerance events stored in ootevents. ListOotEvents builds one query
 * with optional open or closed and serial filters, joining gagemaster for the serial number.
 * CloseOotEvent checks the disposition and impact assessment first, then updates only an event
 * that is still open. It returns a message for the user on refusal and an empty string on success.
 */
#include "calibration/OutOfToleranceRegister.h"

#include <QSqlQuery>
#include <QStringList>

#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/SqlDialect.h"

namespace calvora {

const QStringList &OotDispositions()
{
    // Built once; CloseOotEvent accepts only these exact strings.
    static const QStringList names{QStringLiteral("Adjusted"), QStringLiteral("Repaired"), QStringLiteral("Scrapped"),
                                   QStringLiteral("Limited use")};
    return names;
}

std::vector<OotEvent> ListOotEvents(GageConnection &connection, OotFilter filter, const QString &serialContains)
{
    std::vector<OotEvent> events;
    // A table with no columns is treated as absent, giving an empty list.
    if (connection.columnNames(QStringLiteral("ootevents")).isEmpty())
        return events;
    // The LEFT JOIN keeps events whose gage has no gagemaster row; their serial then reads as
    // empty.
    QString sql = QStringLiteral(
        "SELECT o.oot_id, o.gage_id, g.gagesn, o.calibration_id, o.date_found, o.failed_readings, o.disposition, "
        "o.impact_assessment, o.customer_notified, o.closed_by, o.closed_at FROM ootevents o "
        "LEFT JOIN gagemaster g ON g.gage_id = o.gage_id");
    QStringList conditions;
    QVariantList params;
    if (filter == OotFilter::Open)
        conditions << QStringLiteral("o.closed_at IS NULL");
    else if (filter == OotFilter::Closed)
        conditions << QStringLiteral("o.closed_at IS NOT NULL");
    if (!serialContains.isEmpty()) {
        conditions << QStringLiteral("g.gagesn LIKE ?");
        // The typed text is wrapped in % for a substring match and bound as a parameter, not
        // spliced into the SQL.
        params << QStringLiteral("%") + serialContains + QStringLiteral("%");
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Newest find date first; events found on the same date are ordered by descending id.
    sql += QStringLiteral(" ORDER BY o.date_found DESC, o.oot_id DESC");
    QSqlQuery q = connection.select(sql, params);
    const SqlDialect &d = connection.dialect();
    while (q.next()) {
        OotEvent e;
        // Columns are read by position, so this order must follow the SELECT list.
        e.id = q.value(0).toLongLong();
        e.gageId = q.value(1).toLongLong();
        e.serial = q.value(2).toString();
        e.calibrationId = q.value(3).toLongLong();
        e.dateFound = d.fromDatabase(q.value(4), FieldType::Date).toDate();
        e.failedReadings = q.value(5).toString();
        e.disposition = q.value(6).toString();
        e.impactAssessment = q.value(7).toString();
        e.customerNotified = d.fromDatabase(q.value(8), FieldType::Boolean).toBool();
        e.closedBy = q.value(9).toString();
        e.closedAt = d.fromDatabase(q.value(10), FieldType::DateTime).toDateTime();
        events.push_back(e);
    }
    return events;
}

QString CloseOotEvent(GageConnection &connection, qlonglong eventId, const OotClosing &closing)
{
    // An exact, case-sensitive match; the message lists the allowed dispositions.
    if (!OotDispositions().contains(closing.disposition))
        return QStringLiteral("Choose a disposition (%1) before closing the event.")
            .arg(OotDispositions().join(QStringLiteral(", ")));
    // Whitespace-only text is refused, and the trimmed text is what gets stored.
    if (closing.impactAssessment.trimmed().isEmpty())
        return QStringLiteral("Write the impact assessment (are earlier measurements with this gage still valid?) "
                              "before closing the event.");
    // A missing table is reported as a missing event.
    if (connection.columnNames(QStringLiteral("ootevents")).isEmpty())
        return QStringLiteral("There is no out-of-tolerance event %1.").arg(eventId);
    // The WHERE clause matches only an event that is still open, so an unknown id or a second
    // close updates nothing. An invalid closing time is replaced by the current local time.
    const int closed = UpdateRecorded(
        connection, QStringLiteral("ootevents"),
        {{QStringLiteral("disposition"), closing.disposition},
         {QStringLiteral("impact_assessment"), closing.impactAssessment.trimmed()},
         {QStringLiteral("customer_notified"), closing.customerNotified},
         {QStringLiteral("closed_by"), closing.closedBy},
         {QStringLiteral("closed_at"), closing.closedAt.isValid() ? closing.closedAt : QDateTime::currentDateTime()}},
        QStringLiteral("oot_id = ? AND closed_at IS NULL"), {eventId});
    if (closed == 0)
        return QStringLiteral("Out-of-tolerance event %1 is not open.").arg(eventId);
    // An empty string means the event was closed.
    return {};
}

}  // namespace calvora
