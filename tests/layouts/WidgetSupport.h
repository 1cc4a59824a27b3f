#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include "common/StatusChoice.h"

namespace calvora::test {

inline QIcon colourIcon(const QColor &colour)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

// The status entries a default installation defines: in, checked out, out for
// calibration, other (4 to 9 undefined).
inline StatusChoices demoStatusChoices()
{
    return {{0, QStringLiteral("In"), colourIcon(Qt::green)},
            {1, QStringLiteral("Checked Out"), colourIcon(Qt::red)},
            {2, QStringLiteral("Out for Calibration"), colourIcon(Qt::blue)},
            {3, QStringLiteral("Other"), colourIcon(Qt::gray)}};
}

}  // namespace calvora::test
