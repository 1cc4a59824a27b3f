#pragma once

#include <QStringList>

namespace calvora::admin {

// calvora-admin calibration add DBFILE --gage SERIAL [--suffix S] --date YYYY-MM-DD --by NAME
//     [--rule simple|guard[:r]] --reading "TEST POINT=AS_FOUND[/AS_LEFT][@U]"... [--json]
//     [--standard SERIAL]... [--override-reason TEXT]
// Records a calibration through the window's save and prints the verdicts.
int CalibrationCommand(const QStringList &args);

// calvora-admin testpoint set DBFILE --gage SERIAL "NAME" --nominal N --lower L --upper U
//     [--unit U] [--uncertainty U]
// Sets the limits a test point is judged against.
int TestPointCommand(const QStringList &args);


}  // namespace calvora::admin
