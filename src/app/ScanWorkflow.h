#pragma once
// What a scanned barcode does: the scan dialog hands the text of its barcode box and the
// chosen action to ScanWorkflow, which runs the action's script from the user data folder
// when there is one, and otherwise the built-in behaviour on the gage whose serial number
// (gagesn) matches. No widgets: the window's part goes through ScanHost.

#include <QString>
#include <QVariant>
#include <optional>

namespace calvora {

class CalibrationScriptRunner;
class Dataset;
class GageConnection;
class GageStatusService;
class MovementLog;

// The actions of the scan dialog, numbered as the scan scripts know them.
enum class ScanAction : int { CheckIn = 0, CheckOut = 1, Calibrate = 2, Edit = 5, Find = 6 };

// The script file of an action, in the user data folder ("scancheckin.bas", ...).
QString ScanScriptFileName(ScanAction action);

// The text the dialog shows when a barcode matches no gage: CR LF, the barcode, " Not Found".
QString ScanNotFoundText(const QString &barcode);
// The text the dialog shows when a scan script does not compile.
QString ScanCompileFailedText(const QString &path);

// What the workflow needs of the main window.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    // The page the main window shows (PageController's numbering).
    virtual int currentPage() const = 0;
    // ShowPage: brings a page to the front and fills it.
    virtual void showPage(int page) = 0;
    // Fills the Calibration page for the gage table's current gage.
    virtual void loadCalibrationPage() = 0;
    // The Check-In grid marks its focused row as selected.
    virtual void selectCheckInRow() = 0;
    // The check-out list is read again, keeping its current row.
    virtual void refreshCheckInGrid() = 0;
    // The red result line of the dialog.
    virtual void showResult(const QString &text) = 0;
    // The dialog's copy of the script text being run.
    virtual void showScriptText(const QString &text) = 0;
    // A compiled scan script replaced the default calibration script in the engine.
    virtual void markDefaultScriptDisplaced() = 0;
    // The system's default sound.
    virtual void beep() = 0;
    // The note (job, location, person) a scanned check-out's movement carries; no value
    // when the user cancels the check-out.
    virtual std::optional<QString> movementNote() { return QString(); }
};

// The data the built-in actions work on: the gage table (Find Gage and Edit Gage), the
// overdue table and the check-out list (Check-In page), all over gagemaster.
struct ScanTables {
    Dataset &gageTable;
    Dataset &overdueTable;
    Dataset &checkOutTable;
    GageConnection &connection;
};

class ScanWorkflow {
public:
    ScanWorkflow(ScanTables tables, GageStatusService &status, CalibrationScriptRunner &scripts, ScanHost &host,
                 QString userDataFolder);

    // Runs the action on the barcode: 0 when it was carried out, -1 otherwise. Errors of
    // a script run or of saving a row reach the caller.
    int doScan(ScanAction action, const QString &barcode);
    // The log whose note a scanned check-out sets (the movement itself is written by the
    // status change).
    void setMovementLog(MovementLog *log) { movements_ = log; }

private:
    int runScript(const QString &path);
    int builtIn(ScanAction action, const QString &barcode);
    int find(const QString &barcode);
    bool findCheckedOut(const QString &barcode);
    void showPageIfNeeded(int page);

    ScanTables tables_;
    GageStatusService &status_;
    CalibrationScriptRunner &scripts_;
    ScanHost &host_;
    QString userDataFolder_;
    MovementLog *movements_ = nullptr;
};

}  // namespace calvora
