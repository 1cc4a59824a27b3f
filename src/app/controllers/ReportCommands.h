#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QToolButton;
class QWidget;

namespace calvora {

class Clock;
class DataGrid;
class DataModule;
class PageController;
class Prompter;

namespace reports {
struct ReportTemplate;
class ReportData;
class ReportPresenter;
namespace designer {
struct DesignerContext;
}
}

// A report name from the settings or the custom list as a path: a name without a folder
// part (no '/', '\' or ':') is taken from the user data folder, anything else unchanged.
QString ResolveReportPath(const QString &name, const QString &userDataFolder);

// The report commands of the pages: Print and Preview of the Overdue, Find Gage,
// Check-In and Calibration pages, the custom report list, and the script functions
// printreport@$ and previewreport@$. A report over a page walks exactly the rows its
// grid shows, in the grid's order.
class ReportCommands : public QObject {
    Q_OBJECT
public:
    struct Grids {
        DataGrid *overdue;
        DataGrid *findGage;
        DataGrid *checkIn;
        DataGrid *history;
    };
    // The data set the status table follows (the page a report runs over).
    enum class StatusSource { Overdue, Gages, CheckOut };
    enum class Mode { Plain, Single, History };

    ReportCommands(DataModule &data, PageController &pages, Prompter &prompter, const Clock &clock,
                   QString userDataFolder, Grids grids, reports::ReportPresenter &presenter, QObject *parent = nullptr);

    // PrintReportFile / PreviewReportFile: checks the file, moves the current page's data
    // set to its first row, loads, lays out, prints or shows the preview. False when
    // nothing was printed or shown (a message has been given).
    bool runReportFile(const QString &name, bool preview, Mode mode = Mode::Plain);
    // printreport@$ / previewreport@$: the template at `path` (completed already), without
    // the check and the positioning.
    bool runScriptReport(const QString &path, bool preview);

    // Print and Preview of a list page (0, 1 or 4) and of the "Custom Reports" group.
    void connectPageButtons(int page, QToolButton *print, QToolButton *preview);
    void connectCustomButtons(QToolButton *print, QToolButton *preview);

    // The Print and Preview buttons of a list page (0 Overdue, 1 Find Gage, 4 Check-In):
    // the status table follows that page's data set, then the report of its setting.
    bool pageReport(int page, bool preview);
    // The Calibration page: Single (the first selected history row) or History.
    bool calibrationReport(bool history, bool preview);
    // The "Custom Reports" group: the selected entry of the list, or "Need Report Filename".
    bool customReport(bool preview);

    // EditReportFile after the settings page's "Edit" button of report `reportNumber` (0,
    // 1, 4: the status table follows that list; 3 single mode; 103 history mode): the
    // designer on the template, its preview over the program's data in that mode.
    void editReportFile(const QString &name, int reportNumber);
    // Opens the designer (modal); tests replace it.
    using DesignerRunner = std::function<void(const QString &path, const reports::designer::DesignerContext &)>;
    void setDesignerRunner(DesignerRunner runner) { designerRunner_ = std::move(runner); }
    void setDesignerParent(QWidget *parent) { designerParent_ = parent; }

    // The report templates' names in the settings (the Settings - Reports edits).
    void setReportNames(std::function<QString(int reportNumber)> names) { reportNames_ = std::move(names); }
    void setStatusSource(StatusSource source) { statusSource_ = source; }
    StatusSource statusSource() const { return statusSource_; }

    // FillCustomReportList: every "*.fr3" file of the user data folder, by name.
    void fillCustomReportList(QComboBox &list) const;
    void setCustomReportList(QComboBox *list) { customList_ = list; }
    QString selectedCustomReport() const;

private:
    bool run(const QString &path, bool preview, Mode mode, bool checked);
    // Lays out and shows or prints a loaded template.
    bool present(const reports::ReportTemplate &report, const QString &baseFolder, bool preview, Mode mode);
    void buildData(reports::ReportData &data, Mode mode);
    void moveCurrentPageToFirstRow();

    DataModule &data_;
    PageController &pages_;
    Prompter &prompter_;
    const Clock &clock_;
    QString userDataFolder_;
    Grids grids_;
    reports::ReportPresenter &presenter_;
    std::function<QString(int)> reportNames_;
    StatusSource statusSource_ = StatusSource::Gages;
    QComboBox *customList_ = nullptr;
    DesignerRunner designerRunner_;
    QWidget *designerParent_ = nullptr;
};

}  // namespace calvora
