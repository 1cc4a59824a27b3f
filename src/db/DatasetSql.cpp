/*
 * Builds the SQL text and positional parameter lists for reading and writing one table's rows,
 * with a SqlDialect quoting every identifier and converting every value to its database form. Each
 * statement's params are appended in the same order as its "?" marks appear in the text, so the
 * caller binds them by position. The writing statements find their row through keyWhere, by the
 * key column when key is a column index, or else by every comparable column.
 */
#include "db/DatasetSql.h"

#include <QStringList>

#include "db/FieldValue.h"
#include "db/SqlDialect.h"

namespace calvora {

namespace {

// Quoted names in the order of fields. The SELECTs read columns in this order, so result column i
// belongs to fields[i].
QString columnList(const SqlDialect &d, const std::vector<FieldInfo> &fields)
{
    QStringList columns;
    for (const FieldInfo &f : fields)
        columns << d.quoteIdentifier(f.name);
    return columns.join(QStringLiteral(", "));
}

// The condition that finds the row holding values: its key column, or in a table without
// one, every comparable column.
QString keyWhere(const SqlDialect &d, const std::vector<FieldInfo> &fields, int key, const std::vector<QVariant> &values,
                 QVariantList &params)
{
    // A negative key means the table has no key column.
    if (key >= 0) {
        params << d.toDatabase(values[key], fields[key].type);
        return d.quoteIdentifier(fields[key].name) + QStringLiteral(" = ?");
    }
    QStringList terms;
    for (int i = 0; i < int(fields.size()); ++i) {
        // Memo and Blob columns take no part in the match.
        if (fields[i].type == FieldType::Memo || fields[i].type == FieldType::Blob)
            continue;
        // SQL's "= NULL" never holds, so a null cell needs IS NULL. It adds no parameter, which
        // keeps params aligned with the "?" marks.
        if (IsNullValue(values[i])) {
            terms << d.quoteIdentifier(fields[i].name) + QStringLiteral(" IS NULL");
        } else {
            terms << d.quoteIdentifier(fields[i].name) + QStringLiteral(" = ?");
            params << d.toDatabase(values[i], fields[i].type);
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

}  // namespace

SqlStatement SelectRowsSql(const SqlDialect &d, const std::vector<FieldInfo> &fields, const QString &table,
                           const QStringList &conditions, const QVariantList &params)
{
    // The caller's params are the first ones, since the only marks so far are those inside
    // conditions.
    SqlStatement s{QStringLiteral("SELECT %1 FROM %2").arg(columnList(d, fields), d.quoteIdentifier(table)), params};
    if (!conditions.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return s;
}

SqlStatement SelectRowByKeySql(const SqlDialect &d, const std::vector<FieldInfo> &fields, const QString &table,
                               int key, const QVariant &keyValue, const QString &rowCondition,
                               const QVariantList &rowConditionParams)
{
    // The key value is the first parameter, bound to the only mark in this text.
    SqlStatement s{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                       .arg(columnList(d, fields), d.quoteIdentifier(table), d.quoteIdentifier(fields[key].name)),
                   {d.toDatabase(keyValue, fields[key].type)}};
    // The parentheses keep an OR inside rowCondition from escaping the AND with the key test. Its
    // params follow the key's, as its marks follow the key's mark.
    if (!rowCondition.isEmpty()) {
        s.sql += QStringLiteral(" AND (") + rowCondition + QLatin1Char(')');
        s.params << rowConditionParams;
    }
    return s;
}

SqlStatement UpdateRowSql(const SqlDialect &d, const QString &table, const std::vector<FieldInfo> &fields, int key,
                          const std::vector<QVariant> &old, const std::vector<QVariant> &values)
{
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < int(fields.size()); ++i) {
        // A column is skipped when old and new are both null, or both set and equal. Going from
        // null to 5, or from 5 to null, gives "col = ?", and the second case binds a null.
        if (IsNullValue(old[i]) == IsNullValue(values[i]) && (IsNullValue(values[i]) || old[i] == values[i]))
            continue;
        sets << d.quoteIdentifier(fields[i].name) + QStringLiteral(" = ?");
        params << d.toDatabase(values[i], fields[i].type);
    }
    // With no changed column the result is an empty statement, which isEmpty reports, rather than
    // an UPDATE with no SET.
    if (sets.isEmpty())
        return {};
    // The WHERE comes after SET in the text, so its parameters must be appended after the SET
    // ones. It matches on old, the row as the database still holds it.
    const QString where = keyWhere(d, fields, key, old, params);
    return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(d.quoteIdentifier(table), sets.join(QStringLiteral(", ")), where),
            params};
}

SqlStatement InsertRowSql(const SqlDialect &d, const QString &table, const std::vector<FieldInfo> &fields, int key,
                          const std::vector<QVariant> &values, bool generatedKey)
{
    QStringList columns, marks;
    QVariantList params;
    for (int i = 0; i < int(fields.size()); ++i) {
        // Null values are left out, except the last column when no column came before it. For
        // three all-null columns, only the third is named, with a null parameter.
        if (IsNullValue(values[i]) && !(columns.isEmpty() && i == int(fields.size()) - 1))
            continue;
        // This is checked after the null test, so a generated key is never sent, even when it is
        // the column that rule kept.
        if (i == key && generatedKey)
            continue;
        columns << d.quoteIdentifier(fields[i].name);
        marks << QStringLiteral("?");
        params << d.toDatabase(values[i], fields[i].type);
    }
    if (columns.isEmpty()) {
        // Only a generated key: name one other column so every engine accepts the statement.
        for (int i = 0; i < int(fields.size()); ++i) {
            // In a table whose only column is the key, nothing is found here and the column and
            // value lists stay empty.
            if (i == key)
                continue;
            columns << d.quoteIdentifier(fields[i].name);
            marks << QStringLiteral("?");
            params << QVariant();
            break;
        }
    }
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(d.quoteIdentifier(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params};
}

SqlStatement DeleteRowSql(const SqlDialect &d, const QString &table, const std::vector<FieldInfo> &fields, int key,
                          const std::vector<QVariant> &old)
{
    QVariantList params;
    // A DELETE has no SET, so keyWhere's parameters are the statement's only ones.
    const QString where = keyWhere(d, fields, key, old, params);
    return {QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.quoteIdentifier(table), where), params};
}

}  // namespace calvora
