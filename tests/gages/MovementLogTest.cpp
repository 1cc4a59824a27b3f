// The movement log: every command that changes a gage's whereabouts writes exactly one
// row, with the status before and after, the user, the moment and the note; and the row
// and the status change are stored together or not at all.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "FakePrompter.h"
#include "common/Clock.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/TraceTables.h"
#include "gages/GageStatus.h"
#include "gages/MovementLog.h"
#include "gages/Overdue.h"

using namespace calvora;

namespace {

class QuietHost : public GageStatusHost {
public:
    void setWaitCursor(bool) override {}
    void refreshCheckInGrid() override {}
    void setCounter(const QString &) override {}
    void showCalibrationPage() override {}
    void showEditGagePage() override {}
};

// A is in, B checked out, P a permanent machine; all overdue. The three lists are watched
// as the program's data module watches them.
class MovementFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
        connection.execute(QStringLiteral(
            "INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency) VALUES "
            "('A', 1, 0, '2020-01-01', 12), ('B', 1, 1, '2020-02-01', 12), ('P', 1, 28, '2020-03-01', 12)"));
        for (Dataset *ds : {&gages, &overdue, &checkedOut}) {
            ds->setTable(QStringLiteral("gagemaster"));
            log.watch(*ds, connection);
        }
        checkedOut.setFilter(QLatin1String(kCheckedOutFilter));
        ApplyOverdueFilter(overdue, QStringLiteral("2030-01-01"), false);
        for (Dataset *ds : {&gages, &overdue, &checkedOut})
            ds->open();
        log.setUser(QStringLiteral("alice"));
    }

    QVariant id(const QString &sn)
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = ?"), {sn});
        return q.next() ? q.value(0) : QVariant(-1);
    }

    // "A 0>1 alice" per movement row, oldest first.
    QStringList movements()
    {
        QStringList rows;
        QSqlQuery q = connection.select(QStringLiteral(
            "SELECT g.gagesn, m.oldstatus, m.newstatus, m.username FROM gagemovements m "
            "JOIN gagemaster g ON g.gage_id = m.gage_id ORDER BY m.movement_id"));
        while (q.next())
            rows << QStringLiteral("%1 %2>%3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                      q.value(3).toString());
        return rows;
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection}, overdue{&connection}, checkedOut{&connection};
    FixedClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC)};
    MovementLog log{clock};
    test::FakePrompter prompter;
    QuietHost host;
    GageStatusService status{GageTables{gages, overdue, checkedOut}, prompter, host};
};

struct CommandCase {
    const char *name;
    std::function<void(MovementFixture &)> run;
    QStringList expected;  // oldest first
};

class WhereaboutsCommands : public MovementFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(WhereaboutsCommands, WriteExactlyOneMovementPerGageMoved)
{
    GetParam().run(*this);
    EXPECT_EQ(movements(), GetParam().expected);
}

// Every path the program has: the ribbon's button and drop-down, the grids' popups from
// either list (where the gage table follows the list, and must not log the move twice),
// permanent machine and the check-in button.
QVariantList ids(MovementFixture &f, std::initializer_list<const char *> names)
{
    QVariantList list;
    for (const char *n : names)
        list << f.id(QString::fromLatin1(n));
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WhereaboutsCommands,
    ::testing::Values(
        CommandCase{"CheckOutButton", [](MovementFixture &f) { f.status.SetStatusOfSelected(1, ids(f, {"A"})); },
                    {"A 0>1 alice"}},
        CommandCase{"DropDownOtherStatus",
                    [](MovementFixture &f) { f.status.SetStatusOfSelected(5, ids(f, {"A", "B"})); },
                    {"B 1>5 alice", "A 0>5 alice"}},
        CommandCase{"FindGagePopupCheckOut",
                    [](MovementFixture &f) {
                        f.status.CheckOutFromGrid(GageStatusService::Grid::FindGage, ids(f, {"A"}));
                    },
                    {"A 0>1 alice"}},
        CommandCase{"OverduePopupOutForCalibration",
                    [](MovementFixture &f) {
                        f.status.OutForCalibrationFromGrid(GageStatusService::Grid::Overdue, ids(f, {"A"}));
                    },
                    {"A 0>2 alice"}},
        CommandCase{"PermanentMachine",
                    [](MovementFixture &f) { f.status.MarkPermanentMachine(ids(f, {"A", "P"})); },
                    {"A 0>28 alice"}},
        CommandCase{"CheckInButton",
                    [](MovementFixture &f) { f.status.CheckInSelected(ids(f, {"B", "P"})); },
                    {"P 28>0 alice", "B 1>0 alice"}},
        CommandCase{"UnchangedStatusWritesNothing",
                    [](MovementFixture &f) { f.status.SetStatusOfSelected(1, ids(f, {"B"})); },
                    {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MovementFixture, RowCarriesTheMomentInUtcAndTheNote)
{
    {
        MovementNoteScope note(&log, QStringLiteral("job 4711, line 3"));
        ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("A")));
        gages.setValue(QStringLiteral("checkedout"), 1);
        gages.post();
    }
    EXPECT_TRUE(log.note().isEmpty());
    const std::vector<Movement> rows = ReadMovements(connection, id(QStringLiteral("A")).toInt());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].movedAt, QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(rows[0].note, QStringLiteral("job 4711, line 3"));
    QSqlQuery raw = connection.select(QStringLiteral("SELECT movedat FROM gagemovements"));
    ASSERT_TRUE(raw.next());
    EXPECT_EQ(raw.value(0).toString(), QStringLiteral("2026-03-02T09:30:00.000Z"));
}

// A status write that fails leaves no movement, and a movement that cannot be written
// leaves the status as it was: one transaction.
TEST_F(MovementFixture, StatusAndMovementAreStoredTogetherOrNotAtAll)
{
    connection.execute(QStringLiteral("CREATE TRIGGER refuse_a BEFORE UPDATE ON gagemaster WHEN OLD.gagesn = 'A' "
                                      "BEGIN SELECT RAISE(ABORT, 'row A is locked'); END"));
    EXPECT_THROW(status.SetStatusOfSelected(1, {id(QStringLiteral("A"))}), DatabaseError);
    EXPECT_TRUE(movements().isEmpty());

    connection.execute(QStringLiteral("CREATE TRIGGER refuse_moves BEFORE INSERT ON gagemovements "
                                      "BEGIN SELECT RAISE(ABORT, 'log is full'); END"));
    EXPECT_THROW(status.SetStatusOfSelected(2, {id(QStringLiteral("B"))}), DatabaseError);
    QSqlQuery q = connection.select(QStringLiteral("SELECT checkedout FROM gagemaster WHERE gagesn = 'B'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(MovementFixture, CheckInListShowsSinceWhenAndByWhomEachGageIsOut)
{
    status.SetStatusOfSelected(1, {id(QStringLiteral("A"))});
    clock.set(QDateTime(QDate(2026, 3, 3), QTime(8, 0), Qt::UTC));
    log.setUser(QStringLiteral("bob"));
    status.SetStatusOfSelected(2, {id(QStringLiteral("A"))});
    const std::vector<Movement> out = CurrentOutMovements(connection);
    ASSERT_EQ(out.size(), 1u);  // B and P moved before the log began
    EXPECT_EQ(out[0].gageId, id(QStringLiteral("A")).toInt());
    EXPECT_EQ(out[0].user, QStringLiteral("bob"));
    EXPECT_EQ(out[0].movedAt.date(), QDate(2026, 3, 3));
}

}  // namespace
