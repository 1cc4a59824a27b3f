#pragma once

#include <QIcon>
#include <QString>
#include <vector>

namespace calvora {

// One whereabouts code (GageStatus) as the status drop-downs and the status icon
// columns of the grids offer it: the code, its description and its 16 x 16 icon.
struct StatusChoice {
    int value = 0;
    QString description;
    QIcon icon;
};

// The defined status entries, in code order 0 to 9 (undefined entries are left out).
using StatusChoices = std::vector<StatusChoice>;

}  // namespace calvora
