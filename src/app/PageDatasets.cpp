/*
 * Maps page numbers to the data sets behind their grids and tells which pages list gages.
 */
#include "PageDatasets.h"

#include "DataModule.h"

namespace calvora {

bool isGageListPage(int page)
{
    return page == PageOverdue || page == PageFindGage || page == PageCheckIn;
}

Dataset *pageDataset(DataModule &data, int page)
{
    // Edit Gage falls to default and gets nullptr.
    switch (page) {
    case PageOverdue: return &data.OverdueTable();
    case PageFindGage: return &data.gageTable();
    case PageCalibration: return &data.CalibrationHeaderQuery();
    case PageCheckIn: return &data.checkedOutTable();
    default: return nullptr;
    }
}

}  // namespace calvora
