#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "calibration/MeasuredNumber.h"

namespace calvora {

// Absolute limits of a test point: asymmetric tolerances are just limits that do not
// lie at the same distance from the nominal value.
struct ToleranceLimits {
    MeasuredNumber lower;
    MeasuredNumber upper;
};

// What the limits editor takes, relative to `nominal`:
//   "± t" (also "+-t", "+/-t")    nominal - t .. nominal + t
//   "+a/-b" (also "+a/b")         nominal - b .. nominal + a
//   "L .. U" (also "L to U")      absolute limits
// The limits keep the larger number of decimals of the nominal and the tolerance.
// Gives no value, with a message in `error`, for text it cannot read or for a lower
// limit above the upper one.
std::optional<ToleranceLimits> ParseToleranceInput(const QString &text, const MeasuredNumber &nominal,
                                                   const QLocale &locale, QString *error = nullptr);

}  // namespace calvora
