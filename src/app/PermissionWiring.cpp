/*
 * Ties each permission name to what it switches in the window: the enabled state of ribbon buttons
 * and pop-up items, read-only editors, in-place grid editing, tab and File menu visibility, and
 * the Labels toolbar group. WirePermissions takes the buttons, pages, commands and settings pages
 * from the targets and registers callbacks on the policy. The policy then calls each callback with
 * whether the current user holds that permission.
 */
#include "PermissionWiring.h"

#include <QAction>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "MainRibbon.h"
#include "WindowCommands.h"
#include "pages/ContentPages.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "settings/ui/FileMenuView.h"
#include "calibration/TestPointGrid.h"
#include "controllers/CalibrationCommands.h"
#include "controllers/EditGageCommands.h"
#include "gages/TestPointList.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GageEditor.h"
#include "pages/CalibrationPage.h"
#include "pages/EditGagePage.h"
#include "security/PermissionPolicy.h"
#include "security/SigningSession.h"
#include "security/ui/ControlEffects.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

namespace {

// These names are shared by several registrations below; registrations match by string, so a
// differently spelt name would be a different permission.
const QString kEditGage = QStringLiteral("Edit Gage");
const QString kCalibrate = QStringLiteral("Calibrate");
const QString kEditHistory = QStringLiteral("Edit Calibration History");
const QString kCheckIn = QStringLiteral("Check In");
const QString kCheckOut = QStringLiteral("Check Out");
const QString kDeleteGage = QStringLiteral("Delete Gage");
const QString kAddNewGage = QStringLiteral("Add New Gage");

// There are two overloads because widgets and menu actions register through different calls; each
// control gets an Enable effect under the one permission.
void enableWith(PermissionPolicy &p, const QString &permission, std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls)
        RegisterControl(p, permission, control, ControlEffect::Enable);
}

void enableWith(PermissionPolicy &p, const QString &permission, std::initializer_list<QAction *> items)
{
    for (QAction *item : items)
        RegisterAction(p, permission, item, ControlEffect::Enable);
}

}  // namespace

void WirePermissions(PermissionPolicy &p, const PermissionTargets &t)
{
    const RibbonButtons &b = *t.buttons;
    // The Find Gage pop-up items come from the list commands, so the commands must already be
    // built when this runs.
    const ListCommands::FindGagePopupItems &findItems = t.commands->list->findGageItems();
    CalibrationCommands *calibration = t.commands->calibration.get();
    EditGagePage *editGagePage = t.pages->editGage;
    CalibrationPage *calibrationPage = t.pages->calibration;
    DataGrid *findGageGrid = t.pages->findGageGrid;
    DataGrid *historyGrid = t.pages->historyGrid;

    enableWith(p, kEditGage, {b.findGage.editGrid, b.findGage.editGage, b.overdue.editGage});
    enableWith(p, kEditGage, {findItems.editGrid, findItems.editGage, t.commands->list->overdueItems().editGage});
    // In-place editing of the Find Gage grid is on for a user who may edit gages, from
    // the login on, and off for everyone else; "Edit Grid" toggles it in between.
    QToolButton *editGrid = b.findGage.editGrid;
    QAction *editGridItem = findItems.editGrid;
    // The grid, the ribbon toggle and the pop-up item are set together, so the toggle's check mark
    // matches whether the grid is editable.
    p.Register(kEditGage, [findGageGrid, editGrid, editGridItem](bool granted) {
        findGageGrid->setEditable(granted);
        editGrid->setChecked(granted);
        editGridItem->setChecked(granted);
    });
    enableWith(p, kCalibrate, {b.calibration.saveNewCalibration});
    // Holding "Override Standards" is handed to the calibration commands instead of enabling a
    // control.
    p.Register(QStringLiteral("Override Standards"),
               [calibration](bool granted) { calibration->setMayOverrideStandards(granted); });
    // This callback takes no granted flag. It only turns history editing off and unchecks its
    // toggle; the enable registration below governs the buttons themselves.
    p.RegisterDenialOnly(kEditHistory, [historyGrid, calibration] {
        historyGrid->setEditable(false);
        calibration->historyEditGrid()->setChecked(false);
    });
    enableWith(p, kEditHistory, {calibration->historyDeleteRow(), calibration->historyEditGrid()});
    t.settingsPages->registerPermissions(p);

    // The gage list commands.
    enableWith(p, kCheckIn, {b.checkIn.checkIn});
    enableWith(p, kCheckIn, {findItems.checkIn});
    enableWith(p, kCheckOut, {findItems.checkOut, findItems.outForCalibration});
    enableWith(p, kEditGage, {findItems.permanentMachine});
    enableWith(p, kDeleteGage, {b.findGage.deleteRow});
    enableWith(p, kDeleteGage, {findItems.deleteRow});
    // Without Edit Gage, the gage editor is read-only, and neither its test points nor the gage
    // memo on the calibration commands can be edited.
    p.Register(kEditGage, [editGagePage, calibration](bool granted) {
        editGagePage->editor()->setReadOnly(!granted);
        editGagePage->testPoints()->setEditable(granted);
        calibration->setGageMemoEditable(granted);
    });
    p.Register(kCalibrate, [calibrationPage](bool granted) {
        calibrationPage->editor()->setReadOnly(!granted);
        calibrationPage->testPoints()->setEditingAllowed(granted);
    });
    // The permission name comes from the signing session's Latin-1 constant, not from a literal
    // here.
    enableWith(p, QString::fromLatin1(kSignCalibrationsPermission), {calibrationPage->signButton()});
    enableWith(p, kEditGage, {b.editGage.generateSerialNumber});
    enableWith(p, kAddNewGage, {b.editGage.copyToNewGage, b.editGage.addNewGage});
    enableWith(p, kAddNewGage, {t.commands->editGage->testPointAddRow()});
    enableWith(p, kDeleteGage, {t.commands->editGage->testPointDeleteRow()});

    // The audit trail and a gage's changes are shown to who may view the trail.
    QTabWidget *gageTabs = t.pages->editGage->tabs();
    QWidget *changes = t.pages->editGage->changeList();
    // The Changes tab is found by its widget, so the order of the gage tabs does not matter.
    p.Register(QStringLiteral("View Audit Trail"), [gageTabs, changes](bool granted) {
        gageTabs->setTabVisible(gageTabs->indexOf(changes), granted);
    });
    // With no File menu in the targets, its items are simply not registered.
    if (FileMenuView *menu = t.fileMenu)
        p.Register(QStringLiteral("View Audit Trail"),
                   [menu](bool granted) { menu->listItem(FileMenuView::AuditTrail)->setHidden(!granted); });

    // Importing a file adds gages: File - Import… is there for who may add them.
    if (FileMenuView *menu = t.fileMenu)
        p.Register(kAddNewGage, [menu](bool granted) { menu->listItem(FileMenuView::ImportData)->setHidden(!granted); });

    // After each "Settings" application the Labels toolbar follows "Use Label Printer".
    Ribbon *ribbon = t.ribbon;
    RibbonGroup *labels = b.calibration.labels;
    SettingsPages *settingsPages = t.settingsPages;
    // The granted flag is ignored: the group's visibility depends only on the Labels settings page
    // at the moment the policy applies Settings.
    p.Register(QStringLiteral("Settings"), [ribbon, labels, settingsPages](bool) {
        ribbon->setGroupVisible(labels, settingsPages->labels().usesLabelPrinter());
    });
}

}  // namespace calvora
