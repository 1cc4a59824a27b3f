// Reading and writing ".fr3" templates: the subset the engine understands survives a
// round trip, and what it does not understand is kept and reported, never lost.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "reports/Fr3Format.h"

using namespace calvora::reports;

namespace {

// A template as another tool writes it: decimal commas, entities, colour names, an
// unknown object with children, a script, a data page and a picture.
const char kTemplate[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.32" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;  ShowMessage('x');&#13;&#10;end.">
  <Datasets>
    <item DataSet="frxDBMaster" DataSetName="Master Table"/>
  </Datasets>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="297" PaperHeight="210" PaperSize="9" Orientation="poLandscape" LeftMargin="12,5" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Height="18,89765" Left="0" Top="124,72449" Width="1046" DataSet="frxDBMaster" DataSetName="Master Table" RowCount="0" Stretched="True">
      <TfrxMemoView Name="Memo1" Left="3,77953" Top="0" Width="120" Height="18,89765" Font.Charset="1" Font.Color="clRed" Font.Height="-16" Font.Name="Arial" Font.Style="1" Frame.Typ="15" HAlign="haRight" DisplayFormat.FormatStr="dd.mm.yyyy" DisplayFormat.Kind="fkDateTime" Text="[Master Table.&#34;duedate&#34;] &#38; &#60;more&#62;&#13;&#10;line 2"/>
      <TfrxChartView Name="Chart1" Left="200" Top="0" Width="100" Height="18" SeriesData="x"><TfrxSeriesItem DataType="dtDBData"/></TfrxChartView>
      <TfrxPictureView Name="Logo" Left="300" Top="0" Width="20" Height="20" Picture.Propdata="0954506E67496D616765ABCDEF"/>
      <TfrxBarCodeView Name="Bar1" Left="400" Top="0" Width="100" Height="18" BarType="bcCode39" Expression="&#60;Master Table.&#34;gagesn&#34;&#62;" Text="12345678"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// Checks the converted values. Decimal commas such as "12,5" become 12.5, the colour name clRed
// becomes Qt::red, and the negative Font.Height gives a pixelHeight of 16. The Font.Style and
// Frame.Typ numbers give bold and all four frame sides.
TEST(Fr3Format, ReadsTheSubsetWithItsUnitsAndEncodings)
{
    const TemplateLoadResult r = ParseReportTemplate(kTemplate);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const ReportTemplate &t = *r.report;
    // The data page counts as a page too, so the report page is pages[1].
    ASSERT_EQ(t.pages.size(), 2u);
    EXPECT_FALSE(t.pages[0].isReportPage());
    const ReportPage &p = t.pages[1];
    EXPECT_TRUE(p.landscape);
    EXPECT_DOUBLE_EQ(p.paperWidthMm, 297);
    EXPECT_DOUBLE_EQ(p.leftMarginMm, 12.5);
    ASSERT_EQ(p.bands.size(), 1u);
    const ReportBand &b = p.bands[0];
    EXPECT_EQ(b.type, BandType::MasterData);
    EXPECT_EQ(b.dataSet, "Master Table");
    EXPECT_NEAR(b.top, 124.72449, 1e-9);
    EXPECT_TRUE(b.stretched);
    ASSERT_EQ(b.objects.size(), 4u);
    const ReportObject &m = b.objects[0];
    EXPECT_EQ(m.kind, ObjectKind::Text);
    // The numeric character entities are decoded, the CR LF pair included, while the bracketed
    // data-field text is kept as written.
    EXPECT_EQ(m.text, "[Master Table.\"duedate\"] & <more>\r\nline 2");
    EXPECT_EQ(m.font.color, QColor(Qt::red));
    EXPECT_EQ(m.font.pixelHeight, 16);
    EXPECT_TRUE(m.font.bold);
    EXPECT_EQ(m.frame.sides, ReportFrame::All);
    EXPECT_EQ(m.hAlign, HAlign::Right);
    EXPECT_EQ(m.displayFormat.kind, DisplayFormat::Kind::DateTime);
    EXPECT_EQ(m.displayFormat.format, "dd.mm.yyyy");
    EXPECT_NEAR(m.rect.left(), 3.77953, 1e-9);
    // The chart is kept as an Unknown object rather than dropped, and it is also named in the
    // unsupported list checked below.
    EXPECT_EQ(b.objects[1].kind, ObjectKind::Unknown);
    // The hex picture property yields both a class name and the bytes that follow it.
    EXPECT_EQ(b.objects[2].pictureClass, "TPngImage");
    EXPECT_EQ(b.objects[2].pictureData, QByteArray::fromHex("ABCDEF"));
    EXPECT_EQ(b.objects[3].barcodeType, BarcodeType::Code39);
    EXPECT_EQ(b.objects[3].expression, "<Master Table.\"gagesn\">");
    EXPECT_TRUE(t.unsupported.contains("Object type TfrxChartView is not supported"));
    EXPECT_TRUE(t.unsupported.contains("The template script is not supported and is not run"));
    // The same dataset name appears in the Datasets item and on the band, yet it is listed only
    // once.
    EXPECT_EQ(t.dataSetNames(), QStringList{"Master Table"});
}

// Attributes the engine does not model, such as DotMatrixReport and the script, and whole unknown
// elements with their children must all reach the written bytes.
TEST(Fr3Format, RoundTripKeepsKnownAndUnknownParts)
{
    const TemplateLoadResult first = ParseReportTemplate(kTemplate);
    ASSERT_TRUE(first.ok());
    const QByteArray written = WriteReportTemplate(*first.report);
    // Unknown parts are written back as they were read.
    EXPECT_TRUE(written.contains("TfrxChartView")) << written.constData();
    EXPECT_TRUE(written.contains("<TfrxSeriesItem DataType=\"dtDBData\"/>"));
    EXPECT_TRUE(written.contains("DataSetName=\"Master Table\""));
    EXPECT_TRUE(written.contains("DotMatrixReport=\"False\""));
    EXPECT_TRUE(written.contains("DataSet=\"frxDBMaster\""));
    EXPECT_TRUE(written.contains("ShowMessage"));

    const TemplateLoadResult second = ParseReportTemplate(written);
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    // Writing the re-read template gives the same bytes: nothing drifts.
    EXPECT_EQ(WriteReportTemplate(*second.report), written);
    const ReportObject &m = second.report->pages[1].bands[0].objects[0];
    EXPECT_EQ(m.text, first.report->pages[1].bands[0].objects[0].text);
    EXPECT_EQ(m.font.color, QColor(Qt::red));
    EXPECT_EQ(second.report->pages[1].bands[0].objects[2].pictureData, QByteArray::fromHex("ABCDEF"));
    // The second list comes from parsing the written bytes, so equal lists show that the unknown
    // parts were written back in a form that reads the same.
    EXPECT_EQ(second.report->unsupported, first.report->unsupported);
}

struct BadCase {
    const char *name;
    QByteArray bytes;
    const char *expected;  // part of the message
};
// Lets gtest print a case by its name instead of by its bytes, some of which are binary.
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class Fr3Damaged : public ::testing::TestWithParam<BadCase> {};

TEST_P(Fr3Damaged, GivesAClearError)
{
    // The second argument is the file name used in messages, and every error checked here must
    // contain it.
    const TemplateLoadResult r = ParseReportTemplate(GetParam().bytes, QStringLiteral("x.fr3"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QLatin1String(GetParam().expected))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QLatin1String("x.fr3")));
}

// Truncated cuts kTemplate after 900 bytes. DeepNesting opens 200 unclosed elements and must be
// reported as too deep, not merely as invalid XML.
const BadCase kBad[] = {
    {"Empty", "", "not a valid report template"},
    {"NotXml", "PK\x03\x04 binary junk", "not a valid report template"},
    {"Truncated", QByteArray(kTemplate).left(900), "not a valid report template"},
    {"ForeignXml", "<?xml version=\"1.0\"?><html><body/></html>", "root element is <html>"},
    {"NoReportPage", "<TfrxReport><TfrxDataPage Name=\"Data\"/></TfrxReport>", "no report page"},
    {"DeepNesting", QByteArray("<TfrxReport>") + QByteArray("<a>").repeated(200), "nested too deeply"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Fr3Damaged, ::testing::ValuesIn(kBad),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Fr3Format, MissingFileIsNamed)
{
    QTemporaryDir dir;
    // A missing file gets its own message with the full path, which differs from the damaged-file
    // messages above.
    const TemplateLoadResult r = LoadReportTemplate(dir.filePath("nope.fr3"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, "Report template not found: " + dir.filePath("nope.fr3"));
}

}  // namespace
