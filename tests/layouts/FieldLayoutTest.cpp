/*
 * Table-driven tests of the layout rules: splitting ListItems text into lines, reading marker
 * words out of column names, fitting pop-up menu items, and turning layout rows plus column types
 * into gage editor rows, calibration editor items and grid column specs. Most groups are
 * value-parameterized suites whose case name becomes the test name through the lambda given to
 * INSTANTIATE_TEST_SUITE_P. The helpers table and row build LayoutTable and LayoutRow values with
 * no database; only the two LayoutTables tests at the end read real tables through the
 * LayoutDatabase fixture.
 */
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "layouts/FieldLayout.h"
#include "layouts/FieldMarkers.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

// --- ListItems lines ------------------------------------------------------------------------

struct SplitCase {
    const char *name;
    const char *text;
    QStringList lines;
};

class ListItemsLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ListItemsLines, SplitAtEveryKindOfLineBreak)
{
    // CR, LF and CRLF each end one line; a trailing break adds no line, empty text gives no lines,
    // and a lone break gives one empty line.
    EXPECT_EQ(SplitListItems(QString::fromUtf8(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ListItemsLines,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OneLine", "Pass", {"Pass"}},
        SplitCase{"CrLf", "Pass\r\nFail\r\nAdjusted", {"Pass", "Fail", "Adjusted"}},
        SplitCase{"LfOnly", "Pass\nFail", {"Pass", "Fail"}},
        SplitCase{"CrOnly", "Pass\rFail", {"Pass", "Fail"}},
        SplitCase{"MixedBreaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        SplitCase{"MiddleLineEmpty", "a\r\n\r\nc", {"a", "", "c"}},
        SplitCase{"TrailingBreakAddsNothing", "a\r\nb\r\n", {"a", "b"}},
        // LF then CR is two breaks, not one: an empty line between.
        SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        SplitCase{"OnlyABreak", "\r\n", {""}},
        SplitCase{"BlanksKept", " a \r\n b", {" a ", " b"}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- marker words ---------------------------------------------------------------------------

struct MarkerCase {
    const char *name;
    const char *column;
    FieldMarkers expected;
};

class MarkerWords : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerWords, DecideWhatAColumnIs)
{
    // Each flag is compared on its own so a failure names the flag that differs.
    const FieldMarkers m = MarkersOf(QString::fromUtf8(GetParam().column));
    const FieldMarkers &e = GetParam().expected;
    EXPECT_EQ(m.memo, e.memo);
    EXPECT_EQ(m.hyperlink, e.hyperlink);
    EXPECT_EQ(m.picture, e.picture);
    EXPECT_EQ(m.pictureLink, e.pictureLink);
    EXPECT_EQ(m.status, e.status);
    EXPECT_EQ(m.statusIcon, e.statusIcon);
    EXPECT_EQ(m.calibrationDate, e.calibrationDate);
}

// The arguments follow the order of the seven flags checked above, and the cases pass 0 or 1 for
// them.
FieldMarkers marks(bool memo, bool hyperlink, bool picture, bool pictureLink, bool status, bool statusIcon,
                   bool calibrationDate)
{
    return {memo, hyperlink, picture, pictureLink, status, statusIcon, calibrationDate};
}

// MEMO, HYPERLINK and PICTURE match anywhere in any case; picturelink, checkedout and
// calibrationdate must be the whole name, and _icon must end it. A full checkedout also counts as
// a status icon, and picturelink also counts as a picture.
INSTANTIATE_TEST_SUITE_P(
    Columns, MarkerWords,
    ::testing::Values(
        MarkerCase{"PlainColumn", "gagesn", marks(0, 0, 0, 0, 0, 0, 0)},
        MarkerCase{"MemoAnywhereAnyCase", "gageMemo", marks(1, 0, 0, 0, 0, 0, 0)},
        MarkerCase{"HyperlinkContained", "manual_hyperlink2", marks(0, 1, 0, 0, 0, 0, 0)},
        MarkerCase{"PictureLinkIsAlsoAPicture", "PictureLink", marks(0, 0, 1, 1, 0, 0, 0)},
        MarkerCase{"PictureLinkMustBeTheWholeName", "picturelink2", marks(0, 0, 1, 0, 0, 0, 0)},
        MarkerCase{"CheckedOutIsTheStatus", "checkedout", marks(0, 0, 0, 0, 1, 1, 0)},
        MarkerCase{"CheckedOutKitIsNotTheStatus", "checkedoutkit", marks(0, 0, 0, 0, 0, 0, 0)},
        MarkerCase{"IconSuffixIsAStatusIcon", "location_icon", marks(0, 0, 0, 0, 0, 1, 0)},
        MarkerCase{"IconWithoutUnderscoreIsNot", "iconfile", marks(0, 0, 0, 0, 0, 0, 0)},
        MarkerCase{"CalibrationDateEquals", "CalibrationDate", marks(0, 0, 0, 0, 0, 0, 1)},
        MarkerCase{"CalibrationDateMustBeTheWholeName", "nextcalibrationdate", marks(0, 0, 0, 0, 0, 0, 0)},
        MarkerCase{"HyperlinkMemoIsBoth", "hyperlinkmemo", marks(1, 1, 0, 0, 0, 0, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarkerWords, DoubleClickOpensMemoBeforePicture)
{
    // A name carrying both markers opens the memo, so memo wins over picture; a hyperlink alone
    // has no double-click action.
    EXPECT_EQ(DoubleClickActionFor(QStringLiteral("picturememo")), CellDoubleClickAction::Memo);
    EXPECT_EQ(DoubleClickActionFor(QStringLiteral("picturelink")), CellDoubleClickAction::Picture);
    EXPECT_EQ(DoubleClickActionFor(QStringLiteral("hyperlink")), CellDoubleClickAction::None);
    // Picture and hyperlink names offer the edit-gage pop-up, a memo name does not.
    EXPECT_TRUE(OffersEditGagePopup(QStringLiteral("picturelink")));
    EXPECT_TRUE(OffersEditGagePopup(QStringLiteral("HyperLinkDoc")));
    EXPECT_FALSE(OffersEditGagePopup(QStringLiteral("gagememo")));
}

// --- fitting pop-up menus -------------------------------------------------------------------

struct PopupCase {
    const char *name;
    const char *item;
    const char *column;
    PopupMenuKind kind;
    bool historyEditable;
    PopupItemChange expected;
};

class PopupFitting : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupFitting, ShowsHidesEnablesByCaption)
{
    const PopupCase &c = GetParam();
    // The result is two optionals, item visibility then enabled state; an empty one leaves that
    // property as the menu already has it.
    EXPECT_EQ(FitPopupItem(QString::fromUtf8(c.item), QString::fromUtf8(c.column), c.kind, c.historyEditable),
              c.expected);
}

constexpr auto kPlain = PopupMenuKind::Plain;
constexpr auto kHistory = PopupMenuKind::CalibrationHistory;
// Default-constructed, so it holds no value and means leave unchanged.
const std::optional<bool> kKeep;

// Items are matched by caption with the & accelerator ignored. Only the calibration history kind
// changes enabled states: while editing it enables Delete Row and Run Hyperlink, otherwise it
// disables Delete Row and Get Filename and leaves Run Hyperlink alone.
INSTANTIATE_TEST_SUITE_P(
    Items, PopupFitting,
    ::testing::Values(
        PopupCase{"UnrelatedItemUntouched", "Edit Gage", "picturelink", kPlain, false, {kKeep, kKeep}},
        PopupCase{"PictureItemHiddenOnPlainColumn", "Show Picture", "gagesn", kPlain, false, {false, kKeep}},
        PopupCase{"PictureItemShownOnPictureColumn", "Show Picture", "picturelink", kPlain, false, {true, kKeep}},
        PopupCase{"OverduePictureItem", "Picture", "PICTUREfile", kPlain, false, {true, kKeep}},
        PopupCase{"FilenameShownForPicture", "Get Filename", "picturelink", kPlain, false, {true, kKeep}},
        PopupCase{"FilenameShownForHyperlink", "Get Filename", "hyperlink", kPlain, false, {true, kKeep}},
        PopupCase{"FilenameHiddenForMemo", "Get Filename", "gagememo", kPlain, false, {false, kKeep}},
        PopupCase{"HyperlinkItemHiddenOnPicture", "Run Hyperlink", "picturelink", kPlain, false, {false, kKeep}},
        PopupCase{"HyperlinkItemShown", "Run Hyperlink", "manualhyperlink", kPlain, false, {true, kKeep}},
        PopupCase{"HyperlinkMemoShowsHyperlinkItems", "Run Hyperlink", "hyperlinkmemo", kPlain, false, {true, kKeep}},
        PopupCase{"HyperlinkMemoShowsMemoItems", "Edit Memo", "hyperlinkmemo", kPlain, false, {true, kKeep}},
        PopupCase{"AcceleratorIgnored", "Run &Hyperlink", "hyperlink", kPlain, false, {true, kKeep}},
        PopupCase{"HistoryDeleteEnabledWhileEditing", "Delete Row", "calibratedby", kHistory, true, {kKeep, true}},
        PopupCase{"HistoryDeleteDisabledOtherwise", "Delete Row", "calibratedby", kHistory, false, {kKeep, false}},
        PopupCase{"HistoryHyperlinkEnabledWhileEditing", "Run Hyperlink", "certhyperlink", kHistory, true, {true, true}},
        // Not editing leaves the hyperlink item's enabled state alone.
        PopupCase{"HistoryHyperlinkKeptOtherwise", "Run Hyperlink", "certhyperlink", kHistory, false, {true, kKeep}},
        PopupCase{"HistoryFilenameDisabled", "Get Filename", "certhyperlink", kHistory, false, {true, false}},
        PopupCase{"HistoryEditGridUntouched", "Edit Grid", "certhyperlink", kHistory, false, {kKeep, kKeep}},
        PopupCase{"PlainMenuNeverEnables", "Delete Row", "gagesn", kPlain, false, {kKeep, kKeep}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- gage editor rows -----------------------------------------------------------------------

std::vector<FieldInfo> gageFields()
{
    // gage_id is the only Key column, which the rows test expects to come out read-only; notes is
    // a memo type without the MEMO marker in its name.
    return {{"gage_id", FieldType::Key},     {"gagesn", FieldType::Text, 50},  {"active", FieldType::Boolean},
            {"checkedout", FieldType::Integer}, {"duedate", FieldType::Date},  {"frequency", FieldType::Float},
            {"gagememo", FieldType::Memo},    {"notes", FieldType::Memo},       {"gagelocation", FieldType::Text, 100},
            {"picturelink", FieldType::Text, 255}};
}

LayoutTable table(std::vector<LayoutRow> rows, bool hasListItems = true)
{
    return {std::move(rows), hasListItems};
}

// Leaves the two leading QVariant members null; only heading, field name and list text matter to
// these rules.
LayoutRow row(const char *heading, const char *field, const char *list = "")
{
    return {QVariant(), QVariant(), QString::fromUtf8(heading), QString::fromUtf8(field), QString::fromUtf8(list)};
}

struct GageRowCase {
    const char *name;
    LayoutRow layout;
    bool hasListItems;
    GageEditorKind kind;
    QStringList list;
};

class GageEditorRows : public ::testing::TestWithParam<GageRowCase> {};

TEST_P(GageEditorRows, KindFollowsTypeMarkersAndListItems)
{
    const GageRowCase &c = GetParam();
    // One layout row in, one editor row out; caption is the heading and the list is split from the
    // row's ListItems only when it becomes a drop-down.
    const auto rows = BuildGageEditorRows(table({c.layout}, c.hasListItems), gageFields());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].caption, c.layout.heading);
    EXPECT_EQ(rows[0].kind, c.kind);
    EXPECT_EQ(rows[0].listItems, c.list);
}

// The column type picks the editor, but a MEMO name is needed for the memo editor, list items turn
// text or memo into a drop-down only if the table has a ListItems column, and the checkedout
// status column ignores any list.
INSTANTIATE_TEST_SUITE_P(
    Rows, GageEditorRows,
    ::testing::Values(
        GageRowCase{"TextColumn", row("Serial", "gagesn"), true, GageEditorKind::Text, {}},
        GageRowCase{"NumberColumn", row("Interval", "frequency"), true, GageEditorKind::Number, {}},
        GageRowCase{"DateColumn", row("Due", "duedate"), true, GageEditorKind::Date, {}},
        GageRowCase{"BooleanColumn", row("Active", "active"), true, GageEditorKind::Boolean, {}},
        GageRowCase{"MemoByName", row("Memo", "GAGEMEMO"), true, GageEditorKind::Memo, {}},
        // A long-text column without MEMO in its name is typed into like text.
        GageRowCase{"LongTextWithoutMarker", row("Notes", "notes"), true, GageEditorKind::Text, {}},
        GageRowCase{"ListItemsMakeADropDown", row("Location", "gagelocation", "Lab\r\nShop"), true,
                    GageEditorKind::List, {"Lab", "Shop"}},
        GageRowCase{"ListItemsReplaceTheMemoEditor", row("Memo", "gagememo", "a\nb"), true, GageEditorKind::List,
                    {"a", "b"}},
        GageRowCase{"NoListItemsColumnMeansFreeEntry", row("Location", "gagelocation", "Lab\r\nShop"), false,
                    GageEditorKind::Text, {}},
        GageRowCase{"StatusReplacesAList", row("Status", "CheckedOut", "x\ny"), true, GageEditorKind::Status, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GageEditorRows, MissingOrEmptyColumnsAreSkippedAndDuplicatesKept)
{
    // Of five rows, the unknown column and the empty name are dropped, the duplicate serial row is
    // kept, and the key row is kept read-only, leaving three.
    const auto rows = BuildGageEditorRows(table({row("Serial", "gagesn"), row("Gone", "nosuchcolumn"), row("Empty", ""),
                                                 row("Serial again", "GageSN"), row("Key", "gage_id")}),
                                          gageFields());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].field, QStringLiteral("gagesn"));
    EXPECT_EQ(rows[1].caption, QStringLiteral("Serial again"));
    EXPECT_EQ(rows[1].field, QStringLiteral("gagesn"));  // the data set's spelling
    EXPECT_TRUE(rows[2].readOnly);
    EXPECT_FALSE(rows[0].readOnly);
}

// --- calibration editor items -----------------------------------------------------------------

struct CalibrationKindCase {
    const char *name;
    FieldType type;
    const char *listItems;
    CalibrationItemKind kind;
};

class CalibrationItemKinds : public ::testing::TestWithParam<CalibrationKindCase> {};

TEST_P(CalibrationItemKinds, FollowTheColumnType)
{
    const CalibrationKindCase &c = GetParam();
    const std::vector<FieldInfo> fields{{"reading", c.type}};
    // The table's column is reading while the layout row says Reading, so matching ignores case.
    const auto plan = BuildCalibrationEditorPlan(table({row("Reading", "Reading", c.listItems)}), fields);
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].kind, c.kind);
    // The tag keeps the layout row's spelling, unlike the gage rows, which take the data set's.
    EXPECT_EQ(plan.items[0].tag, QStringLiteral("Reading"));  // as the layout row writes it
    EXPECT_TRUE(plan.missingFields.isEmpty());
}

// Key counts as integer, date-time as date and time as text; any list turns a non-boolean into a
// value list, while a boolean stays a check box.
INSTANTIATE_TEST_SUITE_P(
    Types, CalibrationItemKinds,
    ::testing::Values(
        CalibrationKindCase{"Integer", FieldType::Integer, "", CalibrationItemKind::Integer},
        CalibrationKindCase{"Counter", FieldType::Key, "", CalibrationItemKind::Integer},
        CalibrationKindCase{"Boolean", FieldType::Boolean, "", CalibrationItemKind::Boolean},
        CalibrationKindCase{"Double", FieldType::Float, "", CalibrationItemKind::Float},
        CalibrationKindCase{"Date", FieldType::Date, "", CalibrationItemKind::Date},
        CalibrationKindCase{"DateTime", FieldType::DateTime, "", CalibrationItemKind::Date},
        CalibrationKindCase{"Memo", FieldType::Memo, "", CalibrationItemKind::Memo},
        CalibrationKindCase{"Text", FieldType::Text, "", CalibrationItemKind::Text},
        CalibrationKindCase{"TimeIsText", FieldType::Time, "", CalibrationItemKind::Text},
        CalibrationKindCase{"ListOnText", FieldType::Text, "a\nb", CalibrationItemKind::ValueList},
        CalibrationKindCase{"ListOnDate", FieldType::Date, "a\nb", CalibrationItemKind::ValueList},
        CalibrationKindCase{"ListOnMemo", FieldType::Memo, "a", CalibrationItemKind::ValueList},
        CalibrationKindCase{"CheckBoxKeepsNoList", FieldType::Boolean, "a\nb", CalibrationItemKind::Boolean}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CalibrationEditorPlan, EveryMissingOrEmptyFieldIsReportedInOrder)
{
    const std::vector<FieldInfo> fields{{"calibrationdate", FieldType::Date}, {"calibratedby", FieldType::Text, 50}};
    // Missing and empty names are reported in layout order, the empty name as an empty string, and
    // items are built for the rest.
    const auto plan = BuildCalibrationEditorPlan(
        table({row("Date", "calibrationdate"), row("Gone", "oldcolumn"), row("Blank", ""), row("By", "CALIBRATEDBY", "Ann\r\nBob")}),
        fields);
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[1].values, QStringList({"Ann", "Bob"}));
    EXPECT_EQ(plan.missingFields, QStringList({"oldcolumn", ""}));
    EXPECT_EQ(MissingCalibrationFieldText(QStringLiteral("oldcolumn")), QStringLiteral("Field \"oldcolumn\" not found"));
    EXPECT_EQ(MissingCalibrationFieldText(QString()), QStringLiteral("Field \"\" not found"));
    EXPECT_EQ(MissingCalibrationFieldContent(), QStringLiteral(" in CalibrationHeader Table"));
    // An empty layout yields no items.
    EXPECT_TRUE(BuildCalibrationEditorPlan(table({}), fields).items.empty());
}

// --- grid column specs ------------------------------------------------------------------------

TEST(GridColumnSpecs, FirstMatchingRowGivesCaptionAndEditor)
{
    const std::vector<FieldInfo> grid{{"gagesn", FieldType::Text, 50},       {"gagememo", FieldType::Memo},
                                      {"manualhyperlink", FieldType::Memo},   {"notes", FieldType::Memo},
                                      {"hyperlinktext", FieldType::Text, 50}, {"gagelocation", FieldType::Text, 100},
                                      {"owner", FieldType::Text, 50}};
    // The GAGESN row comes first and supplies the caption; the later gagesn row is not used as a
    // second column.
    const LayoutTable layout = table({row("Serial No.", "GAGESN"), row("Second", "gagesn"), row("Memo", "gagememo"),
                                      row("Manual", "manualhyperlink"), row("Notes", "notes"),
                                      row("Link", "hyperlinktext"), row("Location", "gagelocation", "Lab\nShop\n")});
    const auto specs = BuildGridColumnSpecs(layout, true, grid);
    // Specs follow the grid's column order and skip columns with no layout row.
    ASSERT_EQ(specs.size(), 6u);  // owner has no layout row
    EXPECT_EQ(specs[0].caption, QStringLiteral("Serial No."));
    EXPECT_EQ(specs[0].editor, GridEditorKind::Default);
    // Only long-text columns named MEMO or HYPERLINK get the memo editor; short text named
    // HYPERLINK stays default.
    EXPECT_EQ(specs[1].editor, GridEditorKind::Memo);
    EXPECT_EQ(specs[2].editor, GridEditorKind::Memo);     // long text named HYPERLINK
    EXPECT_EQ(specs[3].editor, GridEditorKind::Default);  // long text without a marker
    EXPECT_EQ(specs[4].editor, GridEditorKind::Default);  // short text named HYPERLINK
    EXPECT_EQ(specs[5].editor, GridEditorKind::List);
    // The trailing break in "Lab\nShop\n" adds no empty item.
    EXPECT_EQ(specs[5].listItems, QStringList({"Lab", "Shop"}));

    const auto noLists = BuildGridColumnSpecs(layout, false, grid);
    // Without a ListItems column the list is ignored and the editor falls back to default.
    EXPECT_EQ(noLists[5].editor, GridEditorKind::Default);
}

// --- settings page choices ---------------------------------------------------------------------

TEST(FieldChoices, SortedNamesWithEmptyEntryAndLabelPrefixesInTableOrder)
{
    const QStringList gage{"gage_id", "gagesn", "Active", "checkedout"};
    const QStringList calibration{"calibration_id", "gage_id", "calibrationdate"};
    const FieldNameChoices c = MakeFieldNameChoices(gage, calibration);
    // Both name lists come back sorted, and the serial number list puts an empty entry first.
    EXPECT_EQ(c.gageFieldNames, QStringList({"Active", "checkedout", "gage_id", "gagesn"}));
    EXPECT_EQ(c.calibrationFieldNames, QStringList({"calibration_id", "calibrationdate", "gage_id"}));
    EXPECT_EQ(c.serialNumberChoices, QStringList({"", "Active", "checkedout", "gage_id", "gagesn"}));
    EXPECT_TRUE(MakeFieldNameChoices(gage, {}).calibrationFieldNames.isEmpty());
    // Label choices keep table order, gage names prefixed g_ then calibration names prefixed c_,
    // after one empty entry.
    EXPECT_EQ(MakeLabelFieldChoices(gage, calibration),
              QStringList({"", "g_gage_id", "g_gagesn", "g_Active", "g_checkedout", "c_calibration_id", "c_gage_id",
                           "c_calibrationdate"}));
}

// --- reading the layout tables -------------------------------------------------------------------

using LayoutTables = test::LayoutDatabase;

TEST_F(LayoutTables, RowsComeInOrderWithoutMovingTheDataset)
{
    // Rows are inserted out of order with a tie on 2; reading sorts by order and the two tied rows
    // keep their insertion order.
    setLayout(QStringLiteral("gagecolumns"), {{3, "Third", "gagesn"}, {1, "First", "gagelocation", "a\r\nb"},
                                              {2, "Second (tie A)", "owner"}, {2, "Second (tie B)", "suffix"}});
    auto ds = openTable(QStringLiteral("gagecolumns"));
    // Moves away from the first record so the test can check the read leaves the position where it
    // was.
    ds->last();
    const LayoutTable t = ReadLayoutTable(*ds);
    EXPECT_TRUE(t.hasListItems);
    ASSERT_EQ(t.rows.size(), 4u);
    QStringList headings;
    for (const LayoutRow &r : t.rows)
        headings << r.heading;
    EXPECT_EQ(headings, QStringList({"First", "Second (tie A)", "Second (tie B)", "Third"}));
    EXPECT_EQ(t.rows[0].listItems, QStringLiteral("a\r\nb"));
    // recNo is still 3, the position last() left, so reading did not move the dataset.
    EXPECT_EQ(ds->recNo(), 3);
}

TEST_F(LayoutTables, OldGageLayoutWithoutListItemsReadsAsNoLists)
{
    // A layout table with no ListItems column, as older gage layouts have.
    connection.execute(QStringLiteral("CREATE TABLE oldcolumns (id INTEGER PRIMARY KEY, \"Order\" INTEGER, "
                                      "Heading TEXT, FieldName TEXT)"));
    connection.execute(QStringLiteral("INSERT INTO oldcolumns (\"Order\", Heading, FieldName) VALUES (1, 'Loc', 'gagelocation')"));
    auto ds = openTable(QStringLiteral("oldcolumns"));
    const LayoutTable t = ReadLayoutTable(*ds);
    EXPECT_FALSE(t.hasListItems);
    ASSERT_EQ(t.rows.size(), 1u);
    // With no ListItems column every row's list text is empty and hasListItems is false.
    EXPECT_TRUE(t.rows[0].listItems.isEmpty());
    Dataset closed(&connection);
    // A dataset that was never opened yields no rows rather than an error.
    EXPECT_TRUE(ReadLayoutTable(closed).rows.empty());
}

}  // namespace
