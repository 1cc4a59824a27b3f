#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Application.h"
#include "ColourLabels.h"
#include "FieldEditors.h"
#include "FieldLayoutRows.h"
#include "FileMenuView.h"
#include "GageScriptFunctions.h"
#include "GridFilterCommands.h"
#include "HelpFile.h"
#include "LoginSession.h"
#include "PermissionWiring.h"
#include "ScriptEngine.h"
#include "SettingsSession.h"
#include "WindowLayouts.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/ReportsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "controllers/CalibrationCommands.h"
#include "controllers/EditGageCommands.h"
#include "controllers/LabelCommands.h"
#include "controllers/ListCommands.h"
#include "controllers/ReportCommands.h"
#include "controllers/ScanCommands.h"
#include "controllers/SchemaCommands.h"
#include "db/DatabaseError.h"
#include "db/DatasetModel.h"
#include "db/DateNumber.h"
#include "db/Schema.h"
#include "gages/Overdue.h"
#include "pages/CalibrationPage.h"
#include "pages/EditGagePage.h"
#include "pages/ListPage.h"
#include "reports/ui/QtReportPresenter.h"
#include "security/LoginController.h"
#include "security/SecurityService.h"
#include "ui/Clock.h"
#include "ui/Prompter.h"
#include "ui/Ribbon.h"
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

}  // namespace

MainWindow::MainWindow(const StartupEnvironment &env, QWidget *parent)
    : QMainWindow(parent), env_(env), prompter_(*env.prompter), clock_(*env.clock)
{
    pages_ = std::make_unique<PageController>(data_, *this);
    helpFile_ = env_.folders.userDataFolder + QStringLiteral("Calvora.chm");
    setWindowTitle(QStringLiteral("Calvora"));
    initResources();
    // Every window of the program carries the icon the desktop entry names.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/calvora.svg")));
    setWindowIcon(QApplication::windowIcon());
    ribbon_ = new Ribbon(this);
    buttons_ = BuildMainRibbon(*ribbon_, this);
    wireRibbon();
    buildPages();
    buildPopups();
    buildFileMenu();
    fieldEditors_ = std::make_unique<FieldEditors>(
        data_, *settingsPages_, prompter_, env_.folders.userDataFolder,
        FieldEditors::Parts{overdueGrid_, findGrid_, checkInGrid_, historyGrid_, editGagePage_, calibrationPage_}, this);
    fieldEditors_->connectFieldLists(*pages_);
    buildCommands();
    colourLabels_ = std::make_unique<ColourLabels>(clock_);
    calibrationCommands_->setAfterSummary([this] { showColourLabel(); });
    layouts_ = std::make_unique<WindowLayouts>(
        *this, env_.folders.userDataFolder,
        WindowLayouts::Parts{findGrid_, overdueGrid_, historyGrid_, checkInGrid_, editGagePage_, calibrationPage_,
                             colourLabels_.get()});
    settingsSession_ = std::make_unique<SettingsSession>(settings_, *settingsPages_, prompter_, *this,
                                                         env_.folders.userDataFolder);
    settingsSession_->setTextControls([this] { return textControls(); });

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
    for (Dataset *list : {&data_.OverdueTable(), &data_.gageTable(), &data_.CalibrationHeaderQuery(),
                          &data_.checkedOutTable()})
        disconnect(list, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------------
// Building and wiring

void MainWindow::wireRibbon()
{
    gridFilters_ = new GridFilterCommands([this] { return grid(visibleListPage()); },
                                          [this](int page) { return grid(page); }, this);
    connect(ribbon_, &Ribbon::currentPageChanged, this, [this] { pages_->pageChanged(); });
    connect(ribbon_, &Ribbon::fileButtonClicked, this, [this] { isFileMenuOpen() ? closeFileMenu() : openFileMenu(); });
    for (const auto &[page, refresh] : {std::pair{PageOverdue, buttons_.overdue.refreshGrid},
                                        std::pair{PageFindGage, buttons_.findGage.refreshGrid},
                                        std::pair{PageCheckIn, buttons_.checkIn.refreshGrid}}) {
        connect(refresh, &QToolButton::clicked, this, [this, page = page] { pages_->RefreshGrid(page, false); });
        gridFilters_->connectControls(page, *buttons_.listFilter(page));
    }
    connect(buttons_.overdue.recalibrateGage, &QToolButton::clicked, this, [this] { listCommands_->status().Recalibrate(); });
    for (QToolButton *editGage : {buttons_.overdue.editGage, buttons_.findGage.editGage})
        connect(editGage, &QToolButton::clicked, this, [this] { editHighlightedGage(); });
    connect(buttons_.findGage.editGrid, &QToolButton::clicked, this, [this] { toggleEditGrid(); });
}

void MainWindow::buildPages()
{
    content_ = new QStackedWidget(this);
    overduePage_ = new ListPage(PageOverdue, QStringLiteral("Overdue for Calibration"), data_.OverdueTable(), false, false);
    findGagePage_ = new ListPage(PageFindGage, QStringLiteral("Gages - Click Column Heading to Sort"), data_.gageTable(),
                                 true, true);
    editGagePage_ = new EditGagePage;
    calibrationPage_ = new CalibrationPage(data_.CalibrationHeaderQuery());
    checkInPage_ = new ListPage(PageCheckIn, QStringLiteral("Gages Checked Out"), data_.checkedOutTable(), true, false);
    for (QWidget *page : std::initializer_list<QWidget *>{overduePage_, findGagePage_, editGagePage_, calibrationPage_,
                                                         checkInPage_})
        content_->addWidget(page);
    overdueGrid_ = overduePage_->grid();
    findGrid_ = findGagePage_->grid();
    historyGrid_ = calibrationPage_->historyGrid();
    checkInGrid_ = checkInPage_->grid();

    for (DataGrid *g : {overdueGrid_, findGrid_, historyGrid_, checkInGrid_}) {
        // Errors of edits typed into a grid go to the error reporter; the edit stays pending.
        g->datasetModel()->setErrorHandler(reportError);
        // The counter follows the rows the page in front shows: after a list is read
        // again, rows come or go, or the grid's own filter changes.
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
    findGageEditItem_ = findGagePopup_->addAction(QStringLiteral("Edit Gage"), this, [this] { editHighlightedGage(); });
    findGageEditItem_->setObjectName(QStringLiteral("FindPopupEditGage"));
    editGridItem_ = findGagePopup_->addAction(QStringLiteral("Edit Grid"), this, [this] { toggleEditGrid(); });
    editGridItem_->setObjectName(QStringLiteral("FindPopupEditGrid"));
    editGridItem_->setCheckable(true);
    findGagePopup_->addAction(QStringLiteral("Refresh Grid"), this, [this] { pages_->RefreshGrid(PageFindGage, false); });

    overduePopup_ = new QMenu(this);
    overdueEditItem_ = overduePopup_->addAction(QStringLiteral("Edit Gage"), this, [this] { editHighlightedGage(); });
    overdueEditItem_->setObjectName(QStringLiteral("OverduePopupEditGage"));
    overduePopup_->addAction(QStringLiteral("Refresh Grid"), this, [this] { pages_->RefreshGrid(PageOverdue, false); });
    overduePopup_->addAction(QStringLiteral("Calibration"), this, [this] { listCommands_->status().Recalibrate(); });

    connect(findGagePopup_, &QMenu::aboutToShow, this, [this] { editGridItem_->setChecked(findGrid_->isEditable()); });
}

void MainWindow::buildCommands()
{
    const RibbonButtons &b = buttons_;
    listCommands_ = std::make_unique<ListCommands>(data_, *pages_, *this, prompter_,
                                                   ListCommands::Grids{overdueGrid_, findGrid_, checkInGrid_}, settings_);
    findGageItems_ = listCommands_->addFindGagePopupItems(findGagePopup_);
    listCommands_->addOverduePopupItems(overduePopup_);
    listCommands_->connectCheckOutButton(b.findGage.checkOut);
    listCommands_->connectCheckInButton(b.checkIn.checkIn);
    listCommands_->connectDeleteRowButton(b.findGage.deleteRow);
    listCommands_->connectShowPictureButton(b.findGage.showPicture);
    const EditGageRibbon &e = b.editGage;
    editGageCommands_ = std::make_unique<EditGageCommands>(
        data_, *pages_, prompter_, *editGagePage_, *findGrid_, *overdueGrid_, *checkInGrid_, settings_,
        settingsPages_->database(),
        EditGageCommands::Buttons{e.generateSerialNumber, e.copyToNewGage, e.addNewGage, e.cancelChanges, e.saveChanges,
                                  e.back, e.forward, e.navigation});
    const CalibrationRibbon &c = b.calibration;
    calibrationCommands_ = std::make_unique<CalibrationCommands>(
        data_, *pages_, prompter_, clock_, *calibrationPage_,
        CalibrationCommands::Lists{overdueGrid_, findGrid_, checkInGrid_});
    calibrationCommands_->connectButtons(c.saveNewCalibration, c.back, c.forward);
    calibrationCommands_->setDefaultScript([this] { return settingsPages_->other().defaultScriptText(); });
    if (!env_.reportPresenter)
        ownReportPresenter_ = std::make_unique<reports::QtReportPresenter>(prompter_, this);
    reportCommands_ = std::make_unique<ReportCommands>(
        data_, *pages_, prompter_, clock_, env_.folders.userDataFolder,
        ReportCommands::Grids{overdueGrid_, findGrid_, checkInGrid_, historyGrid_},
        env_.reportPresenter ? *env_.reportPresenter : *ownReportPresenter_);
    reportCommands_->setReportNames([this](int number) { return settingsPages_->reports().reportFileOfNumber(number); });
    reportCommands_->setCustomReportList(b.checkIn.customReports);
    reportCommands_->setDesignerParent(this);
    connect(&settingsPages_->reports(), &ReportsSettingsPage::editRequested, this,
            [this](int number, const QString &file) { reportCommands_->editReportFile(file, number); });
    for (int page : {PageOverdue, PageFindGage, PageCheckIn})
        reportCommands_->connectPageButtons(page, b.listReport(page)->print, b.listReport(page)->preview);
    reportCommands_->connectCustomButtons(b.checkIn.customReport.print, b.checkIn.customReport.preview);
    calibrationCommands_->connectReportButtons(
        c.report.print, c.report.preview, c.printSingle, c.printHistory,
        [this](bool history, bool preview) { reportCommands_->calibrationReport(history, preview); });
    LabelsSettingsPage *labelsPage = &settingsPages_->labels();
    labelCommands_ = std::make_unique<LabelCommands>(data_, prompter_, [labelsPage] { return labelsPage->labelSetup(); },
                                                     this);
    labelCommands_->connectButton(c.printLabel);
    connect(settingsPages_, &SettingsPages::labelPreviewWanted, this,
            [this, labelsPage] { labelCommands_->refreshPreview(*labelsPage->preview()); });
    calibrationCommands_->setSerialNumberText([this] {
        const auto [item1, item2] = settingsPages_->calibration().serialNumberFields();
        return labelCommands_->serialNumberText(item1, item2);
    });
    schemaCommands_ = std::make_unique<SchemaCommands>(
        data_, *pages_, prompter_, settingsPages_->tables(), settings_,
        SchemaCommands::Hooks{[this] { fieldEditors_->rebuild(); }, [this](const QString &) { pages_->showCounter(); },
                              [this] { closeFileMenu(); }, [this](bool on) { setWaitCursor(on); }});
    scanCommands_ = std::make_unique<ScanCommands>(data_, *pages_, *listCommands_, *calibrationCommands_,
                                                   *checkInGrid_, this);
    scanCommands_->connectButton(b.checkIn.scan);
    scanCommands_->connectButton(ribbon_->quickAccessButton());
}

void MainWindow::buildFileMenu()
{
    fileMenu_ = new FileMenuView(this);
    settingsPages_ = new SettingsPages(*fileMenu_, &prompter_, this);
    connect(fileMenu_, &FileMenuView::saveAndCloseRequested, this, [this] { saveAndClose(); });
    connect(fileMenu_, &FileMenuView::reportHelpRequested, this, [this] {
        closeFileMenu();
        openHelp(env_.folders.userDataFolder + QStringLiteral("ReportDesigner.chm"));
    });
    connect(fileMenu_, &FileMenuView::calvoraHelpRequested, this, [this] {
        openHelp(helpFile_);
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
    connect(&settingsPages_->status(), &StatusSettingsPage::helpRequested, this, [this] { openHelp(helpFile_); });
}

SecurityService *MainWindow::security() const { return login_ ? &login_->security() : nullptr; }
SecurityPage *MainWindow::securityPage() const { return login_ ? login_->page() : nullptr; }

TextControls MainWindow::textControls() const
{
    return TextControls{const_cast<MainWindow *>(this), ribbon_, &buttons_, overduePage_, checkInPage_,
                        fileMenu_, settingsPages_, securityPage()};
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

QWidget *MainWindow::calibrationSaveGroup() const
{
    return buttons_.calibration.save;
}

QWidget *MainWindow::calibrationLabelsGroup() const
{
    return buttons_.calibration.labels;
}

// ---------------------------------------------------------------------------------------
// Start-up

bool MainWindow::create()
{
    return StartupSequence(*this, prompter_).run();
}

void MainWindow::markRunning()
{
    if (env_.runtimeFolder.isEmpty())
        return;
    runningMarker_ = std::make_unique<QLockFile>(env_.runtimeFolder + QStringLiteral("/CalvoraMutex.lock"));
    runningMarker_->setStaleLockTime(0);
    runningMarker_->tryLock(0);
}

void MainWindow::readSettings()
{
    settingsSession_->read(env_.printers);
    // The yearly colour cycle; an empty first year shows as 2011 on the Labels page.
    colourLabels_->apply(settings_);
    settingsSession_->loadPages();
    applySettingsToWindow();
    calibrationCommands_->setPathSubstitution(settings_.substitution);
}

void MainWindow::applySettingsToWindow()
{
    // AutoSave saves without asking, so the buttons that ask are not shown at all.
    const bool autoSave = settings_.autoSave;
    buttons_.editGage.cancelChanges->setVisible(!autoSave);
    buttons_.editGage.saveChanges->setVisible(!autoSave);
    ribbon_->setGroupVisible(buttons_.calibration.save, !autoSave);
    editGageCommands_->editing().setAutoSave(autoSave);
    calibrationCommands_->setAutoSave(autoSave);
}

ConnectResult MainWindow::connectDatabase()
{
    ConnectionSettings cs;
    cs.databaseType = settings_.databaseType == DatabaseType::Access ? 0 : 1;
    cs.databaseFile = settings_.dataBase;
    cs.dsnFile = settings_.dsnFile;
    cs.userDataFolder = env_.folders.userDataFolder;
    data_.connection().setCursorRestorer([] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    const ConnectResult result = data_.connection().ConnectGageDatabase(cs);
    settingsPages_->database().setDriverLine(result.driverLine);
    return result;
}

void MainWindow::openDatabaseViews()
{
    overdueCutoff_ = FormatShortDate(ComputeOverdueCutoff(clock_.now(), settings_.overDueTime));
    data_.openForPages(overdueCutoff_);
    fieldEditors_->fillChoices();
    setCounter(QString::number(data_.checkedOutTable().recordCount()) + QStringLiteral(" Gages Checked Out"));
    fieldEditors_->buildCalibrationEditor();
    fieldEditors_->loadStatusIcons(settings_, [this](const StatusIconList &icons) {
        listCommands_->fillCheckOutMenu(buttons_.findGage.checkOutMenu, icons);
    });
    fileMenu_->showItem(FileMenuView::SettingsDatabase);
    // The label toolbar follows the label printer setting; the label fields are read
    // again now that their choices exist.
    ribbon_->setGroupVisible(buttons_.calibration.labels, settings_.useLabelPrinter);
    if (settings_.useLabelPrinter) {
        settings_.labelField = ReadLabelFields(env_.folders.userDataFolder);
        settingsPages_->labels().setLabelFieldSelections(settings_.labelField);
    }
}

void MainWindow::showColourLabels()
{
    // The grid column and the patch follow the setting together when it changes later.
    colourLabels_->setShown(settings_.useColorLabels, *findGrid_, *calibrationPage_->colourPatch());
}

void MainWindow::showColourLabel()
{
    // The current gage's due date and interval; no gage counts as not due.
    const Dataset &gages = data_.gageTable();
    const auto valueOf = [&gages](const char *field) {
        const QString name = QString::fromLatin1(field);
        return gages.isEmpty() || !gages.hasField(name) ? QVariant() : gages.value(name);
    };
    colourLabels_->showOnPatch(*calibrationPage_->colourPatch(), valueOf("duedate"), valueOf("frequency"));
}

bool MainWindow::logIn()
{
    login_ = std::make_unique<LoginSession>(data_.connection(), prompter_, clock_, env_.folders.userDataFolder);
    WirePermissions(login_->policy(),
                    PermissionTargets{ribbon_, &buttons_, findGageEditItem_, editGridItem_, overdueEditItem_,
                                      findGageItems_, findGrid_, historyGrid_, editGagePage_, calibrationPage_,
                                      editGageCommands_.get(), calibrationCommands_.get(), settingsPages_});
    loginArmed_ = true;
    if (!loginView_ || !firstAdministratorView_) {
        login_->startWithoutLogin();
        restoreGridLayouts();
        return true;
    }
    LoginSession::Hooks hooks;
    hooks.loggedIn = [this](const QString &user) {
        loggedInUser_ = user;
        onLoginSucceeded();
    };
    // After a logout the layouts belong to nobody: the files without a user name.
    hooks.loggedOut = [this] { loggedInUser_.clear(); };
    hooks.programMustEnd = [this] { close(); };
    hooks.usersChanged = [this] { data_.UsersTable().reopen(); };
    return login_->start(*loginView_, *firstAdministratorView_, settings_.autoLogin, env_.osUserName, *fileMenu_, hooks);
}

void MainWindow::startScriptEngine()
{
    GageScriptContext context;
    context.data = &data_;
    context.window = this;
    context.prompter = &prompter_;
    context.clock = &clock_;
    context.userDataFolder = env_.folders.userDataFolder;
    scriptEngine_ = std::make_unique<ScriptEngine>(prompter_, context);
    calibrationCommands_->setScriptRunner(scriptEngine_.get());
    scanCommands_->setScripts(scriptEngine_.get(), env_.folders.userDataFolder);
    const std::optional<QString> script = settingsSession_->readDefaultScript();
    if (!script || script->isEmpty())
        return;
    if (const int r = scriptEngine_->compile(*script); r != 0)
        prompter_.ShowMessageDialog(QStringLiteral("Error in default calibration script"),
                                    QStringLiteral("Line ") + QString::number(-r), 0);
}

void MainWindow::applyChosenLanguage() { settingsSession_->applyChosenLanguage(); }
void MainWindow::fillCustomReportList() { reportCommands_->fillCustomReportList(*buttons_.checkIn.customReports); }
bool MainWindow::usesDatabaseServer() { return data_.connection().databaseType() != 0; }
void MainWindow::closeDatabase() { data_.closeAll(); }

void MainWindow::showFirstPage()
{
    pages_->setPagesReady();
    pages_->ShowPage(PageOverdue);
}

// ---------------------------------------------------------------------------------------
// PageHost and GageScriptHost

int MainWindow::activeTab() const { return ribbon_->currentPage(); }
void MainWindow::setActiveTab(int page) { ribbon_->setCurrentPage(page); }  // runs the page-change handler
void MainWindow::loadCalibrationPage() { calibrationCommands_->loadPage(); }
void MainWindow::refreshGrid(int page) { pages_->RefreshGrid(page, false); }
void MainWindow::showPage(int page) { pages_->ShowPage(page); }
void MainWindow::selectLocatedRow(int page) { selectFocusedRow(page); }
QString MainWindow::scanText() const { return scanCommands_ ? scanCommands_->scanText() : QString(); }
void MainWindow::printReport(const QString &path, bool preview) { reportCommands_->runScriptReport(path, preview); }
void MainWindow::fillEditGagePage() { editGageCommands_->showPage(); }
bool MainWindow::editGageModified() const { return editGageCommands_ && editGageCommands_->editing().isModified(); }
void MainWindow::setCalibrationNavigationLabel(const QString &text) { buttons_.calibration.navigation->setText(text); }
void MainWindow::showContentPage(int page) { content_->setCurrentIndex(page); }
void MainWindow::setCounter(const QString &text) { counter_->setText(text); }
int MainWindow::shownPage() const { return content_->currentIndex(); }
QString MainWindow::counterText() const { return counter_->text(); }

void MainWindow::resolveEditGageChanges(const QString &instruction, const QString &content)
{
    editGageCommands_->editing().resolveUnsaved(instruction, content, pages_->PreviousPage());
}

int MainWindow::shownRowCount(int page) const
{
    const DataGrid *g = grid(page);
    return g && g->gridModel() ? g->visibleRowCount() : -1;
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
    const int page = content_->currentIndex();
    return !isFileMenuOpen() && isGageListPage(page) ? page : -1;
}

void MainWindow::runGridCommand(GridCommand command) { gridFilters_->run(command); }

void MainWindow::toggleEditGrid()
{
    const bool on = !findGrid_->isEditable();
    findGrid_->setEditable(on);
    buttons_.findGage.editGrid->setChecked(on);
    editGridItem_->setChecked(on);
    if (!on && data_.isConnected() && !data_.gageTable().isEmpty()) {
        // Commit what was typed into the grid.
        data_.gageTable().edit();
        data_.gageTable().post();
    }
}

void MainWindow::editHighlightedGage()
{
    if (!data_.isConnected())
        return;
    Dataset *source = pages_->CurrentPage() == PageOverdue ? &data_.OverdueTable() : nullptr;
    if (source && !source->isEmpty())
        data_.gageTable().locate(QStringLiteral("gage_id"), source->value(QStringLiteral("gage_id")));
    pages_->ShowPage(PageEditGage);
}

bool MainWindow::isFileMenuOpen() const { return central_->currentIndex() == 1; }
void MainWindow::closeFileMenu() { central_->setCurrentIndex(0); }

void MainWindow::openFileMenu()
{
    // Unsaved Edit Gage changes are settled before the File menu covers the page.
    if (editGageModified())
        resolveEditGageChanges(QStringLiteral("Edit Gage changes have not been saved"), QStringLiteral("Save Changes?"));
    central_->setCurrentIndex(1);
}

bool MainWindow::saveAndClose()
{
    // Pending edits of the field lists first.
    for (Dataset *layout : {&data_.gageFieldLayout(), &data_.CalibrationSettingsTable()}) {
        pages_->clearPostGuard();
        pages_->PostIfEditing(layout);
    }
    pages_->clearPostGuard();
    const SaveOutcome outcome = settingsSession_->write(
        [this](const QString &text) { return scriptEngine_ ? scriptEngine_->compile(text) : 0; });
    if (!outcome.error.isEmpty()) {
        // The file keeps its old content; the File menu stays open.
        reportError(outcome.error);
        return false;
    }
    if (login_ && login_->controller())
        login_->controller()->setAutoLogin(settings_.autoLogin);
    // The Labels toolbar, the grid's label column and the Calibration page's patch
    // follow their settings at once; the colour cycle is recomputed from the colours
    // and first year just written.
    ribbon_->setGroupVisible(buttons_.calibration.labels, settings_.useLabelPrinter);
    showColourLabels();
    const QString startYear = settings_.startYearColor;
    colourLabels_->apply(settings_);
    if (settings_.startYearColor != startYear)
        settingsPages_->labels().setStartYearText(settings_.startYearColor);
    settingsSession_->applySaved(outcome);
    if (outcome.iconsWritten && data_.isConnected())
        fieldEditors_->applyLayouts();
    if (outcome.result)
        closeFileMenu();
    return outcome.result;
}

void MainWindow::openHelp(const QString &helpFile) { OpenHelpFile(helpFile, prompter_); }

void MainWindow::showAbout()
{
    QMessageBox::about(this, QStringLiteral("About Calvora"),
                       QStringLiteral("<h3>Calvora</h3><p>Version %1</p><p>Norvane Software</p>"
                                      "<p>Calibration management for measuring instruments.</p>")
                           .arg(QStringLiteral(CALVORA_VERSION)));
}

// ---------------------------------------------------------------------------------------
// Layouts and window events

void MainWindow::restoreGridLayouts() { layouts_->restoreGridLayouts(loggedInUser_); }

void MainWindow::onLoginSucceeded()
{
    if (!loginArmed_)
        return;
    restoreGridLayouts();
    if (formShown_) {
        layouts_->loadWindowSize(loggedInUser_);
        layouts_->loadSplitters(loggedInUser_);
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (formShown_)
        return;
    layouts_->loadWindowSize(loggedInUser_);
    layouts_->loadSplitters(loggedInUser_);
    formShown_ = true;
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    layouts_->applyWantedOuterSize();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layouts_->applyWantedOuterSize();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (closing_)
        return;
    closing_ = true;
    setWindowTitle(QStringLiteral("Closing"));
    if (!data_.isConnected())
        return;
    // Pending edits are posted; an error here must not keep the window open.
    for (Dataset *ds : {&data_.gageTable(), &data_.gageFieldLayout(), &data_.CalibrationSettingsTable(),
                        &data_.CalibrationHeaderQuery()}) {
        try {
            pages_->clearPostGuard();
            pages_->PostIfEditing(ds);
        } catch (const std::exception &) {
        }
    }
    layouts_->storeGridLayouts(loggedInUser_);
    data_.closeAll();
    layouts_->saveWindowLayout(loggedInUser_);
    if (login_ && login_->security().isLoggedIn()) {
        try {
            login_->security().Logout();
        } catch (const std::exception &) {
        }
    }
    scriptEngine_.reset();
}

}  // namespace calvora
