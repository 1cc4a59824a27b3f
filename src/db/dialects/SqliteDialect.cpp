/*
 * Adapts SQL to SQLite: column type names chosen for their affinity, AUTOINCREMENT keys, substr()
 * for right substrings and last_insert_rowid(). It also converts booleans, dates and times to the
 * integers and ISO texts that are stored.
 */
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "db/dialects/Dialects.h"

namespace calvora {

QString SqliteDialect::columnType(FieldType type, int size) const
{
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Float: return QStringLiteral("REAL");
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
    // LONGTEXT has text affinity: long texts stay text even when they look like numbers.
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::DateTime: return QStringLiteral("DATETIME");
    case FieldType::Blob: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

QString SqliteDialect::keyColumnDefinition() const
{
    // AUTOINCREMENT keeps SQLite from handing out again the key of a deleted last row.
    return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString SqliteDialect::addFieldType(const QString &option) const
{
    // SQLite gives a column NUMERIC affinity for unknown type names such as MEMO, which
    // would turn digit-only texts into numbers: use names with text affinity instead.
    if (option == QLatin1String("Memo")) return QStringLiteral("LONGTEXT");
    if (option == QLatin1String("Boolean")) return QStringLiteral("BOOLEAN");
    return SqlDialect::addFieldType(option);
}

QString SqliteDialect::rightExpression(const QString &column, int n) const
{
    // A negative start counts from the end: with n = 3, substr(code,-3) of ABCDEF gives DEF.
    return QStringLiteral("substr(%1,-%2)").arg(column).arg(n);
}

QString SqliteDialect::lastInsertIdQuery(const QString &) const
{
    return QStringLiteral("SELECT last_insert_rowid()");
}

QVariant SqliteDialect::toDatabase(const QVariant &value, FieldType type) const
{
    // Null and invalid values pass through unchanged, before any conversion.
    if (value.isNull() || !value.isValid())
        return value;
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    case FieldType::Date: {
        const int id = value.metaType().id();
        if (id == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
        // A QDateTime given for a Date column keeps only its date part, as yyyy-MM-dd.
        if (id == QMetaType::QDateTime) return value.toDateTime().date().toString(Qt::ISODate);
        // Values that are already text, or of other types, are stored as given.
        return value;
    }
    case FieldType::DateTime: {
        const int id = value.metaType().id();
        // Kept to whole seconds with no zone: milliseconds and offsets are dropped.
        if (id == QMetaType::QDateTime) return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // A plain date becomes midnight, so DateTime texts share one width and sort as strings.
        if (id == QMetaType::QDate) return value.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00");
        return value;
    }
    case FieldType::Time:
        // Times keep whole seconds; a QDateTime contributes only its time of day.
        if (value.metaType().id() == QMetaType::QTime) return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
        return value;
    default:
        return value;
    }
}

}  // namespace calvora
