/*
 * Builds the main window's ribbon: its caption, the quick-access Scan button, five pages and their
 * groups. It returns pointers to every button, menu and combo box the window connects later.
 * BuildMainRibbon adds all page captions first, in the same order as the page constants the
 * builders pass to addGroup. It then runs one builder per page. Every button gets an object name,
 * and some names carry the page number. Drop-down menus are parented to menuParent.
 * RibbonButtons::listReport and listFilter return the controls the three list pages share, looked
 * up by page number.
 */
#include "MainRibbon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "PageController.h"
#include "ui/Ribbon.h"

namespace calvora {

namespace {

// The translation context of the ribbon's captions.
struct MainRibbon {
    // Q_DECLARE_TR_FUNCTIONS gives this empty struct a static tr() in the "MainRibbon" context,
    // the same context the QT_TRANSLATE_NOOP captions below use.
    Q_DECLARE_TR_FUNCTIONS(MainRibbon)
};

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    // Icons come from the application's current style, so they follow whatever style is active.
    return QApplication::style()->standardIcon(pixmap);
}

// Only addFilterGroup's two buttons and Check Out pass a menu here.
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
    // Each call creates its own menus and actions, so the three list pages share no control.
    GridFilterControls c;
    RibbonGroup *group = ribbon.addGroup(page, MainRibbon::tr("Filter"));
    c.filterMenu = new QMenu(menuParent);
    c.filterRow = addCheckableItem(c.filterMenu, MainRibbon::tr("Filter Row"));
    // Filter Row starts checked, but GridFilterCommands resets both marks from the grid each time
    // this menu opens.
    c.filterRow->setChecked(true);
    c.filterQuery = addCheckableItem(c.filterMenu, MainRibbon::tr("Filter Query"));
    c.clearFilterItem = c.filterMenu->addAction(MainRibbon::tr("Clear Filter"));
    c.clearFilterItem->setObjectName(QStringLiteral("FilterMenuClearFilter"));
    c.clearSorting = c.filterMenu->addAction(MainRibbon::tr("Clear Sorting"));
    // Appending the page number keeps this button's name distinct on each of the three list pages.
    c.clearFilter = addButton(group, QStringLiteral("ClearFilter%1").arg(page), MainRibbon::tr("Clear Filter"),
                              QStyle::SP_DialogResetButton, c.filterMenu);
    // A second drop-down holds the grouping items and is also parented to menuParent.
    c.groupMenu = new QMenu(menuParent);
    c.showGroupHeader = addCheckableItem(c.groupMenu, MainRibbon::tr("Show Group Header"));
    c.clearGrouping = c.groupMenu->addAction(MainRibbon::tr("Clear Grouping"));
    c.clearGroups = addButton(group, QStringLiteral("ClearGroups%1").arg(page), MainRibbon::tr("Clear Groups"),
                              QStyle::SP_FileDialogListView, c.groupMenu);
    return c;
}

ReportButtons addReportButtons(RibbonGroup *group, const QString &namePrefix)
{
    // The brace list fills ReportButtons in member order, Print first and then Preview, with names
    // built as prefix plus Print or Preview.
    return {addButton(group, namePrefix + QStringLiteral("Print"), MainRibbon::tr("Print"),
                      QStyle::SP_DialogSaveButton),
            addButton(group, namePrefix + QStringLiteral("Preview"), MainRibbon::tr("Preview"),
                      QStyle::SP_FileDialogDetailedView)};
}

QToolButton *addRefreshButton(RibbonGroup *group, int page)
{
    // Named RefreshGrid plus the page number, because three pages each have one.
    return addButton(group, QStringLiteral("RefreshGrid%1").arg(page), MainRibbon::tr("Refresh Grid"),
                     QStyle::SP_BrowserReload);
}

OverdueRibbon buildOverdue(Ribbon &ribbon, QWidget *menuParent)
{
    OverdueRibbon r;
    // Each list page's report group has its own name prefix, so its Print and Preview names differ
    // from those on the other pages.
    r.report = addReportButtons(ribbon.addGroup(PageOverdue, MainRibbon::tr("OverDue Report")),
                                QStringLiteral("OverdueReport"));
    RibbonGroup *highlighted = ribbon.addGroup(PageOverdue, MainRibbon::tr("Highlighted Gage"));
    r.recalibrateGage = addButton(highlighted, QStringLiteral("RecalibrateGage"), MainRibbon::tr("Recalibrate Gage"),
                                  QStyle::SP_BrowserReload);
    r.editGage = addButton(highlighted, QStringLiteral("OverdueEditGage"), MainRibbon::tr("Edit Gage"),
                           QStyle::SP_FileDialogDetailedView);
    r.filter = addFilterGroup(ribbon, PageOverdue, menuParent);
    // An untitled group of its own holds only the refresh button.
    r.refreshGrid = addRefreshButton(ribbon.addGroup(PageOverdue, QString()), PageOverdue);
    return r;
}

FindGageRibbon buildFindGage(Ribbon &ribbon, QWidget *menuParent)
{
    FindGageRibbon r;
    r.report = addReportButtons(ribbon.addGroup(PageFindGage, MainRibbon::tr("Gage Report")),
                                QStringLiteral("GageReport"));
    r.filter = addFilterGroup(ribbon, PageFindGage, menuParent);
    RibbonGroup *checkOut = ribbon.addGroup(PageFindGage, MainRibbon::tr("Check Out"));
    // Check Out's drop-down starts empty and is returned in the result so items can be added to
    // it.
    r.checkOutMenu = new QMenu(menuParent);
    r.checkOut = addButton(checkOut, QStringLiteral("CheckOut"), MainRibbon::tr("Check Out"), QStyle::SP_ArrowRight,
                           r.checkOutMenu);
    RibbonGroup *edit = ribbon.addGroup(PageFindGage, MainRibbon::tr("Edit"));
    r.deleteRow = addButton(edit, QStringLiteral("DeleteRow"), MainRibbon::tr("Delete Row"), QStyle::SP_TrashIcon);
    r.editGrid = addButton(edit, QStringLiteral("EditGrid"), MainRibbon::tr("Edit Grid"),
                           QStyle::SP_FileDialogListView);
    // Edit Grid is checkable, so it stays down until clicked again.
    r.editGrid->setCheckable(true);
    r.editGage = addButton(edit, QStringLiteral("FindEditGage"), MainRibbon::tr("Edit Gage"),
                           QStyle::SP_FileDialogDetailedView);
    RibbonGroup *data = ribbon.addGroup(PageFindGage, MainRibbon::tr("Data"));
    r.refreshGrid = addRefreshButton(data, PageFindGage);
    r.showPicture = addButton(data, QStringLiteral("ShowPicture"), MainRibbon::tr("Show Picture"),
                              QStyle::SP_FileDialogContentsView);
    return r;
}

EditGageRibbon buildEditGage(Ribbon &ribbon)
{
    EditGageRibbon r;
    RibbonGroup *edit = ribbon.addGroup(PageEditGage, MainRibbon::tr("Edit Gage"));
    r.generateSerialNumber = addButton(edit, QStringLiteral("GenerateSN"), MainRibbon::tr("Generate S/N"),
                                       QStyle::SP_FileDialogNewFolder);
    r.copyToNewGage = addButton(edit, QStringLiteral("CopyToNewGage"), MainRibbon::tr("Copy to New Gage"),
                                QStyle::SP_FileLinkIcon);
    r.addNewGage = addButton(edit, QStringLiteral("AddNewGage"), MainRibbon::tr("Add New Gage"), QStyle::SP_FileIcon);
    r.cancelChanges = addButton(edit, QStringLiteral("CancelChanges"), MainRibbon::tr("Cancel Changes"),
                                QStyle::SP_DialogCancelButton);
    r.saveChanges = addButton(edit, QStringLiteral("SaveChanges"), MainRibbon::tr("Save Changes"),
                              QStyle::SP_DialogSaveButton);
    RibbonGroup *navigation = ribbon.addGroup(PageEditGage, MainRibbon::tr("Navigation"));
    r.forward = addButton(navigation, QStringLiteral("EditForward"), MainRibbon::tr("Forward"),
                          QStyle::SP_ArrowForward);
    r.back = addButton(navigation, QStringLiteral("EditBack"), MainRibbon::tr("Back"), QStyle::SP_ArrowBack);
    r.navigation = navigation->addLabel(MainRibbon::tr("Gages"));
    return r;
}

CalibrationRibbon buildCalibration(Ribbon &ribbon)
{
    CalibrationRibbon r;
    RibbonGroup *report = ribbon.addGroup(PageCalibration, MainRibbon::tr("Report"));
    r.report = addReportButtons(report, QStringLiteral("CalibrationReport"));
    // Neither radio button is checked here.
    r.printSingle = report->addRadioButton(MainRibbon::tr("Single"));
    r.printSingle->setObjectName(QStringLiteral("PrintSingle"));
    r.printHistory = report->addRadioButton(MainRibbon::tr("History"));
    r.printHistory->setObjectName(QStringLiteral("PrintHistory"));
    // Forward, Back and the Gages label repeat the Edit Gage page's navigation group, with names
    // prefixed Calibration instead of Edit.
    RibbonGroup *navigation = ribbon.addGroup(PageCalibration, MainRibbon::tr("Navigation"));
    r.forward = addButton(navigation, QStringLiteral("CalibrationForward"), MainRibbon::tr("Forward"),
                          QStyle::SP_ArrowForward);
    r.back = addButton(navigation, QStringLiteral("CalibrationBack"), MainRibbon::tr("Back"), QStyle::SP_ArrowBack);
    r.navigation = navigation->addLabel(MainRibbon::tr("Gages"));
    r.labels = ribbon.addGroup(PageCalibration, MainRibbon::tr("Labels"));
    r.printLabel = addButton(r.labels, QStringLiteral("PrintLabel"), MainRibbon::tr("Print Label"),
                             QStyle::SP_DialogSaveButton);
    r.save = ribbon.addGroup(PageCalibration, MainRibbon::tr("Save"));
    r.saveNewCalibration = addButton(r.save, QStringLiteral("SaveNewCalibration"),
                                     MainRibbon::tr("Save New Calibration"), QStyle::SP_DialogSaveButton);
    return r;
}

CheckInRibbon buildCheckIn(Ribbon &ribbon, QWidget *menuParent)
{
    CheckInRibbon r;
    r.report = addReportButtons(ribbon.addGroup(PageCheckIn, MainRibbon::tr("Check-Out Report")),
                                QStringLiteral("CheckOutReport"));
    RibbonGroup *data = ribbon.addGroup(PageCheckIn, MainRibbon::tr("Data"));
    r.refreshGrid = addRefreshButton(data, PageCheckIn);
    r.checkIn = addButton(data, QStringLiteral("CheckIn"), MainRibbon::tr("Check-In"), QStyle::SP_ArrowLeft);
    r.scan = addButton(data, QStringLiteral("Scan"), MainRibbon::tr("Scan"), QStyle::SP_FileDialogContentsView);
    r.filter = addFilterGroup(ribbon, PageCheckIn, menuParent);
    RibbonGroup *custom = ribbon.addGroup(PageCheckIn, MainRibbon::tr("Custom Reports"));
    // Preview comes first in this group.
    r.customReport.preview = addButton(custom, QStringLiteral("CustomReportPreview"), MainRibbon::tr("Preview"),
                                       QStyle::SP_FileDialogDetailedView);
    r.customReport.print = addButton(custom, QStringLiteral("CustomReportPrint"), MainRibbon::tr("Print"),
                                     QStyle::SP_DialogSaveButton);
    // The combo box is created without a parent and placed with the group's addWidget.
    r.customReports = new QComboBox;
    r.customReports->setObjectName(QStringLiteral("ReportsDropdown"));
    // The accessible name lets screen readers and tests identify the combo box, which has no label
    // of its own.
    r.customReports->setAccessibleName(MainRibbon::tr("Custom Reports"));
    r.customReports->setMinimumWidth(160);
    custom->addWidget(r.customReports);
    return r;
}

}  // namespace

// Only the three list pages resolve here; Edit Gage, Calibration and any other number give
// nullptr, which callers must check.
const ReportButtons *RibbonButtons::listReport(int page) const
{
    switch (page) {
    case PageOverdue: return &overdue.report;
    case PageFindGage: return &findGage.report;
    case PageCheckIn: return &checkIn.report;
    default: return nullptr;
    }
}

// Resolves the same three pages as listReport and gives nullptr for every other number.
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
    // The caption is a fixed string that is not passed through tr, so it is never translated.
    ribbon.setCaption(QStringLiteral("Calvora by Norvane Software"));
    // The ribbon supplies the quick-access button; only its icon, tool tip and accessible name are
    // set here.
    QToolButton *scan = ribbon.quickAccessButton();
    scan->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
    scan->setToolTip(MainRibbon::tr("Scan"));
    scan->setAccessibleName(MainRibbon::tr("Scan"));
    // QT_TRANSLATE_NOOP only marks the captions for the translation tools; tr translates them when
    // each page is added.
    for (const char *caption : {QT_TRANSLATE_NOOP("MainRibbon", "Overdue"), QT_TRANSLATE_NOOP("MainRibbon", "Find Gage"),
                                QT_TRANSLATE_NOOP("MainRibbon", "Edit Gage"), QT_TRANSLATE_NOOP("MainRibbon", "Calibration"),
                                QT_TRANSLATE_NOOP("MainRibbon", "Check-In")})
        ribbon.addPage(MainRibbon::tr(caption));

    RibbonButtons b;
    // All five pages exist before any group is added, and the builders then run in page order.
    b.overdue = buildOverdue(ribbon, menuParent);
    b.findGage = buildFindGage(ribbon, menuParent);
    b.editGage = buildEditGage(ribbon);
    b.calibration = buildCalibration(ribbon);
    b.checkIn = buildCheckIn(ribbon, menuParent);
    return b;
}

}  // namespace calvora
