#pragma once

#include <QMetaType>
#include <QString>

namespace calvora {

// Logical column types: what the program and the grids need to know about a column,
// independent of how a database engine spells the type.
enum class FieldType {
    Key,       // integer primary key assigned by the database on insert
    Integer,
    Float,
    Boolean,   // Access yes/no; an integer elsewhere, 0 false
    Text,      // short text with a size
    Memo,      // long text
    Date,
    Time,
    DateTime,
    Blob,
};

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters for Text, 0 otherwise

    bool isDateLike() const
    {
        return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
    }
    bool isNumeric() const
    {
        return type == FieldType::Key || type == FieldType::Integer || type == FieldType::Float
               || type == FieldType::Boolean;
    }
};

QString fieldTypeName(FieldType type);

// Maps a declared SQL column type (as SQLite's table_info or a driver reports it) to a
// logical type. Unknown declarations are text, which is what SQLite stores them as.
FieldType fieldTypeFromDeclaration(const QString &declared);

}  // namespace calvora
