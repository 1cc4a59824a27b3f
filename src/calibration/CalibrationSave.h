#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "calibration/ReadingJudgement.h"
#include "calibration/ReferenceStandards.h"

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

// One row of the test point grid: the test point's name, the result typed and its id;
// for a test point with limits also the readings and the uncertainty as typed (the
// result then is the as-left reading, or the as-found one without it).
struct TestPointEntry {
    QString name;
    QString result;
    QVariant testPointId;
    QString asFound{};
    QString asLeft{};
    QString uncertainty{};

    bool hasReadings() const { return !asFound.trimmed().isEmpty() || !asLeft.trimmed().isEmpty(); }
    // What testpointresults.result holds for this entry.
    QString resultText() const;
};

// The measured side of a save: how readings are judged, and what came of them.
struct MeasuredSave {
    std::optional<DecisionRule> rule;  // overrides the gage's own rule (console --rule)
    DecisionRule defaultRule;          // for gages without a rule of their own
    QLocale locale;                    // the notation readings may be typed in, besides C
    QString overrideReason;            // why the recorded result is not the proposed verdict
    JudgedCalibration judged;          // out: the verdicts, the OOT event opened
    StandardsUse standards;            // the reference standards used, stored as snapshots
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

enum class CalibrationSaveResult { Saved, Declined, NoDataEntered, ReadingRefused, StandardRefused };

// "Save New Calibration" for the gage table's current row. Asks the "Active Gage"
// question for an inactive gage, refuses an editor whose first item is empty ("No data
// entered"), then stores the calibration row from the editor's items, the gage's new due
// date and one result row per test point as one unit, empties the items, and runs the
// gage's own calibration script or the default one. A text too long for its column is
// reported and left out; a text its column cannot take (letters in a number column)
// stops the save with a DatabaseError and nothing of the calibration is stored.
// `newCalibrationId` receives the key of the stored row.
// Readings on test points with limits are judged first (a reading that is not a number
// is reported, naming the test point, and nothing is stored: ReadingRefused); an empty
// result item then receives the
// proposed calibration verdict, and the readings, the verdict and any out-of-tolerance
// event are written in the same transaction. `measured` may carry the rule and the
// override reason and receives the verdicts.
// The standards named in `measured` are read as they are now and stored with the
// calibration as snapshots; one that was due before the calibration date, is out for
// calibration or inactive is refused with a message naming it and its due date
// (StandardRefused), unless the user may override and gives a reason (asked for when
// none was given), which is stored with the calibration.
CalibrationSaveResult SaveCalibration(Dataset &gages, GageConnection &connection, std::vector<CalibrationItem> &items,
                                      const std::vector<TestPointEntry> &testPoints, const QDate &today,
                                      CalibrationScriptRunner &scripts, DefaultCalibrationScript &defaultScript,
                                      Prompter &prompter, QVariant *newCalibrationId = nullptr,
                                      MeasuredSave *measured = nullptr);

// Replaces the results of one calibration by one row per named test point.
void SaveTestPointResults(GageConnection &connection, const QVariant &calibrationId,
                          const std::vector<TestPointEntry> &testPoints);
// Adds one result row per named test point to a calibration that has none yet.
void AddTestPointResults(GageConnection &connection, const QVariant &calibrationId,
                         const std::vector<TestPointEntry> &testPoints);

}  // namespace calvora
