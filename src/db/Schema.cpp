/*
 * Defines the program's tables as data and uses that one list both to create a new database and to
 * check an existing one. CreateGageSchema turns each TableDef into CREATE TABLE text through the
 * connection's SQL dialect, adds indexes, then fills the two layout tables and the permissions
 * table in one transaction. CheckGageSchema reads the live column names of each table and sorts
 * what is absent into required and optional. The dialect supplies quoting, type names and value
 * conversion.
 */
#include "db/Schema.h"

#include <QSqlQuery>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Transaction.h"

namespace calvora {

namespace {
using F = FieldType;

// Each column reads {name, type, size, optional}: size is given for text columns and 0 elsewhere.
// The third member of each table names its Key column, or is empty for tables without one, such as
// users and the security tables.
std::vector<TableDef> buildSchema()
{
    return {
        {QStringLiteral("gagemaster"),
         {
             {"gage_id", F::Key},
             {"gagesn", F::Text, 50},
             {"suffix", F::Text, 10},
             {"active", F::Boolean},
             {"checkedout", F::Integer},
             {"checkedoutkit", F::Integer, 0, true},
             {"duedate", F::Date},
             {"frequency", F::Float},
             {"gagedescription", F::Text, 255},
             {"gagelocation", F::Text, 100},
             {"gagememo", F::Memo},
             {"picturelink", F::Text, 255, true},
             {"calscript", F::Text, 255, true},
             {"calscriptmemo", F::Memo, 0, true},
             // Everyday user columns of a new installation.
             {"gagetype", F::Text, 50, true},
             {"manufacturer", F::Text, 50, true},
             {"modelnumber", F::Text, 50, true},
             {"owner", F::Text, 50, true},
         },
         QStringLiteral("gage_id")},
        {QStringLiteral("calibrationheader"),
         {
             {"calibration_id", F::Key},
             {"gage_id", F::Integer},
             {"calibrationdate", F::Date},
             {"calibratedby", F::Text, 50, true},
             {"calibrationresult", F::Text, 50, true},
             {"calibrationmemo", F::Memo, 0, true},
         },
         QStringLiteral("calibration_id")},
        {QStringLiteral("testpoints"),
         {
             {"testpoint_id", F::Key},
             {"gage_id", F::Integer},
             {"test_point", F::Text, 100},
         },
         QStringLiteral("testpoint_id")},
        {QStringLiteral("testpointresults"),
         {
             {"testpointresults_id", F::Key},
             {"testpoint_id", F::Integer},
             {"calibration_id", F::Integer},
             {"result", F::Text, 100},
         },
         QStringLiteral("testpointresults_id")},
        {QStringLiteral("gagecolumns"),
         {{"id", F::Key}, {"Order", F::Integer}, {"Heading", F::Text, 100}, {"FieldName", F::Text, 64},
          {"ListItems", F::Memo}},
         QStringLiteral("id")},
        {QStringLiteral("calibrationcolumns"),
         {{"id", F::Key}, {"Order", F::Integer}, {"Heading", F::Text, 100}, {"FieldName", F::Text, 64},
          {"ListItems", F::Memo}},
         QStringLiteral("id")},
        {QStringLiteral("users"),
         {{"loginname", F::Text, 50},
          {"fullname", F::Text, 100},
          {"password", F::Text, 32},
          {"accesscount", F::Integer},
          {"createddate", F::Date},
          {"createdtime", F::Time},
          {"enabled", F::Boolean},
          {"lastaccess", F::Date},
          {"lastacctime", F::Time}},
         QString()},
        {QStringLiteral("groups"), {{"groupname", F::Text, 50}, {"description", F::Text, 255}}, QString()},
        {QStringLiteral("groupmembers"), {{"GroupName", F::Text, 50}, {"username", F::Text, 50}}, QString()},
        {QStringLiteral("groupaccess"), {{"groupname", F::Text, 50}, {"permission", F::Text, 50}}, QString()},
        {QStringLiteral("useraccess"), {{"username", F::Text, 50}, {"permission", F::Text, 50}}, QString()},
        {QStringLiteral("permissions"),
         {{"permission", F::Text, 50}, {"items", F::Memo}, {"formname", F::Text, 50}},
         QString()},
    };
}

// One editor row: the heading shown, the column it edits, and the ListItems text, empty where none
// is given.
struct LayoutRow {
    const char *heading;
    const char *field;
    const char *listItems;
};

// The editor rows a new database starts with; administrators change them on the
// settings pages.
const LayoutRow kGageLayout[] = {
    {"Serial Number", "gagesn", ""},
    {"Suffix", "suffix", ""},
    {"Description", "gagedescription", ""},
    {"Type", "gagetype", ""},
    {"Manufacturer", "manufacturer", ""},
    {"Model", "modelnumber", ""},
    {"Location", "gagelocation", ""},
    {"Owner", "owner", ""},
    {"Status", "checkedout", ""},
    {"Active", "active", ""},
    {"Frequency (Months)", "frequency", ""},
    {"Due Date", "duedate", ""},
    {"Picture", "picturelink", ""},
    {"Memo", "gagememo", ""},
};

// The Result row's list text holds three values separated by CR LF.
const LayoutRow kCalibrationLayout[] = {
    {"Calibration Date", "calibrationdate", ""},
    {"Calibrated By", "calibratedby", ""},
    {"Result", "calibrationresult", "Pass\r\nFail\r\nAdjusted"},
    {"Notes", "calibrationmemo", ""},
};

// Example: {"gagesn", Text, 50} yields the quoted name, a space, and the dialect's type for a
// 50-character text; a Key column ignores size and takes the dialect's key clause.
QString columnDefinition(const SqlDialect &d, const ColumnDef &c)
{
    const QString name = d.quoteIdentifier(c.name);
    if (c.type == F::Key)
        return name + QLatin1Char(' ') + d.keyColumnDefinition();
    return name + QLatin1Char(' ') + d.columnType(c.type, c.size);
}

// Passes statement and parameters straight to the connection; any exception propagates to the
// caller.
void exec(GageConnection &connection, const QString &sql, const QVariantList &params = {})
{
    connection.execute(sql, params);
}

// The array reference lets the template deduce each table's row count as N.
template <size_t N>
void insertLayout(GageConnection &connection, const QString &table, const LayoutRow (&rows)[N])
{
    const SqlDialect &d = connection.dialect();
    // Every identifier is quoted through the dialect; Order is an SQL keyword and cannot appear
    // bare.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                            .arg(d.quoteIdentifier(table), d.quoteIdentifier(QStringLiteral("Order")),
                                 d.quoteIdentifier(QStringLiteral("Heading")),
                                 d.quoteIdentifier(QStringLiteral("FieldName")),
                                 d.quoteIdentifier(QStringLiteral("ListItems")));
    // Order numbers follow array position from 1: the gage layout gets 1 to 14, the calibration
    // layout 1 to 4.
    int order = 1;
    for (const LayoutRow &row : rows) {
        // Each value goes through the dialect's toDatabase with its column's type before reaching
        // the driver.
        exec(connection, sql,
             {d.toDatabase(order++, F::Integer), d.toDatabase(QString::fromUtf8(row.heading), F::Text),
              d.toDatabase(QString::fromUtf8(row.field), F::Text),
              d.toDatabase(QString::fromUtf8(row.listItems), F::Memo)});
    }
}

}  // namespace

const std::vector<TableDef> &GageSchema()
{
    // A function-local static is built once, on first call, with thread-safe initialization, and
    // lives until exit, so references handed out stay valid.
    static const std::vector<TableDef> schema = buildSchema();
    return schema;
}

const QStringList &PermissionNames()
{
    // Thirteen names: the first ten end at Edit Reports; appending keeps every earlier name at its
    // position.
    static const QStringList names = {
        QStringLiteral("Check In"),       QStringLiteral("Check Out"),   QStringLiteral("Calibrate"),
        QStringLiteral("Edit Gage"),      QStringLiteral("Add New Gage"), QStringLiteral("Delete Gage"),
        QStringLiteral("Edit Calibration History"), QStringLiteral("Administration"),
        QStringLiteral("Settings"),       QStringLiteral("Edit Reports"),
        QStringLiteral("Sign Calibrations"),
        // Lets a calibration go on with a refused reference standard, with a reason.
        QStringLiteral("Override Standards"),
        QStringLiteral("View Audit Trail"),
    };
    return names;
}

void CreateGageSchema(GageConnection &connection)
{
    const SqlDialect &d = connection.dialect();
    // Tables, indexes and rows are all written under this one transaction; commit is reached only
    // when no statement before it threw.
    Transaction transaction(connection);
    for (const TableDef &table : GageSchema()) {
        QStringList columns;
        for (const ColumnDef &c : table.columns)
            columns << columnDefinition(d, c);
        exec(connection, QStringLiteral("CREATE TABLE %1 (%2)").arg(d.quoteIdentifier(table.name), columns.join(QStringLiteral(", "))));
    }
    // Indexes behind the master-detail links and the lookups by serial number and user.
    const char *indexes[][3] = {
        {"ix_gagemaster_gagesn", "gagemaster", "gagesn"},
        {"ix_gagemaster_duedate", "gagemaster", "duedate"},
        {"ix_testpoints_gage", "testpoints", "gage_id"},
        {"ix_calibrationheader_gage", "calibrationheader", "gage_id"},
        {"ix_testpointresults_cal", "testpointresults", "calibration_id"},
        {"ix_testpointresults_tp", "testpointresults", "testpoint_id"},
        {"ix_users_loginname", "users", "loginname"},
    };
    // Index names go in unquoted, while tables and columns are quoted through the dialect.
    for (const auto &ix : indexes)
        exec(connection, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                             .arg(QLatin1String(ix[0]), d.quoteIdentifier(QLatin1String(ix[1])),
                                  d.quoteIdentifier(QLatin1String(ix[2]))));

    // Layout rows come after the tables exist, since they insert into gagecolumns and
    // calibrationcolumns.
    insertLayout(connection, QStringLiteral("gagecolumns"), kGageLayout);
    insertLayout(connection, QStringLiteral("calibrationcolumns"), kCalibrationLayout);

    const QString permissionSql = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                      .arg(d.quoteIdentifier(QStringLiteral("permissions")),
                                           d.quoteIdentifier(QStringLiteral("permission")),
                                           d.quoteIdentifier(QStringLiteral("items")),
                                           d.quoteIdentifier(QStringLiteral("formname")));
    // Each permission row gets a null QString for items and the form name TSecurityForm, all
    // converted by the dialect.
    for (const QString &permission : PermissionNames())
        exec(connection, permissionSql,
             {d.toDatabase(permission, F::Text), d.toDatabase(QString(), F::Memo),
              d.toDatabase(QStringLiteral("TSecurityForm"), F::Text)});
    transaction.commit();
}

SchemaCheck CheckGageSchema(GageConnection &connection)
{
    SchemaCheck check;
    for (const TableDef &table : GageSchema()) {
        // An empty column list is taken to mean the table is absent; its columns are then not
        // checked one by one.
        const QStringList columns = connection.columnNames(table.name);
        if (columns.isEmpty()) {
            check.missingTables << table.name;
            continue;
        }
        // Example: a gagemaster lacking owner reports gagemaster.owner under
        // missingOptionalColumns and ok() stays true; lacking gagesn, it reports gagemaster.gagesn
        // under missingColumns and ok() turns false.
        for (const ColumnDef &c : table.columns) {
            // Names match regardless of case, so GroupName spelled groupname passes.
            if (columns.contains(c.name, Qt::CaseInsensitive))
                continue;
            (c.optional ? check.missingOptionalColumns : check.missingColumns) << table.name + QLatin1Char('.') + c.name;
        }
    }
    return check;
}

}  // namespace calvora
