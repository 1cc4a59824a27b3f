#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "gages/GageStatus.h"
#include "gages/Overdue.h"

using namespace calvora;

QT_BEGIN_NAMESPACE
// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }
QT_END_NAMESPACE

namespace {

class FakeHost : public GageStatusHost {
public:
    QStringList log;
    bool waiting = false;
    void setWaitCursor(bool on) override
    {
        waiting = on;
        log << (on ? QStringLiteral("wait") : QStringLiteral("normal"));
    }
    void refreshCheckInGrid() override { log << QStringLiteral("refresh check-in"); }
    void setCounter(const QString &text) override { log << QStringLiteral("counter ") + text; }
    void showCalibrationPage() override { log << QStringLiteral("show 3"); }
    void showEditGagePage() override { log << QStringLiteral("show 2"); }
};

// Five gages. A, B, P and F are overdue; C is not. B, C, P and F are on the check-out list;
// P is a permanent machine. Updates of F's row fail (a trigger raises), which stands in
// for any database error while a status is saved.
class StatusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("g.db"))).ok());
        connection.execute(QStringLiteral(
            "INSERT INTO gagemaster (gagesn, active, checkedout, checkedoutkit, duedate, frequency) VALUES "
            "('A', 1, 0, NULL, '2020-01-01', 12), ('B', 1, 1, 5, '2020-02-01', 12), "
            "('P', 1, 28, 7, '2020-03-01', 12), ('C', 1, 2, NULL, '2099-01-01', 12), "
            "('F', 1, 1, 3, '2020-04-01', 12)"));
        connection.execute(QStringLiteral(
            "CREATE TRIGGER refuse_f BEFORE UPDATE ON gagemaster WHEN OLD.gagesn = 'F' "
            "BEGIN SELECT RAISE(ABORT, 'row F is locked'); END"));
        for (Dataset *ds : {&gages, &overdue, &checkedOut})
            ds->setTable(QStringLiteral("gagemaster"));
        checkedOut.setFilter(QLatin1String(kCheckedOutFilter));
        ApplyOverdueFilter(overdue, QStringLiteral("2030-01-01"), false);
        for (Dataset *ds : {&gages, &overdue, &checkedOut})
            ds->open();
    }

    QVariant id(const QString &sn)
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = ?"), {sn});
        return q.next() ? q.value(0) : QVariant(-1);
    }
    // "A,P,B" -> their gage ids, in that order (unknown names give -1).
    QVariantList ids(const QString &names)
    {
        QVariantList list;
        for (const QString &n : names.split(u',', Qt::SkipEmptyParts))
            list << id(n);
        return list;
    }
    // "A=0 B=1 ..." as stored in the database.
    QString stored(const QString &column = QStringLiteral("checkedout"))
    {
        QStringList parts;
        QSqlQuery q = connection.select(QStringLiteral("SELECT gagesn, %1 FROM gagemaster ORDER BY gagesn").arg(column));
        while (q.next())
            parts << q.value(0).toString() + u'=' + (q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString());
        return parts.join(u' ');
    }
    // The same as the gage table's snapshot shows it.
    QString shownByGageTable()
    {
        QStringList parts;
        const int sn = gages.fieldIndex(QStringLiteral("gagesn")), status = gages.fieldIndex(QStringLiteral("checkedout"));
        for (int row = 0; row < gages.recordCount(); ++row)
            parts << gages.valueAt(row, sn).toString() + u'=' + gages.valueAt(row, status).toString();
        parts.sort();
        return parts.join(u' ');
    }

    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection}, overdue{&connection}, checkedOut{&connection};
    test::FakePrompter prompter;
    FakeHost host;
    GageStatusService service{{gages, overdue, checkedOut}, prompter, host};
};

enum class Command { Button, FindCheckOut, OverdueCheckOut, FindOutForCal, OverdueOutForCal, Permanent, CheckIn };

void run(GageStatusService &s, Command c, int status, const QVariantList &selection)
{
    using G = GageStatusService::Grid;
    switch (c) {
    case Command::Button: s.SetStatusOfSelected(status, selection); break;
    case Command::FindCheckOut: s.CheckOutFromGrid(G::FindGage, selection); break;
    case Command::OverdueCheckOut: s.CheckOutFromGrid(G::Overdue, selection); break;
    case Command::FindOutForCal: s.OutForCalibrationFromGrid(G::FindGage, selection); break;
    case Command::OverdueOutForCal: s.OutForCalibrationFromGrid(G::Overdue, selection); break;
    case Command::Permanent: s.MarkPermanentMachine(selection); break;
    case Command::CheckIn: s.CheckInSelected(selection); break;
    }
}

struct CommandCase {
    const char *name;
    Command command;
    int status;             // for the Check Out button and its items
    const char *selection;  // gage names in selection order; X is a gage that does not exist
    const char *stored;     // statuses in the database afterwards (before: A=0 B=1 C=2 F=1 P=28)
    const char *shown;      // statuses the gage table shows, when they differ from `stored`
};

const CommandCase kCommandCases[] = {
    {"ButtonCheckOutLeavesThePermanentMachineAlone", Command::Button, 1, "A,P,C", "A=1 B=1 C=1 F=1 P=28", nullptr},
    {"ItemInChecksInButNotThePermanentMachine", Command::Button, 0, "B,P,C", "A=0 B=0 C=0 F=1 P=28", nullptr},
    {"NumberedItemSetsItsNumber", Command::Button, 7, "A,C", "A=7 B=1 C=7 F=1 P=28", nullptr},
    {"StatusAboveTenCountsAsOne", Command::Button, 11, "A", "A=1 B=1 C=2 F=1 P=28", nullptr},
    {"StatusBelowZeroCountsAsOne", Command::Button, -3, "C", "A=0 B=1 C=1 F=1 P=28", nullptr},
    {"StatusTenIsKept", Command::Button, 10, "A", "A=10 B=1 C=2 F=1 P=28", nullptr},
    {"ButtonSkipsAGageThatIsGone", Command::Button, 3, "X,A", "A=3 B=1 C=2 F=1 P=28", nullptr},
    // The first write goes to the grid's own data set, which is the gage table here.
    {"FindPopupCheckOutTurnsAPermanentMachineToOne", Command::FindCheckOut, 0, "P,A", "A=1 B=1 C=2 F=1 P=1", nullptr},
    {"FindPopupOutForCalibration", Command::FindOutForCal, 0, "A,P", "A=2 B=1 C=2 F=1 P=2", nullptr},
    // Through the overdue table the database row gets 1; the gage table still shows 28.
    {"OverduePopupCheckOutOfAPermanentMachine", Command::OverdueCheckOut, 0, "P", "A=0 B=1 C=2 F=1 P=1",
     "A=0 B=1 C=2 F=1 P=28"},
    {"OverduePopupOutForCalibrationReachesTheGageTable", Command::OverdueOutForCal, 0, "P,A",
     "A=2 B=1 C=2 F=1 P=2", nullptr},
    // C is not overdue: only the gage table finds it.
    {"OverduePopupOnAGageNotOverdueStillSetsTheGageTable", Command::OverdueCheckOut, 0, "C", "A=0 B=1 C=1 F=1 P=28",
     nullptr},
    {"PermanentMachineMarksEveryGage", Command::Permanent, 0, "A,X,C", "A=28 B=1 C=28 F=1 P=28", nullptr},
    // A is not checked out, so the check-out table does not find it. The gage table is
    // reopened afterwards and shows the new statuses.
    {"CheckInSetsZeroAlsoForThePermanentMachine", Command::CheckIn, 0, "A,B,P", "A=0 B=0 C=2 F=1 P=0", nullptr},
};

class Commands : public StatusFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, GiveTheStatusesOfTheRules)
{
    const CommandCase &c = GetParam();
    run(service, c.command, c.status, ids(QString::fromLatin1(c.selection)));
    EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    EXPECT_EQ(shownByGageTable(), QString::fromLatin1(c.shown ? c.shown : c.stored));
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_FALSE(host.waiting);
}

INSTANTIATE_TEST_SUITE_P(Status, Commands, ::testing::ValuesIn(kCommandCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A database error while saving ends the command at that row: the rows handled before
// (the later ones of the selection) stay saved, the earlier ones are not reached.
struct ErrorCase {
    const char *name;
    Command command;
    int status;
    const char *selection;  // F's save fails
    const char *stored;
};

const ErrorCase kErrorCases[] = {
    {"Button", Command::Button, 3, "A,F,C", "A=0 B=1 C=3 F=1 P=28"},
    {"FindPopupOutForCalibration", Command::FindOutForCal, 0, "A,F,B", "A=0 B=2 C=2 F=1 P=28"},
    {"OverduePopupOutForCalibration", Command::OverdueOutForCal, 0, "A,F,B", "A=0 B=2 C=2 F=1 P=28"},
    {"PermanentMachine", Command::Permanent, 0, "A,F,B", "A=0 B=28 C=2 F=1 P=28"},
    {"CheckIn", Command::CheckIn, 0, "P,F,B", "A=0 B=0 C=2 F=1 P=28"},
};

class DatabaseErrors : public StatusFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DatabaseErrors, StopAtTheFailingRowAndKeepTheRowsSaved)
{
    const ErrorCase &c = GetParam();
    EXPECT_THROW(run(service, c.command, c.status, ids(QString::fromLatin1(c.selection))), DatabaseError);
    EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    // No data set is left holding the value that was refused.
    for (Dataset *ds : {&gages, &overdue, &checkedOut})
        EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(gages.valueAt(gages.find(QStringLiteral("gagesn"), QStringLiteral("F")), gages.fieldIndex(QStringLiteral("checkedout"))).toInt(), 1);
    EXPECT_FALSE(host.waiting);
    EXPECT_FALSE(host.log.contains(QStringLiteral("refresh check-in")));
}

INSTANTIATE_TEST_SUITE_P(Status, DatabaseErrors, ::testing::ValuesIn(kErrorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StatusFixture, EmptySelectionSaysNoRecordSelectedAndChangesNothing)
{
    const std::string before = stored().toStdString();
    for (Command c : {Command::Button, Command::FindCheckOut, Command::OverdueCheckOut, Command::FindOutForCal,
                      Command::OverdueOutForCal, Command::Permanent, Command::CheckIn}) {
        prompter.dialogs.clear();
        run(service, c, 1, {});
        ASSERT_EQ(prompter.dialogs.size(), 1u);
        EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No Record Selected"));
        EXPECT_EQ(prompter.dialogs[0].kind, 0);
    }
    EXPECT_EQ(stored().toStdString(), before);
    EXPECT_TRUE(host.log.isEmpty());
}

TEST_F(StatusFixture, CheckInOnAnEmptyListAsksNothingWithASelection)
{
    connection.execute(QStringLiteral("DROP TRIGGER refuse_f"));
    connection.execute(QStringLiteral("UPDATE gagemaster SET checkedout = 0"));
    checkedOut.reopen();
    ASSERT_TRUE(checkedOut.isEmpty());

    service.CheckInSelected(ids(QStringLiteral("A")));
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_TRUE(host.log.isEmpty());

    service.CheckInSelected({});
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No Record Selected"));
}

TEST_F(StatusFixture, CheckInClearsTheKitCountsAndReopensTheGageTable)
{
    service.CheckInSelected(ids(QStringLiteral("B,P")));
    EXPECT_EQ(stored(QStringLiteral("checkedoutkit")), QStringLiteral("A=null B=0 C=null F=3 P=0"));
    // The gages checked in have left the check-out list, and the counter says so.
    EXPECT_EQ(host.log, (QStringList{"wait", "counter 2 Gages Checked Out", "normal"}));
    EXPECT_EQ(checkedOut.recordCount(), 2);
    EXPECT_EQ(shownByGageTable(), QStringLiteral("A=0 B=0 C=2 F=1 P=0"));
}

TEST_F(StatusFixture, CheckInWorksOnATableWithoutTheKitColumn)
{
    connection.execute(QStringLiteral("DROP TRIGGER refuse_f"));
    connection.execute(QStringLiteral("ALTER TABLE gagemaster DROP COLUMN checkedoutkit"));
    for (Dataset *ds : {&gages, &overdue, &checkedOut})
        ds->close(), ds->open();
    ASSERT_FALSE(checkedOut.hasField(QStringLiteral("checkedoutkit")));
    service.CheckInSelected(ids(QStringLiteral("F")));
    EXPECT_EQ(stored(), QStringLiteral("A=0 B=1 C=2 F=0 P=28"));
}

TEST_F(StatusFixture, SelectionRunsFromTheLastSelectedToTheFirst)
{
    // The gage table ends on the gage handled last: the first one selected.
    service.SetStatusOfSelected(3, ids(QStringLiteral("C,A")));
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("C"));
    service.CheckOutFromGrid(GageStatusService::Grid::FindGage, ids(QStringLiteral("A,C")));
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("A"));
}

TEST_F(StatusFixture, GageRemovedFromTheListIsSkipped)
{
    const QVariantList selection = ids(QStringLiteral("A,C"));
    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("C")));
    gages.remove();  // deleted meanwhile
    service.SetStatusOfSelected(4, selection);
    EXPECT_EQ(stored(), QStringLiteral("A=4 B=1 F=1 P=28"));
}

TEST_F(StatusFixture, ListsFollowTheCommands)
{
    // The Check Out button reopens the check-out table itself.
    service.SetStatusOfSelected(1, ids(QStringLiteral("A")));
    EXPECT_EQ(checkedOut.recordCount(), 5);
    EXPECT_EQ(host.log, (QStringList{"wait", "normal"}));
    // The popups ask for a refresh of the Check-In grid.
    host.log.clear();
    service.OutForCalibrationFromGrid(GageStatusService::Grid::Overdue, ids(QStringLiteral("A")));
    EXPECT_EQ(host.log, (QStringList{"wait", "refresh check-in", "normal"}));
}

TEST_F(StatusFixture, CheckInCurrentClearsTheCurrentGageOnly)
{
    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("P")));
    service.CheckInCurrent();
    EXPECT_EQ(stored(), QStringLiteral("A=0 B=1 C=2 F=1 P=0"));
    EXPECT_EQ(stored(QStringLiteral("checkedoutkit")), QStringLiteral("A=null B=5 C=null F=3 P=7"));
    EXPECT_EQ(checkedOut.recordCount(), 3);  // reopened
    EXPECT_TRUE(prompter.dialogs.empty());

    gages.close();
    EXPECT_NO_THROW(service.CheckInCurrent());
}

TEST_F(StatusFixture, OverdueCommandsMoveTheGageTableAndShowTheirPage)
{
    ASSERT_TRUE(overdue.locate(QStringLiteral("gagesn"), QStringLiteral("P")));
    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("A")));
    service.Recalibrate();
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("P"));
    EXPECT_EQ(host.log, (QStringList{"wait", "normal", "show 3"}));

    ASSERT_TRUE(overdue.locate(QStringLiteral("gagesn"), QStringLiteral("B")));
    host.log.clear();
    service.EditOverdueGage();
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("B"));
    EXPECT_EQ(host.log, (QStringList{"show 2"}));

    // Without an overdue gage Recalibrate does nothing; Edit Gage still shows its page.
    overdue.setFilter(QStringLiteral("gagesn = 'none'"));
    host.log.clear();
    service.Recalibrate();
    service.EditOverdueGage();
    EXPECT_EQ(host.log, (QStringList{"show 2"}));
    EXPECT_EQ(gages.value(QStringLiteral("gagesn")).toString(), QStringLiteral("B"));
}

}  // namespace
