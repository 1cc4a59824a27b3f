#pragma once
// The statements a data set runs: reading a table's rows or one row by its key, and
// writing a row through by its key (UPDATE, INSERT, DELETE). Values go in as bound
// parameters and identifiers are quoted by the dialect; nothing here runs a statement.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

class SqlDialect;

struct SqlStatement {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// "SELECT columns FROM table", and " WHERE ..." joining the conditions with AND (each
// with its bound values already in params).
SqlStatement SelectRowsSql(const SqlDialect &d, const std::vector<FieldInfo> &fields, const QString &table,
                           const QStringList &conditions = {}, const QVariantList &params = {});

// The row of a table whose key column holds keyValue, within rowCondition when one is set.
SqlStatement SelectRowByKeySql(const SqlDialect &d, const std::vector<FieldInfo> &fields, const QString &table,
                               int key, const QVariant &keyValue, const QString &rowCondition,
                               const QVariantList &rowConditionParams);

// The UPDATE of the columns whose value differs between old and values, finding the row
// by old's key; empty when nothing changed.
SqlStatement UpdateRowSql(const SqlDialect &d, const QString &table, const std::vector<FieldInfo> &fields, int key,
                          const std::vector<QVariant> &old, const std::vector<QVariant> &values);

// The INSERT of the values that are not null. With generatedKey the key column is left
// out for the database to fill.
SqlStatement InsertRowSql(const SqlDialect &d, const QString &table, const std::vector<FieldInfo> &fields, int key,
                          const std::vector<QVariant> &values, bool generatedKey);

// The DELETE of the row holding old.
SqlStatement DeleteRowSql(const SqlDialect &d, const QString &table, const std::vector<FieldInfo> &fields, int key,
                          const std::vector<QVariant> &old);

}  // namespace calvora
