#pragma once

#include <QLockFile>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "settings/DataFolders.h"
#include "settings/LayoutFiles.h"
#include "DataModule.h"
#include "GageScriptHost.h"
#include "PageController.h"
#include "settings/Settings.h"

class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QAction;
class QComboBox;

namespace calvora {

class Clock;
class ColourLabels;
class DataGrid;
class FileMenuView;
class FirstAdministratorView;
class LoginController;
class LoginView;
class PermissionPolicy;
class SecurityPage;
class SecurityService;
class SettingsPages;
class CalibrationPage;
class EditGagePage;
class ListPage;
class ScriptEngine;
class ListCommands;
class EditGageCommands;
class CalibrationCommands;
class LabelCommands;
class ScanCommands;
class SchemaCommands;
class ReportCommands;
class StatusIconList;
class IconChooserDialog;
class Prompter;
class Ribbon;
class RibbonGroup;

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
};

// The grid commands of the ribbon's "Filter" groups and drop-downs.
enum class GridCommand { FilterRow, FilterQuery, ClearFilter, ClearSorting, ShowGroupHeader, ClearGrouping };

// The main window: ribbon with five pages, the list grids, the status bar counter and
// the File menu. Its creation runs the start-up sequence; closing it runs the close
// sequence. Every button calls a public function that tests call as well.
class MainWindow : public QMainWindow, public PageHost, public GageScriptHost {
    Q_OBJECT
public:
    explicit MainWindow(const StartupEnvironment &env, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The main-window creation sequence. Returns false when the program must end
    // (login cancelled or refused).
    bool create();

    // The login dialogs. Without them (some tests) nobody logs in and the layouts of
    // the files without a user name are used.
    void setLoginViews(LoginView *login, FirstAdministratorView *firstAdministrator)
    {
        loginView_ = login;
        firstAdministratorView_ = firstAdministrator;
    }
    void setLoggedInUser(const QString &user) { loggedInUser_ = user; }
    QString loggedInUser() const { return loggedInUser_; }

    DataModule &data() { return data_; }
    SecurityService *security() const { return security_.get(); }
    ScriptEngine *scriptEngine() const { return scriptEngine_.get(); }
    ScanCommands *scanCommands() const { return scanCommands_.get(); }
    CalibrationCommands *calibrationCommands() const { return calibrationCommands_.get(); }
    ReportCommands *reportCommands() const { return reportCommands_.get(); }
    QComboBox *customReportList() const { return customReports_; }
    SecurityPage *securityPage() const { return securityPage_; }
    PageController &pages() { return *pages_; }
    Settings &settings() { return settings_; }
    Ribbon *ribbon() const { return ribbon_; }
    FileMenuView *fileMenu() const { return fileMenu_; }
    SettingsPages *settingsPages() const { return settingsPages_; }
    DataGrid *grid(int page) const;
    QString counterText() const;
    bool isFileMenuOpen() const;
    QString overdueCutoff() const { return overdueCutoff_; }
    // The column of the cell last right-clicked in a grid.
    QString currentField() const { return currentField_; }
    QMenu *findGagePopup() const { return findGagePopup_; }
    QMenu *overduePopup() const { return overduePopup_; }
    bool formShown() const { return formShown_; }

    // Commands.
    void runGridCommand(GridCommand command);
    void toggleEditGrid();
    bool isEditGridOn() const;
    void openFileMenu();
    void closeFileMenu();
    bool saveAndClose();
    void OpenHelp(const QString &helpFile);
    void showAbout();
    void editHighlightedGage();  // the Overdue and Find Gage "Edit Gage" buttons

    // Layouts of the logged-in user.
    void RestoreGridLayouts();
    void StoreGridLayouts();
    void LoadWindowSize();
    void LoadSplitters();
    void SaveWindowLayout();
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

    // Widgets that later commands and the permission mechanism reach.
    QToolButton *button(const QString &objectName) const;
    QWidget *calibrationSaveGroup() const;
    QWidget *calibrationLabelsGroup() const;
    QLabel *calibrationNavigationLabel() const { return calibrationNavLabel_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildRibbon();
    void buildPages();
    void buildFileMenu();
    // The commands of the pages, once the ribbon, the pages, the pop-ups and the File
    // menu they use exist.
    void buildCommands();
    void buildPopups();
    QMenu *filterMenu(int page);
    QMenu *groupMenu(int page);
    QToolButton *addButton(RibbonGroup *group, const QString &name, const QString &text, int icon, QMenu *menu = nullptr);
    void applySettingsToWindow();
    // The yearly colour labels: the scheme, the Calibration page's patch (ShowColourLabel).
    void setUpColourLabels();
    void showColourLabel();
    // LoadLanguage and ApplyTexts; a language file that cannot be used is reported and
    // leaves the English texts.
    void applyLanguage(const QString &name);
    bool setUpSecurityAndLogin();
    void fillFileMenuChoices();
    void applyFieldLayouts();
    // The editors and field-name choices again, after a column was added or dropped.
    void rebuildFieldEditors();
    void loadStatusIcons();
    void addLayoutRow(Dataset &layout);
    void deleteLayoutRow(Dataset &layout);
    void registerPermissionControls();
    void failStartup(bool pagesUsable);
    // Steps 6 to 17 of the start-up: checks the schema, opens the data sets, fills the
    // settings pages' choices. Throws on a database error.
    void openDatabaseViews();
    // Reports an error that ended start-up after the connection and disconnects.
    void abandonStartup(const QString &message);
    void bindGrids();
    int visibleListPage() const;
    void applyLayoutValues(const SplitterPositions &positions);
    void applyWantedOuterSize();
    // How long after loading the window size a frame reported by the window manager
    // still corrects it.
    static constexpr int kFrameSettleMs = 3000;

    StartupEnvironment env_;
    Prompter &prompter_;
    const Clock &clock_;
    DataModule data_;
    std::unique_ptr<PageController> pages_;
    Settings settings_;
    QString overdueCutoff_;
    QString loggedInUser_;
    QString currentField_;
    QString helpFile_;
    TextEncoding scriptEncoding_ = TextEncoding::Utf8;  // of the default script file
    LoginView *loginView_ = nullptr;
    FirstAdministratorView *firstAdministratorView_ = nullptr;
    std::unique_ptr<SecurityService> security_;
    std::unique_ptr<PermissionPolicy> policy_;
    std::unique_ptr<LoginController> loginController_;
    SecurityPage *securityPage_ = nullptr;

    std::unique_ptr<ScriptEngine> scriptEngine_;
    std::unique_ptr<ListCommands> listCommands_;
    std::unique_ptr<EditGageCommands> editGageCommands_;
    std::unique_ptr<CalibrationCommands> calibrationCommands_;
    std::unique_ptr<LabelCommands> labelCommands_;
    std::unique_ptr<ScanCommands> scanCommands_;
    std::unique_ptr<SchemaCommands> schemaCommands_;
    std::unique_ptr<reports::ReportPresenter> ownReportPresenter_;
    std::unique_ptr<ReportCommands> reportCommands_;
    QComboBox *customReports_ = nullptr;
    std::unique_ptr<StatusIconList> statusIcons_;
    std::unique_ptr<IconChooserDialog> iconDialog_;
    std::unique_ptr<ColourLabels> colourLabels_;
    QMenu *checkOutMenu_ = nullptr;
    std::unique_ptr<QLockFile> runningMarker_;

    Ribbon *ribbon_ = nullptr;
    QStackedWidget *central_ = nullptr;   // 0 the pages, 1 the File menu
    QStackedWidget *content_ = nullptr;   // the five content pages
    FileMenuView *fileMenu_ = nullptr;
    SettingsPages *settingsPages_ = nullptr;
    QString languageInForce_;
    QLabel *counter_ = nullptr;
    QLabel *calibrationNavLabel_ = nullptr;
    QLabel *editGageNavLabel_ = nullptr;
    QRadioButton *printSingle_ = nullptr;
    QRadioButton *printHistory_ = nullptr;
    DataGrid *overdueGrid_ = nullptr;
    DataGrid *findGrid_ = nullptr;
    DataGrid *historyGrid_ = nullptr;
    DataGrid *checkInGrid_ = nullptr;
    ListPage *overduePage_ = nullptr;
    ListPage *findGagePage_ = nullptr;
    EditGagePage *editGagePage_ = nullptr;
    CalibrationPage *calibrationPage_ = nullptr;
    ListPage *checkInPage_ = nullptr;
    RibbonGroup *calibrationSave_ = nullptr;
    RibbonGroup *calibrationLabels_ = nullptr;
    QAction *editGridItem_ = nullptr;
    QMenu *findGagePopup_ = nullptr;
    QMenu *overduePopup_ = nullptr;
    QSize wantedOuterSize_;  // the loaded outer size until the frame is known
    bool closing_ = false;
    bool formShown_ = false;
    bool loginArmed_ = false;
};

}  // namespace calvora
