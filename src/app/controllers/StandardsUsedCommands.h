#pragma once

#include <QStringList>
#include <vector>

#include "calibration/ReferenceStandards.h"

namespace calvora {

class GageConnection;
class Prompter;

// The standards chosen for the calibration being entered. A serial number is added when
// it names a reference standard that is not on the list yet; otherwise the user is told
// why not. The refusal of an overdue standard comes at the save, with the calibration's
// date (see SaveCalibration).
class StandardsUsedCommands {
public:
    StandardsUsedCommands(GageConnection &connection, Prompter &prompter);

    bool add(const QString &serial);
    void remove(int row);
    void clear() { chosen_.clear(); }

    std::vector<qlonglong> ids() const;
    // "S/N — last calibrated DATE (certificate N), due DATE" per standard.
    QStringList lines() const;

private:
    GageConnection &connection_;
    Prompter &prompter_;
    std::vector<StandardSnapshot> chosen_;
};

}  // namespace calvora
