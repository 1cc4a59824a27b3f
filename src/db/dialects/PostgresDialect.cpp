/*
 * Adapts SQL to PostgreSQL: lower-cased, double-quoted names, SERIAL keys, lastval() for the
 * latest key, and a statement that moves a SERIAL sequence past keys written by hand.
 */
#include "db/dialects/Dialects.h"

namespace calvora {

QString PostgresDialect::quoteIdentifier(const QString &name) const
{
    // Lower-casing makes a quoted name match the folded name of a table or column created
    // unquoted; GageId, for example, is quoted as "gageid".
    return QLatin1Char('"') + name.toLower() + QLatin1Char('"');
}

QString PostgresDialect::columnType(FieldType type, int size) const
{
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Float: return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Boolean: return QStringLiteral("SMALLINT");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case FieldType::Memo: return QStringLiteral("TEXT");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("TIMESTAMP");
    case FieldType::Blob: return QStringLiteral("BYTEA");
    }
    return QStringLiteral("TEXT");
}

QString PostgresDialect::keyColumnDefinition() const
{
    return QStringLiteral("SERIAL PRIMARY KEY");
}

QString PostgresDialect::addFieldType(const QString &option) const
{
    if (option == QLatin1String("Memo")) return QStringLiteral("TEXT");
    if (option == QLatin1String("Boolean")) return QStringLiteral("SMALLINT");
    return SqlDialect::addFieldType(option);
}

QString PostgresDialect::lastInsertIdQuery(const QString &) const
{
    // lastval() returns the value most recently drawn from any sequence in this session, so it
    // must run right after the insert.
    return QStringLiteral("SELECT lastval()");
}

QString PostgresDialect::keyGeneratorCatchUp(const QString &table, const QString &keyColumn) const
{
    // A SERIAL column's sequence does not see keys written explicitly.
    return QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT COALESCE(MAX(%2), 0) + 1 FROM %1), false)")
        .arg(table.toLower(), keyColumn.toLower());
}

}  // namespace calvora
