/*
 * Maps the program's field types to plain standard SQL column types for ODBC sources that have no
 * dialect of their own.
 */
#include "db/dialects/Dialects.h"

namespace calvora {

QString GenericOdbcDialect::columnType(FieldType type, int size) const
{
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Float: return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Boolean: return QStringLiteral("SMALLINT");
    // A size of zero or less falls back to 255; size 50, for example, gives VARCHAR(50).
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case FieldType::Memo: return QStringLiteral("VARCHAR(4000)");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::Blob: return QStringLiteral("BLOB");
    }
    // Reached only for a value that none of the cases lists.
    return QStringLiteral("VARCHAR(255)");
}

QString GenericOdbcDialect::keyColumnDefinition() const
{
    return QStringLiteral("INTEGER PRIMARY KEY");
}

}  // namespace calvora
