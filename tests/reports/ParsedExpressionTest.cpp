// Expressions parsed once and evaluated for many rows: the tree gives each row its own
// values, and what cannot be evaluated is reported on every evaluation with the same
// message as when the text is read anew.
#include <gtest/gtest.h>

#include "db/Dataset.h"
#include "reports/ParsedExpression.h"
#include "reports/ReportData.h"

using namespace calvora;
using namespace calvora::reports;

// These are the same printers as in the other test files. Because they are inline, identical
// definitions in several test files do not clash at link time.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

// A data set "T" with three rows (name, n) and a context that records what it is asked.
class ParsedExpressionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.defineFields({{QStringLiteral("name"), FieldType::Text, 20}, {QStringLiteral("n"), FieldType::Integer}});
        table.open();
        // Three rows: the names row 1 to row 3, with n set to 10, 20 and 30.
        for (int i = 1; i <= 3; ++i) {
            table.append();
            table.setValue(QStringLiteral("name"), QStringLiteral("row %1").arg(i));
            table.setValue(QStringLiteral("n"), i * 10);
            table.post();
        }
        data.addTable(QStringLiteral("T"), table);
        ctx.data = &data;
        ctx.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        // The aggregate stub records the exact call text it is asked for and answers 7 for any
        // call. Aggregate results in these tests are therefore always 7, and the list of calls
        // shows how often evaluation asked.
        ctx.aggregate = [this](const QString &call) {
            calls << call;
            return QVariant(7);
        };
        // Collects reported problems so tests can compare them, including how many times each one
        // is reported.
        ctx.report = [this](const QString &m) { problems << m; };
    }

    // The text of every row, evaluated from one parse.
    QStringList rows(const ParsedText &text)
    {
        QStringList out;
        ReportDataset *t = data.find(QStringLiteral("T"));
        for (t->first(); !t->eof(); t->next()) {
            // ctx.line is raised before each expansion, so counting from zero the first row shows
            // [Line#] as 1.
            ++ctx.line;
            // The same parse is expanded for each row; only the data set's current record and
            // ctx.line change between calls.
            out << text.expand(DisplayFormat(), ctx);
        }
        return out;
    }

    Dataset table;
    ReportData data;
    ExpressionContext ctx;
    QStringList calls;
    QStringList problems;
};

TEST_F(ParsedExpressionFixture, OneParseGivesEachRowItsOwnValues)
{
    // Row 2 traced: [Line#] gives 2, the name gives row 2, <T."n"> + 1 = 20 + 1 = 21, n 20 under
    // #bNo,Yes gives Yes because it is not zero, the two literals join into literal, and SUM comes
    // from the stub as 7.
    const ParsedText text = ParsedText::parse(
        QStringLiteral("[Line#]. [T.\"name\"]: [<T.\"n\"> + 1] [T.\"n\" #bNo,Yes] ['lit' + 'eral'] [SUM(<T.\"n\">, MD)]"));
    EXPECT_EQ(rows(text), QStringList({"1. row 1: 11 Yes literal 7", "2. row 2: 21 Yes literal 7", "3. row 3: 31 Yes literal 7"}));
    // The stub is asked once per row, with the call exactly as written, including the space after
    // the comma.
    EXPECT_EQ(calls, QStringList(3, QStringLiteral("SUM(<T.\"n\">, MD)")));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(ParsedExpressionFixture, AnExpressionKeepsItsInlineFormatApartFromItsValue)
{
    // The #n%.2f suffix is split off as a numeric format whose pattern is %.2f.
    const ParsedExpression e = ParsedExpression::parse(QStringLiteral("<T.\"n\"> #n%.2f"));
    ASSERT_TRUE(e.hasInlineFormat());
    EXPECT_EQ(e.inlineFormat().kind, DisplayFormat::Kind::Numeric);
    EXPECT_EQ(e.inlineFormat().format, QStringLiteral("%.2f"));
    data.find(QStringLiteral("T"))->first();
    // evaluate() gives the raw value of the first row, 10, and not the formatted 10.00.
    EXPECT_EQ(e.evaluate(ctx), QVariant(10));
    // A # inside a quoted literal does not start an inline format.
    EXPECT_FALSE(ParsedExpression::parse(QStringLiteral("'a #n' + T.\"n\"")).hasInlineFormat());
}

struct ProblemCase {
    const char *name;
    bool bare;            // a bare expression (group condition, barcode), else a report text
    QString text;
    const char *shown;    // what it shows for the first row
    QStringList reported; // what one evaluation reports
};
void PrintTo(const ProblemCase &c, std::ostream *os) { *os << c.name; }

// Combines the fixture's data set and recording context with the case parameters.
class ExpressionProblems : public ParsedExpressionFixture, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(ExpressionProblems, AreReportedOnEveryEvaluationAsWhenReadAnew)
{
    const ProblemCase &c = GetParam();
    data.find(QStringLiteral("T"))->first();
    // Each text is parsed both ways, but only the form that matches bare is evaluated.
    const ParsedText text = ParsedText::parse(c.text);
    const ParsedExpression expression = ParsedExpression::parse(c.text);
    auto shown = [&] {
        return c.bare ? FormatValue(expression.evaluate(ctx), DisplayFormat()) : text.expand(DisplayFormat(), ctx);
    };
    // Parsing alone reports nothing; problems come only from evaluation.
    EXPECT_TRUE(problems.isEmpty()) << "parsing reports nothing";
    EXPECT_EQ(shown(), QLatin1String(c.shown));
    EXPECT_EQ(problems, c.reported);
    // Each row meets the problem again; the layout keeps each message once.
    shown();
    // A second evaluation of the same parse reports the same messages again, so the parsed form
    // keeps no record of what it has already reported.
    EXPECT_EQ(problems, c.reported + c.reported);
    // Cleared so that the fresh evaluation below is compared on its own messages.
    problems.clear();
    // Reading and evaluating the text anew must show the same output and report the same messages
    // as the parsed form.
    EXPECT_EQ(c.bare ? FormatValue(EvaluateExpression(c.text, ctx), DisplayFormat()) : ExpandText(c.text, DisplayFormat(), ctx),
              QLatin1String(c.shown));
    EXPECT_EQ(problems, c.reported);
}

// Worked edges: MYSUM is not taken for SUM, and lower-case median is not supported either. An
// unbalanced quote is reported in a bare expression but not in a text. 65 parentheses plus the
// brackets make 66 levels, two over the limit, and "1" plus 2,048 copies of "+1" is 4,097
// characters, one over 4,096. Text before a failing bracket, such as "Total " or "a ", still
// shows.
const ProblemCase kProblems[] = {
    {"UnknownAggregate", false, QStringLiteral("Total [MEDIAN(<T.\"n\">, MD)]"), "Total ",
     {QStringLiteral("Expression not supported: MEDIAN(<T.\"n\">, MD)")}},
    {"AggregateNameInsideALongerWord", false, QStringLiteral("[MYSUM(<T.\"n\">, MD)]"), "",
     {QStringLiteral("Expression not supported: MYSUM(<T.\"n\">, MD)")}},
    {"UnknownAggregateAsCondition", true, QStringLiteral("median(<T.\"n\">, MD)"), "",
     {QStringLiteral("Expression not supported: median(<T.\"n\">, MD)")}},
    // In a text an unclosed quote quotes the closing bracket too: the rest stays literal.
    {"UnbalancedQuoteInAText", false, QStringLiteral("Name: [T.\"name] [T.\"n\"]"), "Name: [T.\"name] [T.\"n\"]", {}},
    {"UnbalancedLiteralInAText", false, QStringLiteral("[('abc) + 1] tail"), "[('abc) + 1] tail", {}},
    {"UnbalancedQuoteAsCondition", true, QStringLiteral("T.\"name"), "", {QStringLiteral("Expression not supported: T.\"name")}},
    {"UnbalancedLiteralAsCondition", true, QStringLiteral("'abc + 1"), "", {QStringLiteral("Expression not supported: 'abc + 1")}},
    {"MissingDataSet", false, QStringLiteral("[Nope.\"x\"]"), "", {QStringLiteral("Data set \"Nope\" not found")}},
    {"MissingField", false, QStringLiteral("[T.\"nofield\"]"), "", {QStringLiteral("Field \"nofield\" not found in data set \"T\"")}},
    {"NestedTooDeeply", false, QStringLiteral("a [") + QString(65, u'(') + u'1' + QString(65, u')') + u']', "a ",
     {QStringLiteral("Expression not evaluated: an expression is nested more than 64 levels deep")}},
    {"TooLong", true, QStringLiteral("1") + QStringLiteral("+1").repeated(2048), "",
     {QStringLiteral("Expression not evaluated: an expression is longer than 4096 characters")}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ExpressionProblems, ::testing::ValuesIn(kProblems),
                         [](const auto &info) { return std::string(info.param.name); });

struct AggregateCase {
    const char *name;
    QString text;
    AggregateFunction function;
    const char *argument;
    const char *band;
};
void PrintTo(const AggregateCase &c, std::ostream *os) { *os << c.name; }

class AggregateCalls : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(AggregateCalls, AreFoundWithTheirFunctionArgumentAndBand)
{
    const AggregateCase &c = GetParam();
    const QList<AggregateCall> found = FindAggregates(c.text);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].function, c.function);
    EXPECT_EQ(found[0].argument, QLatin1String(c.argument));
    EXPECT_EQ(found[0].band, QLatin1String(c.band));
    // The call as found is the key the evaluation asks the context for.
    QStringList asked;
    ExpressionContext ctx;
    // The stub answers null for every call; only the key it is asked for matters here.
    ctx.aggregate = [&](const QString &call) {
        asked << call;
        return QVariant();
    };
    ExpandText(c.text, DisplayFormat(), ctx);
    // The key asked for equals the call text that FindAggregates reports, so aggregates found in
    // advance can be looked up by that text during evaluation.
    EXPECT_EQ(asked, QStringList{found[0].call});
}

// Function names match in any case, and spaces around the parts are trimmed. COUNT takes only the
// band and has an empty argument. The argument can be a whole expression such as <T."n"> + 1, and
// a comma inside a quoted field name does not split the arguments. An inline format after the call
// is not part of the argument, and a call inside parentheses is still found.
const AggregateCase kAggregates[] = {
    {"Sum", QStringLiteral("[SUM(<T.\"n\">,MD)]"), AggregateFunction::Sum, "<T.\"n\">", "MD"},
    {"LowerCaseWithSpaces", QStringLiteral("[ sum ( <T.\"n\"> , MD ) ]"), AggregateFunction::Sum, "<T.\"n\">", "MD"},
    {"CountTakesOnlyTheBand", QStringLiteral("Rows: [Count(MD)]"), AggregateFunction::Count, "", "MD"},
    {"Avg", QStringLiteral("[AVG(<T.\"n\"> + 1, MD)]"), AggregateFunction::Avg, "<T.\"n\"> + 1", "MD"},
    {"Min", QStringLiteral("[MIN(<T.\"a,b\">, MD)]"), AggregateFunction::Min, "<T.\"a,b\">", "MD"},
    {"MaxWithInlineFormat", QStringLiteral("[MAX(<T.\"n\">, MD) #n%.2f]"), AggregateFunction::Max, "<T.\"n\">", "MD"},
    {"InsideParentheses", QStringLiteral("[(SUM(<T.\"n\">, MD))]"), AggregateFunction::Sum, "<T.\"n\">", "MD"},
};
INSTANTIATE_TEST_SUITE_P(Cases, AggregateCalls, ::testing::ValuesIn(kAggregates),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
