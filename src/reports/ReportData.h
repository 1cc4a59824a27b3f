#pragma once
// The named data sets a report sees and the rules by which they are walked.
//
//   "Master Table"        gage table        the Find Gage grid's rows
//   "Overdue"             overdue table     the Overdue grid's rows
//   "Gage Log"            check-out table   the Check-In grid's rows
//   "Calibration Header"  calibration query the Calibration history grid's rows
//   "Test Points Results" compiled test points of the calibration at hand, all rows
//   "Status Table"        status list       the entries whose StatusNumber is the
//                                           CheckedOut value of the followed data set
//   "Calibration          electronic        of the calibration at hand (SignatureData.h)
//    Signatures"          signatures
//   "Standards Used"      the reference standards of the calibration at hand, as they
//                         were then (compiled with its test points)
//
// The four grid-bound data sets share one walk state. The calibration header carries the
// extras of the two calibration reports: in history mode every row it moves to compiles
// that calibration's test points; in single mode opening it moves it to the first
// selected calibration and compiles that one.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "ReportDataSource.h"

namespace calvora {
class Dataset;
class GageConnection;
}

namespace calvora::reports {

inline constexpr auto kMasterTable = "Master Table";
inline constexpr auto kOverdue = "Overdue";
inline constexpr auto kGageLog = "Gage Log";
inline constexpr auto kCalibrationHeader = "Calibration Header";
inline constexpr auto kTestPointsResults = "Test Points Results";
inline constexpr auto kStatusTable = "Status Table";
inline constexpr auto kStandardsUsed = "Standards Used";

// Fills `standards` (fields of StandardsUsedFields) with the snapshots stored with
// calibration `calibrationId`; empty when it has none or the database has no such table.
void CompileStandardsUsed(GageConnection &connection, Dataset &standards, const QVariant &calibrationId);

// Rebuilds the compiled test points for calibration `calibrationId` of gage `gageId`: one
// row (testpoint, result, calibration_id) per test point of the gage in table order, the
// result read from the test point result table (empty when the calibration saved none).
// A test point without a name gets a row with an empty name and an empty result. The
// result table is left reading the rows of that calibration.
void CompileTestPoints(GageConnection &connection, Dataset &testPointResults, Dataset &compiledTestPoints,
                       const QVariant &gageId, const QVariant &calibrationId);

class ReportData {
public:
    ReportData();
    ~ReportData();
    ReportData(const ReportData &) = delete;
    ReportData &operator=(const ReportData &) = delete;

    // Registers a data set under a name (replacing one of the same name).
    void add(const QString &name, std::unique_ptr<ReportDataset> dataset);
    // A grid-bound data set: walks `rows` (record indexes of `dataset` in the grid's
    // order; the grid's filter and sort already applied) with the shared walk state.
    void addGrid(const QString &name, Dataset &dataset, std::vector<int> rows);
    // A data set walked over all its rows (the compiled test points).
    void addTable(const QString &name, Dataset &dataset);

    // What CompileTestPoints works on. Without them the calibration extras do nothing.
    // Also registers "Calibration Signatures", compiled with the test points.
    void setTestPointSources(GageConnection &connection, Dataset &testPointResults, Dataset &compiledTestPoints);
    // Single mode: the calibration ids of the history grid's selected rows, in selection
    // order (the first one is reported).
    void setSingleMode(bool on, std::vector<QVariant> selectedCalibrationIds = {});
    void setHistoryMode(bool on);
    // "Status Table": the status list rows whose StatusNumber equals the CheckedOut value
    // of the current row of the data set registered as `followedName`.
    void setStatusTable(Dataset &statusTable, const QString &followedName);

    // The data set of that name (without regard to case), or null.
    ReportDataset *find(const QString &name) const;
    QStringList names() const;

    // Opens the named data sets before a layout; returns a message for each name that is
    // not registered.
    QStringList open(const QStringList &names);

    WalkState &walkState() { return walk_; }
    bool singleMode() const { return singleMode_; }
    bool historyMode() const { return historyMode_; }

private:
    void installCalibrationExtras(ReportDataset &header);
    void compileCurrent(ReportDataset &header);

    // Before sets_: a registered source refers to it.
    std::unique_ptr<Dataset> signatures_;
    std::vector<std::pair<QString, std::unique_ptr<ReportDataset>>> sets_;
    WalkState walk_;
    GageConnection *connection_ = nullptr;
    Dataset *testPointResults_ = nullptr;
    Dataset *compiledTestPoints_ = nullptr;
    bool singleMode_ = false;
    bool historyMode_ = false;
    std::vector<QVariant> selectedCalibrations_;
    std::unique_ptr<Dataset> standardsUsed_;
};

}  // namespace calvora::reports
