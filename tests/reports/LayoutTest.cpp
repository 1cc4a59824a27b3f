// Laying templates out: page breaks and "Page N of M", groups and totals, stretching,
// expressions and display formats, and bad input that is reported while the rest of the
// report is still laid out.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/Dataset.h"
#include "reports/Fr3Format.h"
#include "reports/ReportData.h"
#include "reports/ReportExpression.h"
#include "reports/ReportLayout.h"
#include "reports/ReportRender.h"

using namespace calvora;
using namespace calvora::reports;

// These PrintTo overloads sit in the Qt namespace so that GoogleTest finds them by
// argument-dependent lookup, and failed EXPECT_EQ checks print QString and QStringList values as
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// Joining with " | " keeps a whole list on one line of failure output, and an empty entry still
// shows between its separators.
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

// Wraps the given band XML in a single report page of 210 by 297 mm with 10 mm margins on every
// side, which leaves 277 mm of printable height; the page-break and stretch tests below depend on
// these sizes.
QString page(const QString &bands)
{
    return QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
                          "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">%1"
                          "</TfrxReportPage></TfrxReport>")
        .arg(bands);
}

// Builds one text object 300 wide and 18 high at the top of its band. The first two arg calls fill
// %1 and %2, and the two-argument arg then fills %3 with extra attributes and %4 with the text.
// The text is HTML-escaped so that expressions holding quotes, ampersands or angle brackets stay a
// valid XML attribute.
QString memo(const QString &name, const QString &text, double left = 0, const QString &more = {})
{
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"300\" Height=\"18\" %3 Text=\"%4\"/>")
        .arg(name)
        .arg(left)
        .arg(more, text.toHtmlEscaped());
}

// Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions work only in functions
// returning void. A load failure is recorded with the reader's message, and an empty template is
// returned so that the calling test goes on and fails on its own checks.
ReportTemplate parse(const QString &xml)
{
    TemplateLoadResult r = ParseReportTemplate(xml.toUtf8());
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.ok() ? *r.report : ReportTemplate();
}

// Texts printed by one kind of band, in print order.
QStringList texts(const PreparedReport &r, BandType band)
{
    // Walks every page in order and keeps only Text objects of the requested band type, so
    // pictures and barcodes in the same band never appear. A text that expanded to nothing is kept
    // as an empty string.
    QStringList out;
    for (const LaidOutPage &p : r.pages)
        for (const LaidOutItem &i : p.items)
            if (i.band == band && i.object->kind == ObjectKind::Text)
                out << i.text;
    return out;
}

// The template is a member rather than a local of layout(), so it stays alive for the rest of the
// test while the returned report is inspected.
class LayoutFixture : public ::testing::Test {
protected:
    // An in-memory table "T" with rows (name, group, n).
    void rows(int count, const std::function<QString(int)> &group = [](int) { return QStringLiteral("g"); })
    {
        // Also defines a date field "due", one day later per row. Row i, counted from zero, gets
        // the name "row i+1" and n = i+1, so rows(3) gives row 1 to row 3 with n 1, 2 and 3. The
        // default group puts every row in group "g".
        table.defineFields({{QStringLiteral("name"), FieldType::Text, 50},
                            {QStringLiteral("grp"), FieldType::Text, 50},
                            {QStringLiteral("n"), FieldType::Integer},
                            {QStringLiteral("due"), FieldType::Date}});
        table.open();
        for (int i = 0; i < count; ++i) {
            table.append();
            table.setValue(QStringLiteral("name"), QStringLiteral("row %1").arg(i + 1));
            table.setValue(QStringLiteral("grp"), group(i));
            table.setValue(QStringLiteral("n"), i + 1);
            table.setValue(QStringLiteral("due"), QDate(2026, 1, 1).addDays(i));
            table.post();
        }
        // Registers the filled table as "T", the name the templates use in references such as
        // T."name". Tests whose bands repeat by RowCount instead of by a data set never call this.
        data.addTable(QStringLiteral("T"), table);
    }

    PreparedReport layout(const QString &xml)
    {
        tmpl = parse(xml);
        LayoutOptions o;
        // Uses a fixed clock so that anything a template prints from the current date or time is
        // the same on every run.
        o.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        return LayoutReport(tmpl, data, o);
    }

    Dataset table;
    ReportData data;
    ReportTemplate tmpl;
};

TEST_F(LayoutFixture, RowsBreakOverPagesWithPageNOfM)
{
    rows(120);
    // Header, data and footer bands are each 20 px high. Taking the header and footer from the
    // 1047 px printable height leaves 1007 px, and 1007 / 20 = 50.35, so 50 rows fit a page and
    // 120 rows print as 50 + 50 + 20 on three pages.
    const PreparedReport r = layout(page(
        QStringLiteral("<TfrxPageHeader Name=\"PH\" Top=\"0\" Height=\"20\">%1</TfrxPageHeader>"
                       "<TfrxMasterData Name=\"MasterData1\" Top=\"40\" Height=\"20\" DataSetName=\"T\">%2</TfrxMasterData>"
                       "<TfrxPageFooter Name=\"PF\" Top=\"100\" Height=\"20\">%3</TfrxPageFooter>")
            .arg(memo("H", "Name"), memo("N", "[T.\"name\"]"), memo("P", "Page [Page#] of [TotalPages#]"))));
    // Checking errors first stops the page and text checks from failing with less telling messages
    // when the template did not load or lay out.
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join(u'\n').toStdString();
    // 1047 px of printable height less header and footer: 50 rows a page.
    ASSERT_EQ(r.pages.size(), 3u);
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << QStringLiteral("row %1").arg(i);
    EXPECT_EQ(texts(r, BandType::MasterData), expected);
    // The first page's footer already reads "of 3", so the total page count is in place for every
    // footer, not only the last.
    EXPECT_EQ(texts(r, BandType::PageFooter), QStringList({"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
    EXPECT_EQ(texts(r, BandType::PageHeader).size(), 3);
    // No row runs into the page footer.
    for (const LaidOutPage &p : r.pages)
        for (const LaidOutItem &i : p.items)
            if (i.band == BandType::MasterData)
                EXPECT_LE(i.rect.bottom(), p.sizePx.height() - 10 * kPixelsPerMm - 20 + 0.01);
}

TEST_F(LayoutFixture, GroupsBreakOnAChangeWithoutResortingAndTotalTheirRows)
{
    // The group values by row are A, A, B, B, A, and n runs from 1 to 5. The condition breaks
    // whenever the value differs from the previous row's, so the last A starts a new group instead
    // of joining the first one.
    const char *groups = "AABBA";
    rows(5, [&](int i) { return QString(QLatin1Char(groups[i])); });
    // The &quot; entities in the Condition attribute decode to T."grp" when the XML is read. The
    // memo texts need no entities because memo() escapes them.
    const PreparedReport r = layout(page(
        QStringLiteral("<TfrxGroupHeader Name=\"GH\" Top=\"0\" Height=\"20\" Condition=\"T.&quot;grp&quot;\">%1</TfrxGroupHeader>"
                       "<TfrxMasterData Name=\"MasterData1\" Top=\"30\" Height=\"20\" DataSetName=\"T\">%2</TfrxMasterData>"
                       "<TfrxGroupFooter Name=\"GF\" Top=\"60\" Height=\"20\">%3</TfrxGroupFooter>"
                       "<TfrxReportSummary Name=\"S\" Top=\"90\" Height=\"20\">%4</TfrxReportSummary>")
            .arg(memo("G", "Group [T.\"grp\"]"), memo("N", "[T.\"n\"]"),
                 memo("F", "[SUM(<T.\"n\">,MasterData1)]"),
                 memo("C", "[COUNT(MasterData1)] rows, total [SUM(<T.\"n\">,MasterData1)]"))));
    // There is one group header per run of equal values, in data order.
    EXPECT_EQ(texts(r, BandType::GroupHeader), QStringList({"Group A", "Group B", "Group A"}));
    // Each footer sums only its own group: 1 + 2 = 3, then 3 + 4 = 7, and the last A group holds
    // only 5, so the sum restarts at each group break.
    EXPECT_EQ(texts(r, BandType::GroupFooter), QStringList({"3", "7", "5"}));
    // In the summary the same aggregates cover every row: 5 rows, and 1 + 2 + 3 + 4 + 5 = 15.
    EXPECT_EQ(texts(r, BandType::ReportSummary), QStringList{"5 rows, total 15"});
}

TEST_F(LayoutFixture, LongTextStretchesItsBand)
{
    rows(2);
    // first() moves back to the first record, and post() writes the changed name to it, so only
    // the first of the two rows gets the long text.
    table.first();
    // Twenty copies of "a long text " make 240 characters, far more than a 300 px wide memo holds
    // on one line.
    table.setValue(QStringLiteral("name"), QStringLiteral("a long text ").repeated(20));
    table.post();
    // With StretchMode smActualHeight the memo and its band grow to fit the wrapped text instead
    // of cutting it off at 18 px.
    const PreparedReport r = layout(page(
        QStringLiteral("<TfrxMasterData Name=\"M\" Top=\"0\" Height=\"20\" DataSetName=\"T\">%1</TfrxMasterData>")
            .arg(memo("N", "[T.\"name\"]", 0, QStringLiteral("StretchMode=\"smActualHeight\"")))));
    ASSERT_EQ(r.pages.size(), 1u);
    const auto &items = r.pages[0].items;
    // One memo per row and two rows on one page give exactly two items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_GT(items[0].rect.height(), 40);
    // The second row starts exactly where the stretched first row ends, so the growth pushes every
    // later band down.
    EXPECT_DOUBLE_EQ(items[1].rect.top(), items[0].rect.bottom());
}

TEST_F(LayoutFixture, BadReferencesAreReportedOnceAndTheRestIsLaidOut)
{
    rows(3);
    // The temporary directory starts empty, so the picture's logo.png in it does not exist. The
    // exported PDF is written to the same directory, which is removed when the test ends.
    QTemporaryDir dir;
    // The first master band holds a good reference (N), a missing field (X), a missing data set
    // (Y), a picture whose file is absent, an EAN-13 barcode given the text "row 1", and a chart.
    // The second master band names a data set that was never registered.
    const PreparedReport r = layout(page(
        QStringLiteral("<TfrxMasterData Name=\"M\" Top=\"0\" Height=\"40\" DataSetName=\"T\">%1%2%3"
                       "<TfrxPictureView Name=\"Pic\" Left=\"0\" Top=\"20\" Width=\"20\" Height=\"20\" FileLink=\"%4\"/>"
                       "<TfrxBarCodeView Name=\"Bar\" Left=\"40\" Top=\"20\" Width=\"100\" Height=\"20\" BarType=\"bcCodeEAN13\" Expression=\"&lt;T.&quot;name&quot;&gt;\"/>"
                       "<TfrxChartView Name=\"Chart\"/></TfrxMasterData>"
                       "<TfrxMasterData Name=\"M2\" Top=\"50\" Height=\"20\" DataSetName=\"Missing\">%5</TfrxMasterData>")
            .arg(memo("N", "[T.\"name\"]"), memo("X", "[T.\"nofield\"]", 300), memo("Y", "[Nope.\"x\"]", 400),
                 dir.filePath("logo.png"), memo("Z", "z"))));
    // For the first row only N prints a value; X and Y print empty text, and the band is still
    // laid out.
    EXPECT_EQ(texts(r, BandType::MasterData).mid(0, 3), QStringList({"row 1", "", ""}));
    // All three rows of T are still printed despite the bad references beside them.
    EXPECT_EQ(texts(r, BandType::MasterData).filter("row").size(), 3);
    // There are five messages for three rows: each problem is listed once, although the first band
    // meets it on every row.
    ASSERT_EQ(r.errors.size(), 5) << r.errors.join(u'\n').toStdString();
    // The expected order is both missing data sets first, then the missing field, then the missing
    // picture file. The barcode's message follows as the fifth.
    EXPECT_EQ(r.errors.mid(0, 4), QStringList({
                                      "Data set \"Nope\" not found",
                                      "Data set \"Missing\" not found",
                                      "Field \"nofield\" not found in data set \"T\"",
                                      "Picture file not found: " + dir.filePath("logo.png"),
                                  }));
    // Only the start of the barcode message is fixed; the text after the colon carries the
    // encoder's reason.
    EXPECT_TRUE(r.errors.value(4).startsWith("Barcode Bar cannot encode \"row 1\": "));
    // Unsupported object types are kept in a list of their own, apart from the errors.
    EXPECT_EQ(r.unsupported, QStringList{"Object type TfrxChartView is not supported"});
    // Still drawable and exportable.
    const QString pdf = dir.filePath("r.pdf");
    // A report that carries errors can still be exported, and the file must begin with the "%PDF-"
    // signature that starts every PDF file.
    ASSERT_TRUE(ExportPdf(r, pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

TEST_F(LayoutFixture, CsvHoldsOneLinePerPrintedRow)
{
    rows(2);
    const PreparedReport r = layout(page(
        QStringLiteral("<TfrxMasterData Name=\"M\" Top=\"0\" Height=\"20\" DataSetName=\"T\">%1%2</TfrxMasterData>")
            .arg(memo("B", "[T.\"n\"];x", 300), memo("A", "[T.\"name\"]"))));
    // Columns follow their left-to-right position on the page, not their order in the band, so A
    // at left 0 comes before B at left 300. Fields are separated by ';', a value containing ';'
    // such as 1;x is put in double quotes, and each printed row ends in CR LF.
    EXPECT_EQ(ReportCsvText(r), "row 1;\"1;x\"\r\nrow 2;\"2;x\"\r\n");
}

struct FormatCase {
    const char *name;
    QVariant value;
    DisplayFormat::Kind kind;
    const char *format;
    const char *decimal;
    const char *expected;
};
// Prints only the case name, so a failing case is identified without GoogleTest dumping the
// struct's bytes.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, ShowValuesAsTheTemplateAsks)
{
    const FormatCase &c = GetParam();
    DisplayFormat f;
    f.kind = c.kind;
    f.format = QLatin1String(c.format);
    f.decimalSeparator = QLatin1String(c.decimal);
    // The thousands separator is '.' in every case and only the decimal separator varies, so a
    // case with ',' shows both separators side by side.
    f.thousandSeparator = QStringLiteral(".");
    EXPECT_EQ(FormatValue(c.value, f), QLatin1String(c.expected));
}

using K = DisplayFormat::Kind;
// Worked outcomes: %d rounds 41.6 to 42 rather than truncating it; %.2n groups 1234567.891 as
// 1.234.567,89; -0.125 with two decimals gives -0.13, rounding half away from zero; the text
// "12,5" is read as 12.5 even though '.' is the decimal separator; in a date pattern mm is the
// month, but after hh it is the minutes; "No,Yes" lists the false word first; a null value gives
// empty text whatever the format.
const FormatCase kFormats[] = {
    {"PrintfFixed", 3.14159, K::Numeric, "%2.2f", ".", "3.14"},
    {"PrintfDecimalComma", 1234.5, K::Numeric, "%.1f", ",", "1234,5"},
    {"PrintfThousands", 1234567.891, K::Numeric, "%.2n", ",", "1.234.567,89"},
    {"PrintfInteger", 41.6, K::Numeric, "%d", ".", "42"},
    {"PatternOptionalDecimals", 2.5, K::Numeric, "0.0##", ".", "2.5"},
    {"PatternWithText", -0.125, K::Numeric, "#,##0.00 mm", ".", "-0.13 mm"},
    {"NumberInText", QStringLiteral("12,5"), K::Numeric, "%.2f", ".", "12.50"},
    {"DateDayMonthYear", QDate(2026, 3, 7), K::DateTime, "dd.mm.yyyy", ".", "07.03.2026"},
    {"DateShortParts", QDate(2026, 3, 7), K::DateTime, "d/m/yy", ".", "7/3/26"},
    {"TimeMinutesAfterHours", QDateTime(QDate(2026, 3, 7), QTime(14, 5)), K::DateTime, "hh:mm", ".", "14:05"},
    {"QuotedText", QDate(2026, 3, 7), K::DateTime, "\"Due\" yyyy", ".", "Due 2026"},
    {"BooleanWords", true, K::Boolean, "No,Yes", ".", "Yes"},
    {"NullIsEmpty", QVariant(), K::Numeric, "%2.2f", ".", ""},
    {"PlainInteger", 7, K::Text, "", ".", "7"},
};
// Each instance is named after its case, so a failure reads like
// ShowValuesAsTheTemplateAsks/PrintfFixed. GoogleTest accepts only letters, digits and underscores
// in these names, and every case name keeps to them.
INSTANTIATE_TEST_SUITE_P(Cases, Formats, ::testing::ValuesIn(kFormats),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Expressions, TextMixesLiteralsFieldsSystemValuesAndInlineFormats)
{
    Dataset t;
    t.defineFields({{QStringLiteral("sn"), FieldType::Text, 20}, {QStringLiteral("d"), FieldType::Date}});
    t.open();
    t.append();
    t.setValue(QStringLiteral("sn"), QStringLiteral("MIC-7"));
    t.setValue(QStringLiteral("d"), QDate(2027, 5, 1));
    t.post();
    ReportData data;
    data.addTable(QStringLiteral("Master Table"), t);
    // Positions the data set on its only record before expanding, so that field references have a
    // current row to read.
    data.find(QStringLiteral("Master Table"))->first();
    ExpressionContext ctx;
    ctx.data = &data;
    ctx.now = QDateTime(QDate(2026, 12, 14), QTime(8, 0));
    ctx.page = 2;
    QStringList problems;
    // Every problem that an expansion reports is collected here instead of being printed.
    ctx.report = [&](const QString &m) { problems << m; };
    // In turn: a data set name with a space resolves as written; the same name in lower case
    // inside angle brackets, with an inline #d format, prints the date as yyyy-mm-dd; [Page#]
    // gives 2; [Date #ddd.mm.yyyy] is #d followed by the pattern dd.mm.yyyy; quoted strings join
    // with +; numbers add; and "[unclosed", which has no closing bracket, stays literal.
    EXPECT_EQ(ExpandText(QStringLiteral("[Master Table.\"sn\"] due [<master table.\"d\"> #dyyyy-mm-dd], "
                                        "p[Page#] [Date #ddd.mm.yyyy] ['a' + 'b'] [1 + 2] [unclosed"),
                         DisplayFormat(), ctx),
              QStringLiteral("MIC-7 due 2027-05-01, p2 14.12.2026 ab 3 [unclosed"));
    // None of those parts counts as a problem, not even the unclosed bracket.
    EXPECT_TRUE(problems.isEmpty());
    // An unsupported function expands to empty text and is reported once, with the expression as
    // written.
    EXPECT_EQ(ExpandText(QStringLiteral("[IIF(1,2,3)]"), DisplayFormat(), ctx), QString());
    EXPECT_EQ(problems, QStringList{"Expression not supported: IIF(1,2,3)"});
}

}  // namespace

// Expressions beyond the limits: the evaluator recursed once per level of parentheses
// and ended the program at about 10,000 levels. Each row says where the expression
// stands; every one must give a clear message, never a crash or a value.
struct LimitCase {
    const char *name;
    QString text;                // the memo text
    const char *problem;         // part of the evaluator's message
    const char *readerProblem;   // part of the reader's message (a 100,000 character
                                 // attribute is refused for its length first)
};

class ExpressionLimits : public ::testing::TestWithParam<LimitCase> {};

// Each case is checked twice: once expanded directly, and once read from a template file.
TEST_P(ExpressionLimits, AreRefusedWithTheObjectNamed)
{
    const LimitCase &c = GetParam();
    // Evaluating directly reports the problem and gives no value.
    ExpressionContext ctx;
    QStringList problems;
    ctx.report = [&](const QString &m) { problems << m; };
    // The context has no data, and the first reported problem must still be the limit.
    const QString text = ExpandText(c.text, DisplayFormat(), ctx);
    // Only the literal text before the first '[' is kept: "Due: " for the angle-bracket case and
    // empty text for the others, so a refused expression leaves no partial value.
    EXPECT_EQ(text, c.text.left(c.text.indexOf(u'[')));
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.first().contains(QLatin1String(c.problem))) << problems.first().toStdString();

    // Read from a file: a template error that names the memo.
    const TemplateLoadResult r = ParseReportTemplate(page(QStringLiteral("<TfrxMasterData Name=\"MD\" Height=\"20\" RowCount=\"1\">%1</TfrxMasterData>")
                                                              .arg(memo(QStringLiteral("Deep"), c.text)))
                                                         .toUtf8(),
                                                     QStringLiteral("deep.fr3"));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Deep: ") + QLatin1String(c.readerProblem))) << r.error.toStdString();
}

// Worked lengths: the 50,000-deep text is 1 + 50,000 + 1 + 50,000 + 1 = 100,002 characters, past
// the 65,536 attribute limit, so the reader refuses it for length first. The 20,000-deep one is
// 40,003 characters and reaches the nesting check. 70 angle brackets exceed 64 levels, unclosed
// parentheses count as nesting too, and "1" plus 3,000 copies of "+1" is 6,001 characters, over
// 4,096.
const LimitCase kLimitCases[] = {
    {"ParenthesesFiftyThousandDeep", QStringLiteral("[") + QString(50000, u'(') + u'1' + QString(50000, u')') + u']',
     "an expression is nested more than 64 levels", "the attribute Text is longer than 65536 characters"},
    {"ParenthesesTwentyThousandDeep", QStringLiteral("[") + QString(20000, u'(') + u'1' + QString(20000, u')') + u']',
     "an expression is nested more than 64 levels", "an expression is nested more than 64 levels"},
    {"AngleBracketsInsideAText", QStringLiteral("Due: [") + QString(70, u'<') + QStringLiteral("T.\"n\"") + QString(70, u'>') + u']',
     "an expression is nested more than 64 levels", "an expression is nested more than 64 levels"},
    {"UnclosedParentheses", QStringLiteral("[") + QString(20000, u'(') + u'1' + u']', "an expression is nested more than 64 levels",
     "an expression is nested more than 64 levels"},
    {"VeryLongSum", QStringLiteral("[1") + QStringLiteral("+1").repeated(3000) + u']', "an expression is longer than 4096 characters",
     "an expression is longer than 4096 characters"},
};
INSTANTIATE_TEST_SUITE_P(Reports, ExpressionLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ExpressionLimitsKept, NestingUpToTheLimitStillWorks)
{
    // This is exactly at the limit: 63 parentheses plus the square brackets make 64 levels, which
    // is accepted, and 2 + 3 gives 5 with nothing reported.
    ExpressionContext ctx;
    QStringList problems;
    ctx.report = [&](const QString &m) { problems << m; };
    // 63 parentheses inside the brackets: 64 levels with them.
    EXPECT_EQ(ExpandText(QStringLiteral("[") + QString(63, u'(') + QStringLiteral("2 + 3") + QString(63, u')') + u']',
                         DisplayFormat(), ctx),
              QStringLiteral("5"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// A template the designer hands over without the reader's check is refused by the
// layout itself: no pages, the object named among the errors.
TEST_F(LayoutFixture, LayoutRefusesATemplateWithAnExpressionBeyondTheLimits)
{
    rows(2);
    // A valid template with a plain field reference is parsed first, so the reader's checks pass.
    ReportTemplate t = parse(page(QStringLiteral("<TfrxMasterData Name=\"MD\" Height=\"20\" DataSetName=\"T\">%1</TfrxMasterData>")
                                      .arg(memo(QStringLiteral("M"), QStringLiteral("[T.\"name\"]")))));
    // The memo's text in the already parsed template is then replaced by a 10,000-deep expression.
    // The master band is the page's only band and the memo its only object, so front() reaches it.
    t.pages.front().bands.front().objects.front().text = QStringLiteral("[") + QString(10000, u'(') + u'1' + QString(10000, u')') + u']';
    const PreparedReport r = LayoutReport(t, data);
    // The refusal is all or nothing: no page at all, and one error made of the object's name and
    // the limit message.
    EXPECT_TRUE(r.pages.empty());
    EXPECT_EQ(r.errors, QStringList{QStringLiteral("M: an expression is nested more than 64 levels deep")});
}

// 200 bands of 100,000 rows each ran for minutes into 20,000 pages; the page limit
// stops the layout, keeps the pages so far and says so.
TEST_F(LayoutFixture, ThePageLimitStopsAnExplodingTemplate)
{
    QString bands;
    // There are 200 bands, each repeated 100,000 times by RowCount instead of a data set. The memo
    // prints [Line#], so rows() is not needed.
    for (int b = 0; b < 200; ++b)
        bands += QStringLiteral("<TfrxMasterData Name=\"MD%1\" Height=\"20\" RowCount=\"100000\">%2</TfrxMasterData>")
                     .arg(b)
                     .arg(memo(QStringLiteral("M%1").arg(b), QStringLiteral("[Line#]")));
    tmpl = parse(page(bands));
    LayoutOptions o;
    o.maxPages = 20;
    const PreparedReport r = LayoutReport(tmpl, data, o);
    // Reaching the page limit is flagged on its own and is not treated as a cancellation, and
    // exactly maxPages pages are kept.
    EXPECT_TRUE(r.pageLimitReached);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.pages.size(), 20u);

    // Within the limit nothing changes.
    o.maxPages = 3;
    // 60 rows of 20 px with no header or footer: 52 rows fit in 1047 px, using 1040 px, so 52 + 8
    // rows take two pages, under the limit of 3.
    const PreparedReport small = LayoutReport(parse(page(QStringLiteral("<TfrxMasterData Name=\"MD\" Height=\"20\" RowCount=\"60\">%1</TfrxMasterData>")
                                                             .arg(memo(QStringLiteral("M"), QStringLiteral("[Line#]"))))),
                                              data, o);
    EXPECT_FALSE(small.pageLimitReached);
    EXPECT_EQ(small.pages.size(), 2u);
}

// An attribute longer than the reader takes (a megabyte memo laid out for minutes) is
// a template error naming the object; pictures may be larger.
TEST(TemplateReader, RefusesOverlongAttributesButNotPictures)
{
    // 70,000 characters is past the 65,536-character limit on a memo's Text attribute.
    const QString huge(70000, u'x');
    const TemplateLoadResult r = ParseReportTemplate(
        page(QStringLiteral("<TfrxMasterData Name=\"MD\" Height=\"20\" RowCount=\"1\">%1</TfrxMasterData>")
                 .arg(memo(QStringLiteral("Big"), huge, 0, QStringLiteral("StretchMode=\"smActualHeight\""))))
            .toUtf8(),
        QStringLiteral("big.fr3"));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Big: the attribute Text is longer than 65536 characters"))) << r.error.toStdString();

    // A picture's Picture.Propdata attribute of 100,000 characters, longer than the same limit, is
    // still accepted.
    const TemplateLoadResult picture = ParseReportTemplate(
        page(QStringLiteral("<TfrxMasterData Name=\"MD\" Height=\"20\" RowCount=\"1\"><TfrxPictureView Name=\"P\" Width=\"10\" "
                            "Height=\"10\" Picture.Propdata=\"%1\"/></TfrxMasterData>")
                 .arg(QString(100000, u'0')))
            .toUtf8());
    EXPECT_TRUE(picture.ok()) << picture.error.toStdString();
}
