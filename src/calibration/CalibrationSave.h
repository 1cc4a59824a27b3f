#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace calvora {

class Dataset;
class GageConnection;
class Prompter;

// One item of the calibration editor: its column (tag), its text and, for the date
// item, the date the page set.
struct CalibrationItem {
    QString tag;
    QString text;
    QDate date;
};

// One row of the test point grid: the test point's name, the result typed and its id.
struct TestPointEntry {
    QString name;
    QString result;
    QVariant testPointId;
};

// The calibration script engine as the save sees it.
class CalibrationScriptRunner {
public:
    virtual ~CalibrationScriptRunner() = default;
    // 0 on success; otherwise the engine has reported the error itself.
    virtual int compile(const QString &source) = 0;
    virtual void execute() = 0;
};

// The default calibration script and whether the engine holds another program now
// (a gage's own script, a scan script).
struct DefaultCalibrationScript {
    QString text;
    bool displaced = false;
};

// The due date: `base` plus `months` calendar months, a day beyond the end of the
// target month becoming its last day.
QDate NextDueDate(const QDate &base, int months);

enum class CalibrationSaveResult { Saved, Declined, NoDataEntered };

// "Save New Calibration" for the gage table's current row. Asks the "Active Gage"
// question for an inactive gage, refuses an editor whose first item is empty ("No data
// entered"), then stores the calibration row from the editor's items, the gage's new due
// date and one result row per test point as one unit, empties the items, and runs the
// gage's own calibration script or the default one. A text too long for its column is
// reported and left out; a text its column cannot take (letters in a number column)
// stops the save with a DatabaseError and nothing of the calibration is stored.
// `newCalibrationId` receives the key of the stored row.
CalibrationSaveResult SaveCalibration(Dataset &gages, GageConnection &connection, std::vector<CalibrationItem> &items,
                                      const std::vector<TestPointEntry> &testPoints, const QDate &today,
                                      CalibrationScriptRunner &scripts, DefaultCalibrationScript &defaultScript,
                                      Prompter &prompter, QVariant *newCalibrationId = nullptr);

// Replaces the results of one calibration by one row per named test point.
void SaveTestPointResults(GageConnection &connection, const QVariant &calibrationId,
                          const std::vector<TestPointEntry> &testPoints);
// Adds one result row per named test point to a calibration that has none yet.
void AddTestPointResults(GageConnection &connection, const QVariant &calibrationId,
                         const std::vector<TestPointEntry> &testPoints);

}  // namespace calvora
