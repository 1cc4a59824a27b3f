/*
 * Connects the settings pages' field lists and the page editors to the field-layout tables of the
 * DataModule. fillChoices gives the settings pages the gage and calibration field names to choose
 * from, and the data sets they edit. buildCalibrationEditor builds the calibration editor from the
 * calibration layout. applyLayouts pushes both layouts onto the grids and the gage editor, with
 * status choices taken from the icon list. rebuild runs those three steps in order, and
 * loadStatusIcons reloads the icons and then reapplies the layouts.
 */
#include "FieldEditors.h"

#include "DataModule.h"
#include "FieldLayoutRows.h"
#include "PageController.h"
#include "settings/Settings.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "layouts/FieldLayout.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GridLayouts.h"
#include "pages/CalibrationPage.h"
#include "pages/ContentPages.h"
#include "pages/EditGagePage.h"
#include "presentation/StatusIcons.h"
#include "presentation/ui/IconChooserDialog.h"

namespace calvora {

FieldEditors::FieldEditors(DataModule &data, SettingsPages &settingsPages, Prompter &prompter, QString userDataFolder,
                           const ContentPages &pages, QWidget *dialogParent)
    : data_(data), settingsPages_(settingsPages), prompter_(prompter), userDataFolder_(std::move(userDataFolder)),
      pages_(pages), dialogParent_(dialogParent), statusIcons_(std::make_unique<StatusIconList>())
{
}

FieldEditors::~FieldEditors() = default;

void FieldEditors::fillChoices()
{
    const QStringList gageFields = data_.gageTable().fieldNames();
    // Gage field names come from the data set's fields, while calibration names are read from the
    // database's calibrationheader columns.
    const QStringList calibrationFields = data_.connection().columnNames(QStringLiteral("calibrationheader"));
    const layouts::FieldNameChoices choices = layouts::MakeFieldNameChoices(gageFields, calibrationFields);
    settingsPages_.calibration().setSerialNumberFieldChoices(choices.serialNumberChoices);
    settingsPages_.database().fieldList().setFieldNameChoices(choices.gageFieldNames);
    // An empty calibration name list leaves the list's previous choices in place.
    if (!choices.calibrationFieldNames.isEmpty())
        settingsPages_.calibration().fieldList().setFieldNameChoices(choices.calibrationFieldNames);
    settingsPages_.labels().setLabelFieldChoices(layouts::MakeLabelFieldChoices(gageFields, calibrationFields));
    settingsPages_.database().fieldList().setDataset(&data_.gageFieldLayout());
    settingsPages_.calibration().fieldList().setDataset(&data_.CalibrationSettingsTable());
}

void FieldEditors::buildCalibrationEditor()
{
    layouts::BuildCalibrationEditor(*pages_.calibration->editor(), data_.CalibrationSettingsTable(),
                                    data_.connection().columnInfos(QStringLiteral("calibrationheader")), prompter_,
                                    pages_.historyGrid);
}

void FieldEditors::applyLayouts()
{
    layouts::FieldLayoutTargets targets;
    targets.overdueGrid = pages_.overdueGrid;
    targets.findGageGrid = pages_.findGageGrid;
    targets.checkInGrid = pages_.checkInGrid;
    targets.historyGrid = pages_.historyGrid;
    targets.gageEditor = pages_.editGage->editor();
    targets.gageTable = &data_.gageTable();
    targets.gageColumns = &data_.gageFieldLayout();
    targets.calibrationColumns = &data_.CalibrationSettingsTable();
    layouts::ApplyFieldLayouts(targets, MakeStatusChoices(*statusIcons_));
}

void FieldEditors::loadStatusIcons(const Settings &settings,
                                   const std::function<void(const StatusIconList &)> &fillCheckOutMenu)
{
    // Icons are loaded into the same list object on every call, so the pointer handed to the
    // status page stays the same across reloads.
    LoadStatusIcons(*statusIcons_, settings.icons, IconsFolder(userDataFolder_));
    fillCheckOutMenu(*statusIcons_);
    // The layouts are applied again because their status choices are derived from the icons just
    // loaded.
    applyLayouts();
    RebuildStatusTable(*statusIcons_, data_.IconDataset());
    // The chooser dialog is created on the first load only and reused on later reloads.
    if (!iconDialog_)
        iconDialog_ = std::make_unique<IconChooserDialog>(IconsFolder(userDataFolder_), dialogParent_);
    settingsPages_.status().setStatusList(statusIcons_.get(), iconDialog_.get(), &data_.IconDataset());
}

void FieldEditors::rebuild()
{
    fillChoices();
    buildCalibrationEditor();
    applyLayouts();
}

void FieldEditors::connectFieldLists(PageController &pageController)
{
    // Both field lists get the same pair of handlers, each bound to its own layout table.
    const std::pair<FieldListEditor *, Dataset *> fieldLists[] = {
        {&settingsPages_.database().fieldList(), &data_.gageFieldLayout()},
        {&settingsPages_.calibration().fieldList(), &data_.CalibrationSettingsTable()}};
    for (const auto &[list, layout] : fieldLists) {
        // A pending edit of the list is posted before a row comes or goes.
        const auto postPending = [&pageController, layout = layout] {
            pageController.clearPostGuard();
            pageController.PostIfEditing(layout);
        };
        // With dialogParent_ as the context object, Qt drops the connection when that widget is
        // destroyed.
        QObject::connect(list, &FieldListEditor::addRequested, dialogParent_, [this, layout = layout, postPending] {
            // Without a database connection, add and delete requests do nothing.
            if (!data_.isConnected())
                return;
            postPending();
            AppendFieldLayoutRow(*layout);
        });
        QObject::connect(list, &FieldListEditor::deleteRequested, dialogParent_, [this, layout = layout, postPending] {
            if (!data_.isConnected())
                return;
            postPending();
            // Unlike appending, deleting a row goes through the connection as well as the layout
            // data set.
            DeleteFieldLayoutRow(data_.connection(), *layout);
        });
    }
}

}  // namespace calvora
