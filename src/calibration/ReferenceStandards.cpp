/*
 * Marks gages as reference standards, finds one by serial number, judges whether it may serve a
 * calibration on a date, and keeps and reads back what a calibration used. ReadStandardNow builds
 * a snapshot from gagemaster and the newest calibrationheader row; FindStandard narrows the serial
 * matches to marked standards before calling it; StandardRefusal and StandardsRefusal judge
 * snapshots. The Write functions record the snapshots and any override reason in the caller's
 * transaction, and the Read functions return them. The three table names come from the trace table
 * constants, converted once at load.
 */
#include "calibration/ReferenceStandards.h"

#include <QDateTime>
#include <QSqlQuery>

#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/SqlDialect.h"
#include "db/TraceTables.h"

namespace calvora {

namespace {

const QString kStandards = QString::fromLatin1(kReferenceStandardTable);
const QString kUsed = QString::fromLatin1(kCalibrationStandardTable);
const QString kOverrides = QString::fromLatin1(kCalibrationOverrideTable);

// Whereabouts 2: out for calibration (GageStatus, which this layer does not include).
constexpr int kOutForCalibration = 2;

// The connection's SQL dialect converts the stored value before toDate; a value that does not
// convert gives an invalid QDate.
QDate dateOf(GageConnection &connection, const QVariant &value)
{
    return connection.dialect().fromDatabase(value, FieldType::Date).toDate();
}

// An invalid date shows as "(none)" in the refusal messages; a valid one as yyyy-MM-dd.
QString shortDate(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("(none)");
}

}  // namespace

// Serial "A12" with suffix "B" gives "A12/B"; without a suffix, just "A12".
QString StandardSnapshot::displayName() const
{
    return suffix.isEmpty() ? serial : serial + QLatin1Char('/') + suffix;
}

bool IsReferenceStandard(GageConnection &connection, qlonglong gageId)
{
    // A gage is a standard when it has at least one row in the standards table.
    QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM %1 WHERE gage_id = ?").arg(kStandards), {gageId});
    return q.next() && q.value(0).toInt() > 0;
}

void SetReferenceStandard(GageConnection &connection, qlonglong gageId, bool standard)
{
    // Nothing is written when the mark already matches, so marking twice keeps one row and
    // unmarking an unmarked gage writes nothing.
    if (IsReferenceStandard(connection, gageId) == standard)
        return;
    if (standard)
        InsertRecorded(connection, kStandards, QString(), {{QStringLiteral("gage_id"), gageId}});
    else
        DeleteRecorded(connection, kStandards, QStringLiteral("gage_id = ?"), {gageId});
}

std::optional<StandardSnapshot> ReadStandardNow(GageConnection &connection, qlonglong gageId)
{
    // The checkedout column is read as the status that StandardRefusal compares with
    // kOutForCalibration.
    QSqlQuery g = connection.select(
        QStringLiteral("SELECT gagesn, suffix, duedate, checkedout, active FROM gagemaster WHERE gage_id = ?"), {gageId});
    if (!g.next())
        return std::nullopt;
    StandardSnapshot s;
    s.gageId = gageId;
    s.serial = g.value(0).toString();
    s.suffix = g.value(1).toString();
    s.dueDate = dateOf(connection, g.value(2));
    s.status = g.value(3).toInt();
    // A NULL active counts as active; only a stored false makes the standard inactive.
    s.active = g.value(4).isNull() || g.value(4).toBool();
    // The certificate is the newest calibration; two on one day are told apart by key.
    QSqlQuery c = connection.select(QStringLiteral("SELECT calibration_id, calibrationdate FROM calibrationheader "
                                                   "WHERE gage_id = ? ORDER BY calibrationdate DESC, calibration_id DESC"),
                                    {gageId});
    // A gage never calibrated keeps a null certificate and an invalid last calibration date.
    if (c.next()) {
        s.certificate = c.value(0).toLongLong();
        s.lastCalibration = dateOf(connection, c.value(1));
    }
    return s;
}

StandardLookup FindStandard(GageConnection &connection, const QString &serial, const QString &suffix)
{
    // The serial is trimmed and compared without regard to case; the suffix is compared exactly,
    // and only when one is given.
    QString sql = QStringLiteral("SELECT gage_id FROM gagemaster WHERE upper(gagesn) = upper(?)");
    QVariantList params{serial.trimmed()};
    if (!suffix.isEmpty()) {
        sql += QStringLiteral(" AND suffix = ?");
        params << suffix;
    }
    QSqlQuery q = connection.select(sql, params);
    std::vector<qlonglong> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    if (ids.empty())
        return {std::nullopt, QStringLiteral("No gage has the serial number %1.").arg(serial)};
    // Of several gages with one serial number, the one that is a standard is meant.
    std::vector<qlonglong> standards;
    // Each match is checked with its own query.
    for (qlonglong id : ids)
        if (IsReferenceStandard(connection, id))
            standards.push_back(id);
    if (standards.empty())
        return {std::nullopt, QStringLiteral("The gage %1 is not a reference standard.").arg(serial)};
    // Also reached when a suffix was given and still matches several standards.
    if (standards.size() > 1)
        return {std::nullopt, QStringLiteral("Several standards have the serial number %1; name the suffix.").arg(serial)};
    return {ReadStandardNow(connection, standards.front()), QString()};
}

// Checks in this order and returns the first that applies: inactive, out for calibration, no due
// date, overdue. A standard due on the calibration date itself is accepted; only a later
// calibration date is refused.
QString StandardRefusal(const StandardSnapshot &s, const QDate &date)
{
    const QString due = shortDate(s.dueDate);
    if (!s.active)
        return QStringLiteral("The standard %1 is inactive (due %2).").arg(s.displayName(), due);
    if (s.status == kOutForCalibration)
        return QStringLiteral("The standard %1 is out for calibration (due %2).").arg(s.displayName(), due);
    if (!s.dueDate.isValid())
        return QStringLiteral("The standard %1 has no due date.").arg(s.displayName());
    if (date > s.dueDate)
        return QStringLiteral("The standard %1 was due on %2, before the calibration date %3.")
            .arg(s.displayName(), due, date.toString(Qt::ISODate));
    return QString();
}

// One line for each refused standard, in list order; empty for an empty list.
QString StandardsRefusal(const std::vector<StandardSnapshot> &standards, const QDate &date)
{
    QStringList lines;
    for (const StandardSnapshot &s : standards)
        if (const QString r = StandardRefusal(s, date); !r.isEmpty())
            lines << r;
    return lines.join(QLatin1Char('\n'));
}

// Serial and suffix are cut to 50 and 10 characters; a missing last calibration, certificate or
// due date goes in as a typed null. Status and active are not written.
void WriteCalibrationStandards(GageConnection &connection, const QVariant &calibrationId,
                               const std::vector<StandardSnapshot> &standards)
{
    for (const StandardSnapshot &s : standards)
        InsertRecorded(connection, kUsed, QStringLiteral("calibrationstandard_id"),
                       {{QStringLiteral("calibration_id"), calibrationId},
                        {QStringLiteral("standard_gage_id"), s.gageId},
                        {QStringLiteral("standardsn"), s.serial.left(50)},
                        {QStringLiteral("standardsuffix"), s.suffix.left(10)},
                        {QStringLiteral("standardlastcal"),
                         s.lastCalibration.isValid() ? QVariant(s.lastCalibration) : QVariant(QMetaType(QMetaType::QDate))},
                        {QStringLiteral("standardcertificate"),
                         s.certificate.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : s.certificate},
                        {QStringLiteral("standardduedate"),
                         s.dueDate.isValid() ? QVariant(s.dueDate) : QVariant(QMetaType(QMetaType::QDate))}});
}

void WriteStandardsOverride(GageConnection &connection, const QVariant &calibrationId, const QString &user,
                            const QString &reason, const QDateTime &at)
{
    // The user name is cut to 50 characters and the time goes in as StoredUtcText.
    InsertRecorded(connection, kOverrides, QString(),
                   {{QStringLiteral("calibration_id"), calibrationId},
                    {QStringLiteral("username"), user.left(50)},
                    {QStringLiteral("overriddenat"), StoredUtcText(at)},
                    {QStringLiteral("reason"), reason}});
}

// Rows come back by key. Status and active keep their defaults 0 and true, so StandardRefusal on a
// read-back snapshot can only refuse for the due date.
std::vector<StandardSnapshot> ReadCalibrationStandards(GageConnection &connection, const QVariant &calibrationId)
{
    QSqlQuery q = connection.select(QStringLiteral("SELECT standard_gage_id, standardsn, standardsuffix, standardlastcal, "
                                                   "standardcertificate, standardduedate FROM %1 "
                                                   "WHERE calibration_id = ? ORDER BY calibrationstandard_id")
                                        .arg(kUsed),
                                    {calibrationId});
    std::vector<StandardSnapshot> rows;
    while (q.next()) {
        StandardSnapshot s;
        s.gageId = q.value(0).toLongLong();
        s.serial = q.value(1).toString();
        s.suffix = q.value(2).toString();
        s.lastCalibration = dateOf(connection, q.value(3));
        // A stored certificate comes back as a long long; a NULL as an invalid QVariant, the same
        // null that WriteCalibrationStandards tests for.
        s.certificate = q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toLongLong());
        s.dueDate = dateOf(connection, q.value(5));
        rows.push_back(s);
    }
    return rows;
}

QString ReadStandardsOverride(GageConnection &connection, const QVariant &calibrationId)
{
    QSqlQuery q = connection.select(QStringLiteral("SELECT reason FROM %1 WHERE calibration_id = ?").arg(kOverrides),
                                    {calibrationId});
    // Empty when the calibration has no override row; with several, the first returned.
    return q.next() ? q.value(0).toString() : QString();
}

}  // namespace calvora
