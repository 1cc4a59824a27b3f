/*
 * Gives the engine-independent defaults of SqlDialect, which the engine subclasses chosen by
 * create() may override, and the engine detection used when connecting over ODBC. Value conversion
 * is asymmetric: toDatabase changes only Booleans and date-times before binding, while
 * fromDatabase coerces whatever the driver returns into the program's type for the column.
 * OpenOdbcForEngine drives the caller's open and dbmsName callbacks in a fixed order: guessed
 * options first, a plain retry, then the reported DBMS name decides the engine and, if needed, the
 * connection is made again.
 */
#include "db/SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include "db/dialects/Dialects.h"

namespace calvora {

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    // Standard SQL double quotes; nothing inside the name is escaped, so only names that passed
    // isSafeIdentifier may come here.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString SqlDialect::addFieldType(const QString &option) const
{
    // The options are matched exactly and with case; any other spelling, including the empty
    // string, falls through to the empty result, which addField reports as UnknownFieldType.
    if (option == QLatin1String("Integer")) return QStringLiteral("INT");
    if (option == QLatin1String("Text(50)")) return QStringLiteral("varchar(50)");
    if (option == QLatin1String("Memo")) return QStringLiteral("MEMO");
    if (option == QLatin1String("Date")) return QStringLiteral("DATE");
    if (option == QLatin1String("Decimal")) return QStringLiteral("DECIMAL(18,6)");
    if (option == QLatin1String("Boolean")) return QStringLiteral("YESNO");
    return {};
}

QString SqlDialect::rightExpression(const QString &column, int n) const
{
    return QStringLiteral("RIGHT(%1,%2)").arg(column).arg(n);
}

QString SqlDialect::lastInsertIdQuery(const QString &) const
{
    return {};
}

QVariant SqlDialect::toDatabase(const QVariant &value, FieldType type) const
{
    // A null or invalid value goes to the driver unchanged, so it binds as SQL NULL.
    if (value.isNull() || !value.isValid())
        return value;
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    case FieldType::Date:
        // A date-time bound to a date column loses its time, so only the day is stored.
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().date();
        return value;
    default:
        return value;
    }
}

QVariant SqlDialect::fromDatabase(const QVariant &value, FieldType type) const
{
    // Null and invalid values both become an invalid QVariant, so callers test one form of "no
    // value".
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (ok)
            return v;
        // A value that is not a whole number but is numeric is truncated: the text "3.7" fails
        // toLongLong, gives 3.7 as a double and comes back as 3. Non-numeric values are returned
        // as read.
        const double d = value.toDouble(&ok);
        return ok ? QVariant(qlonglong(d)) : value;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d) : value;
    }
    case FieldType::Boolean: {
        if (value.metaType().id() == QMetaType::Bool)
            return value;
        // Text forms from drivers without a native Boolean: "true" or "false" in any case, or a
        // number where anything but zero is true, so "0.0" is false and "2" is true.
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? QVariant(d != 0) : value;
    }
    case FieldType::Date: {
        const int id = value.metaType().id();
        if (id == QMetaType::QDate) return value;
        if (id == QMetaType::QDateTime) return value.toDateTime().date();
        const QString s = value.toString();
        // Only the first ten characters are parsed, so ISO text of a date with a time after it
        // still gives the date; anything else is returned unchanged.
        QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : value;
    }
    case FieldType::DateTime: {
        const int id = value.metaType().id();
        if (id == QMetaType::QDateTime) return value;
        if (id == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
        const QString s = value.toString();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            // A date alone in text becomes that day at midnight.
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        return dt.isValid() ? QVariant(dt) : value;
    }
    case FieldType::Time: {
        const int id = value.metaType().id();
        if (id == QMetaType::QTime) return value;
        if (id == QMetaType::QDateTime) return value.toDateTime().time();
        const QString s = value.toString();
        QTime t = QTime::fromString(s, Qt::ISODate);
        // Falls back to the time part of a full ISO date-time text.
        if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate).time();
        return t.isValid() ? QVariant(t) : value;
    }
    case FieldType::Text:
    case FieldType::Memo:
        // Some drivers hand text back as bytes; those are taken as UTF-8.
        if (value.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::Blob:
        return value;
    }
    return value;
}

bool SqlDialect::isSafeIdentifier(const QString &name)
{
    // The {0,63} after the first character caps names at 64 characters in total; the pattern is
    // anchored, so the whole name must match.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return pattern.match(name).hasMatch();
}

std::unique_ptr<SqlDialect> SqlDialect::create(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite: return std::make_unique<SqliteDialect>();
    case Engine::MariaDb: return std::make_unique<MariaDbDialect>();
    case Engine::PostgreSql: return std::make_unique<PostgresDialect>();
    case Engine::SqlServer: return std::make_unique<SqlServerDialect>();
    case Engine::Oracle: return std::make_unique<OracleDialect>();
    case Engine::OtherOdbc: return std::make_unique<GenericOdbcDialect>();
    }
    // Reached only for an Engine value outside the listed ones.
    return std::make_unique<GenericOdbcDialect>();
}

namespace {

Engine engineNamedIn(const QString &text)
{
    // Upper-casing makes every test case-insensitive. The order matters: a name holding both
    // "MYSQL" and another engine's word is taken as MariaDB, and "SQLITE" is tested before "SQL
    // SERVER".
    const QString name = text.toUpper();
    auto has = [&](const char *word) { return name.contains(QLatin1String(word)); };
    if (has("MARIADB") || has("MYSQL")) return Engine::MariaDb;
    if (has("POSTGRES")) return Engine::PostgreSql;
    if (has("SQLITE")) return Engine::Sqlite;
    if (has("SQL SERVER")) return Engine::SqlServer;
    if (has("ORACLE")) return Engine::Oracle;
    return Engine::OtherOdbc;
}

}  // namespace

Engine SqlDialect::engineFromDbmsName(const QString &dbmsName)
{
    return engineNamedIn(dbmsName);
}

Engine SqlDialect::engineFromDriverName(const QString &driverName)
{
    return engineNamedIn(driverName);
}

OdbcEngineConnect OpenOdbcForEngine(const QString &driverName,
                                    const std::function<QString(const QString &)> &open,
                                    const std::function<QString()> &dbmsName)
{
    OdbcEngineConnect result;
    const Engine guess = SqlDialect::engineFromDriverName(driverName);
    result.engine = guess;
    result.options = SqlDialect::create(guess)->extraConnectOptions();
    result.error = open(result.options);
    result.ok = result.error.isEmpty();
    QString refused;
    // The options are kept in refused, and the first error stays in result.error; if the plain
    // retry fails as well, that first error is what is returned.
    if (!result.ok && !result.options.isEmpty()) {
        // Keep the first error: if the plain connect fails too, the options were not the
        // reason, and the guessed engine's own attempt says best what went wrong.
        refused = result.options;
        result.options.clear();
        result.ok = open(result.options).isEmpty();
    }
    if (!result.ok)
        return result;

    // From here a connection is open, with the guessed options or with none.
    const QString reported = dbmsName();
    if (!reported.isEmpty())
        result.engine = SqlDialect::engineFromDbmsName(reported);
    const QString needed = SqlDialect::create(result.engine)->extraConnectOptions();
    // Clearing the error matters when the first attempt was refused and the plain one worked:
    // error still holds the refusal. Example: options guessed for MariaDB are refused, the plain
    // connect succeeds and the driver reports PostgreSQL, which needs no options, so the plain
    // connection stands.
    if (needed == result.options) {
        result.error.clear();
        return result;
    }
    // The reported engine needs exactly the options already refused, such as MariaDB's when the
    // guess was also MariaDB, so another attempt would only repeat the refusal.
    if (!refused.isEmpty() && needed == refused) {
        result.ok = false;  // result.error holds the refusal
        return result;
    }
    // The reported engine needs other options than the open connection has, so open replaces it;
    // the result is whatever that last attempt gives.
    result.options = needed;
    result.error = open(needed);
    result.ok = result.error.isEmpty();
    return result;
}

}  // namespace calvora
