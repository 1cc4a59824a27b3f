#pragma once

#include <QObject>
#include <memory>

#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora {

// The program's one connection to the gage database and every data set over it, alive
// from start-up to exit. The names follow the roles the rest of the program gives them.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    GageConnection &connection() { return connection_; }
    bool isConnected() const { return connection_.isOpen(); }

    Dataset &MasterTable() { return *master_; }                // gage table
    Dataset &OverdueTable() { return *overdue_; }
    Dataset &GageLogTable() { return *gageLog_; }              // check-out table
    Dataset &GageSettingsTable() { return *gageSettings_; }    // gage field layout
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
    // check-out table, gage field layout, test points, calibration field layout, test
    // point results, calibration header query, then the six security tables.
    void openAll();
    // The calibration history of one gage, newest first.
    void setCalibrationHeaderGage(const QVariant &gageId);
    // Closes the data sets in the close-sequence order and disconnects.
    void closeAll();

private:
    std::unique_ptr<Dataset> make(const QString &table);

    GageConnection connection_;
    std::unique_ptr<Dataset> master_, overdue_, gageLog_, gageSettings_, testPoints_, calibrationSettings_,
        testPointResults_, calibrationHeader_, groups_, users_, permissions_, groupMembers_, groupAccess_,
        userAccess_, compiledTestPoints_, iconDataset_;
};

}  // namespace calvora
