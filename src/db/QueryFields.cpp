/*
 * Gives each column of a query's result record a FieldInfo. A column name found in the program's
 * schema takes the schema's type and size, and the update table's definition wins when several
 * tables have that name. Any other column takes a type derived from the meta type the driver
 * reports, and has no size set here.
 */
#include "db/QueryFields.h"

#include <QSqlField>
#include <QSqlRecord>

#include "db/Schema.h"

namespace calvora {

namespace {

// Searches every table of the schema, ignoring case. A match in preferredTable is returned at
// once; otherwise the first match in schema order is kept. Null means no table has a column of
// that name.
const ColumnDef *knownColumn(const QString &name, const QString &preferredTable)
{
    const ColumnDef *found = nullptr;
    for (const TableDef &t : GageSchema()) {
        for (const ColumnDef &c : t.columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (t.name.compare(preferredTable, Qt::CaseInsensitive) == 0)
                return &c;
            if (!found)
                found = &c;
        }
    }
    return found;
}

FieldType driverType(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: return FieldType::Integer;
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QTime: return FieldType::Time;
    case QMetaType::QByteArray: return FieldType::Blob;
    // Strings and every meta type not listed above fall back to Text.
    default: return FieldType::Text;
    }
}

}  // namespace

std::vector<FieldInfo> QueryFieldInfos(const QSqlRecord &record, const QString &table, const QString &keyField)
{
    std::vector<FieldInfo> fields;
    for (int i = 0; i < record.count(); ++i) {
        FieldInfo f;
        f.name = record.fieldName(i);
        if (const ColumnDef *c = knownColumn(f.name, table)) {
            f.type = c->type == FieldType::Key && f.name.compare(keyField, Qt::CaseInsensitive) != 0 ? FieldType::Integer
                                                                                                  : c->type;
            f.size = c->size;
        } else {
            f.type = driverType(record.field(i));
        }
        fields.push_back(f);
    }
    return fields;
}

}  // namespace calvora
