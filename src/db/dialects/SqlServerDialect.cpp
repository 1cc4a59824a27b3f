/*
 * Adapts SQL to SQL Server: bracket-quoted names, NVARCHAR text for Unicode, DATETIME2 timestamps,
 * IDENTITY keys and @@IDENTITY for the latest key.
 */
#include "db/dialects/Dialects.h"

namespace calvora {

QString SqlServerDialect::quoteIdentifier(const QString &name) const
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString SqlServerDialect::columnType(FieldType type, int size) const
{
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: return QStringLiteral("INT");
    case FieldType::Float: return QStringLiteral("FLOAT");
    case FieldType::Boolean: return QStringLiteral("SMALLINT");
    // NVARCHAR stores Unicode text; a size of zero or less falls back to 255.
    case FieldType::Text: return QStringLiteral("NVARCHAR(%1)").arg(size > 0 ? size : 255);
    case FieldType::Memo: return QStringLiteral("NVARCHAR(MAX)");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("DATETIME2");
    case FieldType::Blob: return QStringLiteral("VARBINARY(MAX)");
    }
    return QStringLiteral("NVARCHAR(MAX)");
}

QString SqlServerDialect::keyColumnDefinition() const
{
    // IDENTITY(1,1) starts the key at 1 and adds 1 for each new row.
    return QStringLiteral("INT IDENTITY(1,1) PRIMARY KEY");
}

QString SqlServerDialect::addFieldType(const QString &option) const
{
    if (option == QLatin1String("Memo")) return QStringLiteral("NVARCHAR(MAX)");
    if (option == QLatin1String("Boolean")) return QStringLiteral("SMALLINT");
    return SqlDialect::addFieldType(option);
}

QString SqlServerDialect::lastInsertIdQuery(const QString &) const
{
    // @@IDENTITY is the last identity value made in the session, in any table or scope, so the
    // table argument is unused.
    return QStringLiteral("SELECT @@IDENTITY");
}

}  // namespace calvora
