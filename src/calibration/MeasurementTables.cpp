/*
 * Declares the tables behind limits, readings, decision rules, calibration decisions and
 * out-of-tolerance events as TableDef lists built once. The list is handed to the generic
 * MissingTables and EnsureTables helpers. Each typed number becomes two columns, the value as
 * Float and its written decimals as Integer, matching the two fields of MeasuredNumber.
 */
#include "calibration/MeasurementTables.h"

#include "db/TableCreation.h"
#include "db/TraceTables.h"

namespace calvora {

namespace {

using F = FieldType;

// A number typed by a person is kept with the count of decimals written.
std::vector<ColumnDef> numberColumns(const char *name)
{
    const QString n = QString::fromLatin1(name);
    // "nominal" gives the columns nominal and nominal_decimals.
    return {{n, F::Float}, {n + QStringLiteral("_decimals"), F::Integer}};
}

std::vector<ColumnDef> joined(std::initializer_list<std::vector<ColumnDef>> parts)
{
    // Parts are appended in the order given, so the table's column order follows the argument
    // list.
    std::vector<ColumnDef> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<TableDef> build()
{
    // The third field of each entry names its Key column for the tables that have one and is empty
    // otherwise.
    return {
        {QStringLiteral("testpointlimits"),
         joined({{{"testpoint_id", F::Integer}},
                 numberColumns("nominal"),
                 numberColumns("lower_limit"),
                 numberColumns("upper_limit"),
                 {{"unit", F::Text, 20}},
                 numberColumns("resolution"),
                 numberColumns("uncertainty")}),
         QString()},
        {QStringLiteral("testpointreadings"),
         joined({{{"reading_id", F::Key}, {"calibration_id", F::Integer}, {"testpoint_id", F::Integer}},
                 numberColumns("as_found"),
                 numberColumns("as_left"),
                 numberColumns("uncertainty"),
                 {{"verdict_found", F::Text, 10}, {"verdict_left", F::Text, 10}}}),
         QStringLiteral("reading_id")},
        {QStringLiteral("gagedecisionrules"), {{"gage_id", F::Integer}, {"decision_rule", F::Text, 20}}, QString()},
        {QStringLiteral("calibrationdecisions"),
         {{"calibration_id", F::Integer},
          {"decision_rule", F::Text, 20},
          {"proposed_result", F::Text, 20},
          {"override_reason", F::Memo}},
         QString()},
        {QStringLiteral("ootevents"),
         {{"oot_id", F::Key},
          {"gage_id", F::Integer},
          {"calibration_id", F::Integer},
          {"date_found", F::Date},
          {"failed_readings", F::Memo},
          {"disposition", F::Text, 20},
          {"impact_assessment", F::Memo},
          {"customer_notified", F::Boolean},
          {"closed_by", F::Text, 50},
          {"closed_at", F::DateTime}},
         QStringLiteral("oot_id")},
    };
}

}  // namespace

const std::vector<TableDef> &MeasurementTables()
{
    // Built on first call; later calls return the same list.
    static const std::vector<TableDef> tables = build();
    return tables;
}

QStringList MissingMeasurementTables(GageConnection &connection)
{
    return MissingTables(connection, MeasurementTables());
}

// The returned list holds the created measurement tables' names first, then the created
// traceability tables' names.
QStringList EnsureMeasurementTables(GageConnection &connection)
{
    // The traceability tables are made wherever the measurement tables are: first use,
    // init, check and the Access import.
    return EnsureTables(connection, MeasurementTables()) + EnsureTraceTables(connection);
}

}  // namespace calvora
