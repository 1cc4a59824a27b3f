#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <optional>

#include "calibration/DecisionRule.h"
#include "calibration/MeasuredNumber.h"

namespace calvora {

class GageConnection;

// What a test point is measured against: nominal value, absolute limits, unit, the
// resolution of the gage and the default expanded uncertainty U (k = 2).
struct PointLimits {
    qlonglong testPointId = 0;
    MeasuredNumber nominal;
    MeasuredNumber lower;
    MeasuredNumber upper;
    QString unit;
    std::optional<MeasuredNumber> resolution;
    std::optional<MeasuredNumber> uncertainty;

    Limits limits() const { return {lower.value, upper.value}; }
};

// The limits of a gage's test points by testpoint_id; empty when the limits table is
// missing (a database the measurement tables have not reached yet).
std::map<qlonglong, PointLimits> ReadPointLimits(GageConnection &connection, const QVariant &gageId);
// Sets one test point's limits (replacing earlier ones) in one transaction; creates the
// measurement tables on first use.
void WritePointLimits(GageConnection &connection, const PointLimits &limits);
// Removes a test point's limits: it goes back to free-text results.
void ClearPointLimits(GageConnection &connection, qlonglong testPointId);

// The gage's decision rule, or `fallback` when it has none.
DecisionRule ReadGageRule(GageConnection &connection, const QVariant &gageId, const DecisionRule &fallback = {});
void WriteGageRule(GageConnection &connection, const QVariant &gageId, const DecisionRule &rule);

// The key of the gage with this serial number (and suffix, when not null); without a
// key, the problem in words (no such gage, or several that need the suffix).
struct GageLookup {
    std::optional<qlonglong> gageId;
    QString problem;
};
GageLookup FindGageBySerial(GageConnection &connection, const QString &serial, const QString &suffix);
// The key of the gage's test point called `name`; no value when there is none.
std::optional<qlonglong> FindTestPoint(GageConnection &connection, qlonglong gageId, const QString &name);

}  // namespace calvora
