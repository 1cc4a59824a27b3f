/*
 * Checks expressions against the nesting and length limits, evaluates and expands texts by parsing
 * them anew on each call, and finds aggregate calls in text. The name table feeds both
 * AggregateNamed and a case-insensitive regular expression built once, which finds where each call
 * starts. FindAggregates then walks from each match's "(" to its matching ")" and splits the
 * arguments between them. Because a match ends at its "(", the search resumes inside the
 * arguments, so a call nested in another call's arguments is found as well.
 */
#include "ReportExpression.h"

#include <QRegularExpression>

#include "ExpressionScanner.h"
#include "ParsedExpression.h"

namespace calvora::reports {

namespace {

// One entry per aggregate function; the names are compared after upper-casing the text, so they
// must stay upper case.
struct AggregateName {
    AggregateFunction function;
    const char *name;  // upper case
};
const AggregateName kAggregateNames[] = {
    {AggregateFunction::Sum, "SUM"}, {AggregateFunction::Count, "COUNT"}, {AggregateFunction::Avg, "AVG"},
    {AggregateFunction::Min, "MIN"}, {AggregateFunction::Max, "MAX"},
};

// The start of a call: a function name that is not the end of a longer word, then "(".
const QRegularExpression &aggregateCallStart()
{
    // Built on first use from the name table. The look-behind rejects names that end a longer
    // word: "SUM (" and "sum(" match, "XSUM(" does not.
    static const QRegularExpression start = [] {
        QStringList names;
        for (const AggregateName &a : kAggregateNames)
            names << QLatin1String(a.name);
        return QRegularExpression(QStringLiteral(R"((?<![A-Za-z0-9_])(%1)\s*\()").arg(names.join(u'|')),
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    return start;
}

}  // namespace

std::optional<AggregateFunction> AggregateNamed(QStringView name)
{
    // Upper-cases the name before comparing, so "Avg" and "avg" both give AggregateFunction::Avg.
    const QString upper = name.toString().toUpper();
    for (const AggregateName &a : kAggregateNames)
        if (upper == QLatin1String(a.name))
            return a.function;
    return std::nullopt;
}

QString ExpressionLimitProblem(const QString &expression)
{
    // The depth first: a deeply nested expression is long too, and its depth is what
    // the author has to change.
    if (NestingDepth(expression) > kMaxExpressionDepth)
        return QStringLiteral("an expression is nested more than %1 levels deep").arg(kMaxExpressionDepth);
    // Checked only when the depth is within its limit, so an expression that breaks both limits
    // reports only the depth.
    if (expression.size() > kMaxExpressionLength)
        return QStringLiteral("an expression is longer than %1 characters").arg(kMaxExpressionLength);
    return QString();
}

QString TextExpressionProblem(const QString &text)
{
    // Stops at the first bracketed part that breaks a limit; the parts after it are not checked.
    for (const BracketedPart &part : BracketedParts(text))
        if (const QString problem = ExpressionLimitProblem(part.inner(text).toString()); !problem.isEmpty())
            return problem;
    return QString();
}

QString TemplateExpressionProblem(const ReportTemplate &report)
{
    // Prefixes the problem with the band or object name, or with "An object" when that name is
    // empty.
    const auto named = [](const QString &name, const QString &problem) {
        return (name.isEmpty() ? QStringLiteral("An object") : name) + QStringLiteral(": ") + problem;
    };
    for (const ReportPage &page : report.pages)
        for (const ReportBand &band : page.bands) {
            // A band's condition is checked before its objects. An object's text and file link are
            // checked per bracketed part, while its expression is checked whole.
            if (const QString p = ExpressionLimitProblem(band.condition); !p.isEmpty())
                return named(band.name, p);
            for (const ReportObject &o : band.objects) {
                for (const QString *text : {&o.text, &o.fileLink})
                    if (const QString p = TextExpressionProblem(*text); !p.isEmpty())
                        return named(o.name, p);
                if (const QString p = ExpressionLimitProblem(o.expression); !p.isEmpty())
                    return named(o.name, p);
            }
        }
    return QString();
}

QVariant EvaluateExpression(const QString &expression, const ExpressionContext &context, DisplayFormat *inlineFormat)
{
    const ParsedExpression parsed = ParsedExpression::parse(expression);
    // The inline format is copied only when the caller passes a target and the expression has one;
    // otherwise *inlineFormat keeps what it held.
    if (inlineFormat && parsed.hasInlineFormat()) {
        inlineFormat->kind = parsed.inlineFormat().kind;
        inlineFormat->format = parsed.inlineFormat().format;
    }
    return parsed.evaluate(context);
}

QString ExpandText(const QString &text, const DisplayFormat &format, const ExpressionContext &context)
{
    return ParsedText::parse(text).expand(format, context);
}

QList<AggregateCall> FindAggregates(const QString &text)
{
    QList<AggregateCall> out;
    for (auto it = aggregateCallStart().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The pattern ends with "(", so the last captured character is the opening parenthesis.
        const qsizetype paren = m.capturedEnd() - 1;
        const qsizetype close = MatchingClose(text, paren, u'(', u')');
        const std::optional<AggregateFunction> function = AggregateNamed(m.captured(1));
        // A call without a matching close is skipped, and the search goes on after its "(".
        if (close < 0 || !function)
            continue;
        AggregateCall call;
        // Runs from the function name to its ")", with any space before "(" kept. For example,
        // "[SUM(<ds."f">,MasterData1)]" gives "SUM(<ds."f">,MasterData1)", the key the layout
        // looks the value up by.
        call.call = text.mid(m.capturedStart(), close - m.capturedStart() + 1).trimmed();
        call.function = *function;
        const QStringList args = SplitOutsideBrackets(QStringView(text).mid(paren + 1, close - paren - 1), u',');
        // COUNT takes only a band. The others take an argument and then a band. A missing argument
        // gives an empty string through value().
        if (call.function == AggregateFunction::Count) {
            call.band = args.value(0).trimmed();
        } else {
            call.argument = args.value(0).trimmed();
            call.band = args.value(1).trimmed();
        }
        out.append(call);
    }
    return out;
}

}  // namespace calvora::reports
