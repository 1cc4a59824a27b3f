#include "PermissionWiring.h"

#include <QAction>
#include <QToolButton>

#include "MainRibbon.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "calibration/TestPointGrid.h"
#include "controllers/CalibrationCommands.h"
#include "controllers/EditGageCommands.h"
#include "gages/TestPointList.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GageEditor.h"
#include "pages/CalibrationPage.h"
#include "pages/EditGagePage.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

namespace {

const QString kEditGage = QStringLiteral("Edit Gage");
const QString kCalibrate = QStringLiteral("Calibrate");
const QString kEditHistory = QStringLiteral("Edit Calibration History");
const QString kCheckIn = QStringLiteral("Check In");
const QString kCheckOut = QStringLiteral("Check Out");
const QString kDeleteGage = QStringLiteral("Delete Gage");
const QString kAddNewGage = QStringLiteral("Add New Gage");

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
    enableWith(p, kEditGage, {b.findGage.editGrid, b.findGage.editGage, b.overdue.editGage});
    enableWith(p, kEditGage, {t.findGageEditGridItem, t.findGageEditItem, t.overdueEditItem});
    // In-place editing of the Find Gage grid is on for a user who may edit gages, from
    // the login on, and off for everyone else; "Edit Grid" toggles it in between.
    p.Register(kEditGage, [t, editGrid = b.findGage.editGrid](bool granted) {
        t.findGageGrid->setEditable(granted);
        editGrid->setChecked(granted);
        t.findGageEditGridItem->setChecked(granted);
    });
    enableWith(p, kCalibrate, {b.calibration.saveNewCalibration});
    p.RegisterDenialOnly(kEditHistory, [t] {
        t.historyGrid->setEditable(false);
        t.calibrationCommands->historyEditGrid()->setChecked(false);
    });
    enableWith(p, kEditHistory, {t.calibrationCommands->historyDeleteRow(), t.calibrationCommands->historyEditGrid()});
    t.settingsPages->registerPermissions(p);

    // The gage list commands.
    enableWith(p, kCheckIn, {b.checkIn.checkIn});
    enableWith(p, kCheckIn, {t.findGageItems.checkIn});
    enableWith(p, kCheckOut, {t.findGageItems.checkOut, t.findGageItems.outForCalibration});
    enableWith(p, kEditGage, {t.findGageItems.permanentMachine});
    enableWith(p, kDeleteGage, {b.findGage.deleteRow});
    enableWith(p, kDeleteGage, {t.findGageItems.deleteRow});
    p.Register(kEditGage, [t](bool granted) {
        t.editGagePage->editor()->setReadOnly(!granted);
        t.editGagePage->testPoints()->setEditable(granted);
        t.calibrationCommands->setGageMemoEditable(granted);
    });
    p.Register(kCalibrate, [t](bool granted) {
        t.calibrationPage->editor()->setReadOnly(!granted);
        t.calibrationPage->testPoints()->setEditingAllowed(granted);
    });
    enableWith(p, kEditGage, {b.editGage.generateSerialNumber});
    enableWith(p, kAddNewGage, {b.editGage.copyToNewGage, b.editGage.addNewGage});
    enableWith(p, kAddNewGage, {t.editGageCommands->testPointAddRow()});
    enableWith(p, kDeleteGage, {t.editGageCommands->testPointDeleteRow()});

    // After each "Settings" application the Labels toolbar follows "Use Label Printer".
    p.Register(QStringLiteral("Settings"), [t, labels = b.calibration.labels](bool) {
        t.ribbon->setGroupVisible(labels, t.settingsPages->labels().usesLabelPrinter());
    });
}

}  // namespace calvora
