/*
 * Runs one load-test client on a connection of its own, with three data sets limited to the run's
 * gages and the program's editing, status, serial number and calibration services, driven by a
 * prompter that answers their dialogs and a host whose refresh requests do nothing. Until the stop
 * flag is set it picks a random gage and operation, counts each outcome in a LoadTally and records
 * any unexpected dialog or exception as a problem. The caller merges the tallies with add and
 * checks them against the database.
 */
#include "LoadClient.h"

#include <random>

#include "calibration/CalibrationSave.h"
#include "common/OperationStopped.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "gages/GageEditing.h"
#include "gages/GageStatus.h"
#include "gages/SerialNumbers.h"

namespace calvora::bench {

namespace {

// Compared with the whole dialog instruction; a conflict shown with any other text would be
// recorded as a problem instead of a conflict.
const QString kConflict = QStringLiteral("This gage was changed by another user");

// Answers as a technician who wants the work stored: Reload on a conflict, Yes to
// replacing a serial number. Everything else it is shown is a problem of the run.
class LoadPrompter : public Prompter {
public:
    explicit LoadPrompter(LoadTally &tally) : tally_(tally) {}
    // Set whenever the conflict dialog is shown; the edit operation clears it before each save and
    // reads it afterwards to tell a conflict from a stored edit.
    bool conflictAsked = false;

    DialogButton ShowMessageDialog(const QString &instruction, const QString &content, int) override
    {
        if (instruction == kConflict) {
            conflictAsked = true;
            return DialogButton::Yes;
        }
        if (instruction.startsWith(QLatin1String("Replace Existing Serial Number")))
            return DialogButton::Yes;
        // Every other dialog is recorded as a problem and answered Ok; the load test reports these
        // as errors that reached a user.
        tally_.problems << instruction + QLatin1Char(' ') + content;
        return DialogButton::Ok;
    }
    void showMessage(const QString &text) override { tally_.problems << text; }
    // Text input and file choices get no answer, and the active-gage question always gets Yes.
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    ActiveGageAnswer askActiveGage() override { return ActiveGageAnswer::Yes; }

private:
    LoadTally &tally_;
};

// A window with nothing on it: the services' requests to refresh lists do nothing.
class NoWindow : public GageEditHost, public GageStatusHost {
public:
    void commitEditorInput() override {}
    void cancelEditorInput() override {}
    void reloadFindGageRows() override {}
    void refreshGrid(int) override {}
    void clearFreeMemo() override {}
    bool stepGrid(int, int) override { return false; }
    void locateInGageTable(int) override {}
    void insertGageRow() override {}
    void showEditGagePicture() override {}
    void setWaitCursor(bool) override {}
    void refreshCheckInGrid() override {}
    void setCounter(const QString &) override {}
    void showCalibrationPage() override {}
    void showEditGagePage() override {}
};

class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

}  // namespace

// Counters add up and per-gage edit counts add by gage, so a gage edited by several clients gets
// their sum; the lists are appended.
void LoadTally::add(const LoadTally &o)
{
    checkOutsAndIns += o.checkOutsAndIns;
    edits += o.edits;
    conflicts += o.conflicts;
    serialNumbers += o.serialNumbers;
    calibrations += o.calibrations;
    for (const auto &[gage, n] : o.editsPerGage)
        editsPerGage[gage] += n;
    serialsTaken += o.serialsTaken;
    calibrationsSaved.insert(calibrationsSaved.end(), o.calibrationsSaved.begin(), o.calibrationsSaved.end());
    problems += o.problems;
}

LoadTally RunLoadClient(int client, const QString &dsnFile, const LoadGages &load, const QDate &today,
                        const std::atomic<bool> &stop)
{
    LoadTally tally;
    GageConnection connection;
    const ConnectResult r = connection.openFileDsn(dsnFile);
    if (!r.ok()) {
        // A failed connection returns an empty tally with the reason as its only problem, which
        // the final check then reports.
        tally.problems << r.instruction + QStringLiteral(": ") + r.content;
        return tally;
    }
    LoadPrompter prompter(tally);
    NoWindow window;
    const QString condition = QStringLiteral("gagedescription = ?");
    Dataset gages(&connection), overdue(&connection), checkedOut(&connection);
    for (Dataset *d : {&gages, &overdue, &checkedOut}) {
        d->setTable(QStringLiteral("gagemaster"));
        // All three data sets hold only rows with this run's description.
        d->setRowCondition(condition, {load.description});
    }
    checkedOut.setFilter(QStringLiteral("CheckedOut>0"));
    for (Dataset *d : {&gages, &overdue, &checkedOut})
        d->open();
    GageEditing editing(gages, window, prompter);
    GageStatusService status({gages, overdue, checkedOut}, prompter, window);
    NoScripts scripts;
    DefaultCalibrationScript defaultScript;

    // A distinct fixed seed per client, 1000 for client 0, gives each client the same random draws
    // on every run.
    std::mt19937 rng(1000u + unsigned(client));
    const QString technician = QStringLiteral("load client %1").arg(client);
    while (!stop.load()) {
        const qlonglong gage = load.ids[std::uniform_int_distribution<size_t>(0, load.ids.size() - 1)(rng)];
        // Operations 0 to 2 check out and in, 3 to 5 edit, 6 and 7 take a serial number, 8 and 9
        // save a calibration; names holds each value's label for problem text.
        const int operation = std::uniform_int_distribution<int>(0, 9)(rng);
        const char *const names[] = {"check-out", "check-out", "check-out", "edit", "edit", "edit",
                                     "serial number", "serial number", "calibration", "calibration"};
        try {
            // A technician opens the gage first most of the time; else works on what
            // the list showed a while ago.
            if (std::uniform_int_distribution<int>(0, 9)(rng) < 7)
                gages.refreshRow(gage);
            // A gage that cannot be located skips the round without counting anything.
            if (!gages.locate(QStringLiteral("gage_id"), gage))
                continue;
            if (operation < 3) {
                status.SetStatusOfSelected(StatusCheckedOut, {gage});
                status.CheckInSelected({gage});
                ++tally.checkOutsAndIns;
            } else if (operation < 6) {
                // The model number counts the saves of the gage: a save over a stale
                // count would lose one, which the check afterwards finds.
                // Each value names its client, so that two clients never write the same
                // value (the data set takes a write of the value already stored as no
                // conflict).
                const long count = gages.value(QStringLiteral("modelnumber")).toString().section(QLatin1Char(' '), 0, 0).toLong();
                gages.edit();
                gages.setValue(QStringLiteral("modelnumber"), QStringLiteral("%1 c%2").arg(count + 1).arg(client));
                editing.editorValueChanged(QStringLiteral("modelnumber"));
                prompter.conflictAsked = false;
                editing.save(GageEditing::FindGage);
                if (prompter.conflictAsked) {
                    ++tally.conflicts;
                } else {
                    ++tally.edits;
                    ++tally.editsPerGage[gage];
                }
            } else if (operation < 8) {
                // On success the serial is read back from the data set and kept for the duplicate
                // checks.
                if (GenerateSerialNumber(gages, connection, QStringLiteral("LOAD-"), 6, true, prompter)) {
                    ++tally.serialNumbers;
                    tally.serialsTaken << gages.text(QStringLiteral("gagesn"));
                }
            } else {
                const auto points = load.testPoints.find(gage);
                std::vector<TestPointEntry> results;
                if (points != load.testPoints.end())
                    for (qlonglong point : points->second)
                        results.push_back({QStringLiteral("point"), QString::number(point % 97 * 0.01, 'f', 3), point});
                std::vector<CalibrationItem> items = {{QStringLiteral("calibratedby"), technician, {}},
                                                      {QStringLiteral("calibrationresult"), QStringLiteral("Pass"), {}}};
                QVariant id;
                if (SaveCalibration(gages, connection, items, results, today, scripts, defaultScript, prompter, &id)
                    == CalibrationSaveResult::Saved) {
                    ++tally.calibrations;
                    // The new calibration id is kept with the number of results, which the check
                    // compares with what is stored.
                    tally.calibrationsSaved.emplace_back(id.toLongLong(), int(results.size()));
                }
            }
        } catch (const OperationStopped &) {
            tally.problems << QLatin1String(names[operation]) + QStringLiteral(": stopped after a question");
        } catch (const std::exception &e) {
            tally.problems << QLatin1String(names[operation]) + QStringLiteral(": ") + QString::fromUtf8(e.what());
            // An exception mid-edit can leave the gages data set out of browse state; cancelling
            // returns it there before the next round.
            if (gages.state() != Dataset::State::Browse && gages.isOpen())
                gages.cancel();
        }
    }
    return tally;
}

}  // namespace calvora::bench
