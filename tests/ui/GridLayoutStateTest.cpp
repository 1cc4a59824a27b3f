// The stored grid layout read, checked and written as a value: no widgets, no screen.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

#include "ui/grid/GridLayoutState.h"

using namespace calvora;

namespace {

// A layout as DataGrid::saveLayout writes it; each case below changes one part of it.
const char *const kStored =
    R"({"format":"CalvoraGridLayout","version":1,)"
    R"("columns":[{"field":"gagesn","visible":true,"width":120},{"field":"owner","visible":false,"width":80}],)"
    R"("sort":[{"field":"duedate","descending":true},{"field":"gagesn","descending":false}],)"
    R"("groups":["location","owner"],"filterRow":false,"filterBox":"always","groupHeader":false})";

GridLayoutState storedState()
{
    GridLayoutState s;
    s.columns = {{"gagesn", true, 120}, {"owner", false, 80}};
    s.sort = {{"duedate", true}, {"gagesn", false}};
    s.groups = {"location", "owner"};
    s.filterRow = false;
    s.filterBox = GridFilterBoxMode::Always;
    s.groupHeader = false;
    return s;
}

// kStored with `from` replaced by `to`. The cases are built before any test runs, so a
// `from` that does not occur exactly once stops the program at once.
QByteArray storedWith(const char *from, const char *to)
{
    QByteArray text(kStored);
    const qsizetype at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + 1) >= 0) {
        std::fprintf(stderr, "case text not found once: %s\n", from);
        std::abort();
    }
    return text.replace(at, qstrlen(from), to);
}

struct ReadCase {
    const char *name;
    QByteArray text;
    std::optional<GridLayoutState> expected;  // nullopt: refused as a whole
};

GridLayoutState with(void (*change)(GridLayoutState &))
{
    GridLayoutState s = storedState();
    change(s);
    return s;
}

const ReadCase kCases[] = {
    {"AsWritten", kStored, storedState()},
    {"EmptyListsAndDefaults",
     R"({"format":"CalvoraGridLayout","version":1,"columns":[],"sort":[],"groups":[],)"
     R"("filterRow":true,"filterBox":"filtered","groupHeader":true})",
     GridLayoutState{}},
    {"FilterBoxNever", storedWith(R"("always")", R"("never")"),
     with([](GridLayoutState &s) { s.filterBox = GridFilterBoxMode::Never; })},
    {"UnknownKeysIgnored", storedWith(R"("version":1,)", R"("version":1,"zoom":3,)"), storedState()},
    {"WidthNotWholeReadsAsZero", storedWith(R"("width":80)", R"("width":80.5)"),
     with([](GridLayoutState &s) { s.columns[1].width = 0; })},
    {"VersionAsWholeDouble", storedWith(R"("version":1,)", R"("version":1.0,)"), storedState()},
    // Refused: not a layout at all.
    {"NotJson", "{\"format\":", std::nullopt},
    {"JsonArray", "[1,2]", std::nullopt},
    {"Empty", "", std::nullopt},
    // Refused: another format or version.
    {"OtherFormat", storedWith("CalvoraGridLayout", "OtherGrid"), std::nullopt},
    {"LaterVersion", storedWith(R"("version":1,)", R"("version":2,)"), std::nullopt},
    {"NoVersion", storedWith(R"("version":1,)", ""), std::nullopt},
    // Refused: one part of the wrong type, although the rest could be used.
    {"ColumnsNotAList", storedWith(R"("columns":[)", R"("columns":{"a":[)"), std::nullopt},
    {"ColumnWithoutField", storedWith(R"("field":"owner",)", ""), std::nullopt},
    {"ColumnVisibleAsText", storedWith(R"("visible":false)", R"("visible":"no")"), std::nullopt},
    {"ColumnWidthAsText", storedWith(R"("width":120)", R"("width":"120")"), std::nullopt},
    {"ColumnNotAnObject", storedWith(R"("columns":[)", R"("columns":["gagesn",)"), std::nullopt},
    {"SortWithoutDirection", storedWith(R"(,"descending":false)", ""), std::nullopt},
    {"NoSort", storedWith(R"("sort":[{"field":"duedate","descending":true},{"field":"gagesn","descending":false}],)", ""),
     std::nullopt},
    {"GroupNotText", storedWith(R"("location")", "7"), std::nullopt},
    {"FilterRowMissing", storedWith(R"("filterRow":false,)", ""), std::nullopt},
    {"FilterBoxUnknown", storedWith(R"("always")", R"("sometimes")"), std::nullopt},
    {"GroupHeaderAsNumber", storedWith(R"("groupHeader":false)", R"("groupHeader":0)"), std::nullopt},
};

class GridLayoutRead : public testing::TestWithParam<ReadCase> {};

TEST_P(GridLayoutRead, GivesTheLayoutOrRefusesItWhole)
{
    const ReadCase &c = GetParam();
    const std::optional<GridLayoutState> read = GridLayoutState::fromBytes(c.text);
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text.toStdString();
    if (read) {
        EXPECT_TRUE(*read == *c.expected) << read->toBytes().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(StoredTexts, GridLayoutRead, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GridLayoutWrite, WritesWhatItReadsBack)
{
    const GridLayoutState state = storedState();
    const std::optional<GridLayoutState> again = GridLayoutState::fromBytes(state.toBytes());
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(*again == state);
    // The stored text of a layout is the text the grid has always written.
    EXPECT_EQ(QJsonDocument::fromJson(state.toBytes()), QJsonDocument::fromJson(kStored));
}

}  // namespace
