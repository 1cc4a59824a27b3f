/*
 * Converts values on their way into a field: typed text for date and number columns is parsed
 * here, and everything else is left to the dialect. Also formats field values as display text.
 */
#include "db/FieldValue.h"

#include <QDate>
#include <cmath>

#include "db/DatabaseError.h"
#include "db/DateNumber.h"
#include "db/SqlDialect.h"

namespace calvora {

QVariant FieldInputValue(const FieldInfo &field, const QVariant &value, const SqlDialect *dialect)
{
    if (IsNullValue(value))
        return value;
    // Only a QString counts as typed text. A number or QDate given to these columns goes to the
    // dialect instead.
    const bool typedText = value.metaType().id() == QMetaType::QString;
    if (field.type == FieldType::Date && typedText) {
        const QDate d = ParseDate(value.toString());
        if (!d.isValid())
            throw DatabaseError(QStringLiteral("'%1' is not a valid date").arg(value.toString()));
        return d;
    }
    if ((field.type == FieldType::Integer || field.type == FieldType::Key || field.type == FieldType::Float) && typedText) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' is not a valid number").arg(value.toString()));
        // Integer and Key columns round to the nearest whole number, with halves away from zero:
        // "2.5" gives 3 and "-2.5" gives -3.
        return field.type == FieldType::Float ? QVariant(d) : QVariant(qlonglong(std::llround(d)));
    }
    return dialect ? dialect->fromDatabase(value, field.type) : value;
}

QString FieldValueText(const FieldInfo &field, const QVariant &value)
{
    if (IsNullValue(value))
        return QString();
    if (field.type == FieldType::Date)
        return FormatShortDate(value.toDate());
    if (field.type == FieldType::Boolean)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Other types use QVariant's own text conversion.
    return value.toString();
}

}  // namespace calvora
