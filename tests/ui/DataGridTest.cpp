/*
 * Exercises a DataGrid bound to a Dataset over five gages in a temporary embedded database. It
 * covers the per-column filter row, sorting by typed values through the API and through real
 * heading clicks, nested groups, the order of selected rows, the current row kept in step with the
 * data set, layout save and restore, editing, column delegates, and cached cell texts. The fixture
 * fills the table and wires data set to grid. Helpers map grid positions back to data set rows to
 * read the shown order, and drive the real QHeaderView with mouse events. A parameterised suite
 * checks that each kind of change paints and filters like a freshly built grid.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "db/GageConnection.h"
#include "settings/LayoutFiles.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;

// Declared inside Qt's namespace so that argument-dependent lookup finds it when googletest prints
// a QString in a failed expectation. Without it, googletest would print the QString's raw bytes
// instead of quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace calvora {
// Prints a sort field as its field name followed by " asc" or " desc", so failed comparisons of
// sortFields() lists are readable.
inline void PrintTo(const GridModel::SortField &s, std::ostream *os)
{
    *os << s.field.toStdString() << (s.order == Qt::AscendingOrder ? " asc" : " desc");
}
}  // namespace calvora

namespace {

// Five gages whose typed order differs from their text order: due dates across years
// (text order of the displayed dates is not date order), intervals 3 to 24 (text order
// "12" < "3"), and one location spelt in two cases.
class DataGridFixture : public ::testing::Test {
protected:
    // The order below matters: the table is filled before the data set opens, so the first open
    // already holds all five rows. The grid is attached after that, and captions are set for the
    // location and status columns, which the group captions and the cache comparison rely on.
    void SetUp() override
    {
        // The database file lives in the fixture's temporary directory, so each test starts from a
        // new file. The inserts below assume the opened database already has the gagemaster table,
        // and a later test assumes a testpoints table.
        ASSERT_TRUE(connection.openEmbedded(dir.path() + QStringLiteral("/g.db")).ok());
        // Each gage is inserted in this order, which is the data set's unsorted order (A-0003,
        // A-0001, A-0010, A-0002, B-0001). That order is what clearSorting restores and what ties
        // fall back to.
        const struct {
            const char *sn, *description, *location, *due;
            double frequency;
            int checkedout;
        } gages[] = {
            {"A-0003", "Caliper", "QC Lab", "2026-12-01", 12, 0},
            {"A-0001", "micrometer", "Shop", "2026-12-14", 6, 1},
            {"A-0010", "Height gage", "qc lab", "2025-01-20", 24, 2},
            {"A-0002", "Pin set", "Shop", "2027-03-01", 3, 0},
            {"B-0001", "Caliper digital", "QC Lab", "2026-02-10", 12, 28},
        };
        // Every row is inserted active = 1, and the result of execute is not checked here.
        for (const auto &g : gages)
            connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagedescription, gagelocation, duedate, "
                                              "frequency, checkedout, active) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                               {QString::fromUtf8(g.sn), QString::fromUtf8(g.description), QString::fromUtf8(g.location),
                                QString::fromUtf8(g.due), g.frequency, g.checkedout});
        // The data set reads the whole table; it has no filter, and the grid filters on its own
        // side.
        dataset.setTable(QStringLiteral("gagemaster"));
        dataset.open();
        grid.setDataset(&dataset);
        grid.setCaption(QStringLiteral("gagelocation"), QStringLiteral("Location"));
        grid.setCaption(QStringLiteral("checkedout"), QStringLiteral("Status"));
        // A fixed size, so the headings and rows fit the same way in every run and the painted
        // images in the cache test can be compared.
        grid.resize(800, 400);
    }

    // Reads the serial of a data set row (not a grid position), which is how shown() and serials()
    // turn row numbers into comparable text.
    QString serial(int row) { return dataset.valueAt(row, dataset.fieldIndex(QStringLiteral("gagesn"))).toString(); }
    // The data set row that holds the given serial, as returned by Dataset::find.
    int rowOf(const char *sn) { return dataset.find(QStringLiteral("gagesn"), QString::fromUtf8(sn)); }

    // Serial numbers of the data rows in the order shown (group rows skipped).
    QStringList shown()
    {
        // Positions run from 0 to visibleRowCount() - 1 over data rows only. rowAtPosition turns
        // each one into a data set row, so filtering, sorting and grouping all show up in this
        // list.
        QStringList out;
        for (int p = 0; p < grid.visibleRowCount(); ++p)
            out << serial(grid.gridModel()->rowAtPosition(p));
        return out;
    }

    QStringList serials(const QList<int> &rows)
    {
        // Keeps the order of `rows` as given, so tests can check the order selectedRows returns.
        QStringList out;
        for (int r : rows)
            out << serial(r);
        return out;
    }

    // --- the real header, driven by mouse events -------------------------------------

    QHeaderView *header() { return grid.view()->header(); }

    // Shows the grid and scrolls the heading of `field` into view; returns its logical
    // index.
    int bringIntoView(const char *field)
    {
        // The grid is shown only on first use, and the wait makes sure the header has real
        // geometry before positions are read from it.
        if (!grid.isVisible()) {
            grid.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        }
        // Header logical indexes are taken to equal data set field indexes, which every heading
        // helper below depends on.
        const int logical = dataset.fieldIndex(QString::fromUtf8(field));
        EXPECT_GE(logical, 0) << field;
        // Scrolling to the section's position puts the heading at the viewport's left edge, so its
        // centre is inside the viewport for the clicks that follow.
        grid.view()->horizontalScrollBar()->setValue(header()->sectionPosition(logical));
        return logical;
    }

    // Height of the headings' caption band, above the filter row editors.
    int captionMiddle()
    {
        // The caption band ends where the highest visible filter editor starts. With the filter
        // row hidden no editor is visible, so the whole header height is used. Example: header 48
        // px high with editors from y = 24 gives a click at y = 12.
        int top = header()->height();
        for (QLineEdit *e : header()->findChildren<QLineEdit *>())
            if (e->isVisible())
                top = std::min(top, e->geometry().top());
        return top / 2;
    }

    QPoint headingCentre(int logical)
    {
        // x is in header viewport coordinates: the section's left edge as shown, plus half its
        // width.
        return {header()->sectionViewportPosition(logical) + header()->sectionSize(logical) / 2, captionMiddle()};
    }

    // With Shift held this is the "add a sort column" click; otherwise a plain sort click.
    void clickHeading(const char *field, Qt::KeyboardModifiers modifiers = {})
    {
        const int logical = bringIntoView(field);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, modifiers, headingCentre(logical));
    }

    // Press, move with the button held, release: a drag on the header.
    void dragOnHeader(QPoint from, QPoint to)
    {
        // Events are sent straight to the viewport so that each move carries the held left button
        // in `buttons`, which QHeaderView needs in order to treat the moves as a drag or resize.
        QWidget *viewport = header()->viewport();
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        // Press, five moves in even steps, then release at `to`. Example: from (100, 10) to (150,
        // 10) moves through x = 110, 120, 130, 140, 150.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // Members are built in declaration order and destroyed in reverse. The connection exists
    // before the data set that takes its address, and the grid goes before the data set, the
    // connection and the temporary directory.
    QTemporaryDir dir;
    GageConnection connection;
    Dataset dataset{&connection};
    DataGrid grid;
};

// Turns a brace list of UTF-8 literals into a QStringList for comparisons with shown().
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

}  // namespace

TEST_F(DataGridFixture, FilterRowMatchesDisplayedTextWithoutRegardToCaseAcrossColumns)
{
    // The filter matches displayed text, so a date filter must use the same short format the grid
    // shows rather than the stored ISO text.
    const QString due = FormatShortDate(QDate(2026, 12, 14));
    // Each case sets one or more column filters after a clear. A row must match all of them, and
    // any part of the displayed text may match, in any letter case.
    const struct {
        std::vector<std::pair<QString, QString>> filters;
        QStringList expected;
    } cases[] = {
        {{{"gagedescription", "CALIPER"}}, list({"A-0003", "B-0001"})},
        {{{"gagelocation", "QC"}, {"gagedescription", "height"}}, list({"A-0010"})},
        {{{"gagelocation", "lab"}, {"frequency", "12"}}, list({"A-0003", "B-0001"})},
        {{{"duedate", due}}, list({"A-0001"})},
        {{{"gagesn", "a-000"}, {"gagelocation", "shop"}}, list({"A-0001", "A-0002"})},
        {{{"gagedescription", "zzz"}}, {}},
    };
    for (const auto &c : cases) {
        grid.clearFilter();
        for (const auto &[field, text] : c.filters)
            grid.setColumnFilter(field, text);
        // The first filter text labels the failing case. Example: "lab" with "12" keeps both QC
        // Lab gages with interval 12, but not A-0010 (interval 24).
        EXPECT_EQ(shown(), c.expected) << c.filters.front().second.toStdString();
        EXPECT_EQ(grid.visibleRowCount(), c.expected.size());
    }
    // The data set itself is not filtered: commands still see every row.
    EXPECT_EQ(dataset.recordCount(), 5);

    // Clearing removes every column filter and the text describing them.
    grid.clearFilter();
    EXPECT_EQ(grid.visibleRowCount(), 5);
    EXPECT_TRUE(grid.columnFilter(QStringLiteral("gagedescription")).isEmpty());
    EXPECT_TRUE(grid.filterText().isEmpty());
}

TEST_F(DataGridFixture, TypingInTheFilterRowNarrowsAndWidensAgain)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int column = dataset.fieldIndex(QStringLiteral("gagedescription"));
    QLineEdit *editor = nullptr;
    // Picks the visible editor whose span covers one pixel right of the description section's left
    // edge.
    for (QLineEdit *e : grid.view()->header()->findChildren<QLineEdit *>())
        if (e->isVisible() && e->geometry().left() <= grid.view()->header()->sectionViewportPosition(column) + 1
            && e->geometry().right() > grid.view()->header()->sectionViewportPosition(column) + 1)
            editor = e;
    ASSERT_NE(editor, nullptr);

    const struct {
        const char *typed;  // keys typed, "\b" for Backspace
        int expected;
    } steps[] = {{"g", 2}, {"a", 1}, {"g", 1}, {"\b", 1}, {"\b", 2}, {"\b", 5}, {"p", 3}};
    for (const auto &s : steps) {
        if (QLatin1String(s.typed) == QLatin1String("\b"))
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, QString::fromUtf8(s.typed));
        EXPECT_EQ(grid.visibleRowCount(), s.expected) << editor->text().toStdString();
    }
    EXPECT_EQ(grid.columnFilter(QStringLiteral("gagedescription")), QStringLiteral("p"));
    EXPECT_TRUE(grid.isFilterBoxShown());
    // The filter box text names the field and quotes the typed text.
    EXPECT_EQ(grid.filterText(), QStringLiteral("gagedescription contains \"p\""));

    // Clearing empties the editor as well. The filter box then hides, unless it is forced to stay
    // shown, as the next step does.
    grid.clearFilter();
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_FALSE(grid.isFilterBoxShown());
    grid.setFilterBoxAlwaysShown(true);
    EXPECT_TRUE(grid.isFilterBoxShown());
    grid.setFilterRowVisible(false);
    EXPECT_FALSE(editor->isVisible());
}

// The filter row keeps one editor per column when the data set is reopened on a table
// with fewer and then more columns; editors that go are deleted only once control is
// back in the event loop, because the count can change while Qt walks the header.
TEST_F(DataGridFixture, FilterRowEditorsFollowTheColumnCount)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.view()->header();
    // Only direct, visible QLineEdit children of the header count as filter editors here.
    const auto editors = [header] {
        QList<QLineEdit *> out;
        for (QLineEdit *e : header->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            if (e->isVisible())
                out << e;
        return out;
    };
    // One visible editor for each section the header shows.
    ASSERT_EQ(editors().size(), header->count() - header->hiddenSectionCount());
    // QPointer turns null if the editor is deleted, so it tells a kept editor from one deleted and
    // made again.
    QPointer<QLineEdit> first = editors().first();

    dataset.close();
    dataset.setTable(QStringLiteral("testpoints"));
    dataset.open();
    EXPECT_EQ(editors().size(), header->count() - header->hiddenSectionCount());
    EXPECT_TRUE(first);  // kept, not made again

    dataset.close();
    dataset.setTable(QStringLiteral("gagemaster"));
    dataset.open();
    // Flushes pending deferred deletes so that editors dropped along the way are really gone
    // before all direct children, visible or hidden, are counted against the section count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(header->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly).size(), header->count());
    const int column = dataset.fieldIndex(QStringLiteral("gagedescription"));
    QLineEdit *description = nullptr;
    for (QLineEdit *e : editors())
        if (e->geometry().left() == header->sectionViewportPosition(column) + 1)
            description = e;
    ASSERT_NE(description, nullptr);
    // "cal" matches "Caliper" and "Caliper digital", proving the found editor filters the
    // description column.
    QTest::keyClicks(description, QStringLiteral("cal"));
    EXPECT_EQ(grid.visibleRowCount(), 2);
}

TEST_F(DataGridFixture, SortsByTypedValuesSingleAndMultiColumn)
{
    // Sorting uses typed dates: 2025-01-20 (A-0010) comes first, then 2026-02-10, 2026-12-01,
    // 2026-12-14 and 2027-03-01.
    grid.sortByColumn(QStringLiteral("duedate"));
    EXPECT_EQ(shown(), list({"A-0010", "B-0001", "A-0003", "A-0001", "A-0002"}));
    grid.sortByColumn(QStringLiteral("duedate"));  // second click: descending
    EXPECT_EQ(shown(), list({"A-0002", "A-0001", "A-0003", "B-0001", "A-0010"}));

    // Numeric intervals 3, 6, 12, 12, 24. A-0003 and B-0001 tie on 12 and keep their data set
    // order.
    grid.sortByColumn(QStringLiteral("frequency"));
    EXPECT_EQ(shown(), list({"A-0002", "A-0001", "A-0003", "B-0001", "A-0010"}));

    // Location (both spellings of QC Lab equal), then Shift+click: interval, then again
    // for descending; ties keep the data set's order.
    grid.sortByColumn(QStringLiteral("gagelocation"));
    // true adds the column to the existing sort (Shift+click). The second call on the same column
    // reverses it, as sortFields()[1] then shows.
    grid.sortByColumn(QStringLiteral("frequency"), true);
    grid.sortByColumn(QStringLiteral("frequency"), true);
    ASSERT_EQ(grid.sortFields().size(), 2);
    EXPECT_EQ(grid.sortFields()[1].order, Qt::DescendingOrder);
    // QC Lab (both spellings) sorted by descending interval: A-0010 (24), then A-0003 and B-0001
    // tied on 12 in data set order. Shop follows with A-0001 (6) and A-0002 (3).
    EXPECT_EQ(shown(), list({"A-0010", "A-0003", "B-0001", "A-0001", "A-0002"}));

    // The filter keeps the sorted order.
    grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("ca"));
    EXPECT_EQ(shown(), list({"A-0003", "B-0001"}));

    grid.clearFilter();
    grid.clearSorting();
    // With no filter and no sort, rows show in insertion order.
    EXPECT_EQ(shown(), list({"A-0003", "A-0001", "A-0010", "A-0002", "B-0001"}));
}

// Clicks on the real headings: a click sorts by the column alone and a second click
// reverses it; Shift+click adds a column or reverses an added one. The header's own
// sort indicator shows the first sort column.
TEST_F(DataGridFixture, HeadingClicksSortAndShiftClicksAddColumns)
{
    using S = GridModel::SortField;
    const auto asc = Qt::AscendingOrder;
    const auto desc = Qt::DescendingOrder;
    // Each click names the field, whether Shift is held, the sort fields expected after it, and
    // the shown order expected after it. The clicks run in sequence, each building on the state
    // left by the one before.
    const struct {
        const char *field;
        bool shift;
        QList<S> sort;
        QStringList order;
    } clicks[] = {
        {"duedate", false, {{"duedate", asc}}, list({"A-0010", "B-0001", "A-0003", "A-0001", "A-0002"})},
        {"duedate", false, {{"duedate", desc}}, list({"A-0002", "A-0001", "A-0003", "B-0001", "A-0010"})},
        {"gagelocation", false, {{"gagelocation", asc}}, list({"A-0003", "A-0010", "B-0001", "A-0001", "A-0002"})},
        {"frequency", true, {{"gagelocation", asc}, {"frequency", asc}},
         list({"A-0003", "B-0001", "A-0010", "A-0002", "A-0001"})},
        {"frequency", true, {{"gagelocation", asc}, {"frequency", desc}},
         list({"A-0010", "A-0003", "B-0001", "A-0001", "A-0002"})},
        {"gagelocation", true, {{"gagelocation", desc}, {"frequency", desc}},
         list({"A-0001", "A-0002", "A-0010", "A-0003", "B-0001"})},
        // A plain click on a column of a multi-column sort sorts by it alone.
        {"frequency", false, {{"frequency", asc}}, list({"A-0002", "A-0001", "A-0003", "B-0001", "A-0010"})},
    };
    for (const auto &c : clicks) {
        const std::string step = std::string(c.field) + (c.shift ? " shift" : "");
        clickHeading(c.field, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(grid.sortFields(), c.sort) << step;
        EXPECT_EQ(shown(), c.order) << step;
        // The header's indicator shows only the first sort field, even when several are set.
        EXPECT_EQ(header()->sortIndicatorSection(), dataset.fieldIndex(c.sort.first().field)) << step;
        EXPECT_EQ(header()->sortIndicatorOrder(), c.sort.first().order) << step;
    }

    // A right click is no sort click.
    QTest::mouseClick(header()->viewport(), Qt::RightButton, {}, headingCentre(bringIntoView("gagesn")));
    // The right click leaves the sort of the last table entry (frequency ascending) unchanged.
    EXPECT_EQ(grid.sortFields(), clicks[std::size(clicks) - 1].sort);

    // The clicked order goes into the layout and comes back from it.
    clickHeading("gagelocation", Qt::ShiftModifier);
    const QList<S> clicked = grid.sortFields();
    DataGrid other;
    other.setDataset(&dataset);
    ASSERT_TRUE(other.restoreLayout(grid.saveLayout()));
    EXPECT_EQ(other.sortFields(), clicked);
    EXPECT_EQ(other.view()->header()->sortIndicatorSection(), dataset.fieldIndex("frequency"));

    // "Clear Sorting" clears the indicator too.
    grid.clearSorting();
    // -1 means the header shows no sort indicator.
    EXPECT_EQ(header()->sortIndicatorSection(), -1);
    EXPECT_EQ(shown(), list({"A-0003", "A-0001", "A-0010", "A-0002", "B-0001"}));
}

TEST_F(DataGridFixture, HeadingClicksSortGroupedAndFilteredGrids)
{
    // Grouping stays while headings sort inside groups. Sorting by serial ascending, then
    // descending, reorders rows within QC Lab and Shop, but QC Lab stays first.
    grid.groupByField(QStringLiteral("gagelocation"));
    grid.expandAllGroups();
    clickHeading("gagesn");
    EXPECT_EQ(shown(), list({"A-0003", "A-0010", "B-0001", "A-0001", "A-0002"}));
    clickHeading("gagesn");
    EXPECT_EQ(shown(), list({"B-0001", "A-0010", "A-0003", "A-0002", "A-0001"}));
    EXPECT_EQ(grid.groupFields(), QStringList{QStringLiteral("gagelocation")});

    // "c" keeps A-0003, A-0001 and B-0001 ("Caliper", "micrometer", "Caliper digital"). The due
    // date click then orders them inside their groups.
    grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("c"));
    ASSERT_TRUE(grid.isFilterBoxShown());
    clickHeading("duedate");
    EXPECT_EQ(shown(), list({"B-0001", "A-0003", "A-0001"}));
    clickHeading("gagesn", Qt::ShiftModifier);
    EXPECT_EQ(grid.sortFields().size(), 2);
    EXPECT_EQ(grid.columnFilter(QStringLiteral("gagedescription")), QStringLiteral("c"));

    // Without grouping the filtered rows follow the clicks as well.
    grid.clearGrouping();
    // Ungrouped, the three filtered rows end in descending due date: 2026-12-14, 2026-12-01,
    // 2026-02-10.
    clickHeading("duedate");
    EXPECT_EQ(shown(), list({"A-0001", "A-0003", "B-0001"}));
}

TEST_F(DataGridFixture, DraggingOrResizingAHeadingDoesNotSort)
{
    // The drag below needs the serial heading and the next heading both fully inside the viewport.
    const int sn = bringIntoView("gagesn");
    const QStringList order = grid.columnOrder();
    const int visual = header()->visualIndex(sn);
    ASSERT_LT(visual + 1, header()->count());
    const int next = header()->logicalIndex(visual + 1);
    ASSERT_LT(header()->sectionViewportPosition(next) + header()->sectionSize(next), header()->viewport()->width())
        << "both headings shown";

    // Moving the heading past the next one.
    const QPoint start = headingCentre(sn);
    // Dropping four pixels short of the next heading's right edge lands past that heading, so the
    // serial column moves exactly one place right, and no sort is set.
    dragOnHeader(start, QPoint(header()->sectionViewportPosition(next) + header()->sectionSize(next) - 4, start.y()));
    EXPECT_NE(grid.columnOrder(), order) << "the column moved";
    EXPECT_EQ(header()->visualIndex(sn), visual + 1);
    EXPECT_TRUE(grid.sortFields().isEmpty());

    // Widening a column by its right edge.
    const int width = header()->sectionSize(sn);
    // The last pixel of the section is where its resize handle sits. Dragging from there by 40 px
    // widens the section by 40 instead of moving it.
    const QPoint edge(header()->sectionViewportPosition(sn) + width - 1, start.y());
    dragOnHeader(edge, edge + QPoint(40, 0));
    EXPECT_EQ(header()->sectionSize(sn), width + 40);
    EXPECT_TRUE(grid.sortFields().isEmpty());
    EXPECT_EQ(shown(), list({"A-0003", "A-0001", "A-0010", "A-0002", "B-0001"}));

    // A press and release on the same heading is still a click.
    clickHeading("gagesn");
    EXPECT_EQ(grid.sortFields().size(), 1);
}

// Captions come from setCaption ("Location", "Status") and each group shows its row count in
// parentheses. QC Lab counts 3, since "qc lab" joins it.
TEST_F(DataGridFixture, GroupsNestWithCountsAndCollapse)
{
    GridModel *m = grid.gridModel();
    grid.groupByField(QStringLiteral("gagelocation"));
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Location: QC Lab (3)"));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("Location: Shop (2)"));
    EXPECT_EQ(grid.visibleRowCount(), 5);

    // A second group field nests inside the first. QC Lab splits into statuses 0, 2 and 28,
    // ordered by typed value, so index 2 is 28. Shop splits into 0 (A-0002) and 1 (A-0001).
    grid.groupByField(QStringLiteral("checkedout"));
    const QModelIndex lab = m->index(0, 0);
    ASSERT_EQ(m->rowCount(lab), 3);
    EXPECT_EQ(m->index(2, 0, lab).data().toString(), QStringLiteral("Status: 28 (1)"));
    const QModelIndex shop = m->index(1, 0);
    EXPECT_EQ(m->index(0, 0, shop).data().toString(), QStringLiteral("Status: 0 (1)"));
    EXPECT_EQ(m->groupRowCount(shop), 2);

    // Groups start collapsed except those holding the current row; the commands open
    // and close all of them.
    EXPECT_TRUE(grid.view()->isExpanded(lab));
    EXPECT_FALSE(grid.view()->isExpanded(shop));
    grid.expandAllGroups();
    EXPECT_TRUE(grid.view()->isExpanded(shop));
    EXPECT_TRUE(grid.view()->isExpanded(lab));
    EXPECT_TRUE(grid.view()->isExpanded(m->index(0, 0, lab)));
    grid.collapseAllGroups();
    EXPECT_FALSE(grid.view()->isExpanded(lab));

    // Moving the data set into a collapsed group opens it to show the row.
    dataset.setRecNo(rowOf("A-0002"));
    EXPECT_EQ(grid.currentRow(), rowOf("A-0002"));
    EXPECT_TRUE(grid.view()->isExpanded(m->index(1, 0)));

    // The filter recounts the groups; open groups stay open. (The filter hides the
    // current gage, so the first shown row in QC Lab becomes current and opens its group.)
    grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("cal"));
    // Only the two calipers match, and both are in QC Lab, so one group with a count of 2 remains.
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Location: QC Lab (2)"));
    EXPECT_TRUE(grid.view()->isExpanded(m->index(0, 0)));
    grid.clearFilter();
    EXPECT_TRUE(grid.view()->isExpanded(m->index(0, 0)));
    // Shop vanished under the filter and comes back collapsed, while QC Lab, which held the
    // current row, stays open.
    EXPECT_FALSE(grid.view()->isExpanded(m->index(1, 0)));

    grid.clearGrouping();
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_TRUE(grid.groupFields().isEmpty());
    // Clearing grouping leaves the group header shown, as it is by default.
    EXPECT_TRUE(grid.isGroupHeaderVisible());
}

TEST_F(DataGridFixture, SelectedRowsComeFromLastShownToFirst)
{
    // Serial order is A-0001, A-0002, A-0003, A-0010, B-0001. The three selected rows come back
    // last-shown first: A-0010, A-0003, A-0001.
    grid.setMultiSelect(true);
    grid.sortByColumn(QStringLiteral("gagesn"));
    grid.selectRows({rowOf("A-0001"), rowOf("A-0010"), rowOf("A-0003")});
    const QList<int> rows = grid.selectedRows();
    EXPECT_EQ(serials(rows), list({"A-0010", "A-0003", "A-0001"}));
    // Bookmarks come in the same order as selectedRows, so the first leads back to A-0010.
    const QList<Dataset::Bookmark> marks = grid.selectedBookmarks();
    ASSERT_EQ(marks.size(), 3);
    ASSERT_TRUE(dataset.gotoBookmark(marks[0]));
    EXPECT_EQ(dataset.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0010"));

    // Within groups the shown order counts too.
    grid.groupByField(QStringLiteral("gagelocation"));
    grid.expandAllGroups();
    // Grouped by location and sorted by serial, the shown order is A-0003, A-0010, B-0001, A-0001,
    // A-0002. Reversing the selected ones gives A-0002, B-0001, A-0003.
    grid.selectRows({rowOf("A-0002"), rowOf("B-0001"), rowOf("A-0003")});
    EXPECT_EQ(serials(grid.selectedRows()), list({"A-0002", "B-0001", "A-0003"}));

    grid.view()->clearSelection();
    EXPECT_TRUE(grid.selectedRows().isEmpty());
}

TEST_F(DataGridFixture, CurrentRowFollowsTheDatasetBothWays)
{
    // By due date the shown order is A-0010, B-0001, A-0003, A-0001, A-0002, so position 2 (column
    // 1) is A-0003.
    grid.sortByColumn(QStringLiteral("duedate"));
    // Grid to data set: the third shown row.
    const QModelIndex third = grid.gridModel()->index(2, 1);
    grid.view()->setCurrentIndex(third);
    EXPECT_EQ(dataset.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0003"));

    // Data set to grid.
    ASSERT_TRUE(dataset.locate(QStringLiteral("gagesn"), QStringLiteral("A-0002")));
    EXPECT_EQ(grid.currentRow(), dataset.recNo());
    EXPECT_EQ(grid.gridModel()->sourceRow(grid.view()->currentIndex()), rowOf("A-0002"));
    EXPECT_EQ(grid.selectedRows(), QList<int>{rowOf("A-0002")});

    // A grid filter that hides the current gage moves both to the first shown row.
    grid.setColumnFilter(QStringLiteral("gagelocation"), QStringLiteral("lab"));
    EXPECT_EQ(dataset.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0010"));
    EXPECT_EQ(grid.currentRow(), dataset.recNo());

    // A reopen keeps the current gage, and the grid its filter and order.
    connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, gagelocation, duedate) VALUES ('C-1', 'Lab 2', '2024-01-01')"));
    dataset.reopen();
    EXPECT_EQ(shown(), list({"C-1", "A-0010", "B-0001", "A-0003"}));
    EXPECT_EQ(dataset.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A-0010"));
    EXPECT_EQ(grid.currentRow(), dataset.recNo());
}

TEST_F(DataGridFixture, LayoutRoundTripsThroughTheLayoutFile)
{
    // Each setting changed here is one the layout must carry: hidden column, order, width,
    // two-field sort with the second descending, grouping, and the three visibility switches.
    grid.setColumnVisible(QStringLiteral("gagememo"), false);
    grid.moveColumn(QStringLiteral("duedate"), 0);
    grid.setColumnWidth(QStringLiteral("gagesn"), 177);
    grid.sortByColumn(QStringLiteral("frequency"));
    grid.sortByColumn(QStringLiteral("gagesn"), true);
    grid.sortByColumn(QStringLiteral("gagesn"), true);
    grid.groupByField(QStringLiteral("gagelocation"));
    grid.setFilterRowVisible(false);
    grid.setFilterBoxAlwaysShown(true);
    grid.setGroupHeaderVisible(false);
    // An empty result from StoreGridLayout counts as success here; the file is written under the
    // temporary directory.
    ASSERT_TRUE(StoreGridLayout(dir.path() + QLatin1Char('/'), QStringLiteral("anna"), 1, grid.saveLayout()).isEmpty());

    const std::optional<QByteArray> stored = RestoreGridLayout(dir.path() + QLatin1Char('/'), QStringLiteral("anna"), 1);
    ASSERT_TRUE(stored.has_value());
    DataGrid other;
    other.setDataset(&dataset);
    ASSERT_TRUE(other.restoreLayout(*stored));
    EXPECT_EQ(other.columnOrder(), grid.columnOrder());
    EXPECT_EQ(other.columnOrder().first(), QStringLiteral("duedate"));
    EXPECT_FALSE(other.isColumnVisible(QStringLiteral("gagememo")));
    EXPECT_EQ(other.columnWidth(QStringLiteral("gagesn")), 177);
    EXPECT_EQ(other.sortFields(), grid.sortFields());
    EXPECT_EQ(other.groupFields(), QStringList{QStringLiteral("gagelocation")});
    EXPECT_FALSE(other.isFilterRowVisible());
    EXPECT_TRUE(other.isFilterBoxAlwaysShown());
    EXPECT_FALSE(other.isGroupHeaderVisible());
    // The layouts must match byte for byte, so nothing is lost or added in the round trip.
    EXPECT_EQ(other.saveLayout(), grid.saveLayout());

    // A grid restored before its data set opens applies the layout when the columns come.
    Dataset later(&connection);
    later.setTable(QStringLiteral("gagemaster"));
    DataGrid early;
    early.setDataset(&later);
    ASSERT_TRUE(early.restoreLayout(*stored));
    later.open();
    EXPECT_EQ(early.columnOrder(), grid.columnOrder());
    EXPECT_EQ(early.groupFields(), grid.groupFields());
}

TEST_F(DataGridFixture, LayoutSurvivesAddedAndDroppedColumns)
{
    // The saved layout is edited as JSON to imitate a table whose columns changed since it was
    // saved.
    QJsonObject layout = QJsonDocument::fromJson(grid.saveLayout()).object();
    QJsonArray columns = layout.value(QStringLiteral("columns")).toArray();
    // Drop the entry of "suffix", add one for a column that no longer exists, and
    // put "owner" first hidden.
    QJsonArray edited;
    edited.append(QJsonObject{{"field", "owner"}, {"visible", false}, {"width", 50}});
    edited.append(QJsonObject{{"field", "retired_column"}, {"visible", true}, {"width", 80}});
    for (const QJsonValue &c : columns) {
        const QString f = c.toObject().value(QStringLiteral("field")).toString();
        if (f != QLatin1String("suffix") && f != QLatin1String("owner"))
            edited.append(c);
    }
    layout.insert(QStringLiteral("columns"), edited);
    // Groups may name a field that no longer exists; only the known one is expected to survive.
    layout.insert(QStringLiteral("groups"), QJsonArray{"retired_column", "gagelocation"});
    ASSERT_TRUE(grid.restoreLayout(QJsonDocument(layout).toJson()));
    // An unknown field is skipped and a field missing from the layout stays visible. A known field
    // keeps the place and visibility the layout gives it.
    EXPECT_EQ(grid.columnOrder().first(), QStringLiteral("owner"));
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("owner")));
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("suffix")));
    EXPECT_EQ(grid.groupFields(), QStringList{QStringLiteral("gagelocation")});
}

TEST_F(DataGridFixture, DamagedOrForeignLayoutIsRejectedAndChangesNothing)
{
    grid.sortByColumn(QStringLiteral("duedate"));
    grid.setColumnVisible(QStringLiteral("gagememo"), false);
    const QByteArray before = grid.saveLayout();
    // A boolean turned into a string, so the JSON stays well formed but the types are wrong.
    QByteArray wrongType = before;
    wrongType.replace("\"visible\":true", "\"visible\":\"yes\"");
    // The version goes from 1 to 2, a layout this grid does not accept.
    QByteArray newer = before;
    newer.replace("\"version\":1", "\"version\":2");
    // Empty, not JSON, cut in half, another format name, an array instead of an object, columns
    // given as a number, the wrong value type, the newer version, and raw bytes. Each must be
    // rejected.
    const QByteArray blobs[] = {
        QByteArray(),
        QByteArray("not a layout"),
        before.left(before.size() / 2),
        QByteArray("{\"format\":\"SomeOtherGrid\",\"version\":1}"),
        QByteArray("[1,2,3]"),
        QByteArray("{\"format\":\"CalvoraGridLayout\",\"version\":1,\"columns\":5}"),
        wrongType,
        newer,
        QByteArray("\x00\xff\x10\x80", 4),
    };
    for (const QByteArray &blob : blobs) {
        EXPECT_FALSE(grid.restoreLayout(blob)) << blob.left(40).toStdString();
        // A rejected layout must leave the grid's saved layout unchanged, so nothing is half
        // applied.
        EXPECT_EQ(grid.saveLayout(), before);
    }
}

TEST_F(DataGridFixture, EditingSwitchWritesThroughTheDataset)
{
    GridModel *m = grid.gridModel();
    const int column = dataset.fieldIndex(QStringLiteral("gagedescription"));
    const QModelIndex cell = m->indexOfSourceRow(rowOf("A-0001"), column);
    // Cells are read-only until editing is switched on, and setData refuses a change before then.
    EXPECT_FALSE(m->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(cell, QStringLiteral("changed")));

    grid.setEditable(true);
    ASSERT_TRUE(m->flags(cell) & Qt::ItemIsEditable);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(grid.view()->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Outside micrometer"));
    // Switching editing off commits what was typed.
    grid.setEditable(false);
    EXPECT_FALSE(m->flags(cell) & Qt::ItemIsEditable);
    EXPECT_EQ(m->indexOfSourceRow(rowOf("A-0001"), column).data().toString(), QStringLiteral("Outside micrometer"));
    QSqlQuery q = connection.select(QStringLiteral("SELECT gagedescription FROM gagemaster WHERE gagesn = 'A-0001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Outside micrometer"));
    // The filter sees the edited text.
    grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("outside"));
    EXPECT_EQ(shown(), list({"A-0001"}));
}

TEST_F(DataGridFixture, RowSignalsCarryTheDatasetRowAndField)
{
    // Ascending serial order puts A-0001 in the first shown row.
    grid.sortByColumn(QStringLiteral("gagesn"), false);
    QSignalSpy doubleClicks(&grid, &DataGrid::rowDoubleClicked);
    const QModelIndex first = grid.gridModel()->index(0, dataset.fieldIndex(QStringLiteral("gagememo")));
    // The view's signal is emitted directly. The grid's signal must carry the data set row and the
    // field name of the column clicked.
    emit grid.view()->doubleClicked(first);
    ASSERT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(serial(doubleClicks[0][0].toInt()), QStringLiteral("A-0001"));
    EXPECT_EQ(doubleClicks[0][1].toString(), QStringLiteral("gagememo"));
    grid.setPageIndex(4);
    EXPECT_EQ(grid.pageIndex(), 4);
}

TEST_F(DataGridFixture, ColumnDelegatesStayWithTheirFieldAcrossReopensAndCanBeRemoved)
{
    auto *memo = new QStyledItemDelegate;
    QPointer<QStyledItemDelegate> replaced = new QStyledItemDelegate;
    // Field names match without regard to case. Setting a delegate for the same field replaces the
    // earlier one, which is deleted later, so deferred deletes are flushed before checking it.
    grid.setColumnDelegate(QStringLiteral("GAGEMEMO"), replaced);
    grid.setColumnDelegate(QStringLiteral("gagememo"), memo);  // the earlier one goes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced.isNull());
    // The grid takes ownership of a delegate it keeps.
    EXPECT_EQ(memo->parent(), &grid);
    EXPECT_EQ(grid.columnDelegate(QStringLiteral("GageMemo")), memo);
    EXPECT_EQ(grid.caption(QStringLiteral("gagelocation")), QStringLiteral("Location"));
    // A field with no caption set shows its own name.
    EXPECT_EQ(grid.caption(QStringLiteral("gagesn")), QStringLiteral("gagesn"));

    const int before = dataset.fieldIndex(QStringLiteral("gagememo"));
    // Dropping the suffix column moves gagememo one place left, so the delegate must follow the
    // field to its new index and leave the old index without one.
    connection.execute(QStringLiteral("ALTER TABLE gagemaster DROP COLUMN suffix"));
    dataset.reopen();
    const int after = dataset.fieldIndex(QStringLiteral("gagememo"));
    ASSERT_EQ(after, before - 1);
    EXPECT_EQ(grid.view()->itemDelegateForColumn(after), memo);
    EXPECT_EQ(grid.view()->itemDelegateForColumn(before), nullptr);

    // nullptr removes the delegate for the field both from the view and from the grid's own
    // record.
    grid.setColumnDelegate(QStringLiteral("gagememo"), nullptr);
    EXPECT_EQ(grid.view()->itemDelegateForColumn(after), nullptr);
    EXPECT_EQ(grid.columnDelegate(QStringLiteral("gagememo")), nullptr);
}

// The grid keeps laid-out cell texts and the lower-cased texts of filtered columns
// between repaints and keystrokes. Each way the shown data can change must show through
// them: the grid then paints exactly what a grid built afresh on the same rows paints,
// and its filter sees the new values.
namespace {

// One way the shown data can change: a name for the test, the change itself, and the sort and
// groups a fresh grid needs to look the same afterwards. changesCaliper tells whether the change
// alters A-0003's values.
struct CacheCase {
    const char *name;
    void (*change)(Dataset &dataset, DataGrid &grid, GageConnection &connection);
    QList<GridModel::SortField> sort;
    QStringList groups;
    bool changesCaliper;  // A-0003 now reads "Caliper XL", due 6 May 2031
};

// Edits A-0003 through the data set and posts it, so the change goes through the grid's own data
// set.
void EditCaliper(Dataset &dataset, DataGrid &, GageConnection &)
{
    dataset.setRecNo(dataset.find(QStringLiteral("gagesn"), QStringLiteral("A-0003")));
    dataset.setValue(QStringLiteral("gagedescription"), QStringLiteral("Caliper XL"));
    dataset.setValue(QStringLiteral("duedate"), QDate(2031, 5, 6));
    dataset.post();
}

// Changes A-0003 in the database behind the data set's back; only the reopen brings the new values
// in.
void ReopenAfterAnotherUser(Dataset &dataset, DataGrid &, GageConnection &connection)
{
    connection.execute(QStringLiteral("UPDATE gagemaster SET gagedescription = 'Caliper XL', duedate = '2031-05-06' "
                                      "WHERE gagesn = 'A-0003'"));
    dataset.reopen();
}

// Changes only the order of rows, not any value.
void SortByDescription(Dataset &, DataGrid &grid, GageConnection &)
{
    grid.sortByColumn(QStringLiteral("gagedescription"));
}

// Groups are expanded so the painted rows can be compared with a fresh grid that also expands its
// groups.
void GroupByLocation(Dataset &, DataGrid &grid, GageConnection &)
{
    grid.groupByField(QStringLiteral("gagelocation"));
    grid.expandAllGroups();
}

// Only the first two cases alter values; Sort and Group only rearrange rows.
const CacheCase kCacheCases[] = {
    {"Edit", EditCaliper, {}, {}, true},
    {"Reopen", ReopenAfterAnotherUser, {}, {}, true},
    {"Sort", SortByDescription, {{QStringLiteral("gagedescription"), Qt::AscendingOrder}}, {}, false},
    {"Group", GroupByLocation, {}, {QStringLiteral("gagelocation")}, false},
};

class CachedTextTest : public DataGridFixture, public ::testing::WithParamInterface<CacheCase> {
protected:
    // The rows as painted, without selection or current row.
    static QImage paint(DataGrid &g)
    {
        // Selection and current row are cleared so their highlight does not differ between the two
        // grids being compared.
        g.view()->selectionModel()->clear();
        g.view()->selectionModel()->clearCurrentIndex();
        return g.view()->viewport()->grab().toImage();
    }
};

}  // namespace

TEST_P(CachedTextTest, ChangesShowThroughTheCaches)
{
    const CacheCase &c = GetParam();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Fill the caches: filters on the columns that change, and a painted grid.
    grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("cal"));
    grid.setColumnFilter(QStringLiteral("duedate"), QStringLiteral("20"));
    grid.clearFilter();
    const QImage before = paint(grid);

    c.change(dataset, grid, connection);
    // Each change must show in the painted rows: new texts, a new order, or group rows.
    EXPECT_NE(paint(grid), before);

    Dataset fresh(&connection);
    fresh.setTable(QStringLiteral("gagemaster"));
    fresh.open();
    DataGrid other;
    other.setDataset(&fresh);
    other.setCaption(QStringLiteral("gagelocation"), QStringLiteral("Location"));
    other.setCaption(QStringLiteral("checkedout"), QStringLiteral("Status"));
    other.resize(grid.size());
    // The fresh grid gets the same captions, size, sort and groups, so any difference in the
    // images comes from stale cached text.
    other.setSortFields(c.sort);
    other.setGroupFields(c.groups);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.expandAllGroups();
    EXPECT_EQ(paint(grid), paint(other));

    const QStringList changed = c.changesCaliper ? list({"A-0003"}) : QStringList();
    // "xl" and the new 2031 date find A-0003 only if its values changed. The old 2026-12-01 date
    // finds it only if they did not.
    grid.setColumnFilter(QStringLiteral("gagedescription"), QStringLiteral("xl"));
    EXPECT_EQ(shown(), changed);
    grid.setColumnFilter(QStringLiteral("gagedescription"), QString());
    grid.setColumnFilter(QStringLiteral("duedate"), FormatShortDate(QDate(2031, 5, 6)));
    EXPECT_EQ(shown(), changed);
    grid.setColumnFilter(QStringLiteral("duedate"), FormatShortDate(QDate(2026, 12, 1)));
    EXPECT_EQ(shown(), c.changesCaliper ? QStringList() : list({"A-0003"}));
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Changes, CachedTextTest, ::testing::ValuesIn(kCacheCases),
                         [](const ::testing::TestParamInfo<CacheCase> &info) { return std::string(info.param.name); });
