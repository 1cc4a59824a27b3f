/*
 * Turns an order text into column indexes, sorts row indexes by those columns, and compares a
 * stored cell with a sought value. SortRows reads each needed cell once through the value
 * callback, builds per-column keys, then runs a stable sort over them.
 */
#include "db/RowOrder.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "db/DateNumber.h"
#include "db/FieldValue.h"

namespace calvora {

std::vector<OrderColumn> ParseOrder(const QString &order, const std::function<int(const QString &name)> &columnOf)
{
    std::vector<OrderColumn> columns;
    // Commas become semicolons so both separators split alike; empty parts, as from a trailing
    // ';', are dropped.
    const QStringList parts = QString(order).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // simplified() trims and collapses runs of spaces, so "  other   desc " gives two words;
        // any word past the second is ignored.
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        const int column = columnOf(words[0]);
        // Any second word other than DESC, in any case, leaves the column ascending.
        const bool descending = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        columns.push_back({column, descending});
    }
    return columns;
}

void SortRows(std::vector<int> &rows, int rowCount, const std::vector<OrderColumn> &order,
              const std::vector<FieldInfo> &fields, const std::function<QVariant(int row, int column)> &value)
{
    if (order.empty())
        return;
    // Sort keys are computed once per row, not once per comparison: numbers and dates as
    // doubles (nulls first), text folded to lower case.
    struct Key {
        bool numeric = false;
        bool descending = false;
        std::vector<double> numbers;
        std::vector<QString> texts;
    };
    std::vector<Key> keys;
    for (const OrderColumn &o : order) {
        Key key;
        key.descending = o.descending;
        const FieldInfo &f = fields[o.column];
        key.numeric = f.isNumeric() || f.isDateLike();
        if (key.numeric)
            key.numbers.resize(std::size_t(rowCount));
        else
            key.texts.resize(std::size_t(rowCount));
        // Keys are indexed by row number, so every entry of rows must be below rowCount.
        for (int i : rows) {
            const QVariant v = value(i, o.column);
            // A null number or date becomes minus infinity and sorts before every value; a null
            // text keeps the empty key and sorts among empty strings.
            if (key.numeric)
                key.numbers[i] = IsNullValue(v) ? -std::numeric_limits<double>::infinity()
                                                : (f.isDateLike() ? toDateNumber(v) : v.toDouble());
            else if (!IsNullValue(v))
                key.texts[i] = v.toString().toCaseFolded();
        }
        keys.push_back(std::move(key));
    }
    std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) {
        for (const Key &key : keys) {
            int c = 0;
            if (key.numeric) {
                const double x = key.numbers[a], y = key.numbers[b];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                // Both texts are already case folded, so this case-sensitive compare still orders
                // without regard to case.
                c = QString::compare(key.texts[a], key.texts[b], Qt::CaseSensitive);
            }
            // The first differing column decides; descending flips the sense, and ties fall
            // through to the next column.
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        // Rows equal on all columns give false both ways, so stable_sort keeps their incoming
        // order.
        return false;
    });
}

bool SameFieldValue(const QVariant &a, const QVariant &b, const FieldInfo &field, bool caseInsensitive)
{
    if (IsNullValue(a) || IsNullValue(b))
        return IsNullValue(a) && IsNullValue(b);
    if (field.isNumeric() || field.isDateLike()) {
        bool ok = false;
        // Both values must fall on the same day; a Date field stops there, while other date-like
        // fields must also match in the fraction. Example: 45000.25 and 45000.75 match only for a
        // Date field.
        if (field.isDateLike())
            return std::floor(toDateNumber(a)) == std::floor(toDateNumber(b))
                   && (field.type == FieldType::Date || toDateNumber(a) == toDateNumber(b));
        // Only the wanted value is checked for conversion: a text that is no number never matches.
        const double y = b.metaType().id() == QMetaType::Bool ? (b.toBool() ? 1 : 0) : b.toDouble(&ok);
        if (b.metaType().id() != QMetaType::Bool && !ok)
            return false;
        const double x = a.metaType().id() == QMetaType::Bool ? (a.toBool() ? 1 : 0) : a.toDouble();
        return x == y;
    }
    return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

}  // namespace calvora
