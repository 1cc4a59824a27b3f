#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Application.h"
#include "ApplyTexts.h"
#include "ColourLabels.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/ReportsSettingsPage.h"
#include "app/settings/SecurityPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "app/settings/TablesSettingsPage.h"
#include "settings/LayoutFiles.h"
#include "settings/ui/Theme.h"
#include "ScriptEngine.h"
#include "SplitterPosition.h"
#include "controllers/CalibrationCommands.h"
#include "controllers/SchemaCommands.h"
#include "controllers/EditGageCommands.h"
#include "GageScriptFunctions.h"
#include "calibration/TestPointGrid.h"
#include "layouts/ui/CalibrationEditor.h"
#include "controllers/ListCommands.h"
#include "controllers/ReportCommands.h"
#include "controllers/ScanCommands.h"
#include "controllers/LabelCommands.h"
#include "layouts/FieldLayout.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/GridLayouts.h"
#include "presentation/StatusIcons.h"
#include "presentation/Translations.h"
#include "presentation/ui/IconChooserDialog.h"
#include "pages/CalibrationPage.h"
#include "pages/EditGagePage.h"
#include "pages/ListPage.h"
#include "SplitterRules.h"
#include "db/DatabaseError.h"
#include "db/DatasetModel.h"
#include "db/DateNumber.h"
#include "db/Schema.h"
#include "gages/Overdue.h"
#include "gages/TestPointList.h"
#include "security/LoginController.h"
#include "security/PasswordEncoding.h"
#include "security/PermissionPolicy.h"
#include "security/SecurityService.h"
#include "security/ui/ControlEffects.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "ui/Ribbon.h"
#include "reports/ui/QtReportPresenter.h"
#include "ui/grid/DataGrid.h"

// The program's icon lives in the resources of this static library, which must be
// registered by hand before the first use.
static void initResources()
{
    Q_INIT_RESOURCE(calvora);
}

namespace calvora {

namespace {

// Hands an error to the program's general error reporter.
void reportError(const QString &message)
{
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance()))
        app->reportError(message);
}

// The text of an error that ends a start-up step.
QString errorMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DatabaseError *>(&e))
        return db->message();
    return QString::fromLocal8Bit(e.what());
}

QString LoginFailureMessage(const QString &error)
{
    const bool busy = error.contains(QLatin1String("locked"), Qt::CaseInsensitive)
        || error.contains(QLatin1String("busy"), Qt::CaseInsensitive);
    QString text = busy ? QStringLiteral("The database is locked: another program has been writing to it for longer "
                                         "than Calvora waits, so the login could not be recorded.")
                        : QStringLiteral("The login could not be recorded in the database.");
    return text + QStringLiteral("\nCalvora ends now; start it again in a moment.\n\n") + error;
}

QString IncompleteSchemaMessage(GageConnection &connection, const SchemaCheck &check)
{
    const QString where = connection.databaseType() == DatabaseType::Access ? connection.databaseFile() : connection.connectionString();
    QString text = QStringLiteral("The database %1 is not a complete Calvora database.").arg(where);
    if (!check.missingTables.isEmpty())
        text += QStringLiteral("\nMissing tables: ") + check.missingTables.join(QStringLiteral(", "));
    if (!check.missingColumns.isEmpty())
        text += QStringLiteral("\nMissing columns: ") + check.missingColumns.join(QStringLiteral(", "));
    text += QStringLiteral("\nChoose another database in Settings - Database, or restore the database from a backup.");
    return text;
}

QIcon standardIcon(int pixmap)
{
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(pixmap));
}

}  // namespace

MainWindow::MainWindow(const StartupEnvironment &env, QWidget *parent)
    : QMainWindow(parent), env_(env), prompter_(*env.prompter), clock_(*env.clock)
{
    pages_ = std::make_unique<PageController>(data_, *this);
    statusIcons_ = std::make_unique<StatusIconList>();
    setWindowTitle(QStringLiteral("Calvora"));
    initResources();
    // Every window of the program carries the icon the desktop entry names.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/calvora.svg")));
    setWindowIcon(QApplication::windowIcon());
    buildRibbon();
    buildPages();
    buildPopups();
    buildFileMenu();
    buildCommands();
    setUpColourLabels();

    auto *shell = new QWidget(this);
    auto *layout = new QVBoxLayout(shell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon_);
    central_ = new QStackedWidget(shell);
    central_->addWidget(content_);
    central_->addWidget(fileMenu_);
    layout->addWidget(central_, 1);
    setCentralWidget(shell);

    counter_ = new QLabel(this);
    counter_->setMinimumWidth(200);
    statusBar()->addWidget(counter_);

    // The window sees these keys before its controls.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, [this] { pages_->refreshActiveList(activeTab()); });
    auto *ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    ctrlF->setContext(Qt::WindowShortcut);
    connect(ctrlF, &QShortcut::activated, this, [this] { scanCommands_->open(); });

    resize(676, 626);
}

MainWindow::~MainWindow()
{
    // The data sets close after the page machinery is gone: they must not reach it.
    for (Dataset *list : {&data_.OverdueTable(), &data_.MasterTable(), &data_.CalibrationHeaderQuery(),
                          &data_.GageLogTable()})
        disconnect(list, nullptr, this, nullptr);
    // The security page refers to the service and controller: it goes first.
    delete securityPage_;
    securityPage_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Ribbon and pages

QToolButton *MainWindow::addButton(RibbonGroup *group, const QString &name, const QString &text, int icon, QMenu *menu)
{
    QToolButton *b = group->addButton(text, standardIcon(icon), menu);
    b->setObjectName(name);
    return b;
}

QToolButton *MainWindow::button(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

QWidget *MainWindow::calibrationSaveGroup() const
{
    return calibrationSave_;
}

QWidget *MainWindow::calibrationLabelsGroup() const
{
    return calibrationLabels_;
}

QMenu *MainWindow::filterMenu(int page)
{
    auto *menu = new QMenu(this);
    auto *filterRow = menu->addAction(QStringLiteral("Filter Row"));
    filterRow->setCheckable(true);
    filterRow->setChecked(true);
    auto *filterQuery = menu->addAction(QStringLiteral("Filter Query"));
    filterQuery->setCheckable(true);
    menu->addAction(QStringLiteral("Clear Filter"), this, [this] { runGridCommand(GridCommand::ClearFilter); })
        ->setObjectName(QStringLiteral("FilterMenuClearFilter"));
    menu->addAction(QStringLiteral("Clear Sorting"), this, [this] { runGridCommand(GridCommand::ClearSorting); });
    connect(filterRow, &QAction::triggered, this, [this] { runGridCommand(GridCommand::FilterRow); });
    connect(filterQuery, &QAction::triggered, this, [this] { runGridCommand(GridCommand::FilterQuery); });
    // Tick the items from the grid's state each time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, page, filterRow, filterQuery] {
        if (DataGrid *g = grid(page)) {
            filterRow->setChecked(g->isFilterRowVisible());
            filterQuery->setChecked(g->isFilterBoxAlwaysShown());
        }
    });
    return menu;
}

QMenu *MainWindow::groupMenu(int page)
{
    auto *menu = new QMenu(this);
    auto *header = menu->addAction(QStringLiteral("Show Group Header"));
    header->setCheckable(true);
    menu->addAction(QStringLiteral("Clear Grouping"), this, [this] { runGridCommand(GridCommand::ClearGrouping); });
    connect(header, &QAction::triggered, this, [this] { runGridCommand(GridCommand::ShowGroupHeader); });
    connect(menu, &QMenu::aboutToShow, this, [this, page, header] {
        if (DataGrid *g = grid(page))
            header->setChecked(g->isGroupHeaderVisible());
    });
    return menu;
}

void MainWindow::buildRibbon()
{
    ribbon_ = new Ribbon(this);
    ribbon_->setCaption(QStringLiteral("Calvora by Norvane Software"));
    ribbon_->quickAccessButton()->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
    ribbon_->quickAccessButton()->setToolTip(QStringLiteral("Scan"));
    ribbon_->quickAccessButton()->setAccessibleName(QStringLiteral("Scan"));
    for (const char *caption : {"Overdue", "Find Gage", "Edit Gage", "Calibration", "Check-In"})
        ribbon_->addPage(QString::fromUtf8(caption));
    connect(ribbon_, &Ribbon::currentPageChanged, this, [this] { pages_->pageChanged(); });
    connect(ribbon_, &Ribbon::fileButtonClicked, this, [this] {
        if (isFileMenuOpen()) closeFileMenu();
        else openFileMenu();
    });

    auto refresh = [this](int page) { return [this, page] { pages_->RefreshGrid(page, false); }; };
    auto filterGroup = [this](int page) {
        RibbonGroup *g = ribbon_->addGroup(page, QStringLiteral("Filter"));
        QToolButton *clear = addButton(g, QStringLiteral("ClearFilter%1").arg(page), QStringLiteral("Clear Filter"),
                                       QStyle::SP_DialogResetButton, filterMenu(page));
        connect(clear, &QToolButton::clicked, this, [this] { runGridCommand(GridCommand::ClearFilter); });
        QToolButton *groups = addButton(g, QStringLiteral("ClearGroups%1").arg(page), QStringLiteral("Clear Groups"),
                                        QStyle::SP_FileDialogListView, groupMenu(page));
        connect(groups, &QToolButton::clicked, this, [this] { runGridCommand(GridCommand::ClearGrouping); });
    };

    // Overdue
    RibbonGroup *report = ribbon_->addGroup(PageOverdue, QStringLiteral("OverDue Report"));
    addButton(report, QStringLiteral("OverdueReportPrint"), QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    addButton(report, QStringLiteral("OverdueReportPreview"), QStringLiteral("Preview"), QStyle::SP_FileDialogDetailedView);
    RibbonGroup *highlighted = ribbon_->addGroup(PageOverdue, QStringLiteral("Highlighted Gage"));
    connect(addButton(highlighted, QStringLiteral("RecalibrateGage"), QStringLiteral("Recalibrate Gage"), QStyle::SP_BrowserReload),
            &QToolButton::clicked, this, [this] { listCommands_->status().Recalibrate(); });
    connect(addButton(highlighted, QStringLiteral("OverdueEditGage"), QStringLiteral("Edit Gage"), QStyle::SP_FileDialogDetailedView),
            &QToolButton::clicked, this, [this] { editHighlightedGage(); });
    filterGroup(PageOverdue);
    RibbonGroup *overdueData = ribbon_->addGroup(PageOverdue, QString());
    connect(addButton(overdueData, QStringLiteral("RefreshGrid0"), QStringLiteral("Refresh Grid"), QStyle::SP_BrowserReload),
            &QToolButton::clicked, this, refresh(PageOverdue));

    // Find Gage
    RibbonGroup *gageReport = ribbon_->addGroup(PageFindGage, QStringLiteral("Gage Report"));
    addButton(gageReport, QStringLiteral("GageReportPrint"), QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    addButton(gageReport, QStringLiteral("GageReportPreview"), QStringLiteral("Preview"), QStyle::SP_FileDialogDetailedView);
    filterGroup(PageFindGage);
    RibbonGroup *checkOut = ribbon_->addGroup(PageFindGage, QStringLiteral("Check Out"));
    checkOutMenu_ = new QMenu(this);
    addButton(checkOut, QStringLiteral("CheckOut"), QStringLiteral("Check Out"), QStyle::SP_ArrowRight, checkOutMenu_);
    RibbonGroup *edit = ribbon_->addGroup(PageFindGage, QStringLiteral("Edit"));
    addButton(edit, QStringLiteral("DeleteRow"), QStringLiteral("Delete Row"), QStyle::SP_TrashIcon);
    QToolButton *editGrid = addButton(edit, QStringLiteral("EditGrid"), QStringLiteral("Edit Grid"), QStyle::SP_FileDialogListView);
    editGrid->setCheckable(true);
    connect(editGrid, &QToolButton::clicked, this, [this] { toggleEditGrid(); });
    connect(addButton(edit, QStringLiteral("FindEditGage"), QStringLiteral("Edit Gage"), QStyle::SP_FileDialogDetailedView),
            &QToolButton::clicked, this, [this] { editHighlightedGage(); });
    RibbonGroup *findData = ribbon_->addGroup(PageFindGage, QStringLiteral("Data"));
    connect(addButton(findData, QStringLiteral("RefreshGrid1"), QStringLiteral("Refresh Grid"), QStyle::SP_BrowserReload),
            &QToolButton::clicked, this, refresh(PageFindGage));
    addButton(findData, QStringLiteral("ShowPicture"), QStringLiteral("Show Picture"), QStyle::SP_FileDialogContentsView);

    // Edit Gage
    RibbonGroup *editGage = ribbon_->addGroup(PageEditGage, QStringLiteral("Edit Gage"));
    addButton(editGage, QStringLiteral("GenerateSN"), QStringLiteral("Generate S/N"), QStyle::SP_FileDialogNewFolder);
    addButton(editGage, QStringLiteral("CopyToNewGage"), QStringLiteral("Copy to New Gage"), QStyle::SP_FileLinkIcon);
    addButton(editGage, QStringLiteral("AddNewGage"), QStringLiteral("Add New Gage"), QStyle::SP_FileIcon);
    addButton(editGage, QStringLiteral("CancelChanges"), QStringLiteral("Cancel Changes"), QStyle::SP_DialogCancelButton);
    addButton(editGage, QStringLiteral("SaveChanges"), QStringLiteral("Save Changes"), QStyle::SP_DialogSaveButton);
    RibbonGroup *editNavigation = ribbon_->addGroup(PageEditGage, QStringLiteral("Navigation"));
    addButton(editNavigation, QStringLiteral("EditForward"), QStringLiteral("Forward"), QStyle::SP_ArrowForward);
    addButton(editNavigation, QStringLiteral("EditBack"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
    editGageNavLabel_ = editNavigation->addLabel(QStringLiteral("Gages"));

    // Calibration
    RibbonGroup *calibrationReport = ribbon_->addGroup(PageCalibration, QStringLiteral("Report"));
    addButton(calibrationReport, QStringLiteral("CalibrationReportPrint"), QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    addButton(calibrationReport, QStringLiteral("CalibrationReportPreview"), QStringLiteral("Preview"),
              QStyle::SP_FileDialogDetailedView);
    printSingle_ = calibrationReport->addRadioButton(QStringLiteral("Single"));
    printSingle_->setObjectName(QStringLiteral("PrintSingle"));
    printHistory_ = calibrationReport->addRadioButton(QStringLiteral("History"));
    printHistory_->setObjectName(QStringLiteral("PrintHistory"));
    RibbonGroup *navigation = ribbon_->addGroup(PageCalibration, QStringLiteral("Navigation"));
    addButton(navigation, QStringLiteral("CalibrationForward"), QStringLiteral("Forward"), QStyle::SP_ArrowForward);
    addButton(navigation, QStringLiteral("CalibrationBack"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
    calibrationNavLabel_ = navigation->addLabel(QStringLiteral("Gages"));
    calibrationLabels_ = ribbon_->addGroup(PageCalibration, QStringLiteral("Labels"));
    addButton(calibrationLabels_, QStringLiteral("PrintLabel"), QStringLiteral("Print Label"), QStyle::SP_DialogSaveButton);
    calibrationSave_ = ribbon_->addGroup(PageCalibration, QStringLiteral("Save"));
    addButton(calibrationSave_, QStringLiteral("SaveNewCalibration"), QStringLiteral("Save New Calibration"), QStyle::SP_DialogSaveButton);

    // Check-In
    RibbonGroup *checkOutReport = ribbon_->addGroup(PageCheckIn, QStringLiteral("Check-Out Report"));
    addButton(checkOutReport, QStringLiteral("CheckOutReportPrint"), QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    addButton(checkOutReport, QStringLiteral("CheckOutReportPreview"), QStringLiteral("Preview"), QStyle::SP_FileDialogDetailedView);
    RibbonGroup *checkInData = ribbon_->addGroup(PageCheckIn, QStringLiteral("Data"));
    connect(addButton(checkInData, QStringLiteral("RefreshGrid4"), QStringLiteral("Refresh Grid"), QStyle::SP_BrowserReload),
            &QToolButton::clicked, this, refresh(PageCheckIn));
    addButton(checkInData, QStringLiteral("CheckIn"), QStringLiteral("Check-In"), QStyle::SP_ArrowLeft);
    addButton(checkInData, QStringLiteral("Scan"), QStringLiteral("Scan"), QStyle::SP_FileDialogContentsView);
    filterGroup(PageCheckIn);
    RibbonGroup *customReports = ribbon_->addGroup(PageCheckIn, QStringLiteral("Custom Reports"));
    addButton(customReports, QStringLiteral("CustomReportPreview"), QStringLiteral("Preview"), QStyle::SP_FileDialogDetailedView);
    addButton(customReports, QStringLiteral("CustomReportPrint"), QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    customReports_ = new QComboBox;
    customReports_->setObjectName(QStringLiteral("ReportsDropdown"));
    customReports_->setAccessibleName(QStringLiteral("Custom Reports"));
    customReports_->setMinimumWidth(160);
    customReports->addWidget(customReports_);
}

void MainWindow::buildPages()
{
    content_ = new QStackedWidget(this);
    overduePage_ = new ListPage(PageOverdue, QStringLiteral("Overdue for Calibration"), data_.OverdueTable(), false, false);
    findGagePage_ = new ListPage(PageFindGage, QStringLiteral("Gages - Click Column Heading to Sort"), data_.MasterTable(),
                                 true, true);
    editGagePage_ = new EditGagePage;
    calibrationPage_ = new CalibrationPage(data_.CalibrationHeaderQuery());
    checkInPage_ = new ListPage(PageCheckIn, QStringLiteral("Gages Checked Out"), data_.GageLogTable(), true, false);
    for (QWidget *page : {static_cast<QWidget *>(overduePage_), static_cast<QWidget *>(findGagePage_),
                          static_cast<QWidget *>(editGagePage_), static_cast<QWidget *>(calibrationPage_),
                          static_cast<QWidget *>(checkInPage_)})
        content_->addWidget(page);
    overdueGrid_ = overduePage_->grid();
    findGrid_ = findGagePage_->grid();
    historyGrid_ = calibrationPage_->historyGrid();
    checkInGrid_ = checkInPage_->grid();

    // Errors of edits typed into a grid go to the error reporter; the edit stays pending.
    for (DataGrid *g : {overdueGrid_, findGrid_, historyGrid_, checkInGrid_})
        g->datasetModel()->setErrorHandler(reportError);

    // The counter follows the rows the page in front shows: after a list is read again,
    // rows come or go, or the grid's own filter changes.
    for (DataGrid *g : {overdueGrid_, findGrid_, historyGrid_, checkInGrid_}) {
        connect(g, &DataGrid::viewStateChanged, this, [this] { pages_->showCounter(); });
        Dataset *list = g->dataset();
        connect(list, &Dataset::rowsReset, this, [this] { pages_->showCounter(); });
        connect(list, &Dataset::rowInserted, this, [this] { pages_->showCounter(); });
        connect(list, &Dataset::rowRemoved, this, [this] { pages_->showCounter(); });
    }

    // A double click in the Overdue grid makes "Calibration" the active tab.
    connect(overdueGrid_, &DataGrid::rowDoubleClicked, this, [this] { ribbon_->setCurrentPage(PageCalibration); });
}

void MainWindow::buildPopups()
{
    // The items that the page machinery owns; the gage commands add theirs.
    findGagePopup_ = new QMenu(this);
    findGagePopup_->addAction(QStringLiteral("Edit Gage"), this, [this] { editHighlightedGage(); })
        ->setObjectName(QStringLiteral("FindPopupEditGage"));
    editGridItem_ = findGagePopup_->addAction(QStringLiteral("Edit Grid"), this, [this] { toggleEditGrid(); });
    editGridItem_->setObjectName(QStringLiteral("FindPopupEditGrid"));
    editGridItem_->setCheckable(true);
    findGagePopup_->addAction(QStringLiteral("Refresh Grid"), this, [this] { pages_->RefreshGrid(PageFindGage, false); });

    overduePopup_ = new QMenu(this);
    overduePopup_->addAction(QStringLiteral("Edit Gage"), this, [this] { editHighlightedGage(); })
        ->setObjectName(QStringLiteral("OverduePopupEditGage"));
    overduePopup_->addAction(QStringLiteral("Refresh Grid"), this, [this] { pages_->RefreshGrid(PageOverdue, false); });
    overduePopup_->addAction(QStringLiteral("Calibration"), this, [this] { listCommands_->status().Recalibrate(); });

    connect(findGagePopup_, &QMenu::aboutToShow, this, [this] { editGridItem_->setChecked(findGrid_->isEditable()); });
}

void MainWindow::buildCommands()
{
    listCommands_ = std::make_unique<ListCommands>(data_, *pages_, *this, prompter_,
                                                   ListCommands::Grids{overdueGrid_, findGrid_, checkInGrid_}, settings_);
    listCommands_->addFindGagePopupItems(findGagePopup_);
    listCommands_->addOverduePopupItems(overduePopup_);
    listCommands_->connectCheckOutButton(button(QStringLiteral("CheckOut")));
    listCommands_->connectCheckInButton(button(QStringLiteral("CheckIn")));
    listCommands_->connectDeleteRowButton(button(QStringLiteral("DeleteRow")));
    listCommands_->connectShowPictureButton(button(QStringLiteral("ShowPicture")));
    editGageCommands_ = std::make_unique<EditGageCommands>(
        data_, *pages_, prompter_, *editGagePage_, *findGrid_, *overdueGrid_, *checkInGrid_, settings_,
        settingsPages_->database(),
        EditGageCommands::Buttons{button(QStringLiteral("GenerateSN")), button(QStringLiteral("CopyToNewGage")),
                                  button(QStringLiteral("AddNewGage")), button(QStringLiteral("CancelChanges")),
                                  button(QStringLiteral("SaveChanges")), button(QStringLiteral("EditBack")),
                                  button(QStringLiteral("EditForward")), editGageNavLabel_});
    calibrationCommands_ = std::make_unique<CalibrationCommands>(
        data_, *pages_, prompter_, clock_, *calibrationPage_,
        CalibrationCommands::Lists{overdueGrid_, findGrid_, checkInGrid_});
    calibrationCommands_->connectButtons(button(QStringLiteral("SaveNewCalibration")),
                                         button(QStringLiteral("CalibrationBack")),
                                         button(QStringLiteral("CalibrationForward")));
    calibrationCommands_->setDefaultScript([this] { return settingsPages_->other().defaultScriptText(); });
    if (!env_.reportPresenter)
        ownReportPresenter_ = std::make_unique<reports::QtReportPresenter>(prompter_, this);
    reportCommands_ = std::make_unique<ReportCommands>(
        data_, *pages_, prompter_, clock_, env_.folders.userDataFolder,
        ReportCommands::Grids{overdueGrid_, findGrid_, checkInGrid_, historyGrid_},
        env_.reportPresenter ? *env_.reportPresenter : *ownReportPresenter_);
    reportCommands_->setReportNames([this](int number) { return settingsPages_->reports().reportFileOfNumber(number); });
    reportCommands_->setCustomReportList(customReports_);
    reportCommands_->setDesignerParent(this);
    connect(&settingsPages_->reports(), &ReportsSettingsPage::editRequested, this,
            [this](int number, const QString &file) { reportCommands_->editReportFile(file, number); });
    for (const auto &[page, group] : {std::pair{PageOverdue, "Overdue"}, std::pair{PageFindGage, "Gage"},
                                      std::pair{PageCheckIn, "CheckOut"}})
        reportCommands_->connectPageButtons(page, button(QLatin1String(group) + QStringLiteral("ReportPrint")),
                                            button(QLatin1String(group) + QStringLiteral("ReportPreview")));
    reportCommands_->connectCustomButtons(button(QStringLiteral("CustomReportPrint")),
                                          button(QStringLiteral("CustomReportPreview")));
    calibrationCommands_->connectReportButtons(
        button(QStringLiteral("CalibrationReportPrint")), button(QStringLiteral("CalibrationReportPreview")), printSingle_,
        printHistory_, [this](bool history, bool preview) { reportCommands_->calibrationReport(history, preview); });
    LabelsSettingsPage *labelsPage = &settingsPages_->labels();
    labelCommands_ = std::make_unique<LabelCommands>(data_, prompter_, [labelsPage] { return labelsPage->labelSetup(); },
                                                     this);
    labelCommands_->connectButton(button(QStringLiteral("PrintLabel")));
    connect(settingsPages_, &SettingsPages::labelPreviewWanted, this,
            [this, labelsPage] { labelCommands_->refreshPreview(*labelsPage->preview()); });
    calibrationCommands_->setSerialNumberText([this] {
        const auto [item1, item2] = settingsPages_->calibration().serialNumberFields();
        return labelCommands_->serialNumberText(item1, item2);
    });
    schemaCommands_ = std::make_unique<SchemaCommands>(
        data_, *pages_, prompter_, settingsPages_->tables(), settings_,
        SchemaCommands::Hooks{[this] { rebuildFieldEditors(); }, [this](const QString &) { pages_->showCounter(); },
                              [this] { closeFileMenu(); }, [this](bool on) { setWaitCursor(on); }});
    // The page machinery's own "Calibration" item goes through the status service.
    scanCommands_ = std::make_unique<ScanCommands>(data_, *pages_, *listCommands_, *calibrationCommands_,
                                                   *checkInGrid_, this);
    scanCommands_->connectButton(button(QStringLiteral("Scan")));
    scanCommands_->connectButton(ribbon_->quickAccessButton());
}

void MainWindow::rebuildFieldEditors()
{
    fillFileMenuChoices();
    layouts::BuildCalibrationEditor(*calibrationPage_->editor(), data_.CalibrationSettingsTable(),
                                    data_.connection().columnInfos(QStringLiteral("calibrationheader")), prompter_,
                                    historyGrid_);
    applyFieldLayouts();
}

void MainWindow::buildFileMenu()
{
    fileMenu_ = new FileMenuView(this);
    settingsPages_ = new SettingsPages(*fileMenu_, &prompter_, this);
    connect(fileMenu_, &FileMenuView::saveAndCloseRequested, this, [this] { saveAndClose(); });
    connect(fileMenu_, &FileMenuView::reportHelpRequested, this, [this] {
        closeFileMenu();
        OpenHelp(env_.folders.userDataFolder + QStringLiteral("ReportDesigner.chm"));
    });
    connect(fileMenu_, &FileMenuView::calvoraHelpRequested, this, [this] {
        OpenHelp(helpFile_);
        closeFileMenu();
    });
    connect(fileMenu_, &FileMenuView::aboutRequested, this, [this] {
        closeFileMenu();
        showAbout();
    });
    connect(fileMenu_, &FileMenuView::exitRequested, this, &QWidget::close);
    // A Ctrl+click on "User Data Path:" raises an error for the error reporter, which
    // shows that the reporter works.
    connect(&settingsPages_->calibration(), &CalibrationSettingsPage::debuggerRequested, this,
            [] { reportError(QStringLiteral("Debugger")); });
    connect(&settingsPages_->status(), &StatusSettingsPage::helpRequested, this, [this] { OpenHelp(helpFile_); });
    const std::pair<FieldListEditor *, Dataset *> fieldLists[] = {
        {&settingsPages_->database().fieldList(), &data_.GageSettingsTable()},
        {&settingsPages_->calibration().fieldList(), &data_.CalibrationSettingsTable()}};
    for (const auto &[list, layout] : fieldLists) {
        connect(list, &FieldListEditor::addRequested, this, [this, layout = layout] { addLayoutRow(*layout); });
        connect(list, &FieldListEditor::deleteRequested, this, [this, layout = layout] { deleteLayoutRow(*layout); });
    }
}

void MainWindow::addLayoutRow(Dataset &layout)
{
    if (!data_.isConnected())
        return;
    pages_->clearPostGuard();
    pages_->PostIfEditing(&layout);
    // A new row goes to the end of the list.
    int order = 0;
    for (int row = 0; row < layout.recordCount(); ++row)
        order = qMax(order, layout.valueAt(row, layout.fieldIndex(QStringLiteral("Order"))).toInt());
    layout.append();
    layout.setValue(QStringLiteral("Order"), order + 1);
    layout.post();
}

void MainWindow::deleteLayoutRow(Dataset &layout)
{
    if (!data_.isConnected())
        return;
    pages_->clearPostGuard();
    pages_->PostIfEditing(&layout);
    if (layout.isEmpty())
        return;
    // Deleted by its id on the connection, then the list is read again, so it shows
    // what the table now holds.
    const int id = layout.value(QStringLiteral("id")).toInt();
    if (id > 0)
        data_.connection().execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(layout.tableName()), {id});
    layout.close();
    layout.open();
}

void MainWindow::fillFileMenuChoices()
{
    // Field names of the gage and calibration tables for the S/N display, the layout
    // lists and the label lines.
    const QStringList gageFields = data_.MasterTable().fieldNames();
    const QStringList calibrationFields = data_.connection().columnNames(QStringLiteral("calibrationheader"));
    const layouts::FieldNameChoices choices = layouts::MakeFieldNameChoices(gageFields, calibrationFields);
    settingsPages_->calibration().setSerialNumberFieldChoices(choices.serialNumberChoices);
    settingsPages_->database().fieldList().setFieldNameChoices(choices.gageFieldNames);
    if (!choices.calibrationFieldNames.isEmpty())
        settingsPages_->calibration().fieldList().setFieldNameChoices(choices.calibrationFieldNames);
    settingsPages_->labels().setLabelFieldChoices(layouts::MakeLabelFieldChoices(gageFields, calibrationFields));
    settingsPages_->database().fieldList().setDataset(&data_.GageSettingsTable());
    settingsPages_->calibration().fieldList().setDataset(&data_.CalibrationSettingsTable());
}

void MainWindow::applyFieldLayouts()
{
    layouts::FieldLayoutTargets targets;
    targets.overdueGrid = overdueGrid_;
    targets.findGageGrid = findGrid_;
    targets.checkInGrid = checkInGrid_;
    targets.historyGrid = historyGrid_;
    targets.gageEditor = editGagePage_->editor();
    targets.gageTable = &data_.MasterTable();
    targets.gageColumns = &data_.GageSettingsTable();
    targets.calibrationColumns = &data_.CalibrationSettingsTable();
    layouts::ApplyFieldLayouts(targets, MakeStatusChoices(*statusIcons_));
}

void MainWindow::loadStatusIcons()
{
    // The icon dialog's part of start-up: the status list, the Check Out drop-down, the
    // field layouts of the grids and the gage editor, the status table.
    const QString udf = env_.folders.userDataFolder;
    LoadStatusIcons(*statusIcons_, settings_.icons, IconsFolder(udf));
    listCommands_->fillCheckOutMenu(checkOutMenu_, *statusIcons_);
    applyFieldLayouts();
    RebuildStatusTable(*statusIcons_, data_.IconDataset());
    if (!iconDialog_)
        iconDialog_ = std::make_unique<IconChooserDialog>(IconsFolder(udf), this);
    settingsPages_->status().setStatusList(statusIcons_.get(), iconDialog_.get(), &data_.IconDataset());
}

DataGrid *MainWindow::grid(int page) const
{
    switch (page) {
    case PageOverdue: return overdueGrid_;
    case PageFindGage: return findGrid_;
    case PageCalibration: return historyGrid_;
    case PageCheckIn: return checkInGrid_;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Start-up

void MainWindow::applySettingsToWindow()
{
    // AutoSave saves without asking, so the buttons that ask are not shown at all.
    const bool autoSave = settings_.autoSave;
    button(QStringLiteral("CancelChanges"))->setVisible(!autoSave);
    button(QStringLiteral("SaveChanges"))->setVisible(!autoSave);
    ribbon_->setGroupVisible(calibrationSave_, !autoSave);
    if (editGageCommands_)
        editGageCommands_->editing().setAutoSave(autoSave);
    if (calibrationCommands_)
        calibrationCommands_->setAutoSave(autoSave);
}

void MainWindow::setUpColourLabels()
{
    colourLabels_ = std::make_unique<ColourLabels>(clock_);
    calibrationCommands_->setAfterSummary([this] { showColourLabel(); });
}

void MainWindow::showColourLabel()
{
    // The current gage's due date and interval; no gage counts as not due.
    const Dataset &gages = data_.MasterTable();
    const auto valueOf = [&gages](const char *field) {
        const QString name = QString::fromLatin1(field);
        return gages.isEmpty() || !gages.hasField(name) ? QVariant() : gages.value(name);
    };
    colourLabels_->showOnPatch(*calibrationPage_->colourPatch(), valueOf("duedate"), valueOf("frequency"));
}

void MainWindow::applyLanguage(const QString &name)
{
    const LanguageLoad load = LoadLanguage(name, env_.folders.userDataFolder);
    if (!load.warning.isEmpty())
        prompter_.ShowMessageDialog(QStringLiteral("Language File Not Used"), load.warning, 0);
    ApplyTexts(TextControls{this, ribbon_, fileMenu_, settingsPages_, securityPage_}, load.texts);
}

void MainWindow::failStartup(bool pagesUsable)
{
    if (pagesUsable) {
        pages_->setPagesReady();
        pages_->ShowPage(PageOverdue);
    }
}

bool MainWindow::create()
{
    const QString udf = env_.folders.userDataFolder;

    // 1. A marker that the program runs; a second copy starts normally.
    if (!env_.runtimeFolder.isEmpty()) {
        runningMarker_ = std::make_unique<QLockFile>(env_.runtimeFolder + QStringLiteral("/CalvoraMutex.lock"));
        runningMarker_->setStaleLockTime(0);
        runningMarker_->tryLock(0);
    }
    // 3. The help file.
    helpFile_ = udf + QStringLiteral("Calvora") + QStringLiteral(".chm");
    // 4. The settings.
    settings_ = ReadSettings(udf, env_.printers);
    // The yearly colour cycle; an empty first year shows as 2011.
    colourLabels_->apply(settings_);
    settingsPages_->other().setLanguageEntries(ListLanguages(udf));
    settingsPages_->labels().setPrinterEntries(settings_.printerEntries);
    settingsPages_->load(settings_, udf);
    languageInForce_ = settings_.languageFile;
    ApplyTheme(this, settings_.style);
    applySettingsToWindow();
    calibrationCommands_->setPathSubstitution(settings_.substitution);

    // 5. The gage database.
    ConnectionSettings cs;
    cs.databaseType = settings_.databaseType;
    cs.databaseFile = settings_.dataBase;
    cs.dsnFile = settings_.dsnFile;
    cs.userDataFolder = udf;
    data_.connection().setCursorRestorer([] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    const ConnectResult result = data_.connection().ConnectGageDatabase(cs);
    settingsPages_->database().setDriverLine(result.driverLine);
    if (result.status == ConnectStatus::DatabaseReadOnly) {
        prompter_.showMessage(result.content);
        failStartup(false);
        return true;
    }
    if (!result.ok()) {
        prompter_.ShowMessageDialog(result.instruction, result.content, 0);
        // The embedded database failing leaves the pages inactive; an ODBC failure
        // shows page 0 without data.
        failStartup(result.status != ConnectStatus::DatabaseNotFound);
        return true;
    }
    if (!result.warning.isEmpty())
        prompter_.ShowMessageDialog(QStringLiteral("Shared Database File"), result.warning, 0);

    // Steps 6 to 17 and the login run before the event loop, outside the general error
    // handler: a database that lacks a table, is damaged or stays locked is reported
    // here and leaves the pages inactive (or, in the login, ends the program) instead
    // of aborting it.
    try {
        openDatabaseViews();
    } catch (const std::exception &e) {
        abandonStartup(errorMessage(e));
        return true;
    }
    // 17. The colour labels: the Find Gage grid's "Label" column and the Calibration
    // page's patch, which follow the setting together when it changes later.
    colourLabels_->setShown(settings_.useColorLabels, *findGrid_, *calibrationPage_->colourPatch());
    try {
        // 18. Login.
        if (!setUpSecurityAndLogin())
            return false;
    } catch (const std::exception &e) {
        prompter_.showMessage(LoginFailureMessage(errorMessage(e)));
        data_.closeAll();
        return false;
    }

    // 19. The script engine and the default calibration script.
    GageScriptContext scriptContext;
    scriptContext.data = &data_;
    scriptContext.window = this;
    scriptContext.prompter = &prompter_;
    scriptContext.clock = &clock_;
    scriptContext.userDataFolder = udf;
    scriptEngine_ = std::make_unique<ScriptEngine>(prompter_, scriptContext);
    calibrationCommands_->setScriptRunner(scriptEngine_.get());
    scanCommands_->setScripts(scriptEngine_.get(), udf);
    // The script file is read as the settings file is; it is saved in the same encoding.
    if (const auto script = ReadTextFile(udf + QLatin1String(kDefaultScriptFileName))) {
        settingsPages_->other().setDefaultScriptText(script->text);
        scriptEncoding_ = script->encoding;
        if (!script->text.isEmpty()) {
            const int r = scriptEngine_->compile(script->text);
            if (r != 0)
                prompter_.ShowMessageDialog(QStringLiteral("Error in default calibration script"),
                                            QStringLiteral("Line ") + QString::number(-r), 0);
        }
    }

    // 20. The language: its texts are applied when its entry is selected (a full path or a
    // deleted file selects "Default - English" and leaves the captions as built). The
    // language list was filled with the settings (step 4).
    if (SelectedLanguageEntry(settingsPages_->other().languageEntries(), settings_.languageFile) != QLatin1String(kDefaultLanguageEntry))
        applyLanguage(settings_.languageFile);
    // The custom report list.
    reportCommands_->fillCustomReportList(*customReports_);

    // 21. Ready: show the Overdue page.
    pages_->setPagesReady();
    pages_->ShowPage(PageOverdue);
    return true;
}

void MainWindow::openDatabaseViews()
{
    const QString udf = env_.folders.userDataFolder;
    // The tables and columns every page relies on must be there before a data set opens.
    const SchemaCheck check = CheckGageSchema(data_.connection());
    if (!check.ok())
        throw DatabaseError(IncompleteSchemaMessage(data_.connection(), check));

    // 9 and 13. The overdue cut-off, filter and sort. They are set before the data sets
    // open, so that the Overdue grid is built once, for the overdue rows only.
    overdueCutoff_ = FormatShortDate(ComputeOverdueCutoff(clock_.now(), settings_.overDueTime));
    ApplyOverdueFilter(data_.OverdueTable(), overdueCutoff_, data_.connection().databaseType() != DatabaseType::Access);
    // 7. Open the data sets and fill the field-name choices of the settings pages.
    data_.openAll();
    fillFileMenuChoices();
    // 8. The first calibration record.
    data_.CalibrationHeaderQuery().first();
    // 10. The check-out counter.
    setCounter(QString::number(data_.GageLogTable().recordCount()) + QStringLiteral(" Gages Checked Out"));
    // 13. The first gage and the first overdue row.
    data_.MasterTable().first();
    data_.OverdueTable().first();
    // 13. The calibration data editor; the gage editor and the grids' columns from the
    // layout tables, with the status icons.
    layouts::BuildCalibrationEditor(*calibrationPage_->editor(), data_.CalibrationSettingsTable(),
                                    data_.connection().columnInfos(QStringLiteral("calibrationheader")), prompter_,
                                    historyGrid_);
    loadStatusIcons();
    // 14. The File menu opens on its first settings page.
    fileMenu_->showItem(FileMenuView::SettingsDatabase);
    // 16. The label toolbar follows the label printer setting; the label fields are
    // read again now that their choices exist.
    ribbon_->setGroupVisible(calibrationLabels_, settings_.useLabelPrinter);
    if (settings_.useLabelPrinter) {
        settings_.labelField = ReadLabelFields(udf);
        settingsPages_->labels().setLabelFieldSelections(settings_.labelField);
    }
}

void MainWindow::abandonStartup(const QString &message)
{
    // The same way as a database that cannot be opened: the embedded database leaves
    // the pages inactive, a database server shows page 0 without data.
    const bool server = data_.connection().databaseType() != DatabaseType::Access;
    prompter_.showMessage(message);
    data_.closeAll();
    failStartup(server);
}

bool MainWindow::setUpSecurityAndLogin()
{
    const QString udf = env_.folders.userDataFolder;
    const PasswordKeySetting key = ReadPasswordKeyFromFolder(udf);
    security_ = std::make_unique<SecurityService>(data_.connection(), key.key, clock_);
    policy_ = std::make_unique<PermissionPolicy>();
    registerPermissionControls();
    loginArmed_ = true;
    if (!loginView_ || !firstAdministratorView_) {
        ApplyOnEveryLogin(*security_, *policy_);
        RestoreGridLayouts();
        return true;
    }
    loginController_ = std::make_unique<LoginController>(*security_, prompter_, *loginView_);
    loginController_->setAutoLogin(settings_.autoLogin);
    if (!env_.osUserName.isEmpty())
        loginController_->setOsUserName(env_.osUserName);
    loginController_->setOnLoggedIn([this](const QString &user) {
        loggedInUser_ = user;
        onLoginSucceeded();
    });
    securityPage_ = new SecurityPage(*security_, *loginController_, prompter_, *policy_, fileMenu_);
    fileMenu_->setSecurityPage(securityPage_);
    connect(securityPage_, &SecurityPage::programMustEnd, this, &QWidget::close);
    connect(securityPage_, &SecurityPage::reopenUsersTable, this, [this] { data_.UsersTable().reopen(); });
    // Applies all policies as denied now, and again after every login and logout.
    ApplyOnEveryLogin(*security_, *policy_);
    // After a logout the layouts belong to nobody: the files without a user name.
    security_->addSessionListener([this](const QString &user, const QStringList &) {
        if (user.isEmpty())
            loggedInUser_.clear();
    });
    const LoginOutcome outcome = loginController_->RunStartUp(*firstAdministratorView_);
    if (LoginController::EndsProgram(outcome, true))
        return false;
    securityPage_->display_user();
    return true;
}

void MainWindow::registerPermissionControls()
{
    PermissionPolicy &p = *policy_;
    for (const char *name : {"EditGrid", "FindEditGage", "OverdueEditGage"})
        RegisterControl(p, QStringLiteral("Edit Gage"), button(QString::fromUtf8(name)), ControlEffect::Enable);
    for (QAction *item : {editGridItem_, findGagePopup_->findChild<QAction *>(QStringLiteral("FindPopupEditGage")),
                          overduePopup_->findChild<QAction *>(QStringLiteral("OverduePopupEditGage"))})
        RegisterAction(p, QStringLiteral("Edit Gage"), item, ControlEffect::Enable);
    // In-place editing of the Find Gage grid is on for a user who may edit gages, from
    // the login on, and off for everyone else; "Edit Grid" toggles it in between.
    p.Register(QStringLiteral("Edit Gage"), [this](bool granted) {
        findGrid_->setEditable(granted);
        button(QStringLiteral("EditGrid"))->setChecked(granted);
        editGridItem_->setChecked(granted);
    });
    RegisterControl(p, QStringLiteral("Calibrate"), button(QStringLiteral("SaveNewCalibration")), ControlEffect::Enable);
    p.RegisterDenialOnly(QStringLiteral("Edit Calibration History"), [this] {
        historyGrid_->setEditable(false);
        calibrationCommands_->historyEditGrid()->setChecked(false);
    });
    for (QAction *item : {calibrationCommands_->historyDeleteRow(), calibrationCommands_->historyEditGrid()})
        RegisterAction(p, QStringLiteral("Edit Calibration History"), item, ControlEffect::Enable);
    settingsPages_->registerPermissions(p);

    // The gage list commands.
    auto findAction = [this](const char *name) { return findGagePopup_->findChild<QAction *>(QString::fromLatin1(name)); };
    RegisterControl(p, QStringLiteral("Check In"), button(QStringLiteral("CheckIn")), ControlEffect::Enable);
    RegisterAction(p, QStringLiteral("Check In"), findAction("FindPopupCheckIn"), ControlEffect::Enable);
    for (const char *name : {"FindPopupCheckOut", "FindPopupOutForCalibration"})
        RegisterAction(p, QStringLiteral("Check Out"), findAction(name), ControlEffect::Enable);
    RegisterAction(p, QStringLiteral("Edit Gage"), findAction("FindPopupPermanentMachine"), ControlEffect::Enable);
    RegisterControl(p, QStringLiteral("Delete Gage"), button(QStringLiteral("DeleteRow")), ControlEffect::Enable);
    RegisterAction(p, QStringLiteral("Delete Gage"), findAction("FindPopupDeleteRow"), ControlEffect::Enable);
    p.Register(QStringLiteral("Edit Gage"), [this](bool granted) {
        editGagePage_->editor()->setReadOnly(!granted);
        editGagePage_->testPoints()->setEditable(granted);
        calibrationCommands_->setGageMemoEditable(granted);
    });
    p.Register(QStringLiteral("Calibrate"), [this](bool granted) {
        calibrationPage_->editor()->setReadOnly(!granted);
        calibrationPage_->testPoints()->setEditingAllowed(granted);
    });
    RegisterControl(p, QStringLiteral("Edit Gage"), button(QStringLiteral("GenerateSN")), ControlEffect::Enable);
    for (const char *name : {"CopyToNewGage", "AddNewGage"})
        RegisterControl(p, QStringLiteral("Add New Gage"), button(QString::fromLatin1(name)), ControlEffect::Enable);
    QMenu *points = editGageCommands_->testPointPopup();
    RegisterAction(p, QStringLiteral("Add New Gage"), points->findChild<QAction *>(QStringLiteral("TestPointAddRow")),
                   ControlEffect::Enable);
    RegisterAction(p, QStringLiteral("Delete Gage"), points->findChild<QAction *>(QStringLiteral("TestPointDeleteRow")),
                   ControlEffect::Enable);

    // After each "Settings" application the Labels toolbar follows "Use Label Printer".
    p.Register(QStringLiteral("Settings"), [this](bool) {
        ribbon_->setGroupVisible(calibrationLabels_, settingsPages_->labels().usesLabelPrinter());
    });
}

// ---------------------------------------------------------------------------------------
// PageHost

int MainWindow::activeTab() const
{
    return ribbon_->currentPage();
}

void MainWindow::setActiveTab(int page)
{
    ribbon_->setCurrentPage(page);  // the tab-change signal runs the page-change handler
}

void MainWindow::loadCalibrationPage()
{
    calibrationCommands_->loadPage();
}

void MainWindow::refreshGrid(int page)
{
    pages_->RefreshGrid(page, false);
}

void MainWindow::showPage(int page)
{
    pages_->ShowPage(page);
}

void MainWindow::selectLocatedRow(int page)
{
    selectFocusedRow(page);
}

QString MainWindow::scanText() const
{
    return scanCommands_ ? scanCommands_->scanText() : QString();
}

void MainWindow::printReport(const QString &path, bool preview)
{
    reportCommands_->runScriptReport(path, preview);
}

void MainWindow::fillEditGagePage()
{
    editGageCommands_->showPage();
}

bool MainWindow::editGageModified() const
{
    return editGageCommands_ && editGageCommands_->editing().isModified();
}

void MainWindow::resolveEditGageChanges(const QString &instruction, const QString &content)
{
    editGageCommands_->editing().resolveUnsaved(instruction, content, pages_->PreviousPage());
}

void MainWindow::setCalibrationNavigationLabel(const QString &text)
{
    calibrationNavLabel_->setText(text);
}

void MainWindow::showContentPage(int page)
{
    content_->setCurrentIndex(page);
}

void MainWindow::setCounter(const QString &text)
{
    counter_->setText(text);
}

int MainWindow::shownPage() const
{
    return content_->currentIndex();
}

int MainWindow::shownRowCount(int page) const
{
    const DataGrid *g = grid(page);
    return g && g->gridModel() ? g->visibleRowCount() : -1;
}

QString MainWindow::counterText() const
{
    return counter_->text();
}

void MainWindow::setWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void MainWindow::selectFocusedRow(int page)
{
    if (DataGrid *g = grid(page))
        g->selectCurrentRow();
}

// ---------------------------------------------------------------------------------------
// Commands

int MainWindow::visibleListPage() const
{
    if (isFileMenuOpen())
        return -1;
    const int page = content_->currentIndex();
    return page == PageOverdue || page == PageFindGage || page == PageCheckIn ? page : -1;
}

void MainWindow::runGridCommand(GridCommand command)
{
    DataGrid *g = grid(visibleListPage());
    if (!g)
        return;
    switch (command) {
    case GridCommand::FilterRow: g->setFilterRowVisible(!g->isFilterRowVisible()); break;
    case GridCommand::FilterQuery: g->setFilterBoxAlwaysShown(!g->isFilterBoxAlwaysShown()); break;
    case GridCommand::ClearFilter: g->clearFilter(); break;
    case GridCommand::ClearSorting: g->clearSorting(); break;
    case GridCommand::ShowGroupHeader: g->setGroupHeaderVisible(!g->isGroupHeaderVisible()); break;
    case GridCommand::ClearGrouping: g->clearGrouping(); break;
    }
}

bool MainWindow::isEditGridOn() const
{
    return findGrid_->isEditable();
}

void MainWindow::toggleEditGrid()
{
    const bool on = !findGrid_->isEditable();
    findGrid_->setEditable(on);
    if (QToolButton *b = button(QStringLiteral("EditGrid")))
        b->setChecked(on);
    editGridItem_->setChecked(on);
    if (!on && data_.isConnected() && !data_.MasterTable().isEmpty()) {
        // Commit what was typed into the grid.
        data_.MasterTable().edit();
        data_.MasterTable().post();
    }
}

void MainWindow::editHighlightedGage()
{
    if (!data_.isConnected())
        return;
    Dataset *source = pages_->CurrentPage() == PageOverdue ? &data_.OverdueTable() : nullptr;
    if (source && !source->isEmpty())
        data_.MasterTable().locate(QStringLiteral("gage_id"), source->value(QStringLiteral("gage_id")));
    pages_->ShowPage(PageEditGage);
}

bool MainWindow::isFileMenuOpen() const
{
    return central_->currentIndex() == 1;
}

void MainWindow::openFileMenu()
{
    // Unsaved Edit Gage changes are settled before the File menu covers the page.
    if (editGageModified())
        resolveEditGageChanges(QStringLiteral("Edit Gage changes have not been saved"), QStringLiteral("Save Changes?"));
    central_->setCurrentIndex(1);
}

void MainWindow::closeFileMenu()
{
    central_->setCurrentIndex(0);
}

bool MainWindow::saveAndClose()
{
    // 1. Pending edits of the field lists first.
    pages_->clearPostGuard();
    pages_->PostIfEditing(&data_.GageSettingsTable());
    pages_->clearPostGuard();
    pages_->PostIfEditing(&data_.CalibrationSettingsTable());
    pages_->clearPostGuard();

    settingsPages_->store(settings_);
    SaveContext context;
    context.userDataFolder = env_.folders.userDataFolder;
    context.languageInForce = languageInForce_;
    context.themeInForce = AppliedTheme(this);
    context.defaultScript = settingsPages_->other().defaultScriptText();
    context.defaultScriptModified = settingsPages_->other().isDefaultScriptModified();
    context.defaultScriptEncoding = scriptEncoding_;
    context.compileDefaultScript = [this](const QString &text) { return scriptEngine_ ? scriptEngine_->compile(text) : 0; };
    const SaveOutcome outcome = Save_Database_Settings(settings_, context);
    if (!outcome.error.isEmpty()) {
        // The file keeps its old content; the File menu stays open.
        reportError(outcome.error);
        return false;
    }
    if (loginController_)
        loginController_->setAutoLogin(settings_.autoLogin);
    // The Labels toolbar follows "Use Label Printer" at once.
    ribbon_->setGroupVisible(calibrationLabels_, settings_.useLabelPrinter);
    // The grid's label column and the Calibration page's patch follow "Use Color Label
    // System" at once; the cycle is recomputed from the colours and first year just written.
    colourLabels_->setShown(settings_.useColorLabels, *findGrid_, *calibrationPage_->colourPatch());
    const QString startYear = settings_.startYearColor;
    colourLabels_->apply(settings_);
    if (settings_.startYearColor != startYear)
        settingsPages_->labels().setStartYearText(settings_.startYearColor);
    if (outcome.languageChanged) {
        languageInForce_ = outcome.language;
        applyLanguage(outcome.language);
    }
    if (outcome.showRestartNotice)
        prompter_.ShowMessageDialog(outcome.noticeInstruction, outcome.noticeContent, 0);
    if (outcome.applyTheme)
        ApplyTheme(this, outcome.themeIndex);
    if (outcome.iconsWritten) {
        settingsPages_->status().saved();
        if (data_.isConnected())
            applyFieldLayouts();
    }
    if (outcome.compileResult != 0)
        prompter_.ShowMessageDialog(QStringLiteral("Error in default calibration script"),
                                    QStringLiteral("Line %1: the script was not saved; %2 keeps the last script that "
                                                   "compiled. Your text stays on this page.")
                                        .arg(-outcome.compileResult)
                                        .arg(QLatin1String(kDefaultScriptFileName)),
                                    0);
    settingsPages_->other().setDefaultScriptModified(outcome.scriptModified);
    if (outcome.result)
        closeFileMenu();
    return outcome.result;
}

void MainWindow::OpenHelp(const QString &helpFile)
{
    // File names are matched without regard to case.
    QString found;
    const QFileInfo wanted(helpFile);
    const QDir folder = wanted.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            found = folder.filePath(name);
    if (found.isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("Cannot Find Help File"), helpFile, 0);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(found));
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, QStringLiteral("About Calvora"),
                       QStringLiteral("<h3>Calvora</h3><p>Version %1</p><p>Norvane Software</p>"
                                      "<p>Calibration management for measuring instruments.</p>")
                           .arg(QStringLiteral(CALVORA_VERSION)));
}

// ---------------------------------------------------------------------------------------
// Layouts

void MainWindow::RestoreGridLayouts()
{
    const int files[] = {PageFindGage, PageOverdue, PageCalibration, PageCheckIn};  // layout files 1 to 4
    for (int n = 1; n <= kLayoutFileCount; ++n) {
        const auto blob = calvora::RestoreGridLayout(env_.folders.userDataFolder, loggedInUser_, n);
        if (blob)
            grid(files[n - 1])->restoreLayout(*blob);
    }
    // The colour label column stays the Find Gage grid's first column.
    if (colourLabels_)
        colourLabels_->placeColumnFirst();
}

void MainWindow::StoreGridLayouts()
{
    const int files[] = {PageFindGage, PageOverdue, PageCalibration, PageCheckIn};
    for (int n = 1; n <= kLayoutFileCount; ++n)
        calvora::StoreGridLayout(env_.folders.userDataFolder, loggedInUser_, n, grid(files[n - 1])->saveLayout());
}

void MainWindow::LoadWindowSize()
{
    const QSize screenArea = screen() ? screen()->availableGeometry().size() : QSize();
    const WindowSize size = calvora::LoadWindowSize(env_.folders.userDataFolder, loggedInUser_, screenArea);
    if (size.maximized) {
        wantedOuterSize_ = QSize();
        showMaximized();
        return;
    }
    // The stored size is the outer size, frame included, while resize() sets the inner
    // size. The window manager tells the frame only once the window is mapped, so the
    // size is set again when the frame becomes known (moveEvent/resizeEvent).
    wantedOuterSize_ = QSize(size.width, size.height);
    applyWantedOuterSize();
    QTimer::singleShot(kFrameSettleMs, this, [this] { wantedOuterSize_ = QSize(); });
}

void MainWindow::applyWantedOuterSize()
{
    if (!wantedOuterSize_.isValid() || isMaximized())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize inner = wantedOuterSize_ - frame;
    if (size() != inner)
        resize(inner);
    // Once a real frame is known and the size matches, later resizes are the user's.
    if (frame.width() > 0 || frame.height() > 0)
        wantedOuterSize_ = QSize();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    applyWantedOuterSize();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    applyWantedOuterSize();
}

void MainWindow::applyLayoutValues(const SplitterPositions &p)
{
    editGagePage_->position()->setPosition(p.editGageSplitter);
    calibrationPage_->dataPosition()->setPosition(p.calDataSplitter);
    calibrationPage_->historyPosition()->setPosition(p.calHistorySplitter);
    editGagePage_->editor()->setCaptionWidth(p.editGageCaptionWidth);
    calibrationPage_->editor()->setCaptionWidth(p.calDataCaptionWidth);
}

void MainWindow::LoadSplitters()
{
    applyLayoutValues(calvora::LoadSplitters(env_.folders.userDataFolder, loggedInUser_,
                                             screen() ? screen()->availableGeometry().size() : QSize()));
}

void MainWindow::SaveWindowLayout()
{
    WindowLayout layout;
    layout.windowMax = isMaximized();
    layout.windowWidth = frameGeometry().width();
    layout.windowHeight = frameGeometry().height();
    layout.editGageSplitter = editGagePage_->position()->position();
    // Only what the user chose; the rest is fitted to the pages again at the next start.
    layout.calDataSplitter = calibrationPage_->dataPosition()->chosenPosition();
    layout.calHistorySplitter = calibrationPage_->historyPosition()->chosenPosition();
    layout.editGageCaptionWidth = editGagePage_->editor()->chosenCaptionWidth();
    layout.calDataCaptionWidth = calibrationPage_->editor()->chosenCaptionWidth();
    const QString error = calvora::SaveWindowLayout(env_.folders.userDataFolder, loggedInUser_, layout);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
}

void MainWindow::onLoginSucceeded()
{
    if (!loginArmed_)
        return;
    RestoreGridLayouts();
    if (formShown_) {
        LoadWindowSize();
        LoadSplitters();
    }
}

// ---------------------------------------------------------------------------------------
// Window events

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (formShown_)
        return;
    LoadWindowSize();
    LoadSplitters();
    formShown_ = true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    setWindowTitle(QStringLiteral("Closing"));
    if (!data_.isConnected()) {
        event->accept();
        return;
    }
    // Pending edits are posted; an error here must not keep the window open.
    for (Dataset *ds : {&data_.MasterTable(), &data_.GageSettingsTable(), &data_.CalibrationSettingsTable(),
                        &data_.CalibrationHeaderQuery()}) {
        try {
            pages_->clearPostGuard();
            pages_->PostIfEditing(ds);
        } catch (const std::exception &) {
        }
    }
    StoreGridLayouts();
    data_.closeAll();
    SaveWindowLayout();
    if (security_ && security_->isLoggedIn()) {
        try {
            security_->Logout();
        } catch (const std::exception &) {
        }
    }
    scriptEngine_.reset();
    event->accept();
}

}  // namespace calvora
