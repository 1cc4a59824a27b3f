/*
 * Parses a bracketed report expression once into a tree of Nodes, then evaluates that tree for
 * each row. parse checks the expression limits first. parseSum then strips an inline format and
 * splits on '+', and parseTerm classifies each operand as text, number, field, aggregate, system
 * value or problem. Evaluation reads fields through the context's data sets, asks the context for
 * aggregates and reports problems through ctx.report. ParsedText cuts a text into literal parts
 * and bracketed expressions, and expand joins them with formatted values.
 */
#include "ParsedExpression.h"

#include "ExpressionScanner.h"
#include "ReportData.h"

namespace calvora::reports {

namespace {

enum class SystemValue { Date, Time, Now, Page, TotalPages, Line };

struct SystemWord {
    const char *word;  // lower case; templates write them in any case
    SystemValue value;
};
// Matching is whole-word equality after lower-casing, so Page, PAGE# and page# all give the page
// number.
const SystemWord kSystemWords[] = {
    {"date", SystemValue::Date},
    {"time", SystemValue::Time},
    {"now", SystemValue::Now},
    {"page#", SystemValue::Page},
    {"page", SystemValue::Page},
    {"totalpages#", SystemValue::TotalPages},
    {"totalpages", SystemValue::TotalPages},
    {"line#", SystemValue::Line},
    {"line", SystemValue::Line},
};

// Formats a value with a default DisplayFormat so it can be joined as text.
QString plainText(const QVariant &v) { return FormatValue(v, DisplayFormat()); }

}  // namespace

// One tree node. Its kind chooses which other fields are read: constant for Constant, dataSet and
// field for Field, text for Aggregate and Problem, system for System, and terms for Sum.
struct ParsedExpression::Node {
    enum class Kind {
        Constant,     // a literal, or the value of an empty term
        Field,        // Data set."field"
        Aggregate,    // SUM(...), COUNT(...): asked of the context by its text
        System,       // Date, Page#, ...
        Sum,          // terms joined by "+"
        Problem,      // reports `text` each time it is evaluated and has no value
    };
    Kind kind = Kind::Constant;
    QVariant constant;
    QString dataSet, field;
    QString text;  // the aggregate call as written, or the problem reported
    SystemValue system = SystemValue::Date;
    std::vector<Node> terms;

    QVariant evaluate(const ExpressionContext &ctx) const;
};

namespace {

using Node = ParsedExpression::Node;

Node constant(QVariant value)
{
    Node n;
    n.constant = std::move(value);
    return n;
}

Node reportedWhenEvaluated(const QString &message)
{
    Node n;
    n.kind = Node::Kind::Problem;
    n.text = message;
    return n;
}

// Data set."field" (whole text, spaces around allowed); false when it is not one.
bool splitFieldReference(const QString &text, QString &dataSet, QString &field)
{
    const QString t = text.trimmed();
    if (!t.endsWith(u'"'))
        return false;
    // Finds the field's opening quote, the last quote before the closing one; position 0 leaves no
    // room for a data set name. For Gages . "sn", the spaces before the quote are skipped back to
    // the dot, giving data set Gages and field sn.
    const int fieldStart = t.lastIndexOf(u'"', t.size() - 2);
    if (fieldStart <= 0)
        return false;
    int dot = fieldStart - 1;
    while (dot >= 0 && t[dot].isSpace())
        --dot;
    // The dot needs at least one character before it.
    if (dot <= 0 || t[dot] != u'.')
        return false;
    dataSet = t.left(dot).trimmed();
    field = t.mid(fieldStart + 1, t.size() - fieldStart - 2);
    return !dataSet.isEmpty() && !dataSet.contains(u'"');
}

// " #d..." / " #n..." / " #b..." at the end of an expression, outside quotes.
qsizetype inlineFormatStart(const QString &e)
{
    qsizetype found = -1;
    // Stops at the first unquoted '#' that follows whitespace and is followed by d, n or b in
    // either case; everything after that letter is the format. A '#' in the last position is never
    // taken, because no kind letter can follow it.
    ForEachUnquoted(e, 0, [&](qsizetype i, QChar c) {
        if (i + 1 >= e.size())
            return false;
        if (c == u'#' && i > 0 && e[i - 1].isSpace()) {
            const QChar k = e[i + 1].toLower();
            if (k == u'd' || k == u'n' || k == u'b') {
                found = i;
                return false;
            }
        }
        return true;
    });
    return found;
}

Node parseSum(QString e, DisplayFormat *inlineFormat);

// One operand of "+". The tests run in this order; the first that fits decides.
Node parseTerm(const QString &raw)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return constant(QString());
    // The brackets are unwrapped only when the opening bracket's match is the last character, so
    // text like <a>x<b> is not unwrapped.
    if (t.startsWith(u'<') && MatchingClose(t, 0, u'<', u'>') == t.size() - 1)
        return parseTerm(t.mid(1, t.size() - 2));
    // Parentheses start a nested sum, which gets no inline format of its own.
    if (t.startsWith(u'(') && MatchingClose(t, 0, u'(', u')') == t.size() - 1)
        return parseSum(t.mid(1, t.size() - 2), nullptr);
    if (t.startsWith(u'\'') && t.endsWith(u'\'') && t.size() >= 2)
        return constant(t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    bool ok = false;
    const QChar c0 = t[0];
    // A number must start with a digit, '-' or '.'. With a '.' or an exponent it stays a double;
    // otherwise it is read as a whole number. So 12 gives integer 12, while 1.5 and 1e3 give
    // doubles; '-' alone fails and falls through.
    const double number = c0.isDigit() || c0 == u'-' || c0 == u'.' ? t.toDouble(&ok) : 0.0;
    if (ok)
        return constant(t.contains(u'.') || t.contains(u'e', Qt::CaseInsensitive) ? QVariant(number) : QVariant(t.toLongLong()));
    Node n;
    if (splitFieldReference(t, n.dataSet, n.field)) {
        n.kind = Node::Kind::Field;
        return n;
    }
    const int paren = t.indexOf(u'(');
    // An aggregate needs a recognized name before its first '(' and a ')' matching that one at the
    // very end. The whole text is kept for the context to evaluate.
    if (paren > 0 && t.endsWith(u')') && MatchingClose(t, paren, u'(', u')') == t.size() - 1
        && AggregateNamed(t.left(paren).trimmed())) {
        n.kind = Node::Kind::Aggregate;
        n.text = t;
        return n;
    }
    const QString word = t.toLower();
    for (const SystemWord &w : kSystemWords)
        if (word == QLatin1String(w.word)) {
            n.kind = Node::Kind::System;
            n.system = w.value;
            return n;
        }
    // Anything else becomes a Problem node, so the message appears only when a row evaluates it.
    return reportedWhenEvaluated(QStringLiteral("Expression not supported: %1").arg(t));
}

// Terms joined by "+", after an optional inline format. The caller has checked the
// expression against the limits, which bounds the recursion through parseTerm.
Node parseSum(QString e, DisplayFormat *inlineFormat)
{
    // Only the top-level call passes inlineFormat, so a format inside parentheses is cut off and
    // dropped. For Gages."cal" #dyyyy the kind is DateTime and the format yyyy. The space before
    // '#' stays in e, and parseTerm trims it.
    const qsizetype fmt = inlineFormatStart(e);
    if (fmt >= 0) {
        if (inlineFormat) {
            const QChar k = e[fmt + 1].toLower();
            inlineFormat->kind = k == u'd'   ? DisplayFormat::Kind::DateTime
                                 : k == u'n' ? DisplayFormat::Kind::Numeric
                                             : DisplayFormat::Kind::Boolean;
            inlineFormat->format = e.mid(fmt + 2);
        }
        e = e.left(fmt);
    }
    const QStringList parts = SplitOutsideBrackets(e, u'+');
    // A single part is returned as its own term rather than wrapped in a Sum.
    if (parts.size() == 1)
        return parseTerm(parts.first());
    Node sum;
    sum.kind = Node::Kind::Sum;
    for (const QString &part : parts)
        sum.terms.push_back(parseTerm(part));
    return sum;
}

QVariant fieldValue(const QString &dataSet, const QString &field, const ExpressionContext &ctx)
{
    ReportDataset *ds = ctx.data ? ctx.data->find(dataSet) : nullptr;
    if (!ds) {
        if (ctx.report)
            ctx.report(QStringLiteral("Data set \"%1\" not found").arg(dataSet));
        return QVariant();
    }
    QVariant v = ds->value(field);
    // A null value is reported as a missing field only when the data set lacks that field, so real
    // nulls in existing fields stay silent.
    if (v.isNull() && ctx.report && !ds->hasField(field))
        ctx.report(QStringLiteral("Field \"%1\" not found in data set \"%2\"").arg(field, dataSet));
    return v;
}

QVariant systemValue(SystemValue value, const ExpressionContext &ctx)
{
    switch (value) {
    case SystemValue::Date: return ctx.now.date();
    case SystemValue::Time: return ctx.now.time();
    case SystemValue::Now: return ctx.now;
    case SystemValue::Page: return ctx.page;
    // Yields kTotalPagesMarker rather than a page count.
    case SystemValue::TotalPages: return kTotalPagesMarker;
    case SystemValue::Line: return ctx.line;
    }
    return QVariant();
}

}  // namespace

QVariant ParsedExpression::Node::evaluate(const ExpressionContext &ctx) const
{
    switch (kind) {
    case Kind::Constant:
        return constant;
    case Kind::Field:
        return fieldValue(dataSet, field, ctx);
    case Kind::Aggregate:
        return ctx.aggregate ? ctx.aggregate(text) : QVariant();
    case Kind::System:
        return systemValue(system, ctx);
    case Kind::Sum: {
        // Numbers add; anything else joins as text.
        QVariant result = terms.front().evaluate(ctx);
        for (size_t i = 1; i < terms.size(); ++i) {
            const QVariant next = terms[i].evaluate(ctx);
            if (IsNumericValue(result) && IsNumericValue(next))
                result = result.toDouble() + next.toDouble();
            else
                result = plainText(result) + plainText(next);
        }
        return result;
    }
    case Kind::Problem:
        if (ctx.report)
            ctx.report(text);
        return QVariant();
    }
    return QVariant();
}

ParsedExpression::ParsedExpression() = default;

ParsedExpression ParsedExpression::parse(const QString &expression)
{
    ParsedExpression parsed;
    // The limit check runs before any parsing, which bounds the recursion depth of parseSum and
    // parseTerm.
    if (const QString problem = ExpressionLimitProblem(expression); !problem.isEmpty())
        parsed.root_ = std::make_shared<const Node>(reportedWhenEvaluated(QStringLiteral("Expression not evaluated: ") + problem));
    else
        parsed.root_ = std::make_shared<const Node>(parseSum(expression, &parsed.inlineFormat_));
    return parsed;
}

QVariant ParsedExpression::evaluate(const ExpressionContext &context) const
{
    return root_ ? root_->evaluate(context) : QVariant();
}

ParsedText ParsedText::parse(const QString &text)
{
    ParsedText parsed;
    qsizetype from = 0;
    for (const BracketedPart &part : BracketedParts(text)) {
        // The literal is the text between the previous closing bracket and this expression's
        // opening one. For Gage [x] due, the single part holds "Gage " and x, and " due" becomes
        // the tail.
        parsed.parts_.push_back({text.mid(from, part.open - from), ParsedExpression::parse(part.inner(text).toString())});
        from = part.close + 1;
    }
    parsed.tail_ = from == 0 ? text : text.mid(from);
    return parsed;
}

QString ParsedText::expand(const DisplayFormat &format, const ExpressionContext &context) const
{
    // With no expressions, the text is returned unchanged and nothing is evaluated.
    if (parts_.empty())
        return tail_;
    QString out;
    for (const Part &part : parts_) {
        out += part.literal;
        const QVariant v = part.expression.evaluate(context);
        // An expression's own inline format overrides the format passed in.
        out += FormatValue(v, part.expression.hasInlineFormat() ? part.expression.inlineFormat() : format);
    }
    out += tail_;
    return out;
}

}  // namespace calvora::reports
