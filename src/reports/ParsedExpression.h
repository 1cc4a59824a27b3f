#pragma once
// Report expressions read once and evaluated for every row.
//
// A layout prints the same texts for thousands of rows; reading an expression means
// finding its brackets, terms and format, and none of that depends on the row. So a text
// is parsed once into a small tree (literal parts, terms, fields, totals, system values)
// and only the tree is evaluated per row. Parsing never fails and reports nothing: what
// cannot be evaluated becomes a node that reports its problem each time it is evaluated,
// exactly where the row being printed would meet it.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "ReportExpression.h"

namespace calvora::reports {

// One expression (the part between brackets, inline format included).
class ParsedExpression {
public:
    // No expression: evaluates to no value.
    ParsedExpression();
    // An expression beyond the expression limits parses to one that reports the limit
    // each time it is evaluated and gives no value.
    static ParsedExpression parse(const QString &expression);

    QVariant evaluate(const ExpressionContext &context) const;
    // The inline format (" #n%2.2f", " #dyyyy"); Text kind and empty when there is none.
    const DisplayFormat &inlineFormat() const { return inlineFormat_; }
    bool hasInlineFormat() const { return !inlineFormat_.isEmpty(); }

    struct Node;

private:
    std::shared_ptr<const Node> root_;
    DisplayFormat inlineFormat_;
};

// A report text: literal parts and [expressions].
class ParsedText {
public:
    static ParsedText parse(const QString &text);

    // The text with every expression replaced by its value, shown in the expression's
    // inline format or else in `format`.
    QString expand(const DisplayFormat &format, const ExpressionContext &context) const;

private:
    struct Part {
        QString literal;  // the text before the expression
        ParsedExpression expression;
    };
    std::vector<Part> parts_;
    QString tail_;  // the text after the last expression (all of it when there is none)
};

}  // namespace calvora::reports
