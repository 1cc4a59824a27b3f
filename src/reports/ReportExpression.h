#pragma once
// Expressions in report texts and the display formats of values.
//
// A text holds literal parts and [expressions]. An expression is one or more terms joined
// by "+" (numbers add, anything else joins as text):
//   Data set."field"  or  <Data set."field">   a field of the data set's current row
//   'text', 12.5                               literals
//   Date, Time, Now, Page#, TotalPages#, Line#  system values
//   SUM(<ds."f">, BandName), AVG, MIN, MAX, COUNT(BandName)   totals over a band's rows
// followed optionally by an inline format: " #d" date format, " #n" numeric format.
//
// The functions here read their text anew on each call. A layout, which evaluates the
// same texts for every row, parses them once (ParsedExpression.h).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "ReportModel.h"
#include "ValueFormat.h"

namespace calvora::reports {

class ReportData;

// Stands in the text for the page count until the whole report is laid out.
inline const QString kTotalPagesMarker = QStringLiteral("\uE000TotalPages\uE000");

struct ExpressionContext {
    ReportData *data = nullptr;
    QDateTime now;
    int page = 1;   // 1-based
    int line = 0;   // row number within the data band being printed
    // The value of an aggregate call (its text as written, e.g. "SUM(<ds."f">,MasterData1)").
    std::function<QVariant(const QString &call)> aggregate;
    // Receives each problem (missing data set or field, unsupported expression).
    std::function<void(const QString &message)> report;
};

// Limits that keep a hostile or broken template from exhausting the stack or the
// processor: brackets, parentheses and angle brackets inside one another, and the text
// of one expression.
inline constexpr int kMaxExpressionDepth = 64;
inline constexpr int kMaxExpressionLength = 4096;

// Why an expression (the part between brackets) cannot be evaluated under those limits;
// empty when it can.
QString ExpressionLimitProblem(const QString &expression);
// The same for every [expression] of a text.
QString TextExpressionProblem(const QString &text);
// The first object (or band) of the template holding an expression beyond the limits,
// as "Name: problem"; empty when there is none.
QString TemplateExpressionProblem(const ReportTemplate &report);

// Evaluates one expression (the part between brackets, format included). An expression
// beyond the limits is reported through context.report and gives no value.
QVariant EvaluateExpression(const QString &expression, const ExpressionContext &context, DisplayFormat *inlineFormat = nullptr);

// Replaces every [expression] of text with its formatted value.
QString ExpandText(const QString &text, const DisplayFormat &format, const ExpressionContext &context);

// Totals over the rows a band prints.
enum class AggregateFunction { Sum, Count, Avg, Min, Max };
// The function a name stands for (SUM, COUNT, AVG, MIN, MAX in any case), or nothing.
std::optional<AggregateFunction> AggregateNamed(QStringView name);

// The aggregate calls a text contains, as written: (SUM, "<ds."f">", "MasterData1").
// Calls are found by name anywhere in the text, inside brackets or not.
struct AggregateCall {
    QString call;       // the whole call text, the key for ExpressionContext::aggregate
    AggregateFunction function = AggregateFunction::Sum;
    QString argument;   // empty for COUNT
    QString band;
};
QList<AggregateCall> FindAggregates(const QString &text);

}  // namespace calvora::reports
