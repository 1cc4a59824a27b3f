#pragma once

#include <QObject>
#include <memory>

#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "common/Clock.h"
#include "gages/MovementLog.h"

namespace calvora {

struct Settings;

// The program's one connection to the gage database and every data set over it, alive
// from start-up to exit. The names follow the roles the rest of the program gives them.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    GageConnection &connection() { return connection_; }
    // Connects to the database the settings name (the embedded file or a file DSN).
    ConnectResult connect(const Settings &settings, const QString &userDataFolder);
    bool isConnected() const { return connection_.isOpen(); }

    // Writes a movement for every status change made through the lists over gagemaster.
    MovementLog &movements() { return movements_; }
    // Every gage (table gagemaster); its current row is the current gage.
    Dataset &gageTable() { return *gages_; }
    Dataset &OverdueTable() { return *overdue_; }
    // The gages that are checked out (the Check-In page's list).
    Dataset &checkedOutTable() { return *checkedOut_; }
    // Which gage fields the editor and the grids show, with their headings (gagecolumns).
    Dataset &gageFieldLayout() { return *gageFieldLayout_; }
    Dataset &TestPointsTable() { return *testPoints_; }
    Dataset &CalibrationSettingsTable() { return *calibrationSettings_; }
    Dataset &TestPointResultsTable() { return *testPointResults_; }
    Dataset &CalibrationHeaderQuery() { return *calibrationHeader_; }
    Dataset &GroupsTable() { return *groups_; }
    Dataset &UsersTable() { return *users_; }
    Dataset &PermissionsTable() { return *permissions_; }
    Dataset &GroupMembersTable() { return *groupMembers_; }
    Dataset &GroupAccessTable() { return *groupAccess_; }
    Dataset &UserAccessTable() { return *userAccess_; }
    Dataset &CompiledTestPoints() { return *compiledTestPoints_; }
    Dataset &IconDataset() { return *iconDataset_; }

    // Opens the data sets in the fixed start-up order: gage table, overdue table,
    // checked-out gages, gage field layout, test points, calibration field layout, test
    // point results, calibration header query, then the six security tables.
    void openAll();
    // What the window opens at start-up: checks that the tables and columns every page
    // relies on are there (throws a DatabaseError naming what is missing), sets the
    // overdue filter before the data sets open, so that the Overdue list is read once,
    // opens them all and makes the first rows current.
    void openForPages(const QString &overdueCutoff);
    // The calibration history of one gage, newest first.
    void setCalibrationHeaderGage(const QVariant &gageId);
    // Closes the data sets in the close-sequence order and disconnects.
    void closeAll();

private:
    std::unique_ptr<Dataset> make(const QString &table);

    GageConnection connection_;
    SystemClock clock_;
    MovementLog movements_;
    std::unique_ptr<Dataset> gages_, overdue_, checkedOut_, gageFieldLayout_, testPoints_, calibrationSettings_,
        testPointResults_, calibrationHeader_, groups_, users_, permissions_, groupMembers_, groupAccess_,
        userAccess_, compiledTestPoints_, iconDataset_;
};

}  // namespace calvora
