#include "MainRibbon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "PageController.h"
#include "ui/Ribbon.h"

namespace calvora {

namespace {

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

QToolButton *addButton(RibbonGroup *group, const QString &name, const QString &text, QStyle::StandardPixmap icon,
                       QMenu *menu = nullptr)
{
    QToolButton *b = group->addButton(text, standardIcon(icon), menu);
    b->setObjectName(name);
    return b;
}

QAction *addCheckableItem(QMenu *menu, const QString &text)
{
    QAction *item = menu->addAction(text);
    item->setCheckable(true);
    return item;
}

// "Clear Filter" and "Clear Groups" with their drop-downs; the object names carry the
// page number.
GridFilterControls addFilterGroup(Ribbon &ribbon, int page, QWidget *menuParent)
{
    GridFilterControls c;
    RibbonGroup *group = ribbon.addGroup(page, QStringLiteral("Filter"));
    c.filterMenu = new QMenu(menuParent);
    c.filterRow = addCheckableItem(c.filterMenu, QStringLiteral("Filter Row"));
    c.filterRow->setChecked(true);
    c.filterQuery = addCheckableItem(c.filterMenu, QStringLiteral("Filter Query"));
    c.clearFilterItem = c.filterMenu->addAction(QStringLiteral("Clear Filter"));
    c.clearFilterItem->setObjectName(QStringLiteral("FilterMenuClearFilter"));
    c.clearSorting = c.filterMenu->addAction(QStringLiteral("Clear Sorting"));
    c.clearFilter = addButton(group, QStringLiteral("ClearFilter%1").arg(page), QStringLiteral("Clear Filter"),
                              QStyle::SP_DialogResetButton, c.filterMenu);
    c.groupMenu = new QMenu(menuParent);
    c.showGroupHeader = addCheckableItem(c.groupMenu, QStringLiteral("Show Group Header"));
    c.clearGrouping = c.groupMenu->addAction(QStringLiteral("Clear Grouping"));
    c.clearGroups = addButton(group, QStringLiteral("ClearGroups%1").arg(page), QStringLiteral("Clear Groups"),
                              QStyle::SP_FileDialogListView, c.groupMenu);
    return c;
}

ReportButtons addReportButtons(RibbonGroup *group, const QString &namePrefix)
{
    return {addButton(group, namePrefix + QStringLiteral("Print"), QStringLiteral("Print"),
                      QStyle::SP_DialogSaveButton),
            addButton(group, namePrefix + QStringLiteral("Preview"), QStringLiteral("Preview"),
                      QStyle::SP_FileDialogDetailedView)};
}

QToolButton *addRefreshButton(RibbonGroup *group, int page)
{
    return addButton(group, QStringLiteral("RefreshGrid%1").arg(page), QStringLiteral("Refresh Grid"),
                     QStyle::SP_BrowserReload);
}

OverdueRibbon buildOverdue(Ribbon &ribbon, QWidget *menuParent)
{
    OverdueRibbon r;
    r.report = addReportButtons(ribbon.addGroup(PageOverdue, QStringLiteral("OverDue Report")),
                                QStringLiteral("OverdueReport"));
    RibbonGroup *highlighted = ribbon.addGroup(PageOverdue, QStringLiteral("Highlighted Gage"));
    r.recalibrateGage = addButton(highlighted, QStringLiteral("RecalibrateGage"), QStringLiteral("Recalibrate Gage"),
                                  QStyle::SP_BrowserReload);
    r.editGage = addButton(highlighted, QStringLiteral("OverdueEditGage"), QStringLiteral("Edit Gage"),
                           QStyle::SP_FileDialogDetailedView);
    r.filter = addFilterGroup(ribbon, PageOverdue, menuParent);
    r.refreshGrid = addRefreshButton(ribbon.addGroup(PageOverdue, QString()), PageOverdue);
    return r;
}

FindGageRibbon buildFindGage(Ribbon &ribbon, QWidget *menuParent)
{
    FindGageRibbon r;
    r.report = addReportButtons(ribbon.addGroup(PageFindGage, QStringLiteral("Gage Report")),
                                QStringLiteral("GageReport"));
    r.filter = addFilterGroup(ribbon, PageFindGage, menuParent);
    RibbonGroup *checkOut = ribbon.addGroup(PageFindGage, QStringLiteral("Check Out"));
    r.checkOutMenu = new QMenu(menuParent);
    r.checkOut = addButton(checkOut, QStringLiteral("CheckOut"), QStringLiteral("Check Out"), QStyle::SP_ArrowRight,
                           r.checkOutMenu);
    RibbonGroup *edit = ribbon.addGroup(PageFindGage, QStringLiteral("Edit"));
    r.deleteRow = addButton(edit, QStringLiteral("DeleteRow"), QStringLiteral("Delete Row"), QStyle::SP_TrashIcon);
    r.editGrid = addButton(edit, QStringLiteral("EditGrid"), QStringLiteral("Edit Grid"),
                           QStyle::SP_FileDialogListView);
    r.editGrid->setCheckable(true);
    r.editGage = addButton(edit, QStringLiteral("FindEditGage"), QStringLiteral("Edit Gage"),
                           QStyle::SP_FileDialogDetailedView);
    RibbonGroup *data = ribbon.addGroup(PageFindGage, QStringLiteral("Data"));
    r.refreshGrid = addRefreshButton(data, PageFindGage);
    r.showPicture = addButton(data, QStringLiteral("ShowPicture"), QStringLiteral("Show Picture"),
                              QStyle::SP_FileDialogContentsView);
    return r;
}

EditGageRibbon buildEditGage(Ribbon &ribbon)
{
    EditGageRibbon r;
    RibbonGroup *edit = ribbon.addGroup(PageEditGage, QStringLiteral("Edit Gage"));
    r.generateSerialNumber = addButton(edit, QStringLiteral("GenerateSN"), QStringLiteral("Generate S/N"),
                                       QStyle::SP_FileDialogNewFolder);
    r.copyToNewGage = addButton(edit, QStringLiteral("CopyToNewGage"), QStringLiteral("Copy to New Gage"),
                                QStyle::SP_FileLinkIcon);
    r.addNewGage = addButton(edit, QStringLiteral("AddNewGage"), QStringLiteral("Add New Gage"), QStyle::SP_FileIcon);
    r.cancelChanges = addButton(edit, QStringLiteral("CancelChanges"), QStringLiteral("Cancel Changes"),
                                QStyle::SP_DialogCancelButton);
    r.saveChanges = addButton(edit, QStringLiteral("SaveChanges"), QStringLiteral("Save Changes"),
                              QStyle::SP_DialogSaveButton);
    RibbonGroup *navigation = ribbon.addGroup(PageEditGage, QStringLiteral("Navigation"));
    r.forward = addButton(navigation, QStringLiteral("EditForward"), QStringLiteral("Forward"),
                          QStyle::SP_ArrowForward);
    r.back = addButton(navigation, QStringLiteral("EditBack"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
    r.navigation = navigation->addLabel(QStringLiteral("Gages"));
    return r;
}

CalibrationRibbon buildCalibration(Ribbon &ribbon)
{
    CalibrationRibbon r;
    RibbonGroup *report = ribbon.addGroup(PageCalibration, QStringLiteral("Report"));
    r.report = addReportButtons(report, QStringLiteral("CalibrationReport"));
    r.printSingle = report->addRadioButton(QStringLiteral("Single"));
    r.printSingle->setObjectName(QStringLiteral("PrintSingle"));
    r.printHistory = report->addRadioButton(QStringLiteral("History"));
    r.printHistory->setObjectName(QStringLiteral("PrintHistory"));
    RibbonGroup *navigation = ribbon.addGroup(PageCalibration, QStringLiteral("Navigation"));
    r.forward = addButton(navigation, QStringLiteral("CalibrationForward"), QStringLiteral("Forward"),
                          QStyle::SP_ArrowForward);
    r.back = addButton(navigation, QStringLiteral("CalibrationBack"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
    r.navigation = navigation->addLabel(QStringLiteral("Gages"));
    r.labels = ribbon.addGroup(PageCalibration, QStringLiteral("Labels"));
    r.printLabel = addButton(r.labels, QStringLiteral("PrintLabel"), QStringLiteral("Print Label"),
                             QStyle::SP_DialogSaveButton);
    r.save = ribbon.addGroup(PageCalibration, QStringLiteral("Save"));
    r.saveNewCalibration = addButton(r.save, QStringLiteral("SaveNewCalibration"),
                                     QStringLiteral("Save New Calibration"), QStyle::SP_DialogSaveButton);
    return r;
}

CheckInRibbon buildCheckIn(Ribbon &ribbon, QWidget *menuParent)
{
    CheckInRibbon r;
    r.report = addReportButtons(ribbon.addGroup(PageCheckIn, QStringLiteral("Check-Out Report")),
                                QStringLiteral("CheckOutReport"));
    RibbonGroup *data = ribbon.addGroup(PageCheckIn, QStringLiteral("Data"));
    r.refreshGrid = addRefreshButton(data, PageCheckIn);
    r.checkIn = addButton(data, QStringLiteral("CheckIn"), QStringLiteral("Check-In"), QStyle::SP_ArrowLeft);
    r.scan = addButton(data, QStringLiteral("Scan"), QStringLiteral("Scan"), QStyle::SP_FileDialogContentsView);
    r.filter = addFilterGroup(ribbon, PageCheckIn, menuParent);
    RibbonGroup *custom = ribbon.addGroup(PageCheckIn, QStringLiteral("Custom Reports"));
    // Preview comes first in this group.
    r.customReport.preview = addButton(custom, QStringLiteral("CustomReportPreview"), QStringLiteral("Preview"),
                                       QStyle::SP_FileDialogDetailedView);
    r.customReport.print = addButton(custom, QStringLiteral("CustomReportPrint"), QStringLiteral("Print"),
                                     QStyle::SP_DialogSaveButton);
    r.customReports = new QComboBox;
    r.customReports->setObjectName(QStringLiteral("ReportsDropdown"));
    r.customReports->setAccessibleName(QStringLiteral("Custom Reports"));
    r.customReports->setMinimumWidth(160);
    custom->addWidget(r.customReports);
    return r;
}

}  // namespace

const ReportButtons *RibbonButtons::listReport(int page) const
{
    switch (page) {
    case PageOverdue: return &overdue.report;
    case PageFindGage: return &findGage.report;
    case PageCheckIn: return &checkIn.report;
    default: return nullptr;
    }
}

const GridFilterControls *RibbonButtons::listFilter(int page) const
{
    switch (page) {
    case PageOverdue: return &overdue.filter;
    case PageFindGage: return &findGage.filter;
    case PageCheckIn: return &checkIn.filter;
    default: return nullptr;
    }
}

RibbonButtons BuildMainRibbon(Ribbon &ribbon, QWidget *menuParent)
{
    ribbon.setCaption(QStringLiteral("Calvora by Norvane Software"));
    QToolButton *scan = ribbon.quickAccessButton();
    scan->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
    scan->setToolTip(QStringLiteral("Scan"));
    scan->setAccessibleName(QStringLiteral("Scan"));
    for (const char *caption : {"Overdue", "Find Gage", "Edit Gage", "Calibration", "Check-In"})
        ribbon.addPage(QString::fromUtf8(caption));

    RibbonButtons b;
    b.overdue = buildOverdue(ribbon, menuParent);
    b.findGage = buildFindGage(ribbon, menuParent);
    b.editGage = buildEditGage(ribbon);
    b.calibration = buildCalibration(ribbon);
    b.checkIn = buildCheckIn(ribbon, menuParent);
    return b;
}

}  // namespace calvora
