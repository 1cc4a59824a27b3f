/*
 * Gives each logical field type its display name, and maps the type names databases declare onto
 * logical types by case-insensitive substring tests. The tests run in a fixed order and the first
 * match wins, so their order decides overlapping spellings.
 */
#include "db/FieldType.h"

namespace calvora {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Key: return QStringLiteral("AutoInc");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Text: return QStringLiteral("String");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Blob: return QStringLiteral("Blob");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("String");
}

FieldType fieldTypeFromDeclaration(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return FieldType::Text;
    // Tested before INT, so "TINYINT(1)" and "NUMBER(1,0)" become Boolean rather than Integer.
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("YESNO") || t == QLatin1String("BIT")
        || t.startsWith(QLatin1String("NUMBER(1,0)")) || t == QLatin1String("TINYINT(1)"))
        return FieldType::Boolean;
    // Tested before DATE and TIME, which "DATETIME" contains and "TIMESTAMP" starts with.
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("DATE")))
        return FieldType::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return FieldType::Time;
    // NUMBER with a precision starting "10" is Integer. Any other NUMBER falls to Float below.
    if (t.contains(QLatin1String("INT")) || t.startsWith(QLatin1String("NUMBER(10")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("DEC"))
        || t.contains(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("NUMBER")))
        return FieldType::Float;
    // Only the exact declaration "TEXT" is Memo, while "TEXT(50)" or "VARCHAR(50)" stays Text.
    if (t.contains(QLatin1String("MEMO")) || t.contains(QLatin1String("CLOB"))
        || t == QLatin1String("TEXT") || t.contains(QLatin1String("LONGTEXT")))
        return FieldType::Memo;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")))
        return FieldType::Blob;
    return FieldType::Text;
}

}  // namespace calvora
