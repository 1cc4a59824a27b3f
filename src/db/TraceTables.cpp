/*
 * Defines the four traceability tables once and hands them to the shared table helpers for
 * checking and creation. It also formats moments as the UTC text in which they are stored.
 */
#include "db/TraceTables.h"

#include <QDateTime>

#include "db/TableCreation.h"

namespace calvora {

namespace {

using F = FieldType;

// Each entry gives a name, its columns and its key column; referencestandards and
// calibrationoverrides have an empty key column and no Key field.
std::vector<TableDef> build()
{
    return {
        {QString::fromLatin1(kReferenceStandardTable), {{"gage_id", F::Integer}}, QString()},
        {QString::fromLatin1(kCalibrationStandardTable),
         {{"calibrationstandard_id", F::Key},
          {"calibration_id", F::Integer},
          {"standard_gage_id", F::Integer},
          {"standardsn", F::Text, 50},
          {"standardsuffix", F::Text, 10},
          {"standardlastcal", F::Date},
          {"standardcertificate", F::Integer},
          {"standardduedate", F::Date}},
         QStringLiteral("calibrationstandard_id")},
        {QString::fromLatin1(kCalibrationOverrideTable),
         {{"calibration_id", F::Integer}, {"username", F::Text, 50}, {"overriddenat", F::Text, 30}, {"reason", F::Memo}},
         QString()},
        {QString::fromLatin1(kMovementTable),
         {{"movement_id", F::Key},
          {"gage_id", F::Integer},
          {"oldstatus", F::Integer},
          {"newstatus", F::Integer},
          {"movedat", F::Text, 30},
          {"username", F::Text, 50},
          {"note", F::Memo}},
         QStringLiteral("movement_id")},
    };
}

}  // namespace

const std::vector<TableDef> &TraceTables()
{
    // Built on the first call and kept for the program's life, so every caller shares the same
    // definitions.
    static const std::vector<TableDef> tables = build();
    return tables;
}

QString StoredUtcText(const QDateTime &moment)
{
    // The text is fixed-width, converted to UTC and ends in a literal Z, so texts from any time
    // zone compare in time order as strings, within four-digit years.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QStringList MissingTraceTables(GageConnection &connection)
{
    return MissingTables(connection, TraceTables());
}

QStringList EnsureTraceTables(GageConnection &connection)
{
    return EnsureTables(connection, TraceTables());
}

}  // namespace calvora
