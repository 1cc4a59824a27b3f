// The typed ribbon: each role names the control that the window's object names (which
// the AT-SPI check and scripts of the tests rely on) say it is. A swapped pair here
// would wire Back to Forward without any name lookup failing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "app/MainRibbon.h"
#include "app/PageDatasets.h"
#include "ui/Ribbon.h"

using namespace calvora;

// The suffixes 0, 1 and 4 on ClearFilter, ClearGroups and RefreshGrid tell the Overdue, Find Gage
// and Check In copies apart, so each page's field must hold its own numbered control.
TEST(MainRibbon, EveryRoleHoldsTheControlOfItsObjectName)
{
    // A bare Ribbon and a plain widget as parent for the drop-down menus are enough to build it,
    // with no main window or database.
    Ribbon ribbon;
    QWidget menuParent;
    const RibbonButtons b = BuildMainRibbon(ribbon, &menuParent);
    // The pointers are held as QObject so that ribbon buttons and menu entries such as
    // FilterMenuClearFilter fit in one table.
    const std::pair<QObject *, const char *> roles[] = {
        {b.overdue.report.print, "OverdueReportPrint"},
        {b.overdue.report.preview, "OverdueReportPreview"},
        {b.overdue.recalibrateGage, "RecalibrateGage"},
        {b.overdue.editGage, "OverdueEditGage"},
        {b.overdue.filter.clearFilter, "ClearFilter0"},
        {b.overdue.filter.clearGroups, "ClearGroups0"},
        {b.overdue.filter.clearFilterItem, "FilterMenuClearFilter"},
        {b.overdue.refreshGrid, "RefreshGrid0"},
        {b.findGage.report.print, "GageReportPrint"},
        {b.findGage.report.preview, "GageReportPreview"},
        {b.findGage.filter.clearFilter, "ClearFilter1"},
        {b.findGage.filter.clearGroups, "ClearGroups1"},
        {b.findGage.checkOut, "CheckOut"},
        {b.findGage.deleteRow, "DeleteRow"},
        {b.findGage.editGrid, "EditGrid"},
        {b.findGage.editGage, "FindEditGage"},
        {b.findGage.refreshGrid, "RefreshGrid1"},
        {b.findGage.showPicture, "ShowPicture"},
        {b.editGage.generateSerialNumber, "GenerateSN"},
        {b.editGage.copyToNewGage, "CopyToNewGage"},
        {b.editGage.addNewGage, "AddNewGage"},
        {b.editGage.cancelChanges, "CancelChanges"},
        {b.editGage.saveChanges, "SaveChanges"},
        {b.editGage.forward, "EditForward"},
        {b.editGage.back, "EditBack"},
        {b.calibration.report.print, "CalibrationReportPrint"},
        {b.calibration.report.preview, "CalibrationReportPreview"},
        {b.calibration.printSingle, "PrintSingle"},
        {b.calibration.printHistory, "PrintHistory"},
        {b.calibration.forward, "CalibrationForward"},
        {b.calibration.back, "CalibrationBack"},
        {b.calibration.printLabel, "PrintLabel"},
        {b.calibration.saveNewCalibration, "SaveNewCalibration"},
        {b.checkIn.report.print, "CheckOutReportPrint"},
        {b.checkIn.report.preview, "CheckOutReportPreview"},
        {b.checkIn.refreshGrid, "RefreshGrid4"},
        {b.checkIn.checkIn, "CheckIn"},
        {b.checkIn.scan, "Scan"},
        {b.checkIn.filter.clearFilter, "ClearFilter4"},
        {b.checkIn.filter.clearGroups, "ClearGroups4"},
        {b.checkIn.customReport.print, "CustomReportPrint"},
        {b.checkIn.customReport.preview, "CustomReportPreview"},
        {b.checkIn.customReports, "ReportsDropdown"},
    };
    for (const auto &[control, name] : roles) {
        // ASSERT stops the test before objectName is called on a null pointer, and the streamed
        // name tells which role was empty.
        ASSERT_NE(control, nullptr) << name;
        // EXPECT lets the loop go on, so every mismatched role is reported in one run.
        EXPECT_EQ(control->objectName(), QLatin1String(name));
    }
}

// listReport and listFilter look up the report and filter groups by page number for the list
// pages, and they give null for pages that have no list.
TEST(MainRibbon, ListPagesFindTheirOwnReportAndFilterGroups)
{
    Ribbon ribbon;
    QWidget menuParent;
    const RibbonButtons b = BuildMainRibbon(ribbon, &menuParent);
    // The pointers are compared, not the names, so the lookup must return the very group that
    // BuildMainRibbon filled for that page.
    EXPECT_EQ(b.listReport(PageOverdue)->print, b.overdue.report.print);
    EXPECT_EQ(b.listReport(PageFindGage)->preview, b.findGage.report.preview);
    EXPECT_EQ(b.listReport(PageCheckIn)->print, b.checkIn.report.print);
    EXPECT_EQ(b.listFilter(PageCheckIn)->clearGroups, b.checkIn.filter.clearGroups);
    // Edit Gage and Calibration have no list report or filter group, so both lookups must return
    // null rather than another page's group.
    EXPECT_EQ(b.listReport(PageEditGage), nullptr);
    EXPECT_EQ(b.listFilter(PageCalibration), nullptr);
}
