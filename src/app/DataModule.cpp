#include "DataModule.h"
#include "audit/AuditTrail.h"
#include "calibration/ReadingStore.h"

#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "gages/Overdue.h"
#include "settings/Settings.h"

namespace calvora {

DataModule::DataModule(QObject *parent) : QObject(parent), movements_(clock_)
{
    gages_ = make(QStringLiteral("gagemaster"));
    overdue_ = make(QStringLiteral("gagemaster"));
    checkedOut_ = make(QStringLiteral("gagemaster"));
    checkedOut_->setFilter(QLatin1String(kCheckedOutFilter));
    gageFieldLayout_ = make(QStringLiteral("gagecolumns"));
    gageFieldLayout_->setOrder(QStringLiteral("Order"));
    testPoints_ = make(QStringLiteral("testpoints"));
    testPoints_->setMaster(gages_.get(), QStringLiteral("gage_id"), QStringLiteral("gage_id"));
    // In the order they were added: results are entered and listed in that order.
    testPoints_->setOrder(QStringLiteral("gage_id;testpoint_id"));
    calibrationSettings_ = make(QStringLiteral("calibrationcolumns"));
    calibrationSettings_->setOrder(QStringLiteral("Order"));
    testPointResults_ = make(QStringLiteral("testpointresults"));
    testPointResults_->setOrder(QStringLiteral("testpoint_id"));
    // Millions of results live in this table: only the rows of the calibration at hand
    // are read (the calibration commands set the condition).
    testPointResults_->setRowCondition(QStringLiteral("calibration_id = ?"), {-1});
    calibrationHeader_ = std::make_unique<Dataset>(&connection_);
    setCalibrationHeaderGage(QVariant());
    groups_ = make(QStringLiteral("groups"));
    users_ = make(QStringLiteral("users"));
    users_->setUpdateTable(QStringLiteral("users"), QStringLiteral("loginname"));
    permissions_ = make(QStringLiteral("permissions"));
    groupMembers_ = make(QStringLiteral("groupmembers"));
    groupAccess_ = make(QStringLiteral("groupaccess"));
    userAccess_ = make(QStringLiteral("useraccess"));

    compiledTestPoints_ = std::make_unique<Dataset>();
    compiledTestPoints_->defineFields(ReportedTestPointFields());
    compiledTestPoints_->open();
    iconDataset_ = std::make_unique<Dataset>();
    iconDataset_->defineFields({{QStringLiteral("status"), FieldType::Integer},
                                {QStringLiteral("description"), FieldType::Text, 255},
                                {QStringLiteral("icon"), FieldType::Text, 255}});
    iconDataset_->open();
}

DataModule::~DataModule()
{
    closeAll();
}

std::unique_ptr<Dataset> DataModule::make(const QString &table)
{
    auto ds = std::make_unique<Dataset>(&connection_);
    ds->setTable(table);
    return ds;
}

ConnectResult DataModule::connect(const Settings &settings, const QString &userDataFolder)
{
    ConnectionSettings cs;
    cs.databaseType = settings.databaseType;
    cs.databaseFile = settings.dataBase;
    cs.dsnFile = settings.dsnFile;
    cs.userDataFolder = userDataFolder;
    const ConnectResult result = connection_.ConnectGageDatabase(cs);
    // Every change the window makes is recorded; until a login names the user, under the
    // system user.
    if (result.ok()) {
        try {
            AuditTrail::attach(connection_, AuditContext::ofThisProcess());
        } catch (const DatabaseError &) {
            // The tables could not be made (no right to create them): the trail stays
            // attached, so a change fails with the database's reason instead of going
            // unrecorded.
            connection_.setChangeLog(std::make_shared<AuditTrail>(connection_, AuditContext::ofThisProcess()));
        }
    }
    return result;
}

void DataModule::setCalibrationHeaderGage(const QVariant &gageId)
{
    // The gage id is bound, never pasted into the statement.
    calibrationHeader_->setQuery(
        QStringLiteral("select * from calibrationheader where calibrationheader.gage_id=? order by calibrationdate DESC"),
        {gageId.isValid() ? gageId : QVariant(-1)});
    calibrationHeader_->setUpdateTable(QStringLiteral("calibrationheader"), QStringLiteral("calibration_id"));
}

void DataModule::openAll()
{
    // An older database gets the movement log here, before any status can change.
    for (Dataset *ds : {gages_.get(), overdue_.get(), checkedOut_.get()})
        movements_.watch(*ds, connection_);
    // The three gage lists share one read of the gage table; each list reads anew only
    // when it is reopened itself.
    gages_->open();
    overdue_->openSharing(*gages_);
    checkedOut_->openSharing(*gages_);
    for (Dataset *ds : {gageFieldLayout_.get(), testPoints_.get(),
                        calibrationSettings_.get(), testPointResults_.get(), calibrationHeader_.get(), groups_.get(),
                        users_.get(), permissions_.get(), groupMembers_.get(), groupAccess_.get(), userAccess_.get()})
        ds->open();
}

namespace {

QString incompleteSchemaMessage(GageConnection &connection, const SchemaCheck &check)
{
    const QString where = connection.databaseType() == DatabaseType::Access ? connection.databaseFile() : connection.connectionString();
    QString text = DataModule::tr("The database %1 is not a complete Calvora database.").arg(where);
    if (!check.missingTables.isEmpty())
        text += QLatin1Char('\n') + DataModule::tr("Missing tables: %1").arg(check.missingTables.join(QStringLiteral(", ")));
    if (!check.missingColumns.isEmpty())
        text += QLatin1Char('\n') + DataModule::tr("Missing columns: %1").arg(check.missingColumns.join(QStringLiteral(", ")));
    return text + QLatin1Char('\n')
        + DataModule::tr("Choose another database in Settings - Database, or restore the database from a backup.");
}

}  // namespace

void DataModule::openForPages(const QString &overdueCutoff)
{
    const SchemaCheck check = CheckGageSchema(connection_);
    if (!check.ok())
        throw DatabaseError(incompleteSchemaMessage(connection_, check));
    ApplyOverdueFilter(*overdue_, overdueCutoff, connection_.databaseType() != DatabaseType::Access);
    openAll();
    calibrationHeader_->first();
    gages_->first();
    overdue_->first();
}

void DataModule::closeAll()
{
    for (Dataset *ds : {gages_.get(), overdue_.get(), calibrationHeader_.get(), checkedOut_.get(),
                        gageFieldLayout_.get(), testPoints_.get(), testPointResults_.get(), calibrationSettings_.get(),
                        groups_.get(), users_.get(), permissions_.get(), groupMembers_.get(), groupAccess_.get(),
                        userAccess_.get()})
        if (ds)
            ds->close();
    connection_.close();
}

}  // namespace calvora
