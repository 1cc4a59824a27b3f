// The report commands of the main window: which template is used, which rows a report
// walks (the grid's, in the grid's order), the messages of a missing template or an
// empty custom list, and the two calibration reports. A recording presenter lays the
// report out as the program does and keeps what would have been shown or printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <numeric>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "RecordingPresenter.h"
#include "app/controllers/ReportCommands.h"
#include "reports/Fr3Format.h"
#include "reports/ReportData.h"
#include "reports/ReportRender.h"
#include "reports/ui/ReportPreview.h"
#include "reports/designer/ui/ReportDesigner.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/ReportsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "reports/ui/ReportPresenter.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Positions of the serial numbers in a text; -1 for those not in it.
std::vector<qsizetype> positions(const QString &text, const QStringList &serials)
{
    std::vector<qsizetype> at;
    for (const QString &s : serials)
        at.push_back(text.indexOf(s));
    return at;
}

class ReportCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        reportPresenter = &presenter;
        for (const char *name : {"GageReport.fr3", "CalibrationReport.fr3", "CalibrationHistoryReport.fr3"})
            QFile::copy(QStringLiteral(CALVORA_STARTER_REPORTS "/") + QLatin1String(name), udf + QLatin1String(name));
        writeSettings("GageReport=GageReport.fr3\nCalibrationReport=CalibrationReport.fr3\n"
                      "CalibrationHistoryReport=" + (udf + QStringLiteral("CalibrationHistoryReport.fr3")).toUtf8() + "\n");
    }

    void addSerials(MainWindow &w, const QStringList &serials)
    {
        for (const QString &sn : serials)
            w.data().connection().execute(
                QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency) VALUES (?, 1, 0, '2027-06-01', 12)"),
                {sn});
        w.pages().RefreshGrid(PageFindGage, false);
    }

    RecordingPresenter presenter;
};

}  // namespace

TEST(ReportPaths, BareNamesComeFromTheUserDataFolder)
{
    const struct {
        const char *name, *expected;
    } kCases[] = {{"Gages.fr3", "/data/Gages.fr3"},
                  {"/srv/reports/Gages.fr3", "/srv/reports/Gages.fr3"},
                  {"reports/Gages.fr3", "reports/Gages.fr3"},
                  {"C:\\Reports\\Gages.fr3", "C:\\Reports\\Gages.fr3"},
                  {"", "/data/"}};
    for (const auto &c : kCases)
        EXPECT_EQ(ResolveReportPath(QString::fromUtf8(c.name), QStringLiteral("/data/")), QString::fromUtf8(c.expected))
            << c.name;
}

TEST_F(ReportCommandsTest, AGageReportListsTheGridsRowsInTheGridsOrder)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    const QStringList serials{QStringLiteral("K-07"), QStringLiteral("A-03"), QStringLiteral("K-01"), QStringLiteral("B-02"),
                              QStringLiteral("K-12"), QStringLiteral("Z-09")};
    addSerials(*w, serials);
    w->ribbon()->setCurrentPage(PageFindGage);
    DataGrid *grid = w->grid(PageFindGage);
    grid->setColumnFilter(QStringLiteral("gagesn"), QStringLiteral("K-"));
    grid->sortByColumn(QStringLiteral("gagesn"));
    ASSERT_EQ(grid->visibleRowCount(), 3);

    button(*w, QStringLiteral("GageReportPreview"))->click();
    ASSERT_EQ(presenter.previews, 1) << (prompter.dialogs.empty() ? std::string() : prompter.dialogs.back().instruction.toStdString());
    const auto at = positions(presenter.shown.back(), serials);
    EXPECT_EQ(at[1], -1);
    EXPECT_EQ(at[3], -1);
    EXPECT_EQ(at[5], -1);
    EXPECT_LT(at[2], at[0]);  // K-01, K-07, K-12
    EXPECT_LT(at[0], at[4]);
    EXPECT_GE(at[2], 0);
    EXPECT_TRUE(presenter.shown.back().contains(QStringLiteral("Gages: 3")));

    // Print walks the same rows; a grid that shows nothing gives a report without rows.
    button(*w, QStringLiteral("GageReportPrint"))->click();
    EXPECT_EQ(presenter.prints, 1);
    EXPECT_EQ(presenter.shown[1], presenter.shown[0]);
    grid->setColumnFilter(QStringLiteral("gagesn"), QStringLiteral("nothing like it"));
    button(*w, QStringLiteral("GageReportPreview"))->click();
    EXPECT_EQ(positions(presenter.shown.back(), serials), std::vector<qsizetype>(6, -1));
    EXPECT_TRUE(presenter.shown.back().contains(QStringLiteral("Gages: 0")));
}

TEST_F(ReportCommandsTest, MissingTemplatesAndAnEmptyCustomChoiceAreReported)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // No Overdue report is set: the user data folder itself is not a template.
    button(*w, QStringLiteral("OverdueReportPreview"))->click();
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("File not found"));
    EXPECT_EQ(prompter.dialogs.back().content, udf);
    QFile::remove(udf + QStringLiteral("GageReport.fr3"));
    button(*w, QStringLiteral("GageReportPrint"))->click();
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Report File not found"));
    EXPECT_EQ(prompter.dialogs.back().content, udf + QStringLiteral("GageReport.fr3"));

    // The custom list was filled at start-up with the templates of the data folder.
    QComboBox *list = w->customReportList();
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("CalibrationHistoryReport.fr3"), QStringLiteral("CalibrationReport.fr3"),
                                  QStringLiteral("GageReport.fr3")}));
    list->setCurrentIndex(-1);
    button(*w, QStringLiteral("CustomReportPreview"))->click();
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Need Report Filename"));
    EXPECT_EQ(presenter.previews + presenter.prints, 0);

    // A damaged template: a clear message, nothing shown.
    QFile damaged(udf + QStringLiteral("CalibrationReport.fr3"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<TfrxReport><TfrxReportPage");
    damaged.close();
    list->setCurrentIndex(1);
    button(*w, QStringLiteral("CustomReportPrint"))->click();
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("The report template could not be read"));
    EXPECT_EQ(presenter.previews + presenter.prints, 0);
}

TEST_F(ReportCommandsTest, CalibrationReportsCompileTheResultsOfTheirCalibrations)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addSerials(*w, {QStringLiteral("C-1")});
    GageConnection &c = w->data().connection();
    c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) SELECT gage_id, 'Zero' FROM gagemaster"));
    c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) SELECT gage_id, 'Span' FROM gagemaster"));
    // Two calibrations; the older one has no result at "Span".
    c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, calibratedby) SELECT gage_id, '2025-01-10', 'Old' FROM gagemaster"));
    c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, calibratedby) SELECT gage_id, '2026-01-10', 'New' FROM gagemaster"));
    c.execute(QStringLiteral("INSERT INTO testpointresults (result, calibration_id, testpoint_id) "
                             "SELECT 'r-' || h.calibratedby || '-' || t.test_point, h.calibration_id, t.testpoint_id "
                             "FROM calibrationheader h JOIN testpoints t ON t.gage_id = h.gage_id "
                             "WHERE NOT (h.calibratedby = 'Old' AND t.test_point = 'Span')"));
    w->data().TestPointsTable().reopen();
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("C-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    DataGrid *history = w->grid(PageCalibration);
    ASSERT_EQ(history->visibleRowCount(), 2);

    // Single with both rows selected: the first selected (the newest, on top) is reported.
    history->selectAll();
    w->reportCommands()->calibrationReport(false, true);
    ASSERT_EQ(presenter.previews, 1) << (prompter.dialogs.empty() ? std::string() : prompter.dialogs.back().instruction.toStdString());
    EXPECT_TRUE(presenter.shown.back().contains(QStringLiteral("r-New-Zero")));
    EXPECT_FALSE(presenter.shown.back().contains(QStringLiteral("r-Old-")));

    // History: each calibration with its own results, an empty one where none was saved.
    w->reportCommands()->calibrationReport(true, true);
    const QString text = presenter.shown.back();
    for (const char *r : {"r-New-Zero", "r-New-Span", "r-Old-Zero"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(r))) << r;
    EXPECT_FALSE(text.contains(QStringLiteral("r-Old-Span")));
    EXPECT_LT(text.indexOf(QStringLiteral("r-New-Zero")), text.indexOf(QStringLiteral("r-Old-Zero")));
}

// The settings page's "Edit" buttons open the designer on the named template, with the
// program's data sets in its data tree and a preview over them in the button's mode.
TEST_F(ReportCommandsTest, EditButtonsOpenTheDesignerWithThePreviewInTheirMode)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addSerials(*w, {QStringLiteral("E-1"), QStringLiteral("E-2")});
    QString opened;
    QStringList dataSets;
    w->reportCommands()->setDesignerRunner([&](const QString &path, const reports::designer::DesignerContext &context) {
        opened = path;
        dataSets = context.dataSets.keys();
        ASSERT_TRUE(context.preview);
        if (const auto loaded = reports::LoadReportTemplate(path); loaded.ok())
            context.preview(*loaded.report);
    });
    w->settingsPages()->reports().editButton(ReportsSettingsPage::GageReport)->click();
    EXPECT_EQ(opened, udf + QStringLiteral("GageReport.fr3"));
    EXPECT_TRUE(dataSets.contains(QStringLiteral("Master Table")));
    EXPECT_TRUE(dataSets.contains(QStringLiteral("Test Points Results")));
    ASSERT_EQ(presenter.previews, 1);
    EXPECT_TRUE(presenter.shown.back().contains(QStringLiteral("E-2")));

    // A template that does not exist yet: the designer still opens, on that name.
    w->settingsPages()->reports().editButton(ReportsSettingsPage::OverdueReport)->click();
    EXPECT_EQ(opened, udf);
}

// The preview window on a laid-out report: pages, find across pages, export through the
// file chooser, print through the function it was given.
TEST_F(ReportCommandsTest, PreviewPagesFindExportAndPrint)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    QStringList serials;
    for (int i = 1; i <= 120; ++i)
        serials << QStringLiteral("P-%1").arg(i, 3, 10, QLatin1Char('0'));
    addSerials(*w, serials);
    const auto loaded = reports::LoadReportTemplate(udf + QStringLiteral("GageReport.fr3"));
    ASSERT_TRUE(loaded.ok());
    reports::ReportData data;
    data.addGrid(QLatin1String(reports::kMasterTable), w->data().gageTable(), [&] {
        std::vector<int> rows(size_t(w->data().gageTable().recordCount()));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }());
    const reports::PreparedReport prepared = reports::LayoutReport(*loaded.report, data);
    ASSERT_GE(prepared.pages.size(), 3u);

    reports::ReportPreview preview(prepared, prompter);
    EXPECT_EQ(preview.currentPage(), 0);
    preview.showPage(99);
    EXPECT_EQ(preview.currentPage(), preview.pageCount() - 1);
    preview.showPage(-3);
    EXPECT_EQ(preview.currentPage(), 0);

    // Find: the page holding the text, then the next one, wrapping around.
    ASSERT_TRUE(preview.findNext(QStringLiteral("p-110")));
    const int found = preview.currentPage();
    EXPECT_GT(found, 0);
    EXPECT_TRUE(reports::PageText(prepared, found).contains(QStringLiteral("P-110")));
    EXPECT_TRUE(preview.findNext(QStringLiteral("Gage Report")));  // a new search starts on the page shown
    EXPECT_FALSE(preview.findNext(QStringLiteral("no such text")));

    // Export: the chosen name gets its extension; a cancelled choice writes nothing.
    prompter.files = {udf + QStringLiteral("out"), QString()};
    EXPECT_TRUE(preview.exportTo(reports::ReportPreview::Export::Pdf));
    EXPECT_TRUE(QFileInfo(udf + QStringLiteral("out.pdf")).size() > 0);
    EXPECT_FALSE(preview.exportTo(reports::ReportPreview::Export::Csv));
    // Export into a folder that does not exist: a clear message.
    prompter.files = {udf + QStringLiteral("missing/folder/out.csv")};
    EXPECT_FALSE(preview.exportTo(reports::ReportPreview::Export::Csv));
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("The report could not be exported"));

    // Printing goes through the function given; its failure is reported.
    EXPECT_FALSE(preview.printReport());
    int printed = 0;
    preview.setPrintFunction([&](const reports::PreparedReport &, QString *error) {
        ++printed;
        *error = QStringLiteral("queue stopped");
        return false;
    });
    EXPECT_FALSE(preview.printReport());
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(prompter.dialogs.back().content, QStringLiteral("queue stopped"));
}

// A memo with an expression nested 50,000 levels deep: the evaluator recursed once per
// level and ended the program. From a file it is refused when read; from the designer's
// preview (a template that never went through the reader) the layout refuses it. Either
// way the message names the object and nothing is shown.
TEST_F(ReportCommandsTest, DeeplyNestedExpressionsAreTemplateErrorsNotCrashes)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addSerials(*w, {QStringLiteral("N-1")});
    const QString nested = QStringLiteral("[") + QString(50000, QLatin1Char('(')) + QStringLiteral("1")
                           + QString(50000, QLatin1Char(')')) + QStringLiteral("]");
    auto loaded = reports::LoadReportTemplate(udf + QStringLiteral("GageReport.fr3"));
    ASSERT_TRUE(loaded.ok()) << loaded.error.toStdString();
    reports::ReportTemplate deep = *loaded.report;
    reports::ReportObject *memo = nullptr;
    for (auto &page : deep.pages)
        for (auto &band : page.bands)
            for (auto &object : band.objects)
                if (!memo && object.kind == reports::ObjectKind::Text)
                    memo = &object;
    ASSERT_NE(memo, nullptr);
    memo->name = QStringLiteral("DeepMemo");
    memo->text = nested;
    memo->allowExpressions = true;
    QString error;
    ASSERT_TRUE(reports::SaveReportTemplate(deep, udf + QStringLiteral("GageReport.fr3"), &error)) << error.toStdString();

    w->ribbon()->setCurrentPage(PageFindGage);
    button(*w, QStringLiteral("GageReportPreview"))->click();
    EXPECT_EQ(presenter.previews, 0);
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("The report template could not be read"));
    // 100,000 characters are refused by the reader for their length already.
    EXPECT_TRUE(prompter.dialogs.back().content.contains(QStringLiteral("DeepMemo: the attribute Text is longer than")))
        << prompter.dialogs.back().content.toStdString();
    // 20,000 levels fit in an attribute and are refused for their depth.
    memo->text = QStringLiteral("[") + QString(20000, QLatin1Char('(')) + QStringLiteral("1") + QString(20000, QLatin1Char(')'))
                 + QStringLiteral("]");
    ASSERT_TRUE(reports::SaveReportTemplate(deep, udf + QStringLiteral("GageReport.fr3"), &error)) << error.toStdString();
    button(*w, QStringLiteral("GageReportPreview"))->click();
    EXPECT_EQ(presenter.previews, 0);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("The report template could not be read"));
    EXPECT_TRUE(prompter.dialogs.back().content.contains(QStringLiteral("DeepMemo: an expression is nested more than")))
        << prompter.dialogs.back().content.toStdString();

    // The designer hands its template to the preview without the reader: 50,000 levels.
    memo->text = nested;
    w->reportCommands()->setDesignerRunner([&](const QString &, const reports::designer::DesignerContext &context) {
        ASSERT_TRUE(context.preview);
        context.preview(deep);
    });
    w->settingsPages()->reports().editButton(ReportsSettingsPage::GageReport)->click();
    EXPECT_EQ(presenter.previews, 0);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("The report has problems"));
    EXPECT_TRUE(prompter.dialogs.back().content.contains(QStringLiteral("DeepMemo: an expression is nested more than")))
        << prompter.dialogs.back().content.toStdString();
}

// "Test Points Results" is offered with its id column (a template printing it said
// 'Field "id" not found'), and the id counts the compiled rows up.
TEST_F(ReportCommandsTest, TestPointResultsHaveTheirIdColumn)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    QStringList fields;
    w->reportCommands()->setDesignerRunner([&](const QString &, const reports::designer::DesignerContext &context) {
        fields = context.dataSets.value(QStringLiteral("Test Points Results"));
    });
    w->settingsPages()->reports().editButton(ReportsSettingsPage::GageReport)->click();
    // Then the limits, readings and verdicts of test points that have limits.
    EXPECT_EQ(fields, (QStringList{QStringLiteral("id"), QStringLiteral("testpoint"), QStringLiteral("result"),
                                   QStringLiteral("calibration_id"), QStringLiteral("nominal"),
                                   QStringLiteral("lower_limit"), QStringLiteral("upper_limit"), QStringLiteral("unit"),
                                   QStringLiteral("as_found"), QStringLiteral("as_left"), QStringLiteral("uncertainty"),
                                   QStringLiteral("verdict_found"), QStringLiteral("verdict_left"),
                                   QStringLiteral("tur"), QStringLiteral("decision_rule")}));
}
