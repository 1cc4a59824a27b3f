#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "db/FieldType.h"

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

    // Bound values one INSERT ... VALUES (...), (...) statement may carry; 0 where rows
    // go in one statement each. Bulk loads that give the keys themselves use it. (A few
    // thousand: psqlODBC loses step with the server at about 8,000, and larger
    // statements are no faster on either server.)
    virtual int multiRowInsertValues() const { return 0; }
    // Statement that moves a key column's generator past the keys a bulk load wrote
    // itself; empty where the engine follows explicit keys on its own.
    virtual QString keyGeneratorCatchUp(const QString &, const QString &) const { return {}; }

    // Statement that starts a write transaction; empty means the driver's transaction().
    virtual QString beginWriteTransaction() const { return {}; }
    // Appended to a SELECT inside a transaction to hold the rows it reads until the
    // transaction ends; empty where the engine has no such clause.
    virtual QString rowLockClause() const { return {}; }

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

    // A word the engine reserves, compared without regard to case. Such names are
    // refused for new columns even though they would work quoted: scripts, filters and
    // report templates write column names unquoted.
    virtual bool isReservedWord(const QString &word) const;
    // The longest name the engine takes, in characters or, when identifierLimitInBytes(),
    // in bytes of UTF-8.
    virtual int maxIdentifierLength() const { return 64; }
    virtual bool identifierLimitInBytes() const { return false; }

    static std::unique_ptr<SqlDialect> create(Engine engine);
    // The engine named by the DBMS name an ODBC driver reports for its connection
    // (SQL_DBMS_NAME, e.g. "MySQL", "MariaDB", "SQLite", "PostgreSQL"), without regard to
    // case; OtherOdbc for a name that names none of the known engines, or an empty one.
    static Engine engineFromDbmsName(const QString &dbmsName);
    // A first guess from the ODBC driver's registered name, made before connecting (only
    // to choose the connect options) and used when the driver reports no DBMS name.
    // Driver names are chosen freely by whoever registers the driver, so the DBMS name
    // decides once it is known.
    static Engine engineFromDriverName(const QString &driverName);
};

// The outcome of opening an ODBC connection with the engine found on the way.
struct OdbcEngineConnect {
    bool ok = false;
    Engine engine = Engine::OtherOdbc;
    QString options;  // the extra connect options the open connection was made with
    QString error;    // why it failed
};

// Opens an ODBC connection for the engine behind it. Some engines need options at
// connect time, before they can be asked their name: the options of the engine guessed
// from the driver name go first (and when they are refused the connect is tried without
// them, since another engine may hide behind the name); then the DBMS name the driver
// reports decides the engine, and the connection is made again when that engine needs
// other options. Options the engine needs but refused make the connect fail with the
// refusal. A driver that reports no DBMS name leaves the guess. After a failure the
// caller closes whatever connection is left.
//   open(options) replaces any earlier connection with one made with options and
//   returns why that failed (empty once connected);
//   dbmsName() asks the open connection for its DBMS name (empty when it cannot tell).
OdbcEngineConnect OpenOdbcForEngine(const QString &driverName,
                                    const std::function<QString(const QString &options)> &open,
                                    const std::function<QString()> &dbmsName);

}  // namespace calvora
