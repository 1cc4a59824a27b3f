#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

// A list filter such as "CheckedOut>0", "gage_id=12 and calibration_id=3" or
// "(duedate < #12/15/2026#) and (active <>0) and (frequency > 0)", evaluated as a
// predicate over snapshot rows. Supports = <> < > <= >=, LIKE with * or % wildcards,
// IS [NOT] NULL, AND, OR, NOT, parentheses, numbers, 'text' (quotes doubled inside),
// #dates#, TRUE, FALSE and NULL. Names match columns without regard to case; text
// compares without regard to case.
class FilterExpression {
public:
    struct Node;

    // Compiles the text against the columns; throws DatabaseError naming the fault.
    static FilterExpression compile(const QString &text, const std::vector<FieldInfo> &fields);

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    bool isEmpty() const { return !root_; }
    // value(column) gives a cell of the row under test.
    bool matches(const std::function<QVariant(int)> &value) const;

private:
    std::shared_ptr<const Node> root_;
};

}  // namespace calvora
