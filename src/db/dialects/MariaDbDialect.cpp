/*
 * Adapts SQL to MariaDB and MySQL: backtick quoting, MariaDB column types, AUTO_INCREMENT keys,
 * LAST_INSERT_ID, UTF-8 byte binding for strings and extra connection options.
 */
#include "db/dialects/Dialects.h"

namespace calvora {

QString MariaDbDialect::quoteIdentifier(const QString &name) const
{
    return QLatin1Char('`') + name + QLatin1Char('`');
}

QString MariaDbDialect::columnType(FieldType type, int size) const
{
    switch (type) {
    case FieldType::Key:
    // Key maps to plain INT here; the auto-increment comes only from keyColumnDefinition.
    case FieldType::Integer: return QStringLiteral("INT");
    case FieldType::Float: return QStringLiteral("DOUBLE");
    case FieldType::Boolean: return QStringLiteral("SMALLINT");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Blob: return QStringLiteral("LONGBLOB");
    }
    return QStringLiteral("LONGTEXT");
}

QString MariaDbDialect::keyColumnDefinition() const
{
    return QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY");
}

QString MariaDbDialect::addFieldType(const QString &option) const
{
    // MEMO and YESNO are Access type names that MariaDB does not know.
    if (option == QLatin1String("Memo")) return QStringLiteral("LONGTEXT");
    if (option == QLatin1String("Boolean")) return QStringLiteral("SMALLINT");
    // Other type names go to the base class's translation.
    return SqlDialect::addFieldType(option);
}

QString MariaDbDialect::lastInsertIdQuery(const QString &) const
{
    // The table is ignored: LAST_INSERT_ID reports the session's latest AUTO_INCREMENT value,
    // whichever table it came from.
    return QStringLiteral("SELECT LAST_INSERT_ID()");
}

QVariant MariaDbDialect::toDatabase(const QVariant &value, FieldType type) const
{
    // Connector/ODBC stores a bound QString with a trailing NUL: bind UTF-8 bytes instead.
    if (value.metaType().id() == QMetaType::QString && !value.isNull())
        return value.toString().toUtf8();
    return SqlDialect::toDatabase(value, type);
}

QString MariaDbDialect::extraConnectOptions() const
{
    // OPTION=2: report rows matched, not only rows changed, as affected.
    return QStringLiteral("OPTION=2;INITSTMT={SET SESSION sql_mode=CONCAT(@@sql_mode,',NO_BACKSLASH_ESCAPES')}");
}

}  // namespace calvora
