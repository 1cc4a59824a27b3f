/*
 * Describes the layouts of the two signature tables, builds them once, and has EnsureTables create
 * whichever of them the database lacks; UtcTimestamp gives the text form their time columns hold.
 */
#include "calibration/SignatureTables.h"

#include "db/TableCreation.h"

namespace calvora {

namespace {

std::vector<TableDef> build()
{
    using F = FieldType;
    // Each TableDef is the table name, its fields with type and optional text length, then the key
    // field; signedat and changedat at 30 characters fit the 24-character UtcTimestamp text.
    return {
        {QStringLiteral("calibrationsignatures"),
         {{"signature_id", F::Key},
          {"calibration_id", F::Integer},
          {"loginname", F::Text, 50},
          {"fullname", F::Text, 100},
          {"meaning", F::Text, 20},
          {"signedat", F::Text, 30},
          {"contenthash", F::Text, 64}},
         QStringLiteral("signature_id")},
        {QStringLiteral("calibrationchangereasons"),
         {{"reason_id", F::Key},
          {"calibration_id", F::Integer},
          {"changedat", F::Text, 30},
          {"username", F::Text, 50},
          {"reason", F::Memo}},
         QStringLiteral("reason_id")},
    };
}

}  // namespace

const std::vector<TableDef> &SignatureTables()
{
    // Built on the first call and the same vector returned from then on.
    static const std::vector<TableDef> tables = build();
    return tables;
}

QStringList EnsureSignatureTables(GageConnection &connection)
{
    return EnsureTables(connection, SignatureTables());
}

QString UtcTimestamp(const QDateTime &time)
{
    // Converting to UTC first, with milliseconds and a trailing Z, makes times taken in different
    // zones compare correctly as text.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

}  // namespace calvora
