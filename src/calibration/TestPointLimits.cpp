/*
 * Reads and writes the limits of single test points and the decision rule of a gage, and finds
 * gage and test point keys by serial number and name. Each reader treats an empty column list as a
 * missing table and returns an empty map or the fallback. Each writer first creates the
 * measurement tables, then deletes the old row and inserts the new one in one transaction, so
 * every write leaves one row per test point or gage.
 */
#include "calibration/TestPointLimits.h"

#include <QSqlQuery>

#include "calibration/MeasurementTables.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

// A null QVariant that carries the double type, so an absent optional number is written as NULL
// with the column's numeric type.
QVariant nullNumber()
{
    return QVariant(QMetaType::fromType<double>());
}
// The same for the integer decimals columns.
QVariant nullInteger()
{
    return QVariant(QMetaType::fromType<int>());
}

// A number is stored as two neighbouring columns, value then decimals: numberAt(q, 3) reads
// lower_limit at 3 and lower_limit_decimals at 4. A NULL value gives no number, whatever the
// decimals column holds.
std::optional<MeasuredNumber> numberAt(const QSqlQuery &q, int column)
{
    if (q.value(column).isNull())
        return std::nullopt;
    return MeasuredNumber{q.value(column).toDouble(), q.value(column + 1).toInt()};
}

}  // namespace

std::map<qlonglong, PointLimits> ReadPointLimits(GageConnection &connection, const QVariant &gageId)
{
    std::map<qlonglong, PointLimits> limits;
    if (connection.columnNames(QStringLiteral("testpointlimits")).isEmpty())
        return limits;
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT l.testpoint_id, l.nominal, l.nominal_decimals, l.lower_limit, l.lower_limit_decimals, "
                       "l.upper_limit, l.upper_limit_decimals, l.unit, l.resolution, l.resolution_decimals, "
                       "l.uncertainty, l.uncertainty_decimals FROM testpointlimits l "
                       "JOIN testpoints t ON t.testpoint_id = l.testpoint_id WHERE t.gage_id = ?"),
        {gageId.toLongLong()});
    // Results are keyed by testpoint_id; should two rows share one key, the later row replaces the
    // earlier one.
    while (q.next()) {
        PointLimits p;
        p.testPointId = q.value(0).toLongLong();
        // Nominal and limits are never optional in PointLimits, so a NULL there becomes a default
        // MeasuredNumber; resolution and uncertainty stay empty instead.
        p.nominal = numberAt(q, 1).value_or(MeasuredNumber{});
        p.lower = numberAt(q, 3).value_or(MeasuredNumber{});
        p.upper = numberAt(q, 5).value_or(MeasuredNumber{});
        p.unit = q.value(7).toString();
        p.resolution = numberAt(q, 8);
        p.uncertainty = numberAt(q, 10);
        limits[p.testPointId] = p;
    }
    return limits;
}

void WritePointLimits(GageConnection &connection, const PointLimits &p)
{
    EnsureMeasurementTables(connection);
    // Both columns of an absent optional become typed NULLs, so value and decimals are always both
    // set or both NULL.
    const auto number = [](const std::optional<MeasuredNumber> &n) { return n ? QVariant(n->value) : nullNumber(); };
    const auto decimals = [](const std::optional<MeasuredNumber> &n) { return n ? QVariant(n->decimals) : nullInteger(); };
    // The delete and the insert are committed together, only after both calls have run.
    Transaction transaction(connection);
    DeleteRecorded(connection, QStringLiteral("testpointlimits"), QStringLiteral("testpoint_id = ?"), {p.testPointId});
    InsertRecorded(connection, QStringLiteral("testpointlimits"), QString(),
                   {{QStringLiteral("testpoint_id"), p.testPointId},
                    {QStringLiteral("nominal"), p.nominal.value},
                    {QStringLiteral("nominal_decimals"), p.nominal.decimals},
                    {QStringLiteral("lower_limit"), p.lower.value},
                    {QStringLiteral("lower_limit_decimals"), p.lower.decimals},
                    {QStringLiteral("upper_limit"), p.upper.value},
                    {QStringLiteral("upper_limit_decimals"), p.upper.decimals},
                    {QStringLiteral("unit"), p.unit},
                    {QStringLiteral("resolution"), number(p.resolution)},
                    {QStringLiteral("resolution_decimals"), decimals(p.resolution)},
                    {QStringLiteral("uncertainty"), number(p.uncertainty)},
                    {QStringLiteral("uncertainty_decimals"), decimals(p.uncertainty)}});
    transaction.commit();
}

void ClearPointLimits(GageConnection &connection, qlonglong testPointId)
{
    // Without the table there is nothing to remove. Unlike the writers, clearing does not create
    // the tables.
    if (connection.columnNames(QStringLiteral("testpointlimits")).isEmpty())
        return;
    DeleteRecorded(connection, QStringLiteral("testpointlimits"), QStringLiteral("testpoint_id = ?"), {testPointId});
}

DecisionRule ReadGageRule(GageConnection &connection, const QVariant &gageId, const DecisionRule &fallback)
{
    if (connection.columnNames(QStringLiteral("gagedecisionrules")).isEmpty())
        return fallback;
    QSqlQuery q = connection.select(QStringLiteral("SELECT decision_rule FROM gagedecisionrules WHERE gage_id = ?"),
                                    {gageId.toLongLong()});
    // A gage with no stored rule gets the fallback, and so does a stored code that fromCode cannot
    // read.
    if (!q.next())
        return fallback;
    return DecisionRule::fromCode(q.value(0).toString()).value_or(fallback);
}

void WriteGageRule(GageConnection &connection, const QVariant &gageId, const DecisionRule &rule)
{
    EnsureMeasurementTables(connection);
    Transaction transaction(connection);
    DeleteRecorded(connection, QStringLiteral("gagedecisionrules"), QStringLiteral("gage_id = ?"), {gageId.toLongLong()});
    InsertRecorded(connection, QStringLiteral("gagedecisionrules"), QString(),
                   {{QStringLiteral("gage_id"), gageId.toLongLong()}, {QStringLiteral("decision_rule"), rule.code()}});
    transaction.commit();
}

GageLookup FindGageBySerial(GageConnection &connection, const QString &serial, const QString &suffix)
{
    QString sql = QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = ?");
    QVariantList params{serial};
    // A null suffix matches gages with any suffix; an empty but non-null suffix adds the condition
    // and matches only an empty suffix.
    if (!suffix.isNull()) {
        sql += QStringLiteral(" AND suffix = ?");
        params << suffix;
    }
    QSqlQuery q = connection.select(sql, params);
    std::optional<qlonglong> found;
    // A second row ends the search with the "several gages" problem, and this also happens when a
    // suffix was given.
    while (q.next()) {
        if (found)
            return {std::nullopt,
                    QStringLiteral("Several gages have the serial number %1; name the suffix with --suffix.").arg(serial)};
        found = q.value(0).toLongLong();
    }
    if (!found)
        return {std::nullopt, suffix.isNull()
                                  ? QStringLiteral("No gage has the serial number %1.").arg(serial)
                                  : QStringLiteral("No gage has the serial number %1 with suffix %2.").arg(serial, suffix)};
    return {found, QString()};
}

std::optional<qlonglong> FindTestPoint(GageConnection &connection, qlonglong gageId, const QString &name)
{
    // Sorting by testpoint_id makes the lowest key win when several test points of the gage share
    // the name.
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT testpoint_id FROM testpoints WHERE gage_id = ? AND test_point = ? ORDER BY testpoint_id"),
        {gageId, name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

}  // namespace calvora
