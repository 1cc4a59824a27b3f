// Every fixed value the property list offers (alignments, shapes, format kinds, barcode types,
// True/False) is accepted as offered, shown back as offered, and survives saving and
// reopening the template: the property list's words and the file's words come from two
// columns of one table, and a row that pairs them wrongly shows up here.
#include <gtest/gtest.h>

#include "reports/Fr3Format.h"
#include "reports/designer/DesignerDocument.h"

using namespace calvora::reports;
using namespace calvora::reports::designer;

namespace {

struct ChoiceCase {
    ObjectKind kind;
    ObjectProperty property;
    QString choice;
    std::string name;
};
void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }

std::vector<ChoiceCase> allChoices()
{
    std::vector<ChoiceCase> out;
    for (ObjectKind kind : NewObjectKinds())
        for (ObjectProperty p : PropertiesOf(kind))
            for (const QString &choice : PropertyChoices(p)) {
                std::string name = (ObjectKindCaption(kind) + PropertyCaption(p) + choice).toStdString();
                std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                out.push_back({kind, p, choice, name});
            }
    return out;
}

// The object as the next session of the designer sees it after the template was saved.
ReportObject savedAndReopened(const ReportObject &o)
{
    ReportTemplate t = NewReportTemplate();
    t.pages[0].bands.push_back(NewBand(BandType::MasterData));
    t.pages[0].bands[0].name = QStringLiteral("MasterData1");
    t.pages[0].bands[0].objects.push_back(o);
    const TemplateLoadResult r = ParseReportTemplate(WriteReportTemplate(t));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.ok() ? r.report->pages[0].bands[0].objects.at(0) : ReportObject();
}

class PropertyChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PropertyChoices, AreShownAsOfferedAndSurviveSavingAndReopening)
{
    const ChoiceCase &c = GetParam();
    const ReportPage page;
    ReportObject o = NewObject(c.kind, QRectF(0, 0, 100, 18), ReportFont());
    o.name = QStringLiteral("O");
    QString error;
    ASSERT_TRUE(SetObjectPropertyText(o, c.property, c.choice, &error)) << error.toStdString();
    EXPECT_EQ(ObjectPropertyText(o, c.property, page), c.choice);
    EXPECT_EQ(ObjectPropertyText(savedAndReopened(o), c.property, page), c.choice);
}

INSTANTIATE_TEST_SUITE_P(Designer, PropertyChoices, ::testing::ValuesIn(allChoices()),
                         [](const auto &info) { return info.param.name; });

}  // namespace
