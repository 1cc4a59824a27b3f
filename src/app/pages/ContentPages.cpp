/*
 * Builds the stack of five content pages and keeps pointers to the grids of the four pages that
 * have one, so a page's grid can be looked up by page number. BuildContentPages creates each page,
 * adds it to the stack in a fixed order, and then reads the grids out of the finished pages.
 * grid() only returns those stored pointers.
 */
#include "ContentPages.h"

#include <QCoreApplication>
#include <QStackedWidget>

#include "CalibrationPage.h"
#include "EditGagePage.h"
#include "ListPage.h"
#include "app/DataModule.h"
#include "app/PageDatasets.h"

namespace calvora {

DataGrid *ContentPages::grid(int page) const
{
    // Maps a page number to its stored grid. Any other number, including the Edit Gage page, gives
    // nullptr, so callers must check the result.
    switch (page) {
    case PageOverdue: return overdueGrid;
    case PageFindGage: return findGageGrid;
    case PageCalibration: return historyGrid;
    case PageCheckIn: return checkInGrid;
    default: return nullptr;
    }
}

ContentPages BuildContentPages(DataModule &data, QWidget *parent)
{
    ContentPages p;
    // The pages below are created without a parent. addWidget later makes the stack their parent,
    // so the stack owns them.
    p.stack = new QStackedWidget(parent);
    // The two flags are multiSelect and editable. Overdue takes neither, Find Gage takes both, and
    // Check-In allows several rows to be selected but no editing.
    p.overdue = new ListPage(PageOverdue, QCoreApplication::translate("ContentPages", "Overdue for Calibration"), data.OverdueTable(), false, false);
    p.findGage = new ListPage(PageFindGage, QCoreApplication::translate("ContentPages", "Gages - Click Column Heading to Sort"), data.gageTable(),
                              true, true);
    p.editGage = new EditGagePage;
    p.calibration = new CalibrationPage(data.CalibrationHeaderQuery());
    p.checkIn = new ListPage(PageCheckIn, QCoreApplication::translate("ContentPages", "Gages Checked Out"), data.checkedOutTable(), true, false);
    // Stack indexes follow this order: Overdue 0, Find Gage 1, Edit Gage 2, Calibration 3,
    // Check-In 4.
    for (QWidget *page : std::initializer_list<QWidget *>{p.overdue, p.findGage, p.editGage, p.calibration, p.checkIn})
        p.stack->addWidget(page);
    // Storing the grids here lets grid() answer without knowing what type each page is.
    p.overdueGrid = p.overdue->grid();
    p.findGageGrid = p.findGage->grid();
    p.historyGrid = p.calibration->historyGrid();
    p.checkInGrid = p.checkIn->grid();
    return p;
}

}  // namespace calvora
