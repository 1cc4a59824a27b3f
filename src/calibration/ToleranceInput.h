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
// Text it cannot read, or a lower limit above the upper one, gives no limits and the
// problem in words.
struct ToleranceInput {
    std::optional<ToleranceLimits> limits;
    QString problem;
};
ToleranceInput ParseToleranceInput(const QString &text, const MeasuredNumber &nominal, const QLocale &locale);

}  // namespace calvora
