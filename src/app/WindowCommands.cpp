/*
 * Builds every page command object of the main window in one constructor and wires each to its
 * ribbon buttons, pop-up menus and settings pages. The list commands come first: their pop-ups
 * later receive the export items, and the scan commands take them by reference. The calibration
 * commands are built before the report and label commands, whose functions they receive as
 * callbacks. Settings pages are reached through captured pointers, so report names, the label
 * setup, the default script and the serial number fields are read from the pages at each use, not
 * copied at construction. All command objects live as long as this WindowCommands.
 */
#include "WindowCommands.h"

#include <QToolButton>

#include "MainRibbon.h"
#include "PageController.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/ReportsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/TablesSettingsPage.h"
#include "controllers/AccessImportCommands.h"
#include "controllers/CalibrationCommands.h"
#include "controllers/EditGageCommands.h"
#include "controllers/ExportCommands.h"
#include "controllers/ImportCommands.h"
#include "controllers/LabelCommands.h"
#include "controllers/ReportCommands.h"
#include "controllers/ScanCommands.h"
#include "PageDatasets.h"
#include "pages/ContentPages.h"
#include "reports/ui/QtReportPresenter.h"

namespace calvora {

WindowCommands::WindowCommands(const Parts &p, SchemaCommands::Hooks schemaHooks)
{
    const ContentPages &c = p.content;
    const RibbonButtons &b = p.buttons;
    // A pointer so the lambdas below can capture it by value; every such lambda needs the settings
    // pages to outlive the commands that call it.
    SettingsPages *settingsPages = &p.settingsPages;
    list = std::make_unique<ListCommands>(p.data, p.pages, p.host, p.prompter,
                                          ListCommands::Grids{c.overdueGrid, c.findGageGrid, c.checkInGrid},
                                          p.settings);
    // The pop-ups must exist before the export items are added to findGagePopup() and
    // overduePopup() further down.
    list->buildPopups(p.window);
    list->connectRecalibrateButton(b.overdue.recalibrateGage);
    list->connectEditGageButton(b.overdue.editGage);
    // The Edit Gage button of the Overdue ribbon and that of the Find Gage ribbon run the same
    // command.
    list->connectEditGageButton(b.findGage.editGage);
    list->connectEditGridButton(b.findGage.editGrid);
    list->connectCheckOutButton(b.findGage.checkOut);
    list->connectCheckInButton(b.checkIn.checkIn);
    list->connectDeleteRowButton(b.findGage.deleteRow);
    list->connectShowPictureButton(b.findGage.showPicture);

    const EditGageRibbon &e = b.editGage;
    editGage = std::make_unique<EditGageCommands>(
        p.data, p.pages, p.prompter, *c.editGage, *c.findGageGrid, *c.overdueGrid, *c.checkInGrid, p.settings,
        settingsPages->database(),
        EditGageCommands::Buttons{e.generateSerialNumber, e.copyToNewGage, e.addNewGage, e.cancelChanges, e.saveChanges,
                                  e.back, e.forward, e.navigation});

    const CalibrationRibbon &cal = b.calibration;
    calibration = std::make_unique<CalibrationCommands>(
        p.data, p.pages, p.prompter, p.clock, *c.calibration,
        CalibrationCommands::Lists{c.overdueGrid, c.findGageGrid, c.checkInGrid});
    calibration->connectButtons(cal.saveNewCalibration, cal.back, cal.forward);
    // Called at each save, so a default script changed on Settings - Other applies to the next
    // calibration without rebuilding anything.
    calibration->setDefaultScript([settingsPages] { return settingsPages->other().defaultScriptText(); });

    // Without a caller's presenter the commands own one parented to the window; ownReportPresenter
    // is declared before reports, so it is destroyed after the ReportCommands that holds a
    // reference to it.
    if (!p.reportPresenter)
        ownReportPresenter = std::make_unique<reports::QtReportPresenter>(p.prompter, p.window);
    reports = std::make_unique<ReportCommands>(
        p.data, p.pages, p.prompter, p.clock, p.userDataFolder,
        ReportCommands::Grids{c.overdueGrid, c.findGageGrid, c.checkInGrid, c.historyGrid},
        p.reportPresenter ? *p.reportPresenter : *ownReportPresenter);
    // A raw pointer for the lambdas below; it stays valid as long as the reports member holds the
    // object.
    ReportCommands *r = reports.get();
    reports->setReportNames(
        [settingsPages](int number) { return settingsPages->reports().reportFileOfNumber(number); });
    reports->setCustomReportList(b.checkIn.customReports);
    reports->setDesignerParent(p.window);
    // The window is the connection's context object, so the connection ends when the window is
    // destroyed.
    QObject::connect(&settingsPages->reports(), &ReportsSettingsPage::editRequested, p.window,
                     [r](int number, const QString &file) { r->editReportFile(file, number); });
    // Each list page has its own print and preview pair, picked by listReport(page).
    for (int page : {PageOverdue, PageFindGage, PageCheckIn})
        reports->connectPageButtons(page, b.listReport(page)->print, b.listReport(page)->preview);
    reports->connectCustomButtons(b.checkIn.customReport.print, b.checkIn.customReport.preview);
    // The calibration ribbon's report buttons check the history selection in CalibrationCommands
    // and then call the report commands: history picks the History report over Single, preview the
    // preview button.
    calibration->connectReportButtons(cal.report.print, cal.report.preview, cal.printSingle, cal.printHistory,
                                      [r](bool history, bool preview) { r->calibrationReport(history, preview); });

    LabelsSettingsPage *labelsPage = &settingsPages->labels();
    labels = std::make_unique<LabelCommands>(p.data, p.prompter, [labelsPage] { return labelsPage->labelSetup(); },
                                             p.window);
    LabelCommands *l = labels.get();
    labels->connectButton(cal.printLabel);
    QObject::connect(settingsPages, &SettingsPages::labelPreviewWanted, p.window,
                     [l, labelsPage] { l->refreshPreview(*labelsPage->preview()); });
    // The serial number caption of the Calibration page combines the two fields chosen on Settings
    // - Calibration, formatted by the label commands.
    calibration->setSerialNumberText([settingsPages, l] {
        const auto [item1, item2] = settingsPages->calibration().serialNumberFields();
        return l->serialNumberText(item1, item2);
    });

    schema = std::make_unique<SchemaCommands>(p.data, p.pages, p.prompter, settingsPages->tables(), p.settings,
                                              std::move(schemaHooks));
    // Scan commands keep references to the list and calibration commands, so both must be built
    // first.
    scan = std::make_unique<ScanCommands>(p.data, p.pages, *list, *calibration, *c.checkInGrid, p.window);
    scan->connectButton(b.checkIn.scan);
    scan->connectButton(p.quickScan);

    exports = std::make_unique<ExportCommands>(p.prompter, p.userDataFolder);
    // Adds export items to the pop-ups built by buildPopups above and to the calibration history's
    // pop-up.
    exports->addToMenu(list->findGagePopup(), c.findGageGrid);
    exports->addToMenu(list->overduePopup(), c.overdueGrid);
    exports->addToMenu(calibration->historyPopup(), c.historyGrid);
    PageController *pages = &p.pages;
    // After an import the Overdue, Find Gage and Check In grids are refreshed so the imported
    // gages show there.
    imports = std::make_unique<ImportCommands>(p.data, p.prompter, p.userDataFolder, p.window, c.findGageGrid, [pages] {
        for (int page : {PageOverdue, PageFindGage, PageCheckIn})
            pages->RefreshGrid(page, false);
    });
    accessImport = std::make_unique<AccessImportCommands>(p.prompter, settingsPages->database(), p.userDataFolder, p.window);
}

// Defined here, where every command class is a complete type, since unique_ptr needs the full type
// to destroy its object.
WindowCommands::~WindowCommands() = default;

}  // namespace calvora
