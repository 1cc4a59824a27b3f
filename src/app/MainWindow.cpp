/*
 * Assembles and runs the main window: the constructor builds the ribbon, the content pages, the
 * File menu, the field editors, the commands, the colour labels, the layouts and the settings
 * session in that order, because each later part takes references to parts made earlier. create
 * hands the window to StartupSequence, and the start-up methods below read settings, open the
 * database and its views, log in and compile the default script. The central area is a stack with
 * the content pages at index 0 and the File menu at index 1, and several methods test that index.
 * settings_, data_ and loggedInUser_ are shared by all these steps and by the lambdas given to the
 * helper objects. The window also serves the page machinery and the script engine through the
 * PageHost and GageScriptHost methods.
 */
#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Application.h"
#include "ColourLabels.h"
#include "FieldEditors.h"
#include "settings/ui/FileMenuView.h"
#include "GageScriptFunctions.h"
#include "GridFilterCommands.h"
#include "HelpKey.h"
#include "HelpMenu.h"
#include "HelpTopics.h"
#include "LoginSession.h"
#include "pages/AuditTrailDialog.h"
#include "PermissionWiring.h"
#include "ScriptEngine.h"
#include "SettingsSession.h"
#include "WindowCommands.h"
#include "controllers/ImportCommands.h"
#include "WindowLayouts.h"
#include "app/workbench/ScriptWorkbench.h"
#include "app/controllers/CalibrationReadings.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "controllers/CalibrationCommands.h"
#include "controllers/SignatureCommands.h"
#include "controllers/EditGageCommands.h"
#include "controllers/ListCommands.h"
#include "controllers/ReportCommands.h"
#include "controllers/ScanCommands.h"
#include "db/DateNumber.h"
#include "gages/Overdue.h"
#include "pages/CalibrationPage.h"
#include "pages/SignDialog.h"
#include "pages/ContentPages.h"
#include "app/controllers/CheckOutOrigin.h"
#include "app/pages/ListPage.h"
#include "pages/ListPage.h"
#include "security/LoginController.h"
#include "security/SecurityService.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

// The program's icon lives in the resources of this static library, which must be
// registered by hand before the first use.
static void initResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why it sits in this free
    // function outside calvora.
    Q_INIT_RESOURCE(calvora);
}

namespace calvora {

MainWindow::MainWindow(const StartupEnvironment &env, QWidget *parent)
    : QMainWindow(parent), env_(env), prompter_(*env.prompter), clock_(*env.clock),
      help_{FindManual(env.programFolder), env.folders.userDataFolder, env.openUrl, env.prompter},
      pages_(std::make_unique<PageController>(data_, *this))
{
    setWindowTitle(QStringLiteral("Calvora"));
    initResources();
    // Every window of the program carries the icon the desktop entry names.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/calvora.svg")));
    // The window takes whatever icon the application has, either one set earlier or the resource
    // icon just set.
    setWindowIcon(QApplication::windowIcon());
    ribbon_ = new Ribbon(this);
    // buttons_ must be filled before wireRibbon and buildCommands, which use these control
    // pointers directly.
    buttons_ = BuildMainRibbon(*ribbon_, this);
    wireRibbon();
    buildPages();
    // buildFileMenu creates settingsPages_, which the FieldEditors below and buildCommands
    // dereference, so it must run before both.
    buildFileMenu();
    fieldEditors_ = std::make_unique<FieldEditors>(data_, *settingsPages_, prompter_, env_.folders.userDataFolder,
                                                   content_, this);
    fieldEditors_->connectFieldLists(*pages_);
    // buildCommands needs pages_, content_, buttons_ and settingsPages_, and its hooks call
    // fieldEditors_, so it comes after all of them.
    buildCommands();
    colourLabels_ = std::make_unique<ColourLabels>(clock_);
    // The lambda reads loggedInUser_ at call time, so the calibration commands always see the
    // current user; it is empty until setLoggedInUser runs.
    commands_->calibration->setUserName([this] { return loggedInUser_; });
    checkOutOrigin_ = new CheckOutOrigin(data_.connection(), data_.checkedOutTable(), *content_.checkIn->footnote(), this);
    // After a calibration summary, the Calibration page's colour patch is repainted for the gage
    // the gage table is on.
    commands_->calibration->setAfterSummary(
        [this] { colourLabels_->showGageOnPatch(*content_.calibration->colourPatch(), data_.gageTable()); });
    layouts_ = std::make_unique<WindowLayouts>(*this, env_.folders.userDataFolder, content_, *colourLabels_);
    settingsSession_ = std::make_unique<SettingsSession>(settings_, *settingsPages_, prompter_, *this,
                                                         env_.folders.userDataFolder);
    // The text controls are collected on each call, because securityPage() stays null until logIn
    // has made the session.
    settingsSession_->setTextControls([this] { return textControls(); });

    auto *shell = new QWidget(this);
    auto *layout = new QVBoxLayout(shell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon_);
    central_ = new QStackedWidget(shell);
    // Index 0 must be the content stack and index 1 the File menu: isFileMenuOpen, closeFileMenu
    // and openFileMenu use these numbers.
    central_->addWidget(content_.stack);
    central_->addWidget(fileMenu_);
    // Stretch factor 1 gives the stack all the height left below the ribbon.
    layout->addWidget(central_, 1);
    setCentralWidget(shell);
    counter_ = new QLabel(this);
    counter_->setMinimumWidth(200);
    statusBar()->addWidget(counter_);

    // The window sees these keys before its controls.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // With Qt::WindowShortcut the key fires while the window is active, whichever child control
    // has the focus.
    f5->setContext(Qt::WindowShortcut);
    // F5 rereads the list of the active ribbon tab.
    connect(f5, &QShortcut::activated, this, [this] { pages_->refreshActiveList(activeTab()); });
    auto *ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    ctrlF->setContext(Qt::WindowShortcut);
    connect(ctrlF, &QShortcut::activated, this, [this] { commands_->scan->open(); });
    // HelpKey passes the window the key was pressed in, so showHelp can pick that dialog's own
    // help section.
    new HelpKey([this](QWidget *window) { showHelp(window); }, this);
    // Only a starting size: showEvent loads the saved window layout on the first show.
    resize(676, 626);
}

// The four data sets are disconnected from this window, so a signal they send while closing during
// member destruction no longer runs a lambda that reaches pages_ or the grids.
MainWindow::~MainWindow()
{
    // The data sets close after the page machinery is gone: they must not reach it.
    for (Dataset *list : {&data_.OverdueTable(), &data_.gageTable(), &data_.CalibrationHeaderQuery(),
                          &data_.checkedOutTable()})
        disconnect(list, nullptr, this, nullptr);
}

void MainWindow::wireRibbon()
{
    // The filter commands act on the shown content page, or on no page (-1) while the File menu
    // covers it.
    gridFilters_ = new GridFilterCommands([this] { return isFileMenuOpen() ? -1 : shownPage(); },
                                          [this](int page) { return grid(page); }, this);
    connect(ribbon_, &Ribbon::currentPageChanged, this, [this] { pages_->pageChanged(); });
    // The File button toggles the menu; opening it first settles unsaved Edit Gage changes in
    // openFileMenu.
    connect(ribbon_, &Ribbon::fileButtonClicked, this, [this] { isFileMenuOpen() ? closeFileMenu() : openFileMenu(); });
    for (const auto &[page, refresh] : {std::pair{PageOverdue, buttons_.overdue.refreshGrid},
                                        std::pair{PageFindGage, buttons_.findGage.refreshGrid},
                                        std::pair{PageCheckIn, buttons_.checkIn.refreshGrid}}) {
        // The init-capture copies the page number into the lambda, so each refresh button keeps
        // its own page.
        connect(refresh, &QToolButton::clicked, this, [this, page = page] { pages_->RefreshGrid(page, false); });
        // listFilter is non-null for exactly these three list pages, so the dereference holds
        // here.
        gridFilters_->connectControls(page, *buttons_.listFilter(page));
    }
}

void MainWindow::buildPages()
{
    content_ = BuildContentPages(data_, this);
    const ContentPages &c = content_;
    // The history grid gets the same error handler and counter hooks as the three list grids.
    for (DataGrid *g : {c.overdueGrid, c.findGageGrid, c.historyGrid, c.checkInGrid}) {
        // Errors of edits typed into a grid go to the error reporter; the edit stays pending.
        g->datasetModel()->setErrorHandler(ReportProgramError);
        // The counter follows the rows the page in front shows: after a list is read
        // again, rows come or go, or the grid's own filter changes.
        connect(g, &DataGrid::viewStateChanged, this, [this] { pages_->showCounter(); });
        Dataset *list = g->dataset();
        connect(list, &Dataset::rowsReset, this, [this] { pages_->showCounter(); });
        connect(list, &Dataset::rowInserted, this, [this] { pages_->showCounter(); });
        connect(list, &Dataset::rowRemoved, this, [this] { pages_->showCounter(); });
    }
    // A double click in the Overdue grid makes "Calibration" the active tab.
    connect(c.overdueGrid, &DataGrid::rowDoubleClicked, this, [this] { ribbon_->setCurrentPage(PageCalibration); });
}

void MainWindow::buildCommands()
{
    // The hooks let schema changes rebuild the field editors, refresh the counter, close the File
    // menu and switch the wait cursor.
    commands_ = std::make_unique<WindowCommands>(
        WindowCommands::Parts{data_, *pages_, *this, prompter_, clock_, settings_, env_.folders.userDataFolder,
                              env_.reportPresenter, content_, buttons_, ribbon_->quickAccessButton(), *settingsPages_,
                              this},
        SchemaCommands::Hooks{[this] { fieldEditors_->rebuild(); }, [this](const QString &) { pages_->showCounter(); },
                              [this] { closeFileMenu(); }, [this](bool on) { setWaitCursor(on); }});
}

void MainWindow::buildFileMenu()
{
    fileMenu_ = new FileMenuView(this);
    settingsPages_ = new SettingsPages(*fileMenu_, &prompter_, this);
    connect(fileMenu_, &FileMenuView::saveAndCloseRequested, this, [this] { saveAndClose(); });
    ConnectHelpItems(*fileMenu_, help_, this, [this] { closeFileMenu(); });
    // Exit goes through close(), so closeEvent posts edits and stores layouts as for any other
    // close.
    connect(fileMenu_, &FileMenuView::exitRequested, this, &QWidget::close);
    connect(fileMenu_, &FileMenuView::scriptsRequested, this, [this] {
        closeFileMenu();
        openScripts();
    });
    connect(fileMenu_, &FileMenuView::importRequested, this, [this] {
        closeFileMenu();
        commands_->imports->importFile();
    });
    connect(fileMenu_, &FileMenuView::outOfToleranceRequested, this, [this] {
        closeFileMenu();
        commands_->calibration->showOutOfToleranceRegister(this);
    });
    connect(fileMenu_, &FileMenuView::auditTrailRequested, this, [this] {
        closeFileMenu();
        openAuditTrail();
    });
    // A Ctrl+click on "User Data Path:" raises an error for the error reporter, which
    // shows that the reporter works.
    connect(&settingsPages_->calibration(), &CalibrationSettingsPage::debuggerRequested, this,
            [] { ReportProgramError(QStringLiteral("Debugger")); });
    connect(&settingsPages_->status(), &StatusSettingsPage::helpRequested, this,
            [this] { OpenHelpTopic(help_, HelpSectionOfFileMenuItem(FileMenuView::SettingsStatus),
                                   QStringLiteral("Calvora.chm")); });
}

void MainWindow::openAuditTrail()
{
    // Before logIn there is no session, security() is null, and the audit trail is refused.
    if (!security() || !security()->HasPermission(QStringLiteral("View Audit Trail"))) {
        prompter_.showMessage(QStringLiteral("The audit trail needs the permission \"View Audit Trail\"."));
        return;
    }
    // Without a database connection the request ends silently.
    if (!data_.isConnected())
        return;
    // The dialog is modal and lives only for this call.
    AuditTrailDialog dialog(data_.connection(), prompter_, this);
    dialog.exec();
}

void MainWindow::openScripts()
{
    // A script reaches every gage record and the database's SQL: an administrator's tool.
    if (!security() || !security()->HasPermission(QStringLiteral("Administration"))) {
        prompter_.showMessage(QStringLiteral("Scripts need the permission \"Administration\"."));
        return;
    }
    // The workbench is made once and kept; later calls reuse it, with the database argument and
    // folders taken at the first open.
    if (!scripts_) {
        const QString &folder = env_.folders.userDataFolder;
        ScriptWorkbench::Setup setup{
            QCoreApplication::applicationDirPath(),
            ScriptDatabaseArgument(settings_.databaseType, settings_.dataBase, settings_.dsnFile, folder), folder,
            // What a run changed shows in the lists, the current gage kept.
            [this] {
                for (int page : {PageOverdue, PageFindGage, PageCheckIn})
                    pages_->RefreshGrid(page, false);
            }};
        scripts_ = new ScriptWorkbench(std::move(setup), prompter_, this);
    }
    // show, raise and activateWindow together bring an already open workbench to the front.
    scripts_->show();
    scripts_->raise();
    scripts_->activateWindow();
}

QMenu *MainWindow::findGagePopup() const { return commands_->list->findGagePopup(); }
QMenu *MainWindow::overduePopup() const { return commands_->list->overduePopup(); }
// Both accessors return null until logIn has created the login session.
SecurityService *MainWindow::security() const { return login_ ? &login_->security() : nullptr; }
SecurityPage *MainWindow::securityPage() const { return login_ ? login_->page() : nullptr; }

TextControls MainWindow::textControls() const
{
    // TextControls takes a non-const window pointer, hence the const_cast in this const method.
    return TextControls{const_cast<MainWindow *>(this), ribbon_, &buttons_, content_.overdue, content_.checkIn,
                        fileMenu_, settingsPages_, securityPage()};
}

DataGrid *MainWindow::grid(int page) const { return content_.grid(page); }

QWidget *MainWindow::calibrationSaveGroup() const { return buttons_.calibration.save; }
QWidget *MainWindow::calibrationLabelsGroup() const { return buttons_.calibration.labels; }

// Start-up

bool MainWindow::create() { return StartupSequence(*this, prompter_).run(); }

void MainWindow::markRunning() { runningMarker_ = MarkProgramRunning(env_.runtimeFolder); }

void MainWindow::readSettings()
{
    // The printer list from the environment is passed to the session's read of the settings.
    settingsSession_->read(env_.printers);
    // The yearly colour cycle; an empty first year shows as 2011 on the Labels page.
    colourLabels_->apply(settings_);
    settingsSession_->loadPages();
    commands_->calibration->setPathSubstitution(settings_.substitution);
    // AutoSave saves without asking, so the buttons that ask are not shown at all.
    const bool autoSave = settings_.autoSave;
    buttons_.editGage.cancelChanges->setVisible(!autoSave);
    buttons_.editGage.saveChanges->setVisible(!autoSave);
    // The Calibration page's whole Save group is hidden under AutoSave, as the Edit Gage buttons
    // above are.
    ribbon_->setGroupVisible(buttons_.calibration.save, !autoSave);
    commands_->editGage->editing().setAutoSave(autoSave);
    commands_->calibration->setAutoSave(autoSave);
    commands_->calibration->readings().setDefaultRule(
        DecisionRule::fromCode(settings_.decisionRule).value_or(DecisionRule{}));
}

ConnectResult MainWindow::connectDatabase()
{
    // The restorer pops every override cursor, since setWaitCursor can stack several while a long
    // task runs.
    data_.connection().setCursorRestorer([] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    const ConnectResult result = data_.connect(settings_, env_.folders.userDataFolder);
    // The driver line of the connection attempt is shown on the Database settings page, whatever
    // the result.
    settingsPages_->database().setDriverLine(result.driverLine);
    return result;
}

void MainWindow::openDatabaseViews()
{
    // The cutoff comes from the clock's time and the overdue setting, as a short date string kept
    // in overdueCutoff_ and used to open the page views.
    overdueCutoff_ = FormatShortDate(ComputeOverdueCutoff(clock_.now(), settings_.overDueTime));
    data_.openForPages(overdueCutoff_);
    fieldEditors_->fillChoices();
    // For example, with 3 checked-out records the status bar reads "3 Gages Checked Out".
    setCounter(QString::number(data_.checkedOutTable().recordCount()) + QStringLiteral(" Gages Checked Out"));
    fieldEditors_->buildCalibrationEditor();
    // The Find Gage check-out menu is filled once the status icons are loaded.
    fieldEditors_->loadStatusIcons(settings_, [this](const StatusIconList &icons) {
        commands_->list->fillCheckOutMenu(buttons_.findGage.checkOutMenu, icons);
    });
    // The Database settings item is shown only once the views are open.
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
    colourLabels_->setShown(settings_.useColorLabels, *content_.findGageGrid, *content_.calibration->colourPatch());
}

bool MainWindow::logIn()
{
    // Each call makes a new login session, and with it a new sign dialog and new signature
    // commands.
    login_ = std::make_unique<LoginSession>(data_.connection(), prompter_, clock_, env_.folders.userDataFolder);
    signDialog_ = std::make_unique<SignDialog>(this);
    signatures_ = std::make_unique<SignatureCommands>(data_, prompter_, clock_, login_->signing(), *content_.calibration,
                                                      *signDialog_);
    // Whether a calibration change may go ahead is decided by the signature commands.
    commands_->calibration->setChangeGuard([this](const QVariant &id) { return signatures_->decideChange(id); });
    WirePermissions(login_->policy(),
                    PermissionTargets{ribbon_, &buttons_, &content_, commands_.get(), settingsPages_, fileMenu_});
    // From here on onLoginSucceeded acts; calls before this point are ignored.
    loginArmed_ = true;
    // Without both views the program runs without a login, and the grid layouts of the empty user
    // name are restored.
    if (!loginView_ || !firstAdministratorView_) {
        login_->startWithoutLogin();
        restoreGridLayouts();
        return true;
    }
    const LoginSession::Hooks hooks{
        .loggedIn = [this](const QString &user) { setLoggedInUser(user); onLoginSucceeded(); },
        // After a logout the layouts belong to nobody: the files without a user name.
        .loggedOut = [this] { setLoggedInUser(QString()); },
        .programMustEnd = [this] { close(); },
        .usersChanged = [this] { data_.UsersTable().reopen(); }};
    // The result of start is what logIn returns to its caller.
    return login_->start(*loginView_, *firstAdministratorView_, settings_.autoLogin, env_.osUserName, *fileMenu_,
                         hooks);
}

void MainWindow::startScriptEngine()
{
    scriptEngine_ = std::make_unique<ScriptEngine>(
        prompter_, GageScriptContext{&data_, this, &prompter_, &clock_, env_.folders.userDataFolder, {}});
    commands_->calibration->setScriptRunner(scriptEngine_.get());
    commands_->scan->setScripts(scriptEngine_.get(), env_.folders.userDataFolder);
    const std::optional<QString> script = settingsSession_->readDefaultScript();
    if (!script || script->isEmpty())
        return;
    if (const int r = scriptEngine_->compile(*script); r != 0)
        prompter_.ShowMessageDialog(QStringLiteral("Error in default calibration script"),
                                    QStringLiteral("Line ") + QString::number(-r), 0);
}

void MainWindow::applyChosenLanguage() { settingsSession_->applyChosenLanguage(); }
void MainWindow::fillCustomReportList() { commands_->reports->fillCustomReportList(*buttons_.checkIn.customReports); }
// Any database type other than Access counts as a server.
bool MainWindow::usesDatabaseServer() { return data_.connection().databaseType() != DatabaseType::Access; }
void MainWindow::closeDatabase() { data_.closeAll(); }

void MainWindow::showFirstPage()
{
    // The pages are marked ready before the Overdue page is shown.
    pages_->setPagesReady();
    pages_->ShowPage(PageOverdue);
}

// PageHost and GageScriptHost

int MainWindow::activeTab() const { return ribbon_->currentPage(); }
void MainWindow::setActiveTab(int page) { ribbon_->setCurrentPage(page); }  // runs the page-change handler
void MainWindow::loadCalibrationPage() { commands_->calibration->loadPage(); }
void MainWindow::refreshGrid(int page) { pages_->RefreshGrid(page, false); }
void MainWindow::showPage(int page) { pages_->ShowPage(page); }
void MainWindow::selectLocatedRow(int page) { selectFocusedRow(page); }
// Before buildCommands has run there are no commands, and the scan text is empty.
QString MainWindow::scanText() const { return commands_ ? commands_->scan->scanText() : QString(); }
void MainWindow::printReport(const QString &path, bool preview) { commands_->reports->runScriptReport(path, preview); }
void MainWindow::fillEditGagePage() { commands_->editGage->showPage(); }
bool MainWindow::editGageModified() const
{
    // Returns false while the commands or the Edit Gage commands do not exist yet.
    return commands_ && commands_->editGage && commands_->editGage->editing().isModified();
}
void MainWindow::setCalibrationNavigationLabel(const QString &text) { buttons_.calibration.navigation->setText(text); }
void MainWindow::showContentPage(int page) { content_.stack->setCurrentIndex(page); }
void MainWindow::setCounter(const QString &text) { counter_->setText(text); }
int MainWindow::shownPage() const { return content_.stack->currentIndex(); }
QString MainWindow::counterText() const { return counter_->text(); }

void MainWindow::resolveEditGageChanges(const QString &instruction, const QString &content)
{
    // The previous page is passed on to the unsaved-changes step.
    commands_->editGage->editing().resolveUnsaved(instruction, content, pages_->PreviousPage());
}

int MainWindow::shownRowCount(int page) const
{
    const DataGrid *g = grid(page);
    // -1 means the page has no grid or its grid has no model yet.
    return g && g->gridModel() ? g->visibleRowCount() : -1;
}

void MainWindow::setWaitCursor(bool on)
{
    // Each "on" pushes one override cursor and each "off" pops one, so the calls must be paired.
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

// Commands

void MainWindow::runGridCommand(GridCommand command) { gridFilters_->run(command); }

// Index 1 of the central stack is the File menu.
bool MainWindow::isFileMenuOpen() const { return central_->currentIndex() == 1; }
void MainWindow::closeFileMenu() { central_->setCurrentIndex(0); }

void MainWindow::openFileMenu()
{
    // Unsaved Edit Gage changes are settled before the File menu covers the page.
    if (editGageModified())
        resolveEditGageChanges(QStringLiteral("Edit Gage changes have not been saved"),
                               QStringLiteral("Save Changes?"));
    // The File menu opens whatever answer was given about the Edit Gage changes.
    central_->setCurrentIndex(1);
}

bool MainWindow::saveAndClose()
{
    // Pending edits of the field lists first.
    pages_->postPendingEdits({&data_.gageFieldLayout(), &data_.CalibrationSettingsTable()});
    const SaveOutcome outcome = settingsSession_->write(
        [this](const QString &text) { return scriptEngine_ ? scriptEngine_->compile(text) : 0; });
    if (!outcome.error.isEmpty()) {
        // The file keeps its old content; the File menu stays open.
        ReportProgramError(outcome.error);
        // Returning false leaves the File menu open on the failing write.
        return false;
    }
    if (login_ && login_->controller())
        login_->controller()->setAutoLogin(settings_.autoLogin);
    // The Labels toolbar, the grid's label column and the Calibration page's patch
    // follow their settings at once; the colour cycle is recomputed from the colours
    // and first year just written.
    ribbon_->setGroupVisible(buttons_.calibration.labels, settings_.useLabelPrinter);
    showColourLabels();
    // The old first year is kept because apply can change startYearColor; only then is the Labels
    // page text rewritten.
    const QString startYear = settings_.startYearColor;
    colourLabels_->apply(settings_);
    if (settings_.startYearColor != startYear)
        settingsPages_->labels().setStartYearText(settings_.startYearColor);
    settingsSession_->applySaved(outcome);
    // The field layouts are applied only when icons were written and a database is open.
    if (outcome.iconsWritten && data_.isConnected())
        fieldEditors_->applyLayouts();
    // The File menu closes only when the write succeeded.
    if (outcome.result)
        closeFileMenu();
    return outcome.result;
}

void MainWindow::openHelp(const QString &helpFile) { OpenHelpFile(helpFile, prompter_, help_.openUrl); }

QString MainWindow::helpSection(const QWidget *window) const
{
    // A dialog has its own section, or one of the windows it was opened from has.
    for (const QWidget *w = window; w && w != this; w = w->parentWidget())
        if (const QString section = HelpSectionOfWindow(QLatin1String(w->metaObject()->className())); !section.isEmpty())
            return section;
    // Otherwise the help section is that of the File menu item in view or of the active tab.
    return isFileMenuOpen() ? HelpSectionOfFileMenuItem(fileMenu_->currentItem()) : HelpSectionOfPage(activeTab());
}

void MainWindow::showHelp(const QWidget *window)
{
    OpenHelpTopic(help_, helpSection(window), QStringLiteral("Calvora.chm"));
}

void MainWindow::showAbout() { ShowAboutCalvora(this); }

// Layouts and window events

void MainWindow::restoreGridLayouts() { layouts_->restoreGridLayouts(loggedInUser_); }

void MainWindow::onLoginSucceeded()
{
    // Logins that finish before logIn has armed the session do nothing here.
    if (!loginArmed_)
        return;
    restoreGridLayouts();
    // Before the first show the window layout is left to showEvent, which loads it then.
    if (formShown_)
        layouts_->loadWindow(loggedInUser_);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show loads the window layout; later shows keep the current one.
    if (formShown_)
        return;
    layouts_->loadWindow(loggedInUser_);
    formShown_ = true;
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The wanted outer size is applied again after every move and resize.
    layouts_->applyWantedOuterSize();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layouts_->applyWantedOuterSize();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; nothing here can cancel it.
    event->accept();
    // closing_ makes a second close request return at once, so the saving below runs only once.
    if (closing_)
        return;
    closing_ = true;
    setWindowTitle(QStringLiteral("Closing"));
    // Without a connection nothing is posted or stored.
    if (!data_.isConnected())
        return;
    // Pending edits are posted; an error here must not keep the window open.
    pages_->postPendingEdits(
        {&data_.gageTable(), &data_.gageFieldLayout(), &data_.CalibrationSettingsTable(), &data_.CalibrationHeaderQuery()},
        true);
    // Grid layouts are stored while the data sets are still open; the window layout is saved after
    // they close.
    layouts_->storeGridLayouts(loggedInUser_);
    data_.closeAll();
    layouts_->saveWindowLayout(loggedInUser_);
    // The session logs out only when logIn created it.
    if (login_)
        login_->logOutOnClose();
    // The script engine is released last, after the data sets have closed.
    scriptEngine_.reset();
}

}  // namespace calvora
