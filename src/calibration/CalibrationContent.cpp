/*
 * Serialises one calibration's rows from five tables into length-prefixed bytes, which
 * CalibrationContentHash turns into a SHA-256. CalibrationContent reads the header's gage first,
 * then calls readRows for each table in kTables order. readRows writes each non-null value in
 * canonical form through canonical and item, and sorts columns and rows so the order a driver
 * returns them in never changes the bytes.
 */
#include "calibration/CalibrationContent.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <vector>

#include "db/FieldType.h"
#include "db/GageConnection.h"
#include "db/SqlDialect.h"
#include "db/TableCreation.h"

namespace calvora {

namespace {

struct ContentTable {
    const char *name;
    const char *key;  // empty: the table has no key column
};

// The order is part of the format.
constexpr ContentTable kTables[] = {
    {"calibrationheader", "calibration_id"},
    {"testpointresults", "testpointresults_id"},
    {"testpointreadings", "reading_id"},
    {"calibrationdecisions", ""},
    {"calibrationstandards", "calibrationstandard_id"},
};

// The prefix counts bytes, so "gage" is written "4:gage".
void item(QByteArray &out, const QByteArray &bytes)
{
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
}

// Converting to UTF-8 first makes the prefix a byte count: "é" is two bytes and is written "2:é".
void item(QByteArray &out, const QString &text)
{
    item(out, text.toUtf8());
}

// A number becomes its decimal text, so 42 is written "2:42".
void item(QByteArray &out, qlonglong number)
{
    item(out, QByteArray::number(number));
}

QString canonical(const QVariant &value, FieldType type)
{
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Float:
        // Seventeen significant digits reproduce every double exactly, so two different stored
        // values never serialise alike.
        return QString::number(value.toDouble(), 'g', 17);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    case FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toHex());
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return value.toString();
}

struct Row {
    // Zero when the table has no key column or the key is null; used only for ordering.
    qlonglong key = 0;
    QByteArray bytes;
};

// The rows of `table` that belong to the calibration, each serialised.
std::vector<Row> readRows(GageConnection &c, const ContentTable &table, const QVariant &calibrationId)
{
    const QString name = QString::fromLatin1(table.name);
    std::vector<FieldInfo> columns = c.columnInfos(name);
    // A table with no columns reported yields no rows, so it is written like an existing empty
    // table: its name and a count of 0.
    if (columns.empty())
        return {};
    // Columns go by lower-case name, so their order in the database does not affect the bytes.
    std::sort(columns.begin(), columns.end(), [](const FieldInfo &a, const FieldInfo &b) {
        return a.name.toLower() < b.name.toLower();
    });
    const SqlDialect &d = c.dialect();
    QStringList quoted;
    for (const FieldInfo &f : columns)
        quoted << d.quoteIdentifier(f.name);
    QSqlQuery query = c.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(quoted.join(QStringLiteral(", ")), d.quoteIdentifier(name),
                                        d.quoteIdentifier(QStringLiteral("calibration_id"))),
                               {calibrationId});
    const QString key = QString::fromLatin1(table.key);
    std::vector<Row> rows;
    while (query.next()) {
        Row row;
        QByteArray fields;
        int present = 0;
        for (int i = 0; i < int(columns.size()); ++i) {
            const QVariant value = d.fromDatabase(query.value(i), columns[size_t(i)].type);
            // present counts only the columns actually written, so the count prefix always matches
            // the name/value pairs that follow.
            if (value.isNull() || !value.isValid())
                continue;
            ++present;
            item(fields, columns[size_t(i)].name.toLower());
            item(fields, canonical(value, columns[size_t(i)].type));
            if (!key.isEmpty() && columns[size_t(i)].name.compare(key, Qt::CaseInsensitive) == 0)
                row.key = value.toLongLong();
        }
        item(row.bytes, qlonglong(present));
        row.bytes += fields;
        rows.push_back(std::move(row));
    }
    // Rows with different keys go by key, so 7 comes before 12 whatever their text. Equal keys,
    // and every row of a table without a key, go by byte order, so the result never depends on the
    // query's row order.
    std::sort(rows.begin(), rows.end(), [keyed = !key.isEmpty()](const Row &a, const Row &b) {
        return keyed && a.key != b.key ? a.key < b.key : a.bytes < b.bytes;
    });
    return rows;
}

}  // namespace

QByteArray CalibrationContent(GageConnection &connection, const QVariant &calibrationId)
{
    const SqlDialect &d = connection.dialect();
    QSqlQuery header = connection.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                             .arg(d.quoteIdentifier(QStringLiteral("gage_id")),
                                                  d.quoteIdentifier(QStringLiteral("calibrationheader")),
                                                  d.quoteIdentifier(QStringLiteral("calibration_id"))),
                                         {calibrationId});
    // No header row means no calibration; the empty result is what CalibrationContentHash checks
    // for.
    if (!header.next())
        return {};
    const QVariant gage = d.fromDatabase(header.value(0), FieldType::Integer);

    QByteArray out;
    item(out, QStringLiteral("calvora-calibration-content-1"));
    item(out, QStringLiteral("calibration"));
    item(out, calibrationId.toLongLong());
    item(out, QStringLiteral("gage"));
    // A null gage_id is written as the empty item "0:", which no number can produce.
    item(out, gage.isNull() ? QString() : QString::number(gage.toLongLong()));
    for (const ContentTable &table : kTables) {
        const std::vector<Row> rows = readRows(connection, table, calibrationId);
        item(out, QString::fromLatin1(table.name));
        item(out, qlonglong(rows.size()));
        for (const Row &row : rows)
            out += row.bytes;
    }
    return out;
}

// Content of an existing calibration is never empty because it starts with the format tag, so an
// empty hash means only that the calibration was not found.
QString CalibrationContentHash(GageConnection &connection, const QVariant &calibrationId)
{
    const QByteArray content = CalibrationContent(connection, calibrationId);
    if (content.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

}  // namespace calvora
