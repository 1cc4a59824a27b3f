#pragma once

#include <QLockFile>
#include <QMainWindow>
#include <memory>

#include "ApplyTexts.h"
#include "settings/DataFolders.h"
#include "DataModule.h"
#include "GageScriptHost.h"
#include "GridFilterCommands.h"
#include "HelpMenu.h"
#include "MainRibbon.h"
#include "PageController.h"
#include "settings/Settings.h"
#include "StartupSequence.h"
#include "WindowCommands.h"
#include "pages/ContentPages.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QComboBox;

namespace calvora {

class CheckOutOrigin;
class Clock;
class ColourLabels;
class DataGrid;
class FileMenuView;
class FirstAdministratorView;
class LoginView;
class SecurityPage;
class SecurityService;
class SettingsPages;
class ScriptEngine;
class CalibrationCommands;
class ScanCommands;
class ReportCommands;
class Prompter;
class Ribbon;
class FieldEditors;
class LoginSession;
class ScriptWorkbench;
class SettingsSession;
class SignDialog;
class SignatureCommands;
class WindowLayouts;

namespace reports {
class ReportPresenter;
}

// What the program's entry hands to the main window: the folders found before any
// window exists and the services the window works through.
struct StartupEnvironment {
    DataFolders folders;
    Prompter *prompter = nullptr;
    const Clock *clock = nullptr;
    // Lays out, previews and prints reports; without one the window uses the screen and
    // the system's default printer.
    reports::ReportPresenter *reportPresenter = nullptr;
    QStringList printers;       // the system's printer names
    QString osUserName;         // login name of the process owner
    QString runtimeFolder;      // where the running-program marker goes
    // The folder of the program file; the manual is looked for beside it. Empty: no
    // manual, help falls back to the help files of the user data folder.
    QString programFolder;
    // Opens the manual and help files; empty: the desktop's browser or viewer.
    UrlOpener openUrl;
};

// The main window: ribbon with five pages, the list grids, the status bar counter and
// the File menu. It builds its parts (MainRibbon, ContentPages, the File menu,
// WindowCommands) and wires them together; create() runs the start-up sequence with
// the window as its host, closing the window runs the close sequence.
class MainWindow : public QMainWindow, public PageHost, public GageScriptHost, private StartupHost {
    Q_OBJECT
public:
    explicit MainWindow(const StartupEnvironment &env, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence. Returns false when the program must end (login
    // cancelled or refused).
    bool create();

    // The login dialogs. Without them (some tests) nobody logs in and the layouts of
    // the files without a user name are used.
    void setLoginViews(LoginView *login, FirstAdministratorView *firstAdministrator)
    {
        loginView_ = login;
        firstAdministratorView_ = firstAdministrator;
    }
    // The user named by the layouts, the calibrations and the movement log; without a
    // login the movements name the process owner.
    void setLoggedInUser(const QString &user)
    {
        loggedInUser_ = user;
        data_.movements().setUser(user.isEmpty() ? ProcessUserName() : user);
    }
    QString loggedInUser() const { return loggedInUser_; }

    DataModule &data() { return data_; }
    SecurityService *security() const;
    ScriptEngine *scriptEngine() const { return scriptEngine_.get(); }
    ScanCommands *scanCommands() const { return commands_->scan.get(); }
    CalibrationCommands *calibrationCommands() const { return commands_->calibration.get(); }
    ReportCommands *reportCommands() const { return commands_->reports.get(); }
    QComboBox *customReportList() const { return buttons_.checkIn.customReports; }
    SecurityPage *securityPage() const;
    PageController &pages() { return *pages_; }
    Settings &settings() { return settings_; }
    Ribbon *ribbon() const { return ribbon_; }
    const RibbonButtons &ribbonButtons() const { return buttons_; }
    FileMenuView *fileMenu() const { return fileMenu_; }
    SettingsPages *settingsPages() const { return settingsPages_; }
    DataGrid *grid(int page) const;
    QString counterText() const;
    bool isFileMenuOpen() const;
    QString overdueCutoff() const { return overdueCutoff_; }
    QMenu *findGagePopup() const;
    QMenu *overduePopup() const;
    bool formShown() const { return formShown_; }
    QWidget *calibrationSaveGroup() const;
    QWidget *calibrationLabelsGroup() const;
    QLabel *calibrationNavigationLabel() const { return buttons_.calibration.navigation; }
    ScriptWorkbench *scriptWorkbench() const { return scripts_; }

    // Commands.
    void runGridCommand(GridCommand command);
    void openFileMenu();
    void closeFileMenu();
    bool saveAndClose();
    void openHelp(const QString &helpFile);
    // The File menu's "Scripts" window, made at its first opening.
    void openScripts();
    // File - Audit Trail, for who holds "View Audit Trail".
    void openAuditTrail();
    // F1 pressed in `window` (the main window or a dialog): the manual at the section of
    // what is in front: the dialog's, else the File menu's page while the menu is open,
    // else the page of the active tab.
    void showHelp(const QWidget *window = nullptr);
    QString helpSection(const QWidget *window = nullptr) const;
    void showAbout();
    // What a successful login does once the window exists.
    void onLoginSucceeded();

    // PageHost
    int activeTab() const override;
    void setActiveTab(int page) override;
    void showContentPage(int page) override;
    void setCounter(const QString &text) override;
    int shownPage() const override;
    int shownRowCount(int page) const override;
    void setCalibrationNavigationLabel(const QString &text) override;
    void fillEditGagePage() override;
    void loadCalibrationPage() override;

    // GageScriptHost
    void refreshGrid(int page) override;
    void showPage(int page) override;
    void selectLocatedRow(int page) override;
    QString scanText() const override;
    void printReport(const QString &path, bool preview) override;
    bool editGageModified() const override;
    void resolveEditGageChanges(const QString &instruction, const QString &content) override;
    void setWaitCursor(bool on) override;
    void selectFocusedRow(int page) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // StartupHost: the steps of create().
    void markRunning() override;
    void readSettings() override;
    ConnectResult connectDatabase() override;
    void openDatabaseViews() override;
    void showColourLabels() override;
    bool logIn() override;
    void startScriptEngine() override;
    void applyChosenLanguage() override;
    void fillCustomReportList() override;
    void showFirstPage() override;
    bool usesDatabaseServer() override;
    void closeDatabase() override;

    void wireRibbon();
    void buildPages();
    void buildFileMenu();
    // The commands of the pages, once the ribbon, the pages and the File menu they use
    // exist.
    void buildCommands();
    TextControls textControls() const;
    void restoreGridLayouts();

    StartupEnvironment env_;
    Prompter &prompter_;
    const Clock &clock_;
    DataModule data_;
    HelpContext help_;
    std::unique_ptr<PageController> pages_;
    Settings settings_;
    QString overdueCutoff_;
    QString loggedInUser_;
    LoginView *loginView_ = nullptr;
    FirstAdministratorView *firstAdministratorView_ = nullptr;
    std::unique_ptr<LoginSession> login_;
    std::unique_ptr<SignDialog> signDialog_;
    std::unique_ptr<SignatureCommands> signatures_;

    std::unique_ptr<ScriptEngine> scriptEngine_;
    std::unique_ptr<WindowCommands> commands_;
    std::unique_ptr<FieldEditors> fieldEditors_;
    std::unique_ptr<ColourLabels> colourLabels_;
    std::unique_ptr<QLockFile> runningMarker_;
    std::unique_ptr<WindowLayouts> layouts_;
    std::unique_ptr<SettingsSession> settingsSession_;

    ScriptWorkbench *scripts_ = nullptr;  // a window of its own, owned by this one
    Ribbon *ribbon_ = nullptr;
    RibbonButtons buttons_;
    QStackedWidget *central_ = nullptr;   // 0 the pages, 1 the File menu
    ContentPages content_;
    CheckOutOrigin *checkOutOrigin_ = nullptr;
    FileMenuView *fileMenu_ = nullptr;
    SettingsPages *settingsPages_ = nullptr;
    QLabel *counter_ = nullptr;
    GridFilterCommands *gridFilters_ = nullptr;
    bool closing_ = false;
    bool formShown_ = false;
    bool loginArmed_ = false;
};

}  // namespace calvora
