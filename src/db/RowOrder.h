#pragma once
// How the rows of a data set are ordered and matched: the order text parsed into
// columns, the stable sort over the visible rows, and the equality that find and locate
// use. Works on cell values through a callback, so it knows nothing of how a data set
// stores its rows.

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

struct OrderColumn {
    int column = 0;
    bool descending = false;
};

// "name; other DESC, third": field names separated by ';' or ',', each optionally
// followed by DESC. columnOf turns a name into its column and throws for an unknown one.
std::vector<OrderColumn> ParseOrder(const QString &order, const std::function<int(const QString &name)> &columnOf);

// Sorts rows (indexes below rowCount) by the columns, keeping the order of rows that
// compare equal. Numbers and dates compare as numbers with nulls first, text without
// regard to case. value(row, column) reads a cell.
void SortRows(std::vector<int> &rows, int rowCount, const std::vector<OrderColumn> &order,
              const std::vector<FieldInfo> &fields, const std::function<QVariant(int row, int column)> &value);

// Whether a stored value matches the value looked for, as find and locate compare: nulls
// match only nulls, numbers by value (a Boolean as 0 or 1), dates by the day, times and
// date-times exactly, text with or without regard to case.
bool SameFieldValue(const QVariant &stored, const QVariant &wanted, const FieldInfo &field, bool caseInsensitive);

}  // namespace calvora
