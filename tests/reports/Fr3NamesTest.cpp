// The vocabulary of the ".fr3" format: every name in the tables is read as its value and
// written back as the same name, so a row added for a new band, object or barcode works
// in both directions, and a value never goes without the row that names it.
#include <gtest/gtest.h>

#include <QSet>

#include "reports/Fr3Format.h"
#include "reports/Fr3Names.h"

using namespace calvora::reports;

namespace {

// Wraps a band element in a report with one report page, enough for ParseReportTemplate to accept
// it.
QByteArray reportWith(const QString &bandElement)
{
    return QStringLiteral("<TfrxReport><TfrxReportPage Name=\"Page1\">%1</TfrxReportPage></TfrxReport>").arg(bandElement).toUtf8();
}

// Puts an object inside a single master data band of that report, so onlyObject finds it at
// pages[0].bands[0].objects[0].
QByteArray bandWith(const QString &objectElement)
{
    return reportWith(QStringLiteral("<TfrxMasterData Name=\"MasterData1\" Height=\"20\">%1</TfrxMasterData>").arg(objectElement));
}

// A parse failure is recorded as a test failure and an empty template is returned, so the caller's
// checks fail instead of dereferencing an empty result.
ReportTemplate read(const QByteArray &bytes)
{
    TemplateLoadResult r = ParseReportTemplate(bytes);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.ok() ? *r.report : ReportTemplate();
}

// Reads, writes and reads again: the template as the next reader of the file sees it.
ReportTemplate roundTrip(const QByteArray &bytes, QByteArray *written = nullptr)
{
    // The bytes are parsed twice, so a name that is read correctly but written differently shows
    // up as a wrong value or an unsupported entry on the second read.
    const QByteArray w = WriteReportTemplate(read(bytes));
    if (written)
        *written = w;
    return read(w);
}

const ReportObject &onlyObject(const ReportTemplate &t)
{
    // A static default object, so a reference can still be returned when nothing was read;
    // ADD_FAILURE has already marked the test as failed.
    static const ReportObject none;
    if (t.pages.empty() || t.pages[0].bands.empty() || t.pages[0].bands[0].objects.empty()) {
        ADD_FAILURE() << "no object read";
        return none;
    }
    return t.pages[0].bands[0].objects[0];
}

// Keeps only the rows whose name is not empty, because a nameless row has no file word to test and
// could not serve as a test name.
template <typename Row, size_t N>
std::vector<Row> named(const Row (&rows)[N])
{
    std::vector<Row> out;
    for (const Row &r : rows)
        if (*r.name)
            out.push_back(r);
    return out;
}

// Uses each row's name as the test name.
const auto rowName = [](const auto &info) { return std::string(info.param.name); };

// ---- Bands ----------------------------------------------------------------------------

class Fr3BandNames : public ::testing::TestWithParam<fr3::BandClass> {};

// Reads a lone band of the row's class and checks its type. It then checks that the written file
// opens an element with exactly that name; the trailing space stops a longer class name with the
// same prefix from matching.
TEST_P(Fr3BandNames, AreReadAsTheirTypeAndWrittenBackUnchanged)
{
    const fr3::BandClass &row = GetParam();
    QByteArray written;
    const ReportTemplate t = roundTrip(reportWith(QStringLiteral("<%1 Name=\"B\" Height=\"20\"/>").arg(row.name)), &written);
    ASSERT_EQ(t.pages.size(), 1u);
    ASSERT_EQ(t.pages[0].bands.size(), 1u);
    EXPECT_EQ(t.pages[0].bands[0].type, row.value);
    EXPECT_TRUE(written.contains(QByteArray("<") + row.name + ' ')) << written.constData();
    EXPECT_TRUE(t.unsupported.isEmpty()) << t.unsupported.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, Fr3BandNames, ::testing::ValuesIn(named(fr3::kBandClasses)), rowName);

// ---- Objects --------------------------------------------------------------------------

class Fr3ObjectNames : public ::testing::TestWithParam<fr3::ObjectClass> {};

// Every object carries BarType, even in a class that has no use for it. The check is that kind and
// className both come back as the row gives them, and that nothing is reported unsupported.
TEST_P(Fr3ObjectNames, AreReadAsTheirKindAndWrittenBackUnchanged)
{
    const fr3::ObjectClass &row = GetParam();
    QByteArray written;
    // A one-dimensional symbology, so that no barcode changes its class on writing.
    const ReportTemplate t = roundTrip(bandWith(QStringLiteral("<%1 Name=\"O\" BarType=\"bcCode39\"/>").arg(row.name)), &written);
    EXPECT_EQ(onlyObject(t).kind, row.value);
    EXPECT_EQ(onlyObject(t).className, QLatin1StringView(row.name));
    EXPECT_TRUE(t.unsupported.isEmpty()) << t.unsupported.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, Fr3ObjectNames, ::testing::ValuesIn(named(fr3::kObjectClasses)), rowName);

// ---- Barcodes -------------------------------------------------------------------------

class Fr3BarcodeNames : public ::testing::TestWithParam<fr3::BarcodeName> {};

// Each symbology is read from TfrxBarCodeView. Rows marked twoDimensional must come back under
// fr3::kBarcode2DClass, while all other rows stay TfrxBarCodeView.
TEST_P(Fr3BarcodeNames, AreReadAsTheirSymbologyAndWrittenWithTheClassItNeeds)
{
    const fr3::BarcodeName &row = GetParam();
    const ReportTemplate t =
        roundTrip(bandWith(QStringLiteral("<TfrxBarCodeView Name=\"O\" BarType=\"%1\" Text=\"1\"/>").arg(row.name)));
    const ReportObject &o = onlyObject(t);
    EXPECT_EQ(o.barcodeType, row.value);
    EXPECT_EQ(o.barcodeTypeName, QLatin1StringView(row.name));
    EXPECT_EQ(o.className, row.twoDimensional ? QLatin1StringView(fr3::kBarcode2DClass) : QLatin1StringView("TfrxBarCodeView"));
    EXPECT_TRUE(t.unsupported.isEmpty()) << t.unsupported.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, Fr3BarcodeNames, ::testing::ValuesIn(named(fr3::kBarcodes)), rowName);

// ---- Enumerated attribute values ------------------------------------------------------

struct EnumCase {
    const char *name;     // the file's word
    const char *element;  // an object holding it
    // Pulls the field under test from the object as an int, so one test body serves all four enum
    // tables.
    std::function<int(const ReportObject &)> value;
    int expected;
};
void PrintTo(const EnumCase &c, std::ostream *os) { *os << c.name; }

// Each element string keeps a %1 that the test fills with the row's name; the DisplayFormat rows
// also carry a FormatStr beside the kind.
std::vector<EnumCase> enumCases()
{
    std::vector<EnumCase> out;
    for (const auto &r : fr3::kHAligns)
        out.push_back({r.name, "<TfrxMemoView Name=\"O\" HAlign=\"%1\"/>", [](const ReportObject &o) { return int(o.hAlign); }, int(r.value)});
    for (const auto &r : fr3::kVAligns)
        out.push_back({r.name, "<TfrxMemoView Name=\"O\" VAlign=\"%1\"/>", [](const ReportObject &o) { return int(o.vAlign); }, int(r.value)});
    for (const auto &r : fr3::kShapes)
        out.push_back({r.name, "<TfrxShapeView Name=\"O\" Shape=\"%1\"/>", [](const ReportObject &o) { return int(o.shape); }, int(r.value)});
    for (const auto &r : fr3::kFormatKinds)
        out.push_back({r.name, "<TfrxMemoView Name=\"O\" DisplayFormat.Kind=\"%1\" DisplayFormat.FormatStr=\"x\"/>",
                       [](const ReportObject &o) { return int(o.displayFormat.kind); }, int(r.value)});
    return out;
}

class Fr3EnumNames : public ::testing::TestWithParam<EnumCase> {};

TEST_P(Fr3EnumNames, KeepTheirValueThroughWritingAndReading)
{
    const EnumCase &c = GetParam();
    const QString element = QString::fromLatin1(c.element).arg(QLatin1StringView(c.name));
    // Checked once on a plain read and once after a write and re-read, so both directions of the
    // table are covered.
    EXPECT_EQ(c.value(onlyObject(read(bandWith(element)))), c.expected);
    EXPECT_EQ(c.value(onlyObject(roundTrip(bandWith(element)))), c.expected);
    // Written in another case, it is still read.
    EXPECT_EQ(c.value(onlyObject(read(bandWith(QString::fromLatin1(c.element).arg(QString::fromLatin1(c.name).toUpper()))))),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Fr3EnumNames, ::testing::ValuesIn(enumCases()), rowName);

// A colour name must read as the colour whose red is the low byte of the row's value, green the
// next byte and blue the third; for example, 0x0000FF gives pure red. Writing gives back the value
// as a decimal number, not the name.
TEST(Fr3ColorNames, AreReadAsTheirColourAndWrittenAsItsNumber)
{
    for (const fr3::ColorName &c : fr3::kColorNames) {
        const QColor color = ParseFr3Color(QLatin1StringView(c.name));
        EXPECT_EQ(color, QColor(c.value & 0xFF, c.value >> 8 & 0xFF, c.value >> 16 & 0xFF)) << c.name;
        EXPECT_EQ(FormatFr3Color(color), QString::number(c.value)) << c.name;
    }
    // fr3::kNoColor reads as an invalid QColor, and an invalid QColor is written as kNoColor, so
    // "no colour" survives a round trip.
    EXPECT_FALSE(ParseFr3Color(fr3::kNoColor).isValid());
    EXPECT_EQ(FormatFr3Color(QColor()), fr3::kNoColor);
}

// ---- The tables themselves ------------------------------------------------------------

// A type or kind without a row could be read but never written (or the other way).
TEST(Fr3NameTables, NameEveryBandTypeObjectKindAndSymbologyOnce)
{
    // Covers every integer from 0 up to, but not including, Unknown. RowOf gives the row for a
    // value or nullptr, and ValueNamed must map that row's name back to the same type.
    for (int t = 0; t < int(BandType::Unknown); ++t) {
        const fr3::BandClass *row = fr3::RowOf(fr3::kBandClasses, BandType(t));
        ASSERT_NE(row, nullptr) << "band type " << t;
        EXPECT_EQ(fr3::ValueNamed(fr3::kBandClasses, QString::fromLatin1(row->name)), BandType(t)) << row->name;
    }
    for (int k = 0; k < int(ObjectKind::Unknown); ++k)
        EXPECT_NE(fr3::RowOf(fr3::kObjectClasses, ObjectKind(k)), nullptr) << "object kind " << k;
    for (int b = 0; b < int(BarcodeType::Unsupported); ++b)
        EXPECT_NE(fr3::RowOf(fr3::kBarcodes, BarcodeType(b)), nullptr) << "barcode type " << b;

    // A name read as two values would depend on the order of the rows.
    QSet<QString> seen;
    // Names are compared in lower case because reading ignores case, as Fr3EnumNames shows, and
    // empty names are skipped. One set spans all three tables, so a band class and an object class
    // may not share a name either.
    auto once = [&](const char *name) {
        if (!*name)
            return;
        const QString key = QString::fromLatin1(name).toLower();
        EXPECT_FALSE(seen.contains(key)) << name;
        seen.insert(key);
    };
    for (const auto &r : fr3::kBandClasses)
        once(r.name);
    for (const auto &r : fr3::kObjectClasses)
        once(r.name);
    for (const auto &r : fr3::kBarcodes)
        once(r.name);
}

}  // namespace
