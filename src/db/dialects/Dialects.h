/*
 * Declares one SqlDialect subclass per database engine. Each subclass overrides only the hooks
 * where its engine differs, and every other hook keeps the base class's behaviour. Code that
 * builds SQL asks the connection's dialect for quoting, column types, key definitions,
 * last-insert-id queries and value conversions, so the same table definitions produce working
 * statements on each engine.
 */
#pragma once

#include "db/SqlDialect.h"

namespace calvora {

// SQLite, embedded or through the SQLite ODBC driver. Dates are ISO-8601 text; SQLite
// parses RIGHT( and LEFT( as join keywords, so substrings use substr().
class SqliteDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString name() const override { return QStringLiteral("SQLite"); }
    QString columnType(FieldType type, int size) const override;
    QString keyColumnDefinition() const override;
    QString addFieldType(const QString &option) const override;
    QString rightExpression(const QString &column, int n) const override;
    QString lastInsertIdQuery(const QString &table) const override;
    // SQLite is the only dialect declared here that replaces the statement opening a write
    // transaction.
    QString beginWriteTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QVariant toDatabase(const QVariant &value, FieldType type) const override;
    bool isReservedWord(const QString &word) const override;
    int maxIdentifierLength() const override { return 128; }
};

// MariaDB or MySQL through MariaDB Connector/ODBC.
class MariaDbDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::MariaDb; }
    QString name() const override { return QStringLiteral("MariaDB"); }
    QString quoteIdentifier(const QString &name) const override;
    QString columnType(FieldType type, int size) const override;
    QString keyColumnDefinition() const override;
    QString addFieldType(const QString &option) const override;
    QString lastInsertIdQuery(const QString &table) const override;
    QVariant toDatabase(const QVariant &value, FieldType type) const override;
    QString extraConnectOptions() const override;
    bool isReservedWord(const QString &word) const override;
    // The leading space lets callers append the clause directly after a SELECT; only MariaDB,
    // PostgreSQL and Oracle declare one here.
    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
    // MariaDB and PostgreSQL give 3000 here; the other dialects keep the base class's value.
    int multiRowInsertValues() const override { return 3000; }
};

// PostgreSQL through psqlODBC. Unquoted names fold to lower case, so every name is
// created and quoted in lower case.
class PostgresDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::PostgreSql; }
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    QString quoteIdentifier(const QString &name) const override;
    QString columnType(FieldType type, int size) const override;
    QString keyColumnDefinition() const override;
    QString addFieldType(const QString &option) const override;
    QString lastInsertIdQuery(const QString &table) const override;
    bool isReservedWord(const QString &word) const override;
    int maxIdentifierLength() const override { return 63; }
    // PostgreSQL's limit of 63 is counted in bytes, so a name made of multi-byte characters
    // reaches it with fewer than 63 characters.
    bool identifierLimitInBytes() const override { return true; }
    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
    int multiRowInsertValues() const override { return 3000; }
    // Only PostgreSQL supplies a statement that realigns its key generator after key values are
    // written explicitly.
    QString keyGeneratorCatchUp(const QString &table, const QString &keyColumn) const override;
};

// SQL Server through ODBC, with bracket-quoted names, NVARCHAR text and IDENTITY keys.
class SqlServerDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::SqlServer; }
    QString name() const override { return QStringLiteral("SQL Server"); }
    QString quoteIdentifier(const QString &name) const override;
    QString columnType(FieldType type, int size) const override;
    QString keyColumnDefinition() const override;
    QString addFieldType(const QString &option) const override;
    QString lastInsertIdQuery(const QString &table) const override;
    bool isReservedWord(const QString &word) const override;
    int maxIdentifierLength() const override { return 128; }
};

// Oracle keeps the base quoting but has its own right-substring expression and a 30-byte name
// limit.
class OracleDialect : public SqlDialect {
public:
    Engine engine() const override { return Engine::Oracle; }
    QString name() const override { return QStringLiteral("Oracle"); }
    QString columnType(FieldType type, int size) const override;
    QString keyColumnDefinition() const override;
    QString addFieldType(const QString &option) const override;
    QString rightExpression(const QString &column, int n) const override;
    QString lastInsertIdQuery(const QString &table) const override;
    bool isReservedWord(const QString &word) const override;
    int maxIdentifierLength() const override { return 30; }
    bool identifierLimitInBytes() const override { return true; }
    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
};

// Any other ODBC source: standard SQL, the driver's own last-insert-id.
class GenericOdbcDialect : public SqlDialect {
public:
    // Overrides only the engine, name, column types and key definition; quoting, the last insert
    // id and everything else come from SqlDialect.
    Engine engine() const override { return Engine::OtherOdbc; }
    QString name() const override { return QStringLiteral("ODBC"); }
    QString columnType(FieldType type, int size) const override;
    QString keyColumnDefinition() const override;
};

}  // namespace calvora
