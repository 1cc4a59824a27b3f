/*
 * Stores a calibration's judged readings and reads them back for the grid and the reports.
 * WriteJudgedReadings writes one row for each point with limits and a reading, then one decision
 * row, then an out-of-tolerance event when the verdict calls for one; ReadStoredReadings and
 * ReadCalibrationRule read those tables back and answer empty when a table does not exist. Every
 * number is kept as a value column followed by its decimals column, the layout numberAt depends
 * on. ReportedReadings merges the gage's limits with the stored readings into report text keyed by
 * testpoint_id.
 */
#include "calibration/ReadingStore.h"

#include <QSqlQuery>

#include "calibration/TestPointLimits.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"

namespace calvora {

namespace {

// A missing number becomes a null of type double, so the column gets NULL instead of 0.
QVariant number(const std::optional<MeasuredNumber> &n)
{
    return n ? QVariant(n->value) : QVariant(QMetaType::fromType<double>());
}
// Same for the decimals count: a null int when there is no number.
QVariant decimals(const std::optional<MeasuredNumber> &n)
{
    return n ? QVariant(n->decimals) : QVariant(QMetaType::fromType<int>());
}
QString numberText(const std::optional<MeasuredNumber> &n)
{
    return n ? n->text() : QString();
}
// Reads the value at `column` and its decimals at `column + 1`; a NULL value means no number,
// whatever the decimals column holds.
std::optional<MeasuredNumber> numberAt(const QSqlQuery &q, int column)
{
    if (q.value(column).isNull())
        return std::nullopt;
    return MeasuredNumber{q.value(column).toDouble(), q.value(column + 1).toInt()};
}

}  // namespace

void WriteJudgedReadings(GageConnection &connection, const QVariant &calibrationId, const QVariant &gageId,
                         const QDate &date, JudgedCalibration &judged, const QString &recordedResult,
                         const QString &overrideReason)
{
    for (const JudgedReading &r : judged.readings) {
        // Free-text points, and points with limits but no as-found or as-left number, get no row;
        // an uncertainty alone is not written.
        if (!r.limits || !r.hasReading())
            continue;
        InsertRecorded(connection, QStringLiteral("testpointreadings"), QStringLiteral("reading_id"),
                       {{QStringLiteral("calibration_id"), calibrationId.toLongLong()},
                        {QStringLiteral("testpoint_id"), r.testPointId},
                        {QStringLiteral("as_found"), number(r.asFound)},
                        {QStringLiteral("as_found_decimals"), decimals(r.asFound)},
                        {QStringLiteral("as_left"), number(r.asLeft)},
                        {QStringLiteral("as_left_decimals"), decimals(r.asLeft)},
                        {QStringLiteral("uncertainty"), number(r.uncertainty)},
                        {QStringLiteral("uncertainty_decimals"), decimals(r.uncertainty)},
                        {QStringLiteral("verdict_found"), VerdictText(r.foundVerdict)},
                        {QStringLiteral("verdict_left"), VerdictText(r.leftVerdict)}});
    }
    // The override reason is kept only when the recorded result differs from this text: proposed
    // "Pass" with a recorded "Fail" stores the reason, equal texts store an empty one.
    const QString proposed = CalibrationVerdictText(judged.verdict);
    InsertRecorded(connection, QStringLiteral("calibrationdecisions"), QString(),
                   {{QStringLiteral("calibration_id"), calibrationId.toLongLong()},
                    {QStringLiteral("decision_rule"), judged.rule.code()},
                    {QStringLiteral("proposed_result"), proposed},
                    {QStringLiteral("override_reason"), recordedResult == proposed ? QString() : overrideReason}});
    // Only verdicts for which OpensOutOfTolerance holds go on to an event.
    if (!OpensOutOfTolerance(judged.verdict))
        return;
    // The event starts open, with no disposition, closer or close time and the customer not
    // notified; its key is handed back in judged for the caller.
    judged.ootEventId = InsertRecorded(connection, QStringLiteral("ootevents"), QStringLiteral("oot_id"),
                                       {{QStringLiteral("gage_id"), gageId.toLongLong()},
                                        {QStringLiteral("calibration_id"), calibrationId.toLongLong()},
                                        {QStringLiteral("date_found"), date},
                                        {QStringLiteral("failed_readings"), judged.failedReadingsText()},
                                        {QStringLiteral("customer_notified"), false}});
}

std::vector<StoredReading> ReadStoredReadings(GageConnection &connection, const QVariant &calibrationId)
{
    std::vector<StoredReading> readings;
    // A table without columns is taken as absent, and the answer is an empty list rather than a
    // failed query.
    if (connection.columnNames(QStringLiteral("testpointreadings")).isEmpty())
        return readings;
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT testpoint_id, as_found, as_found_decimals, as_left, as_left_decimals, uncertainty, "
                       "uncertainty_decimals, verdict_found, verdict_left FROM testpointreadings "
                       "WHERE calibration_id = ?"),
        {calibrationId.toLongLong()});
    // The indices follow the SELECT: the values at 1, 3 and 5 each have their decimals right after
    // them.
    while (q.next())
        readings.push_back({q.value(0).toLongLong(), numberAt(q, 1), numberAt(q, 3), numberAt(q, 5),
                            VerdictFromText(q.value(7).toString()), VerdictFromText(q.value(8).toString())});
    return readings;
}

std::optional<DecisionRule> ReadCalibrationRule(GageConnection &connection, const QVariant &calibrationId)
{
    if (connection.columnNames(QStringLiteral("calibrationdecisions")).isEmpty())
        return std::nullopt;
    QSqlQuery q = connection.select(QStringLiteral("SELECT decision_rule FROM calibrationdecisions WHERE calibration_id = ?"),
                                    {calibrationId.toLongLong()});
    // A calibration without a decision row has no rule; with several, the first row returned is
    // used.
    if (!q.next())
        return std::nullopt;
    return DecisionRule::fromCode(q.value(0).toString());
}

std::vector<FieldInfo> ReportedTestPointFields()
{
    // The order here is the column order of the reports' list.
    std::vector<FieldInfo> fields{{QStringLiteral("id"), FieldType::Key},
                                  {QStringLiteral("testpoint"), FieldType::Text, 255},
                                  {QStringLiteral("result"), FieldType::Text, 255},
                                  {QStringLiteral("calibration_id"), FieldType::Integer}};
    // Each of these ten columns is text of up to 30 characters.
    for (const char *name : {"nominal", "lower_limit", "upper_limit", "unit", "as_found", "as_left", "uncertainty",
                             "verdict_found", "verdict_left", "tur"})
        fields.push_back({QString::fromLatin1(name), FieldType::Text, 30});
    fields.push_back({QStringLiteral("decision_rule"), FieldType::Text, 400});
    return fields;
}

std::map<qlonglong, ReportedReading> ReportedReadings(GageConnection &connection, const QVariant &gageId,
                                                      const QVariant &calibrationId)
{
    std::map<qlonglong, ReportedReading> reported;
    // Every point with limits gets an entry first, with the default U from its limits, even when
    // the calibration has no reading of it.
    const std::map<qlonglong, PointLimits> limits = ReadPointLimits(connection, gageId);
    for (const auto &[id, l] : limits) {
        ReportedReading &r = reported[id];
        r.nominal = l.nominal.text();
        r.lowerLimit = l.lower.text();
        r.upperLimit = l.upper.text();
        r.unit = l.unit;
        if (l.uncertainty)
            r.uncertainty = l.uncertainty->text();
    }
    for (const StoredReading &s : ReadStoredReadings(connection, calibrationId)) {
        // operator[] also adds an entry for a stored reading whose test point has no limits now;
        // that entry has readings but no limits text and no TUR.
        ReportedReading &r = reported[s.testPointId];
        r.asFound = numberText(s.asFound);
        r.asLeft = numberText(s.asLeft);
        // A stored U replaces the default shown; without one, the default text stays.
        if (s.uncertainty)
            r.uncertainty = s.uncertainty->text();
        r.verdictFound = VerdictText(s.foundVerdict);
        r.verdictLeft = VerdictText(s.leftVerdict);
        // The TUR of a stored reading uses the stored U, or 0 when none was stored, and only where
        // the point still has limits.
        if (const auto l = limits.find(s.testPointId); l != limits.end())
            r.tur = TurText(TestUncertaintyRatio(l->second.limits(), s.uncertainty ? s.uncertainty->value : 0));
    }
    for (auto &[id, r] : reported)
        if (r.tur.isEmpty() && limits.count(id)) {
            bool ok = false;
            const double u = r.uncertainty.toDouble(&ok);
            r.tur = ok ? TurText(TestUncertaintyRatio(limits.at(id).limits(), u)) : QString();
        }
    return reported;
}

}  // namespace calvora
