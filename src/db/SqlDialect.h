#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "FieldType.h"

class QSqlDatabase;
class QSqlQuery;

namespace calvora {

// The database engine actually connected. Chosen once at connection time: the embedded
// SQLite file, or the DBMS an ODBC driver reports.
enum class Engine { Sqlite, MariaDb, PostgreSql, SqlServer, Oracle, OtherOdbc };

// Everything whose SQL or driver handling differs between database engines lives behind
// this interface, so commands never test the engine themselves.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    virtual Engine engine() const = 0;
    virtual QString name() const = 0;

    // Quotes a table or column name. The name must already have passed isSafeIdentifier.
    virtual QString quoteIdentifier(const QString &name) const;

    // Column type for a logical type in CREATE TABLE statements.
    virtual QString columnType(FieldType type, int size) const = 0;
    // "INTEGER PRIMARY KEY ..." clause of a key column, without the column name.
    virtual QString keyColumnDefinition() const = 0;

    // Column type sent for one of the "Add Field" options ("Integer", "Text(50)", "Memo",
    // "Date", "Decimal", "Boolean"); empty for an unknown option.
    virtual QString addFieldType(const QString &option) const;

    // Expression giving the last n characters of a text column (serial numbers).
    virtual QString rightExpression(const QString &column, int n) const;

    // Statement that reads back the key of the row just inserted on this connection;
    // empty when the driver's own last-insert-id is reliable.
    virtual QString lastInsertIdQuery(const QString &table) const;

    // Statement that starts a write transaction; empty means the driver's transaction().
    virtual QString beginWriteTransaction() const { return {}; }

    // Converts a value for binding: dates to the stored form, Booleans to integers,
    // driver quirks such as text encoding.
    virtual QVariant toDatabase(const QVariant &value, FieldType type) const;
    // Converts a value read from the database to the program's form (QDate for dates,
    // bool for Booleans, qint64 for integers, double for floats, QString for text).
    virtual QVariant fromDatabase(const QVariant &value, FieldType type) const;

    // Extra connection-string options this driver needs (ODBC only).
    virtual QString extraConnectOptions() const { return {}; }

    // Allows only plain identifiers: letters, digits and underscores, starting with a
    // letter or underscore, at most 64 characters. Names from users pass this before
    // they reach SQL.
    static bool isSafeIdentifier(const QString &name);

    static std::unique_ptr<SqlDialect> create(Engine engine);
    // The engine behind an ODBC connection, from the DBMS name the driver reports
    // (SQL_DBMS_NAME) or, failing that, from the driver name.
    static Engine engineFromDbmsName(const QString &dbmsName, const QString &driverName);
};

}  // namespace calvora
