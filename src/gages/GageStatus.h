#pragma once
// The commands that change a gage's whereabouts (GageStatus, column checkedout of
// gagemaster): check out, out for calibration, permanent machine, check-in, and the
// Overdue page's commands that move to a gage. No widgets: the window passes the grids'
// selections as gage_id values and does what the commands ask of it through
// GageStatusHost.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace calvora {

class Dataset;
class Prompter;

// Whereabouts codes. 4 to 9 are further whereabouts named by the status settings.
enum GageStatus : int {
    StatusIn = 0,
    StatusCheckedOut = 1,
    StatusOutForCalibration = 2,
    StatusOther = 3,
    StatusPermanentMachine = 28,
};

inline constexpr auto kNoRecordSelected = "No Record Selected";

// Status bar counters.
QString GagesCounterText(int rows);       // "<n> Gages"
QString CheckedOutCounterText(int rows);  // "<n> Gages Checked Out"

// What the commands need of the main window.
class GageStatusHost {
public:
    virtual ~GageStatusHost() = default;
    virtual void setWaitCursor(bool on) = 0;
    // RefreshGrid of the Check-In page, keeping its current row (page 4, locate false).
    virtual void refreshCheckInGrid() = 0;
    // The first status-bar panel.
    virtual void setCounter(const QString &text) = 0;
    // ShowPage 3 and ShowPage 2.
    virtual void showCalibrationPage() = 0;
    virtual void showEditGagePage() = 0;
};

// The three data sets over gagemaster that the commands read and write.
struct GageTables {
    Dataset &gageTable;      // Find Gage grid and gage editor
    Dataset &overdueTable;   // Overdue grid
    Dataset &checkOutTable;  // Check-In grid (CheckedOut>0)
};

// Every command works on the rows of a selection from the last selected to the first,
// finds each gage by gage_id, and skips a gage that can no longer be found. Each row is
// saved on its own, one UPDATE per row; a database error while saving ends the command
// at that row with DatabaseError, the failed edit is cancelled (the data set shows what
// the database holds) and the rows saved before stay saved.
class GageStatusService {
public:
    enum class Grid { FindGage, Overdue };

    GageStatusService(GageTables tables, Prompter &prompter, GageStatusHost &host);

    // "Check Out" button (status 1) and its drop-down items "In" (0), "1" to "9".
    // A status below 0 or above 10 counts as 1. Gages at 28 (permanent machine) keep it.
    // The check-out table is reopened after every selected row.
    void SetStatusOfSelected(int status, const QVariantList &selection);

    // Popups "Check Out" (1) and "Out for Calibration" (2) of the Find Gage and Overdue
    // grids: the grid's own data set gets the value whatever the old one; then the gage
    // table gets it too, except that Check Out leaves a gage table row at 28 unchanged.
    // Ends with a refresh of the Check-In grid.
    void CheckOutFromGrid(Grid grid, const QVariantList &selection);
    void OutForCalibrationFromGrid(Grid grid, const QVariantList &selection);

    // Popup "Permanent Machine" of the Find Gage grid: every selected gage becomes 28.
    void MarkPermanentMachine(const QVariantList &selection);

    // "Check-In" button of the Check-In page: each selected gage of the check-out table
    // gets status 0 and checkedoutkit 0 (when the table has that column), 28 included.
    // Nothing happens without rows in the check-out table. Shows the check-out counter,
    // then reopens the gage table.
    void CheckInSelected(const QVariantList &selection);

    // Popup "Check-In" of the Find Gage grid: the gage table's current row gets status 0.
    // No selection test, no message; nothing happens without a current row.
    void CheckInCurrent();

    // "Recalibrate Gage" button and the Overdue popup "Calibration": moves the gage table
    // to the overdue table's current gage and shows the Calibration page; nothing happens
    // when there is no current overdue gage (gage_id 0 or less).
    void Recalibrate();
    // Overdue "Edit Gage" button and popup: moves the gage table to the overdue table's
    // current gage (no test) and shows the Edit Gage page.
    void EditOverdueGage();

private:
    bool reportEmpty(const QVariantList &selection);
    void setStatusOfGages(int status, const QVariantList &selection, bool keepPermanentMachines);
    void setFromGrid(Grid grid, int value, const QVariantList &selection);

    GageTables tables_;
    Prompter &prompter_;
    GageStatusHost &host_;
};

}  // namespace calvora
