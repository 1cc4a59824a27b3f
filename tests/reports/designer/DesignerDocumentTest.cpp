// The designer document without widgets: every edit is one undo step that restores the
// template exactly, files round-trip with what the reader does not understand, and bad
// files or folders change nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "reports/Fr3Format.h"
#include "reports/designer/DesignerDocument.h"

using namespace calvora::reports;
using namespace calvora::reports::designer;

namespace {

// A small Gage report as a user has it: a title, a master band on "Master Table", and
// parts the reader keeps without understanding (a chart, a dialog page, a data page, extra
// attributes on objects and bands).
const char kGageReport[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.32" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="30" Left="0" Top="20" Width="718">
      <TfrxMemoView Name="Title" Left="0" Top="0" Width="300" Height="24" Font.Height="-19" Font.Name="Arial" Font.Style="1" Text="Gage List"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="20" Left="0" Top="80" Width="718" DataSet="frxDBMaster" DataSetName="Master Table" Columns="1">
      <TfrxMemoView Name="GageSn" Left="0" Top="0" Width="100" Height="18" Font.Height="-13" Font.Name="Arial" Text="[Master Table.&#34;gagesn&#34;]" Rotation="0"/>
      <TfrxChartView Name="Chart1" Left="400" Top="0" Width="100" Height="18" SeriesData="x"><TfrxSeriesItem DataType="dtDBData"/></TfrxChartView>
    </TfrxMasterData>
    <TfrxOverlay Name="Overlay1" Height="10" Top="300"/>
  </TfrxReportPage>
  <TfrxDialogPage Name="Dialog1" Width="300" Height="200"><TfrxButtonControl Name="OK"/></TfrxDialogPage>
</TfrxReport>
)";

// Each test starts from kGageReport written to a fresh temporary folder and opened in doc, so
// edits, saves and failed saves all work against the same file at path.
class DesignerDocumentTest : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before its body runs. If writeFile fails, only that
    // helper returns; the open below then fails and stops the test instead.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Gage.fr3"));
        writeFile(path, kGageReport);
        QString error;
        // The error text is printed only when opening fails, to show why the fixture template was
        // refused.
        ASSERT_TRUE(doc.open(path, &error)) << error.toStdString();
    }
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unreadable file gives an empty array, which differs from any saved content the
    // tests compare against.
    static QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Looked up by name on each call, so tests can use it after bands have been added, moved or
    // deleted.
    int master() const { return doc.bandNamed(QStringLiteral("MasterData1")); }
    // The written XML is the yardstick for "exactly": two templates count as equal when the writer
    // produces the same bytes for them.
    QByteArray xml() const { return WriteReportTemplate(doc.report()); }

    QTemporaryDir dir;
    QString path;
    DesignerDocument doc;
};

TEST(DesignerSnap, RoundsToTheNearestGridLineAndLeavesValuesWithoutAGrid)
{
    struct Case {
        double value, grid, expected;
    };
    // Values round to the nearest multiple of the grid. 3.9/8 = 0.49 gives 0 and 4.1/8 = 0.51
    // gives 8. 12/8 = 1.5 goes up to 16, and -5/8 = -0.625 goes to -8. A grid of zero or below
    // returns the value untouched, and 37.795 is exactly ten steps of 3.7795.
    const Case kCases[] = {
        {0, 8, 0},         {3.9, 8, 0},      {4.1, 8, 8},  {12, 8, 16},  // half-way rounds away from zero
        {-3, 8, 0},        {-5, 8, -8},      {7.3, 0, 7.3}, {7.3, -4, 7.3},  // no grid: unchanged
        {37.795, 3.7795, 37.795},                                           // a 1 mm grid
    };
    for (const Case &c : kCases)
        EXPECT_NEAR(SnapToGrid(c.value, c.grid), c.expected, 1e-9) << c.value << " on " << c.grid;
    // A point is snapped per coordinate: 9/8 = 1.125 gives 8 and 15/8 = 1.875 gives 16.
    EXPECT_EQ(SnapToGrid(QPointF(9, 15), 8), QPointF(8, 16));
}

TEST(DesignerDefaults, NewTemplateIsOneA4PortraitPageWithTenPointFontInArialOrItsStandIn)
{
    DesignerDocument doc;
    // The path need not exist: the test never saves, and path() must return it unchanged.
    doc.newTemplate(QStringLiteral("/nowhere/New.fr3"));
    ASSERT_EQ(doc.report().pages.size(), 1u);
    const ReportPage &p = doc.page();
    EXPECT_EQ(PageSetupOf(p), PageSetup{});  // A4 (code 9) portrait, 10 mm margins
    EXPECT_EQ(doc.path(), "/nowhere/New.fr3");
    EXPECT_FALSE(doc.isModified());
    // The default family depends on the fonts installed where the test runs, so the expectation is
    // computed the same way: Arial when present, otherwise Liberation Sans.
    const bool haveArial = QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive);
    EXPECT_EQ(doc.defaultFont().family, haveArial ? "Arial" : "Liberation Sans");
    // Sizes are held in pixels. The default 10 points is stored as 13 pixels, and converting 13
    // back gives 10.
    EXPECT_EQ(PointsFromPixels(doc.defaultFont().pixelHeight), 10);
    EXPECT_EQ(doc.defaultFont().pixelHeight, 13);
}

// Every kind of edit, then undo all the way: the template is byte for byte the one
// opened; redo all the way: byte for byte the edited one.
TEST_F(DesignerDocumentTest, UndoRestoresEveryEditExactlyAndRedoReappliesIt)
{
    // Captured before any edit; the undo loop below must reproduce exactly these bytes.
    const QByteArray original = xml();
    const int header = doc.addBand(BandType::PageHeader);
    ASSERT_GE(header, 0);
    const ObjectRef field = doc.addDataField(master(), QStringLiteral("Master Table"), QStringLiteral("gagelocation"),
                                             QPointF(120, 0));
    // addDataField returns a reference to the new object and selects it, so the move, font and
    // resize calls that follow act on it.
    ASSERT_NE(doc.object(field), nullptr);
    EXPECT_TRUE(doc.moveSelection(QPointF(16, 1)));
    QString error;
    EXPECT_TRUE(doc.setObjectProperty(ObjectProperty::FontName, QStringLiteral("Liberation Serif"), &error));
    EXPECT_TRUE(doc.setObjectProperty(ObjectProperty::FontSize, QStringLiteral("12"), &error));
    EXPECT_TRUE(doc.resizeSelection(QSizeF(20, 2)));
    // Selection changes are not edits: the step count below counts only the calls that change the
    // template.
    doc.setSelection({ObjectRef{master(), 0}, field});
    EXPECT_TRUE(doc.alignSelection(Alignment::Tops));
    EXPECT_TRUE(doc.setBandProperty(master(), BandProperty::DataSet, QStringLiteral("Overdue"), &error));
    EXPECT_TRUE(doc.setBandHeight(master(), 40));
    EXPECT_TRUE(doc.moveBand(header, 1));
    PageSetup label{kCustomPaper, 100, 50, true, 2, 2, 2, 2};
    EXPECT_TRUE(doc.setPageSetup(label, &error)) << error.toStdString();
    // The title band's only object is the "Title" memo, so index 0 selects it for deletion.
    doc.setSelection({ObjectRef{doc.bandNamed(QStringLiteral("ReportTitle1")), 0}});
    EXPECT_TRUE(doc.deleteSelection());
    EXPECT_TRUE(doc.deleteBand(header));
    const QByteArray edited = xml();
    ASSERT_NE(edited, original);
    EXPECT_TRUE(doc.isModified());

    const int steps = doc.undoStack()->count();
    // Thirteen steps, one each: addBand, addDataField, move, two font properties, resize, align,
    // data set, band height, moveBand, page setup, deleteSelection and deleteBand.
    EXPECT_EQ(steps, 13);
    while (doc.undoStack()->canUndo())
        doc.undoStack()->undo();
    EXPECT_EQ(xml(), original);
    // The document counts as unmodified again once the stack is back at the state it was opened
    // in.
    EXPECT_FALSE(doc.isModified());
    while (doc.undoStack()->canRedo())
        doc.undoStack()->redo();
    EXPECT_EQ(xml(), edited);
}

TEST_F(DesignerDocumentTest, UndoBringsBackTheSelectionOfTheStep)
{
    doc.setSelection({ObjectRef{master(), 0}});
    doc.deleteSelection();
    EXPECT_TRUE(doc.selection().isEmpty());
    // Undoing the deletion also restores the selection that step had, so the GageSn memo is
    // selected again and not only back on its band.
    doc.undoStack()->undo();
    ASSERT_EQ(doc.selection().size(), 1);
    EXPECT_EQ(doc.object(doc.selection().front())->name, "GageSn");
}

// Arrow keys make many small steps; they fold into one undo step while the same objects
// keep moving. Separate drags stay separate steps.
TEST_F(DesignerDocumentTest, KeyMovesOfTheSameSelectionAreOneUndoStep)
{
    // Band indices are ints; the vector index needs size_t.
    const QRectF start = doc.page().bands[size_t(master())].objects[0].rect;
    doc.setSelection({ObjectRef{master(), 0}});
    for (int i = 0; i < 5; ++i)
        doc.moveSelection(QPointF(1, 0), PageEditCommand::KeyMove);
    doc.resizeSelection(QSizeF(0, 1), PageEditCommand::KeyResize);
    doc.resizeSelection(QSizeF(0, 1), PageEditCommand::KeyResize);
    // The five key moves fold into one step and the two key resizes into a second, giving two.
    // Each plain move below adds its own step, giving four.
    EXPECT_EQ(doc.undoStack()->count(), 2);
    doc.moveSelection(QPointF(8, 0));
    doc.moveSelection(QPointF(8, 0));
    EXPECT_EQ(doc.undoStack()->count(), 4);
    // Index 1 keeps only the folded key moves: five one-pixel moves, so 5 pixels right of the
    // start.
    doc.undoStack()->setIndex(1);
    EXPECT_EQ(doc.object(ObjectRef{master(), 0})->rect, start.translated(5, 0));
    doc.undoStack()->setIndex(0);
    EXPECT_EQ(doc.object(ObjectRef{master(), 0})->rect, start);
}

TEST_F(DesignerDocumentTest, ObjectMovedToAnotherBandKeepsItsPlaceOnThePage)
{
    const int title = doc.bandNamed(QStringLiteral("ReportTitle1"));
    doc.setSelection({ObjectRef{master(), 0}});
    const QRectF before = doc.object(ObjectRef{master(), 0})->rect;
    const double masterTop = doc.band(master())->top, titleTop = doc.band(title)->top;
    QString error;
    // Setting the Band property moves the object and reselects it under its new band.
    ASSERT_TRUE(doc.setObjectProperty(ObjectProperty::Band, QStringLiteral("ReportTitle1"), &error)) << error.toStdString();
    ASSERT_EQ(doc.selection().size(), 1);
    const ObjectRef moved = doc.selection().front();
    EXPECT_EQ(moved.band, title);
    EXPECT_EQ(doc.object(moved)->name, "GageSn");
    // The rect is band-relative, so it shifts by the difference of the band tops. With tops of 80
    // and 20, the memo would go from 0 to 60 inside the title band.
    EXPECT_EQ(doc.object(moved)->rect, before.translated(0, masterTop - titleTop));
    // The master band held GageSn and Chart1; after the move only the chart remains.
    EXPECT_EQ(doc.band(master())->objects.size(), 1u);  // the chart stays
    // An unknown band name is refused, with a message that names it.
    EXPECT_FALSE(doc.setObjectProperty(ObjectProperty::Band, QStringLiteral("NoSuchBand"), &error));
    EXPECT_EQ(error, "There is no band named \"NoSuchBand\" on this page.");
}

// New bands go where their type prints: a page header above the data, a footer below
// it; the bands stand one under the other, a caption's room apart.
TEST_F(DesignerDocumentTest, NewBandsTakeTheirPlaceByTypeAndStackWithoutOverlap)
{
    const int footer = doc.addBand(BandType::PageFooter);
    const int header = doc.addBand(BandType::PageHeader);
    // The data set name given here is stored on the new band, and the new band becomes the
    // selected one.
    const int detail = doc.addBand(BandType::DetailData, QStringLiteral("Test Points Results"));
    std::vector<QString> names;
    // BandOrder gives the print order as indices into bands, which is not the order of adding: the
    // footer was added first yet prints last.
    for (int i : BandOrder(doc.page()))
        names.push_back(doc.page().bands[size_t(i)].name);
    EXPECT_EQ(names, (std::vector<QString>{"ReportTitle1", "PageHeader1", "MasterData1", "DetailData1", "PageFooter1"}));
    EXPECT_EQ(doc.band(detail)->dataSet, "Test Points Results");
    EXPECT_EQ(doc.selectedBand(), detail);
    double bottom = 0;
    for (int i : BandOrder(doc.page())) {
        // Each band's top must be at least kBandGap below the previous band's bottom; 1e-9 absorbs
        // floating-point error.
        EXPECT_GE(doc.page().bands[size_t(i)].top, bottom + kBandGap - 1e-9);
        bottom = doc.page().bands[size_t(i)].top + doc.page().bands[size_t(i)].height;
    }
    // Moving by -10 goes to the first position rather than failing.
    EXPECT_TRUE(doc.moveBand(footer, -10));  // clamps to the top
    EXPECT_EQ(BandOrder(doc.page()).front(), footer);
    // Once the band is first, a further move up changes nothing and reports false.
    EXPECT_FALSE(doc.moveBand(footer, -1));
    EXPECT_EQ(doc.bandAt(doc.band(header)->top + 1), header);
    // One pixel above a band's top lies in the gap left for its caption, where no band is hit.
    EXPECT_EQ(doc.bandAt(doc.band(header)->top - 1), -1);  // the caption gap
}

// One row of the table below: the text typed into the inspector, whether it must be accepted, and
// what the inspector shows afterwards.
struct PropertyCase {
    const char *name;
    ObjectProperty property;
    const char *value;
    bool accepted;
    const char *shownAfter;  // the inspector's text afterwards
};

class ObjectProperties : public ::testing::TestWithParam<PropertyCase> {};

TEST_P(ObjectProperties, SetFromTextOrRefusedWithTheObjectUnchanged)
{
    const PropertyCase &c = GetParam();
    // An empty page is enough for ObjectPropertyText with these properties.
    ReportPage page;
    ReportObject o = NewObject(ObjectKind::Text, QRectF(0, 0, 100, 18), DefaultDesignerFont());
    o.text = QStringLiteral("x");
    const ReportObject before = o;
    QString error;
    // On refusal the error must be filled in; on acceptance it must stay empty.
    EXPECT_EQ(SetObjectPropertyText(o, c.property, QString::fromUtf8(c.value), &error), c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(ObjectPropertyText(o, c.property, page), QString::fromUtf8(c.shownAfter));
    } else {
        EXPECT_FALSE(error.isEmpty());
        // A refusal must leave the object as it was. Both objects are written into otherwise
        // identical templates and the bytes compared, so every attribute the writer emits counts.
        EXPECT_EQ(WriteReportTemplate([&] {
                      ReportTemplate t = NewReportTemplate();
                      t.pages[0].bands.push_back(NewBand(BandType::MasterData));
                      t.pages[0].bands[0].objects.push_back(o);
                      return t;
                  }()),
                  WriteReportTemplate([&] {
                      ReportTemplate t = NewReportTemplate();
                      t.pages[0].bands.push_back(NewBand(BandType::MasterData));
                      t.pages[0].bands[0].objects.push_back(before);
                      return t;
                  }()));
    }
}

// Accepted text is normalised on display: hex colours in upper case, named file colours as hex,
// sides capitalised, and all four sides shown as All. A font colour of None is refused while a
// fill of None is accepted. "8,5" shows as 8 because sizes are kept as whole pixels.
const PropertyCase kPropertyCases[] = {
    {"FontSizeInPoints", ObjectProperty::FontSize, "12", true, "12"},
    {"FontSizeWithDecimalComma", ObjectProperty::FontSize, "8,5", true, "8"},  // 11 px
    {"FontSizeZero", ObjectProperty::FontSize, "0", false, ""},
    {"FontSizeText", ObjectProperty::FontSize, "big", false, ""},
    {"BoldYes", ObjectProperty::FontBold, "yes", true, "True"},
    {"BoldMaybe", ObjectProperty::FontBold, "maybe", false, ""},
    {"ColourHex", ObjectProperty::FontColor, "#ff0000", true, "#FF0000"},
    {"ColourFileName", ObjectProperty::FontColor, "clBlue", true, "#0000FF"},
    {"FontColourNone", ObjectProperty::FontColor, "None", false, ""},
    {"FillNone", ObjectProperty::Fill, "None", true, "None"},
    {"FillNonsense", ObjectProperty::Fill, "notacolour", false, ""},
    {"FrameSides", ObjectProperty::Frame, "top, bottom", true, "Top, Bottom"},
    {"FrameAll", ObjectProperty::Frame, "Left Right Top Bottom", true, "All"},
    {"FrameUnknownSide", ObjectProperty::Frame, "Left, Middle", false, ""},
    {"AlignCenter", ObjectProperty::HAlign, "center", true, "Center"},
    {"AlignSideways", ObjectProperty::HAlign, "Sideways", false, ""},
    {"FormatKind", ObjectProperty::FormatKind, "DateTime", true, "DateTime"},
    {"NegativeWidth", ObjectProperty::Width, "-5", false, ""},
    {"NameWithSpace", ObjectProperty::Name, "My Memo", false, ""},
    {"TextKeepsSpaces", ObjectProperty::Text, " [Master Table.\"gagesn\"] ", true, " [Master Table.\"gagesn\"] "},
};

// The case name becomes the test name suffix, so each row is reported on its own.
INSTANTIATE_TEST_SUITE_P(Designer, ObjectProperties, ::testing::ValuesIn(kPropertyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DesignerDocumentTest, RenamingToATakenNameIsRefused)
{
    doc.setSelection({ObjectRef{master(), 0}});
    QString error;
    // "title" clashes with the memo "Title", so the test expects the name check to ignore case.
    EXPECT_FALSE(doc.setObjectProperty(ObjectProperty::Name, QStringLiteral("title"), &error));
    EXPECT_EQ(error, "The name \"title\" is already used.");
    // Object and band names share one namespace: a band cannot take an object's name.
    EXPECT_FALSE(doc.setBandProperty(master(), BandProperty::Name, QStringLiteral("GageSn"), &error));
    // Refused edits leave no step on the undo stack.
    EXPECT_EQ(doc.undoStack()->count(), 0);
    // A free name is accepted once the clashing ones have been refused.
    EXPECT_TRUE(doc.setObjectProperty(ObjectProperty::Name, QStringLiteral("SerialNumber"), &error));
}

TEST_F(DesignerDocumentTest, PageSetupThatLeavesNothingToPrintOnIsRefused)
{
    QString error;
    // 50 mm of paper minus 25 mm of margin on each side leaves 0 mm across.
    EXPECT_FALSE(doc.setPageSetup(PageSetup{kCustomPaper, 50, 30, false, 25, 25, 2, 2}, &error));
    EXPECT_EQ(error, "The margins leave less than 5 mm to print on.");
    // Paper only 5 mm wide is refused too, even with no margins, and neither refusal adds an undo
    // step.
    EXPECT_FALSE(doc.setPageSetup(PageSetup{kCustomPaper, 5, 30, false, 0, 0, 0, 0}, &error));
    EXPECT_EQ(doc.undoStack()->count(), 0);
    // Sizes are matched with width and height either way round: 297 by 210 is still A4.
    EXPECT_EQ(PaperSizeFor(297, 210).name, "A4");
    // Sizes that match no known paper give the custom code.
    EXPECT_EQ(PaperSizeFor(62, 29).code, kCustomPaper);
}

// The new user's trial: a field from the data tree onto the master band, moved, its font
// changed, saved, opened again: the change is there, and everything the reader did not
// understand is still in the file.
TEST_F(DesignerDocumentTest, SavedChangesAndUnknownPartsSurviveReopening)
{
    // Placed at x 110; the move below puts it at 120, which is checked after reopening.
    const ObjectRef ref = doc.addDataField(master(), QStringLiteral("Master Table"), QStringLiteral("gagelocation"),
                                           QPointF(110, 0));
    doc.moveSelection(QPointF(10, 0));
    QString error;
    ASSERT_TRUE(doc.setObjectProperty(ObjectProperty::FontName, QStringLiteral("Liberation Serif"), &error));
    ASSERT_TRUE(doc.setObjectProperty(ObjectProperty::FontBold, QStringLiteral("True"), &error));
    // save writes to the path the document was opened from and clears the modified flag.
    ASSERT_TRUE(doc.save(&error)) << error.toStdString();
    EXPECT_FALSE(doc.isModified());

    DesignerDocument again;
    ASSERT_TRUE(again.open(path, &error)) << error.toStdString();
    // The reference from the first document still fits the reopened one because band and object
    // order survive saving.
    const ReportObject *o = again.object(ref);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->text, "[Master Table.\"gagelocation\"]");
    EXPECT_EQ(o->dataSet, "Master Table");
    EXPECT_EQ(o->dataField, "gagelocation");
    EXPECT_EQ(o->rect.topLeft(), QPointF(120, 0));
    EXPECT_EQ(o->font.family, "Liberation Serif");
    EXPECT_TRUE(o->font.bold);
    // A new family and bold leave the size alone: still the default 13 pixels.
    EXPECT_EQ(o->font.pixelHeight, 13);

    const QByteArray saved = readFile(path);
    // Each fragment comes from a part the reader keeps without understanding, so finding it in the
    // saved bytes shows it was written back.
    for (const char *kept : {"<TfrxChartView Name=\"Chart1\"", "<TfrxSeriesItem DataType=\"dtDBData\"",
                             "<TfrxOverlay Name=\"Overlay1\"", "<TfrxDialogPage Name=\"Dialog1\"",
                             "<TfrxButtonControl Name=\"OK\"", "<TfrxDataPage Name=\"Data\"", "Rotation=\"0\"",
                             "Columns=\"1\"", "DataSet=\"frxDBMaster\""})
        EXPECT_TRUE(saved.contains(kept)) << kept;
    // Saving the reopened template unchanged writes the same bytes.
    ASSERT_TRUE(again.saveAs(dir.filePath(QStringLiteral("Copy.fr3")), &error));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Copy.fr3"))), saved);
}

struct BadFileCase {
    const char *name;
    QByteArray bytes;
    const char *errorPart;
};

class DamagedTemplates : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(DamagedTemplates, OpeningFailsWithTheReasonAndKeepsTheOpenTemplate)
{
    // The test uses its own folder and document instead of the fixture, so the open template
    // carries a pending change.
    QTemporaryDir dir;
    DesignerDocument doc;
    doc.newTemplate(dir.filePath(QStringLiteral("Mine.fr3")));
    // This gives one undo step and a modified flag, and the failed open must leave both in place.
    doc.addBand(BandType::MasterData);
    const QByteArray before = WriteReportTemplate(doc.report());
    const QString bad = dir.filePath(QStringLiteral("Bad.fr3"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The write sits in a nested block so the file is closed before open reads it.
        f.write(GetParam().bytes);
    }
    QString error;
    EXPECT_FALSE(doc.open(bad, &error));
    // Only the given fragment is checked, so the wording around it may vary.
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().errorPart))) << error.toStdString();
    // The template, path, modified flag and undo history all stay as they were before the failed
    // open, and the bad file itself is not rewritten.
    EXPECT_EQ(WriteReportTemplate(doc.report()), before);
    EXPECT_EQ(doc.path(), dir.filePath(QStringLiteral("Mine.fr3")));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.undoStack()->count(), 1);
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), GetParam().bytes);
}

// CutOff keeps the first 600 bytes, ending the XML mid-document. OtherXml is well-formed but has
// the wrong root, which gets its own message naming that root.
INSTANTIATE_TEST_SUITE_P(
    Designer, DamagedTemplates,
    ::testing::Values(BadFileCase{"CutOff", QByteArray(kGageReport).left(600), "is not a valid report template"},
                      BadFileCase{"NotXml", QByteArray("PK\x03\x04 binary"), "is not a valid report template"},
                      BadFileCase{"OtherXml", QByteArray("<html><body/></html>"), "root element is <html>"},
                      BadFileCase{"Empty", QByteArray(), "is not a valid report template"}),
    [](const auto &info) { return std::string(info.param.name); });

// A folder that cannot be written (here: the "folder" is a file): the error names the
// file, nothing is written, the document stays modified under its old name. An existing
// template is replaced only by a complete new file.
TEST_F(DesignerDocumentTest, SavingWhereNothingCanBeWrittenFailsAndKeepsTheOldFile)
{
    const QByteArray old = readFile(path);
    // A change, so the document is modified before the failed save.
    doc.addDataField(master(), QStringLiteral("Master Table"), QStringLiteral("gagelocation"), QPointF(110, 0));
    // path is an existing file, so a path beneath it names a folder that cannot exist and nothing
    // can be written there.
    const QString blocked = path + QStringLiteral("/Gage.fr3");
    QString error;
    EXPECT_FALSE(doc.saveAs(blocked, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write the report template ") + blocked)) << error.toStdString();
    // The document keeps its old path, in absolute form.
    EXPECT_EQ(doc.path(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(doc.isModified());
    // The old file keeps its bytes.
    EXPECT_EQ(readFile(path), old);
    // No temporary files are left beside the template.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Gage.fr3")});
}

TEST(DesignerDocumentFiles, ANewTemplateWithoutANameCannotBeSavedSilently)
{
    DesignerDocument doc;
    // No path is given here, so save must refuse with an error rather than pick a name.
    doc.newTemplate();
    QString error;
    EXPECT_FALSE(doc.save(&error));
    EXPECT_EQ(error, "The report has no file name yet.");
}

}  // namespace
