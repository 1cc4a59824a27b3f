#pragma once

#include <QString>
#include <QVariant>

#include "db/FieldType.h"

namespace calvora {

// How a value looks in an exported file and how a file's text becomes a value again.
// The forms do not depend on the user's locale, so a file reads the same everywhere:
// numbers in C notation with the fewest digits that give the same double back, dates
// ISO 8601 (YYYY-MM-DD, date and time YYYY-MM-DD HH:MM:SS), Booleans TRUE/FALSE. A null
// value is the empty text.
QString CellText(const QVariant &value, FieldType type);

struct ParsedCell {
    QVariant value;   // null for an empty text
    QString problem;  // why the text is no value of the type; empty when it is
};

// The value of a cell's text for a column. Text longer than size (when size > 0) is
// refused; an empty text is null for every type.
ParsedCell ParseCellText(const QString &text, FieldType type, int size);

}  // namespace calvora
