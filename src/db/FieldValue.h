#pragma once
// A value as a data set's column takes it in and gives it out as text.

#include <QString>
#include <QVariant>

#include "db/FieldType.h"

namespace calvora {

class SqlDialect;

// Invalid and null variants both stand for an empty cell.
inline bool IsNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The value a field stores for what the program or the user set: text typed into a date
// or number column is parsed (an empty number is null; text that is no date or number
// throws DatabaseError), anything else gets the dialect's conversion for the column's
// type, or stays as it is without a dialect (an in-memory data set).
QVariant FieldInputValue(const FieldInfo &field, const QVariant &value, const SqlDialect *dialect);

// The value as Dataset::text gives it: a date in the user's short format, a Boolean as
// "True" or "False", an empty text for null.
QString FieldValueText(const FieldInfo &field, const QVariant &value);

}  // namespace calvora
