/*
 * Builds the impact report from the gage database. WindowForFailure and LatestFailure walk a
 * gage's calibrations in date order, judging each by its proposed verdict when there is one and
 * otherwise by the recorded result. BuildImpactReport then reads the gage's own record, the
 * calibrations of other gages that listed it as a standard inside the window, and the gage's
 * movement spans that overlap the window. Stored dates are converted through the connection's SQL
 * dialect.
 */
#include "reports/ImpactReport.h"

#include <QSqlQuery>
#include <algorithm>

#include "calibration/ReferenceStandards.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"
#include "db/TraceTables.h"
#include "gages/GageStatus.h"
#include "gages/MovementLog.h"

namespace calvora {

namespace {

QDate dateOf(GageConnection &connection, const QVariant &value)
{
    return connection.dialect().fromDatabase(value, FieldType::Date).toDate();
}

struct CalibrationRow {
    qlonglong id = 0;
    QDate date;
};

// The gage's calibrations, oldest first; two on one day in the order they were stored.
std::vector<CalibrationRow> calibrationsOf(GageConnection &connection, qlonglong gageId)
{
    // Ordering by calibration_id after the date gives a fixed order for calibrations on one day,
    // which the backward walk in WindowForFailure depends on.
    QSqlQuery q = connection.select(QStringLiteral("SELECT calibration_id, calibrationdate FROM calibrationheader "
                                                   "WHERE gage_id = ? ORDER BY calibrationdate, calibration_id"),
                                    {gageId});
    std::vector<CalibrationRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), dateOf(connection, q.value(1))});
    return rows;
}

std::optional<QString> proposedVerdict(GageConnection &connection, qlonglong calibrationId)
{
    // When calibrationdecisions reports no columns there are no proposals, and callers fall back
    // to the recorded result.
    if (connection.columnNames(QStringLiteral("calibrationdecisions")).isEmpty())
        return std::nullopt;
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT proposed_result FROM calibrationdecisions WHERE calibration_id = ?"), {calibrationId});
    // An empty proposed_result counts as no proposal.
    if (!q.next() || q.value(0).toString().isEmpty())
        return std::nullopt;
    return q.value(0).toString();
}

QString recordedResult(GageConnection &connection, qlonglong calibrationId)
{
    QSqlQuery q = connection.select(QStringLiteral("SELECT calibrationresult FROM calibrationheader WHERE calibration_id = ?"),
                                    {calibrationId});
    // A missing row gives an empty string, which is neither Pass nor Fail.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

bool isPass(const QString &verdict)
{
    return verdict.compare(QLatin1String("Pass"), Qt::CaseInsensitive) == 0;
}

// Found out of tolerance: the proposed verdict says a reading was out, or, without one,
// the recorded result is Fail or Adjusted. An empty result is no finding either way.
bool foundOut(GageConnection &connection, qlonglong calibrationId)
{
    // A proposal of "Adjusted" counts as found out even when the recorded result is Pass. With no
    // proposal and an empty result, both this and FoundInTolerance give false.
    if (const auto proposed = proposedVerdict(connection, calibrationId))
        return !isPass(*proposed);
    const QString r = recordedResult(connection, calibrationId);
    return r.compare(QLatin1String("Fail"), Qt::CaseInsensitive) == 0
           || r.compare(QLatin1String("Adjusted"), Qt::CaseInsensitive) == 0;
}

std::vector<MovementSpan> spansIn(GageConnection &connection, qlonglong gageId, const QDateTime &from, const QDateTime &to)
{
    // All movements, oldest first: the one before the window says where the gage was
    // when the window opened.
    std::vector<Movement> all = ReadMovements(connection, int(gageId));
    // After the reversal each movement's successor is the next move, whose time ends its span; the
    // last span gets an invalid end and stays open.
    std::reverse(all.begin(), all.end());
    std::vector<MovementSpan> spans;
    for (size_t i = 0; i < all.size(); ++i) {
        const QDateTime start = all[i].movedAt;
        const QDateTime end = i + 1 < all.size() ? all[i + 1].movedAt : QDateTime();
        // Keeps spans that overlap the window. For a window of 1–31 March, a move on 20 February
        // followed by one on 5 March is kept because it covers the window's opening; a span that
        // ends on 28 February is skipped.
        if (start > to || (end.isValid() && end < from))
            continue;
        spans.push_back({all[i].newStatus, start, end, all[i].user, all[i].note});
    }
    return spans;
}

}  // namespace

QString StatusName(int status)
{
    switch (status) {
    case StatusIn: return QStringLiteral("In");
    case StatusCheckedOut: return QStringLiteral("Checked Out");
    case StatusOutForCalibration: return QStringLiteral("Out for Calibration");
    case StatusPermanentMachine: return QStringLiteral("Permanent Machine");
    // Unknown codes show as their number, for example 7 gives "7".
    default: return QString::number(status);
    }
}

bool FoundInTolerance(GageConnection &connection, qlonglong calibrationId)
{
    if (const auto proposed = proposedVerdict(connection, calibrationId))
        return isPass(*proposed);
    return isPass(recordedResult(connection, calibrationId));
}

DoubtWindow WindowForFailure(GageConnection &connection, qlonglong gageId, qlonglong failingCalibrationId)
{
    const std::vector<CalibrationRow> rows = calibrationsOf(connection, gageId);
    DoubtWindow w;
    w.failingCalibrationId = failingCalibrationId;
    const auto failing = std::find_if(rows.begin(), rows.end(), [&](const CalibrationRow &r) { return r.id == failingCalibrationId; });
    // For an id not among the gage's calibrations both dates stay invalid, so BuildImpactReport
    // applies no date limits.
    if (failing == rows.end())
        return w;
    w.to = failing->date;
    // For A (Pass, Jan), B (Fail, Jun), C (Fail, Dec) failing at C, the walk skips B and stops at
    // A: from is January and passCalibrationId is A.
    w.from = rows.front().date;
    for (auto it = failing; it != rows.begin();) {
        --it;
        if (FoundInTolerance(connection, it->id)) {
            w.from = it->date;
            w.passCalibrationId = it->id;
            break;
        }
    }
    return w;
}

std::optional<qlonglong> LatestFailure(GageConnection &connection, qlonglong gageId, const QDate &until)
{
    const std::vector<CalibrationRow> rows = calibrationsOf(connection, gageId);
    // Walks newest first. With failures in March and September and until in June, it returns the
    // March one.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if ((!until.isValid() || it->date <= until) && foundOut(connection, it->id))
            return it->id;
    return std::nullopt;
}

ImpactReport BuildImpactReport(GageConnection &connection, qlonglong gageId, const DoubtWindow &window)
{
    ImpactReport report;
    report.gageId = gageId;
    report.window = window;
    QSqlQuery g = connection.select(QStringLiteral("SELECT gagesn, suffix, gagedescription FROM gagemaster WHERE gage_id = ?"),
                                    {gageId});
    if (g.next()) {
        report.serial = g.value(0).toString();
        report.suffix = g.value(1).toString();
        report.description = g.value(2).toString();
    }
    // Without the trace tables the report carries only the gage's identity; isStandard,
    // calibrations and movements keep their defaults.
    if (!MissingTraceTables(connection).isEmpty())
        return report;
    report.isStandard = IsReferenceStandard(connection, gageId);

    QString sql = QStringLiteral(
        "SELECT c.calibration_id, c.calibrationdate, c.calibrationresult, g.gage_id, g.gagesn, g.suffix, "
        "g.gagedescription, g.checkedout, g.duedate FROM %1 s "
        "JOIN calibrationheader c ON c.calibration_id = s.calibration_id "
        "JOIN gagemaster g ON g.gage_id = c.gage_id WHERE s.standard_gage_id = ? AND c.gage_id <> ?")
                      .arg(QLatin1String(kCalibrationStandardTable));
    // The id fills both placeholders: the standard it was used as, and the exclusion of the gage's
    // own calibrations.
    QVariantList params{gageId, gageId};
    if (window.from.isValid()) {
        sql += QStringLiteral(" AND c.calibrationdate >= ?");
        params << window.from;
    }
    if (window.to.isValid()) {
        sql += QStringLiteral(" AND c.calibrationdate <= ?");
        params << window.to;
    }
    sql += QStringLiteral(" ORDER BY c.calibrationdate, c.calibration_id");
    QSqlQuery q = connection.select(sql, params);
    while (q.next()) {
        ImpactedCalibration c;
        c.calibrationId = q.value(0).toLongLong();
        c.date = dateOf(connection, q.value(1));
        c.result = q.value(2).toString();
        c.gageId = q.value(3).toLongLong();
        c.serial = q.value(4).toString();
        c.suffix = q.value(5).toString();
        c.description = q.value(6).toString();
        c.currentStatus = q.value(7).toInt();
        c.currentDueDate = dateOf(connection, q.value(8));
        // A calibration that named the standard twice is listed once.
        if (report.calibrations.empty() || report.calibrations.back().calibrationId != c.calibrationId)
            report.calibrations.push_back(c);
    }
    // Window dates become whole UTC days, from 00:00 to 23:59:59.999, so movements on either end
    // day are included.
    const QDateTime from = window.from.isValid() ? QDateTime(window.from, QTime(0, 0), Qt::UTC) : QDateTime();
    const QDateTime to = window.to.isValid() ? QDateTime(window.to, QTime(23, 59, 59, 999), Qt::UTC) : QDateTime();
    // Open ends become the epoch and 31 December 9999, so spansIn always compares against valid
    // times.
    report.movements = spansIn(connection, gageId, from.isValid() ? from : QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                               to.isValid() ? to : QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC));
    return report;
}

}  // namespace calvora
