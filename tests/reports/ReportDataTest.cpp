// The rows a report walks: exactly the grid's rows in the grid's order, the calibration
// header's test points per calibration, the single calibration, the status rows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "presentation/StatusIcons.h"
#include "reports/MainDataSheet.h"
#include "reports/ReportData.h"
#include "reports/ReportModel.h"

using namespace calvora;
using namespace calvora::reports;

namespace {

// Five gages (serials E, A, D, B, C in table order; B is checked out). Gage A has two
// calibrations: 10 with results at both test points, 11 with a result only at the first.
class ReportDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
        connection.execute(QStringLiteral(
            "INSERT INTO gagemaster (gage_id, gagesn, checkedout) VALUES (1,'E',0),(2,'A',0),(3,'D',0),(4,'B',1),(5,'C',0)"));
        connection.execute(QStringLiteral(
            "INSERT INTO testpoints (testpoint_id, gage_id, test_point) VALUES (7,2,'10 mm'),(8,2,'20 mm'),(9,3,'x')"));
        connection.execute(QStringLiteral(
            "INSERT INTO calibrationheader (calibration_id, gage_id, calibrationdate) VALUES "
            "(10,2,'2024-01-05'),(11,2,'2025-01-05')"));
        connection.execute(QStringLiteral(
            "INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES "
            "(7,10,'10.01'),(8,10,'19.99'),(7,11,'10.02')"));
        gages.setTable(QStringLiteral("gagemaster"));
        gages.open();
        header.setQuery(QStringLiteral("select * from calibrationheader where gage_id=? order by calibrationdate DESC"), {2});
        header.open();
        results.setTable(QStringLiteral("testpointresults"));
        results.setRowCondition(QStringLiteral("calibration_id = ?"), {-1});
        results.open();
        compiled.defineFields({{QStringLiteral("testpoint"), FieldType::Text, 255},
                               {QStringLiteral("result"), FieldType::Text, 255},
                               {QStringLiteral("calibration_id"), FieldType::Integer}});
        compiled.open();
        data.addTable(QLatin1String(kTestPointsResults), compiled);
        data.setTestPointSources(connection, results, compiled);
    }

    QStringList walk(const QString &name, const QString &field)
    {
        ReportDataset *ds = data.find(name);
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->value(field).toString();
        return out;
    }

    QStringList compiledRows()
    {
        QStringList out;
        for (int r = 0; r < compiled.recordCount(); ++r)
            out << compiled.valueAt(r, 0).toString() + u'=' + compiled.valueAt(r, 1).toString() + u'@'
                       + compiled.valueAt(r, 2).toString();
        return out;
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection}, header{&connection}, results{&connection}, compiled, status;
    ReportData data;
};

struct WalkCase {
    const char *name;
    std::vector<int> rows;     // record indexes in grid order
    QStringList expected;      // serial numbers walked
};
void PrintTo(const WalkCase &c, std::ostream *os) { *os << c.name; }

class GridWalk : public ReportDataFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(GridWalk, DeliversTheGridRowsInGridOrder)
{
    data.addGrid(QLatin1String(kMasterTable), gages, GetParam().rows);
    EXPECT_EQ(walk(QLatin1String(kMasterTable), QStringLiteral("gagesn")), GetParam().expected);
    const WalkState &w = data.walkState();
    EXPECT_EQ(w.reportRowCount, int(GetParam().rows.size()));
    // The end of data comes one step after the last row.
    EXPECT_EQ(w.reportRow, GetParam().rows.empty() ? 0 : w.reportRowCount + 1);
}

const WalkCase kWalks[] = {
    // A grid filtered to three of five rows and sorted by serial number.
    {"FilteredAndSorted", {1, 3, 4}, {"A", "B", "C"}},
    {"AllRowsInTableOrder", {0, 1, 2, 3, 4}, {"E", "A", "D", "B", "C"}},
    {"ReversedOrder", {4, 2, 0}, {"C", "D", "E"}},
    {"EmptyGrid", {}, {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, GridWalk, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReportDataFixture, HistoryModeCompilesEachCalibrationsOwnResults)
{
    data.addGrid(QLatin1String(kCalibrationHeader), header, {0, 1});
    data.setHistoryMode(true);
    ReportDataset *h = data.find(QLatin1String(kCalibrationHeader));
    h->open();
    QStringList seen;
    for (h->first(); !h->eof(); h->next())
        seen << h->value(QStringLiteral("calibration_id")).toString() + u':' + compiledRows().join(u',');
    // Newest first; calibration 11 saved no result for "20 mm": an empty result.
    EXPECT_EQ(seen, QStringList({"11:10 mm=10.02@11,20 mm=@11", "10:10 mm=10.01@10,20 mm=19.99@10"}));
    EXPECT_EQ(walk(QLatin1String(kTestPointsResults), QStringLiteral("testpoint")), QStringList({"10 mm", "20 mm"}));
}

TEST_F(ReportDataFixture, SingleModeWithTwoSelectedRowsTakesTheFirst)
{
    data.addGrid(QLatin1String(kCalibrationHeader), header, {0, 1});
    data.setSingleMode(true, {QVariant(10), QVariant(11)});
    ASSERT_TRUE(data.open({QLatin1String(kCalibrationHeader), QLatin1String(kTestPointsResults)}).isEmpty());
    EXPECT_EQ(data.find(QLatin1String(kCalibrationHeader))->value(QStringLiteral("calibration_id")).toInt(), 10);
    EXPECT_EQ(compiledRows(), QStringList({"10 mm=10.01@10", "20 mm=19.99@10"}));
}

TEST_F(ReportDataFixture, WithoutAModeOpeningCompilesNothing)
{
    data.addGrid(QLatin1String(kCalibrationHeader), header, {0, 1});
    data.open({QLatin1String(kCalibrationHeader)});
    walk(QLatin1String(kCalibrationHeader), QStringLiteral("calibration_id"));
    EXPECT_TRUE(compiledRows().isEmpty());
}

TEST_F(ReportDataFixture, StatusTableFollowsTheWalkedRow)
{
    StatusIconList list;
    LoadStatusIcons(list, {}, QString());
    RebuildStatusTable(list, status);
    data.addGrid(QLatin1String(kMasterTable), gages, {2, 3});
    data.setStatusTable(status, QLatin1String(kMasterTable));
    ReportDataset *g = data.find(QLatin1String(kMasterTable));
    ReportDataset *s = data.find(QLatin1String(kStatusTable));
    QStringList seen;
    for (g->first(); !g->eof(); g->next())
        seen << g->value(QStringLiteral("gagesn")).toString() + u'=' + s->value(QStringLiteral("Description")).toString();
    EXPECT_EQ(seen, QStringList({"D=In", "B=Out"}));
}

TEST_F(ReportDataFixture, UnknownDataSetIsNamed)
{
    EXPECT_EQ(data.open({QStringLiteral("Nope")}), QStringList{"Data set \"Nope\" not found"});
}

// The preview's "Export…" takes the data set of the topmost master band, walked as the
// report walks it: the grid's rows in the grid's order, every field with its type.
TEST_F(ReportDataFixture, MainDataSheetIsTheTopMasterBandsDataSetAsTheReportWalksIt)
{
    const auto band = [](BandType type, double top, const char *dataSet) {
        ReportBand b;
        b.type = type;
        b.top = top;
        b.dataSet = QString::fromUtf8(dataSet);
        return b;
    };
    ReportTemplate report;
    report.pages.emplace_back();
    report.pages[0].bands = {band(BandType::PageHeader, 0, ""), band(BandType::MasterData, 300, "Calibration Header"),
                             band(BandType::MasterData, 120, "Master Table"), band(BandType::DetailData, 200, "Gage Log")};
    data.addGrid(QLatin1String(kMasterTable), gages, {3, 1, 4});  // B, A, C as the grid shows them
    data.addGrid(QLatin1String(kCalibrationHeader), header, {0, 1});
    ASSERT_TRUE(data.open({QLatin1String(kMasterTable), QLatin1String(kCalibrationHeader)}).isEmpty());

    const ExportSheet sheet = MainDataSheet(report, data);
    EXPECT_EQ(sheet.name, QLatin1String(kMasterTable));
    EXPECT_EQ(sheet.headers, gages.fieldNames());
    ASSERT_EQ(sheet.columns.size(), gages.fields().size());
    const int serial = gages.fieldIndex(QStringLiteral("gagesn"));
    EXPECT_EQ(sheet.columns[std::size_t(serial)].type, FieldType::Text);
    EXPECT_EQ(sheet.columns[std::size_t(gages.fieldIndex(QStringLiteral("gage_id")))].type, FieldType::Key);
    QStringList serials;
    for (const auto &row : sheet.rows)
        serials << row[std::size_t(serial)].toString();
    EXPECT_EQ(serials, (QStringList{"B", "A", "C"}));

    // Nothing to export: no master band with a data set, or one the program does not have.
    report.pages[0].bands = {band(BandType::MasterData, 0, ""), band(BandType::DetailData, 10, "Gage Log")};
    EXPECT_TRUE(MainDataSheet(report, data).columns.empty());
    report.pages[0].bands = {band(BandType::MasterData, 0, "Nope")};
    EXPECT_TRUE(MainDataSheet(report, data).columns.empty());
}

}  // namespace
