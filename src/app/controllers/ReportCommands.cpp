/*
 * Runs report templates for the list pages, for calibrations and for custom files, and opens the
 * report designer. A run resolves the file name, checks the file, saves the lists' places with
 * PlacesKept, moves the current page's list to its first row, loads the template, builds
 * ReportData from the four grids in their shown order, lays it out, reports any problems once,
 * then previews or prints. statusSource_, set by pageReport and editReportFile, picks the table
 * the status table follows in buildData; calibrationReport leaves it as the last call set it.
 */
#include "ReportCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include "app/DataModule.h"
#include "app/PageController.h"
#include "reports/Fr3Format.h"
#include "reports/MainDataSheet.h"
#include "reports/ReportData.h"
#include "reports/designer/ui/ReportDesigner.h"
#include "reports/ui/ReportPresenter.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/GridModel.h"

namespace calvora {

using namespace reports;

namespace {

// The report numbers of the settings page's reports.
constexpr int kOverdueReport = 0, kGageReport = 1, kCalibrationReport = 3, kCheckOutReport = 4,
              kCalibrationHistoryReport = 103;

// The Dataset rows a grid shows, in its order (after its filter and sort).
std::vector<int> shownRows(DataGrid *grid)
{
    // An absent grid or grid model gives no rows.
    std::vector<int> rows;
    if (!grid || !grid->gridModel())
        return rows;
    const GridModel &model = *grid->gridModel();
    const int count = model.filteredRowCount();
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(model.rowAtPosition(i));
    return rows;
}

// Keeps where the lists are while a report walks them: each data set goes back to the
// row it was on (by its key) and each grid to the rows that were selected, so the next
// command works on the gage the user chose, not on the last row printed.
class PlacesKept {
public:
    PlacesKept(DataModule &data, const ReportCommands::Grids &grids)
    {
        // The four lists a report can walk, each with its grid; the grid may be null.
        const std::pair<Dataset *, DataGrid *> lists[] = {{&data.gageTable(), grids.findGage},
                                                          {&data.OverdueTable(), grids.overdue},
                                                          {&data.checkedOutTable(), grids.checkIn},
                                                          {&data.CalibrationHeaderQuery(), grids.history}};
        for (const auto &[dataset, grid] : lists) {
            // A dataset that is null or closed is skipped and never restored.
            if (!dataset || !dataset->isOpen())
                continue;
            Place place{dataset, grid, dataset->keyField(), {}, dataset->recNo(), {}};
            // The key value is kept only when there is a current row and the key field exists; the
            // record number is always kept as a fallback.
            if (!dataset->isEmpty() && !place.key.isEmpty() && dataset->hasField(place.key))
                place.value = dataset->value(place.key);
            if (grid)
                place.selected = grid->selectedRows();
            places_.push_back(std::move(place));
        }
    }
    ~PlacesKept()
    {
        for (const Place &p : places_) {
            // QPointer turns a deleted dataset into null; a dataset left editing or inserting is
            // not moved, so pending changes are not disturbed.
            if (!p.dataset || !p.dataset->isOpen() || p.dataset->state() != Dataset::State::Browse)
                continue;
            // Locating by key comes first, since a report run can change the record numbers; recNo
            // is used only when no key value was kept.
            if (p.value.isValid())
                p.dataset->locate(p.key, p.value);
            else if (p.row >= 0)
                p.dataset->setRecNo(p.row);
            if (p.grid)
                p.grid->selectRows(p.selected);
        }
    }
    // Copying would restore every place twice, once per copy.
    PlacesKept(const PlacesKept &) = delete;
    PlacesKept &operator=(const PlacesKept &) = delete;

private:
    struct Place {
        // Guarded pointers, so a dataset or grid deleted during the report is seen as null instead
        // of dangling.
        QPointer<Dataset> dataset;
        QPointer<DataGrid> grid;
        QString key;
        QVariant value;
        int row = -1;
        QList<int> selected;
    };
    std::vector<Place> places_;
};

}  // namespace

QString ResolveReportPath(const QString &name, const QString &userDataFolder)
{
    // A slash, backslash or colon means the name already carries a folder or drive and is kept as
    // is.
    const bool hasFolder = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'));
    // Plain concatenation, so the folder must end with a separator: "gages.fr3" with "Reports/"
    // gives "Reports/gages.fr3".
    return hasFolder ? name : userDataFolder + name;
}

ReportCommands::ReportCommands(DataModule &data, PageController &pages, Prompter &prompter, const Clock &clock,
                               QString userDataFolder, Grids grids, ReportPresenter &presenter, QObject *parent)
    : QObject(parent), data_(data), pages_(pages), prompter_(prompter), clock_(clock),
      userDataFolder_(std::move(userDataFolder)), grids_(grids), presenter_(presenter)
{
}

void ReportCommands::connectPageButtons(int page, QToolButton *print, QToolButton *preview)
{
    connect(print, &QToolButton::clicked, this, [this, page] { pageReport(page, false); });
    connect(preview, &QToolButton::clicked, this, [this, page] { pageReport(page, true); });
}

void ReportCommands::connectCustomButtons(QToolButton *print, QToolButton *preview)
{
    connect(print, &QToolButton::clicked, this, [this] { customReport(false); });
    connect(preview, &QToolButton::clicked, this, [this] { customReport(true); });
}

bool ReportCommands::runReportFile(const QString &name, bool preview, Mode mode)
{
    const QString path = ResolveReportPath(name, userDataFolder_);
    // An empty name resolves to the folder itself, which is not a file, so it also ends here with
    // the message.
    if (!QFileInfo(path).isFile()) {
        prompter_.ShowMessageDialog(preview ? tr("File not found") : tr("Report File not found"),
                                    path, 0);
        return false;
    }
    // Places are saved before moving to the first row, so the destructor undoes that move too when
    // the run ends.
    const PlacesKept kept(data_, grids_);
    moveCurrentPageToFirstRow();
    return run(path, preview, mode, true);
}

// No file check and no first-row move; `checked` is false so a load error names the path.
bool ReportCommands::runScriptReport(const QString &path, bool preview)
{
    const PlacesKept kept(data_, grids_);
    return run(path, preview, Mode::Plain, false);
}

bool ReportCommands::pageReport(int page, bool preview)
{
    int report = kGageReport;
    switch (page) {
    case PageOverdue:
        statusSource_ = StatusSource::Overdue;
        report = kOverdueReport;
        break;
    case PageCheckIn:
        statusSource_ = StatusSource::CheckOut;
        report = kCheckOutReport;
        break;
    default:
        statusSource_ = StatusSource::Gages;
        break;
    }
    // Without a report-name lookup the name is empty and runReportFile reports the file as
    // missing.
    return runReportFile(reportNames_ ? reportNames_(report) : QString(), preview);
}

bool ReportCommands::calibrationReport(bool history, bool preview)
{
    // statusSource_ is left as an earlier command set it.
    const int report = history ? kCalibrationHistoryReport : kCalibrationReport;
    return runReportFile(reportNames_ ? reportNames_(report) : QString(), preview, history ? Mode::History : Mode::Single);
}

bool ReportCommands::customReport(bool preview)
{
    const QString name = selectedCustomReport();
    if (name.isEmpty()) {
        prompter_.ShowMessageDialog(tr("Need Report Filename"), QString(), 0);
        return false;
    }
    return runReportFile(name, preview);
}

void ReportCommands::fillCustomReportList(QComboBox &list) const
{
    list.clear();
    // Only *.fr3 files directly in the folder, sorted by name.
    const QStringList names = QDir(userDataFolder_).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    list.addItems(names);
}

QString ReportCommands::selectedCustomReport() const
{
    // Empty when no list is bound or nothing is selected.
    return customList_ && customList_->currentIndex() >= 0 ? customList_->currentText() : QString();
}

void ReportCommands::moveCurrentPageToFirstRow()
{
    if (!data_.isConnected())
        return;
    // Pages without a list dataset give null and nothing moves.
    if (Dataset *list = pages_.gridDataset(pages_.CurrentPage()))
        list->first();
}

void ReportCommands::buildData(ReportData &data, Mode mode)
{
    // Each grid's dataset goes in with only the rows it shows, in its order.
    data.addGrid(QLatin1String(kMasterTable), data_.gageTable(), shownRows(grids_.findGage));
    data.addGrid(QLatin1String(kOverdue), data_.OverdueTable(), shownRows(grids_.overdue));
    data.addGrid(QLatin1String(kGageLog), data_.checkedOutTable(), shownRows(grids_.checkIn));
    data.addGrid(QLatin1String(kCalibrationHeader), data_.CalibrationHeaderQuery(), shownRows(grids_.history));
    data.addTable(QLatin1String(kTestPointsResults), data_.CompiledTestPoints());
    data.setTestPointSources(data_.connection(), data_.TestPointResultsTable(), data_.CompiledTestPoints());
    // The status table follows the list chosen by the last pageReport or editReportFile call;
    // Gages when none chose otherwise.
    const char *followed = statusSource_ == StatusSource::Overdue    ? kOverdue
                           : statusSource_ == StatusSource::CheckOut ? kGageLog
                                                                     : kMasterTable;
    data.setStatusTable(data_.IconDataset(), QLatin1String(followed));
    if (mode == Mode::History) {
        data.setHistoryMode(true);
    } else if (mode == Mode::Single && grids_.history) {
        // The selected history rows from the top of the grid down; the first is reported.
        QList<int> selected = grids_.history->selectedRows();
        const GridModel *model = grids_.history->gridModel();
        std::sort(selected.begin(), selected.end(),
                  [model](int a, int b) { return model->displayPosition(a) < model->displayPosition(b); });
        Dataset &header = data_.CalibrationHeaderQuery();
        const int idColumn = header.fieldIndex(QStringLiteral("calibration_id"));
        std::vector<QVariant> ids;
        // Without a calibration_id column no ids are collected and single mode gets an empty list.
        for (int row : selected)
            if (idColumn >= 0)
                ids.push_back(header.valueAt(row, idColumn));
        data.setSingleMode(true, std::move(ids));
    }
}

bool ReportCommands::run(const QString &path, bool preview, Mode mode, bool checked)
{
    // Without a connection nothing is run and no message is shown.
    if (!data_.isConnected())
        return false;
    const TemplateLoadResult loaded = LoadReportTemplate(path);
    if (!loaded.ok()) {
        prompter_.ShowMessageDialog(tr("The report template could not be read"),
                                    checked ? loaded.error : path + QStringLiteral(": ") + loaded.error, 0);
        return false;
    }
    return present(*loaded.report, QFileInfo(path).absolutePath(), preview, mode);
}

bool ReportCommands::present(const ReportTemplate &report, const QString &baseFolder, bool preview, Mode mode)
{
    ReportData data;
    buildData(data, mode);
    LayoutOptions options;
    options.now = clock_.now();
    options.baseFolder = baseFolder;
    PreparedReport prepared = presenter_.layout(report, data, options);
    // What the engine could not carry out is reported once, before anything is shown.
    QStringList problems = prepared.errors;
    // Errors and unsupported parts go into one list, so a single dialog lists them all.
    for (const QString &part : prepared.unsupported)
        problems << tr("Not supported: %1").arg(part);
    if (!problems.isEmpty())
        prompter_.ShowMessageDialog(tr("The report has problems"), problems.join(QLatin1Char('\n')), 0);
    // A template refused before layout (its problem shown above) has no pages.
    if (prepared.cancelled || prepared.pages.empty())
        return false;
    if (preview) {
        // The data stays open until the preview is closed.
        prepared.mainDataSheet = [&report, &data] { return MainDataSheet(report, data); };
        presenter_.preview(prepared);
        return true;
    }
    QString error;
    // A failed print shows the presenter's error text and returns false.
    if (!presenter_.print(prepared, &error)) {
        prompter_.ShowMessageDialog(tr("The report could not be printed"), error, 0);
        return false;
    }
    return true;
}

void ReportCommands::editReportFile(const QString &name, int reportNumber)
{
    Mode mode = Mode::Plain;
    // The same number-to-source and number-to-mode mapping as pageReport and calibrationReport, so
    // the designer's preview matches the button's run.
    switch (reportNumber) {
    case kOverdueReport: statusSource_ = StatusSource::Overdue; break;
    case kGageReport: statusSource_ = StatusSource::Gages; break;
    case kCheckOutReport: statusSource_ = StatusSource::CheckOut; break;
    case kCalibrationReport: mode = Mode::Single; break;
    case kCalibrationHistoryReport: mode = Mode::History; break;
    default: break;
    }
    const QString path = ResolveReportPath(name, userDataFolder_);
    designer::DesignerContext context;
    context.prompter = &prompter_;
    context.parent = designerParent_;
    // Without a connection the designer gets no data sets and no preview callback.
    if (data_.isConnected()) {
        const std::pair<const char *, Dataset *> sets[] = {
            {kMasterTable, &data_.gageTable()},
            {kOverdue, &data_.OverdueTable()},
            {kGageLog, &data_.checkedOutTable()},
            {kCalibrationHeader, &data_.CalibrationHeaderQuery()},
            {kTestPointsResults, &data_.CompiledTestPoints()},
            {kStatusTable, &data_.IconDataset()}};
        for (const auto &[setName, dataset] : sets)
            context.dataSets.insert(QLatin1String(setName), dataset->fieldNames());
        const QString folder = QFileInfo(path).absolutePath();
        // The preview keeps the mode of the button that opened the designer.
        context.preview = [this, folder, mode](const ReportTemplate &report) {
            // The preview also saves and restores the lists' places, like a normal run, and shows
            // pages from the template's own folder.
            const PlacesKept kept(data_, grids_);
            present(report, folder, true, mode);
        };
    }
    // A runner set on this object replaces the standard designer.
    if (designerRunner_)
        designerRunner_(path, context);
    else
        designer::RunReportDesigner(path, context);
}

}  // namespace calvora
