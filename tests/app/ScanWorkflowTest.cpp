/*
 * Runs ScanWorkflow::doScan against an embedded database of seven gages, with a fake host that
 * logs each window call and a fake runner in place of the script engine. Each table case sets the
 * window's page, may write the action's script file, moves the gage table to its last row, scans,
 * and then checks the return value, the joined host log, the result text, which data set stands on
 * which gage and one stored checkedout value. The edge tests cover one serial on two gages,
 * movement logging with and without a note, the script file names, and a Check-In list older than
 * the database.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/ScanWorkflow.h"
#include "calibration/CalibrationSave.h"
#include "gages/GageStatus.h"
#include "gages/Overdue.h"

using namespace calvora;

namespace {

// Records what the workflow asks of the window. Showing a page moves the gage table to
// its first row, as showing the Calibration or Edit Gage page from a list moves it to
// that list's gage: the workflow must come back to the scanned gage.
class FakeScanHost : public ScanHost, public GageStatusHost {
public:
    // Set in the fixture's SetUp; showPage dereferences it, so it must be set before any scan that
    // changes the page.
    Dataset *gageTable = nullptr;
    // Each case overwrites this with its own page before scanning.
    int page = PageOverdue;
    // Joined with "|" and compared with ScanCase::log, so call order matters: "show
    // 4|refresh|beep" fails if refresh comes before show.
    QStringList log;
    // Stays empty unless showResult is called; a successful scan is expected to leave it empty.
    QString result;
    QString scriptText;

    int currentPage() const override { return page; }
    void showPage(int p) override
    {
        log << QStringLiteral("show %1").arg(p);
        page = p;
        // Moving to the first row here means a workflow that does not locate the scanned gage
        // again after showing a page fails the currentSn check, unless that gage happens to be
        // first.
        gageTable->first();
    }
    // Logs the serial at the gage table's current row, so "calibration C-3" in a case's log proves
    // the table stood on the scanned gage when the page was loaded.
    void loadCalibrationPage() override { log << QStringLiteral("calibration ") + gageTable->text(QStringLiteral("gagesn")); }
    void selectCheckInRow() override { log << QStringLiteral("select"); }
    void refreshCheckInGrid() override { log << QStringLiteral("refresh"); }
    void showResult(const QString &text) override { result = text; }
    void showScriptText(const QString &text) override { scriptText = text; }
    void markDefaultScriptDisplaced() override { log << QStringLiteral("displaced"); }
    void beep() override { log << QStringLiteral("beep"); }
    // An empty note is a note given; std::nullopt stands for a cancelled note, which the movement
    // test expects to leave the gage checked in.
    std::optional<QString> note = QString();
    std::optional<QString> movementNote() override { return note; }
    // GageStatusHost
    void setWaitCursor(bool) override {}
    void setCounter(const QString &) override {}
    void showCalibrationPage() override {}
    void showEditGagePage() override {}
};

// Keeps every source passed to compile; execute only counts, so a case expects one run exactly
// when compileResult is 0.
class FakeRunner : public CalibrationScriptRunner {
public:
    QStringList compiled;
    int runs = 0;
    int compileResult = 0;
    int compile(const QString &source) override
    {
        compiled << source;
        return compileResult;
    }
    void execute() override { ++runs; }
};

// Selects the data set whose current row a case checks; None skips that check.
enum class Table { None, Gage, Overdue, CheckOut };

struct ScanCase {
    const char *name;
    ScanAction action;
    int page;             // the window's current page
    const char *barcode;
    const char *script;   // text of the action's script file; nullptr: no file; "!": does not compile
    // 0 on success and -1 when the serial is not found, the gage is in the wrong state or the
    // script does not compile.
    int result;
    const char *log;      // the host calls, joined by "|"
    Table current;        // the data set whose current row must be the scanned gage
    const char *currentSn;
    const char *dbSn;     // a gage whose stored checkedout is checked afterwards
    // Compared with storedStatus, which gives -100 when no gage has that serial.
    int dbCheckedOut;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.name;
}

// A-1 in, overdue; B-2 out; C-3 out for calibration, overdue; O'Neil-4 out; D-5 a
// permanent machine; two gages share the serial number DUP.
const ScanCase kCases[] = {
    {"CheckInOfCheckedOutGageIgnoringCase", ScanAction::CheckIn, PageOverdue, "b-2", nullptr, 0, "show 4|refresh|beep", Table::None, nullptr, "B-2", 0},
    {"CheckInOnCheckInPageKeepsPage", ScanAction::CheckIn, PageCheckIn, "C-3", nullptr, 0, "refresh|beep", Table::None, nullptr, "C-3", 0},
    {"CheckInOfGageNotCheckedOut", ScanAction::CheckIn, PageOverdue, "A-1", nullptr, -1, "", Table::None, nullptr, "A-1", 0},
    {"CheckInOfUnknownSerial", ScanAction::CheckIn, PageOverdue, "ZZ-9", nullptr, -1, "", Table::None, nullptr, "B-2", 1},
    {"CheckInRunsScriptAndLeavesTablesAlone", ScanAction::CheckIn, PageOverdue, "B-2", "PRINT scan$()", 0, "displaced", Table::None, nullptr, "B-2", 1},
    {"CheckOutShowsFindGage", ScanAction::CheckOut, PageOverdue, "a-1", nullptr, 0, "show 1|refresh|beep", Table::Gage, "A-1", "A-1", 1},
    {"CheckOutOfPermanentMachineSetsOut", ScanAction::CheckOut, PageFindGage, "D-5", nullptr, 0, "refresh|beep", Table::Gage, "D-5", "D-5", 1},
    {"CheckOutOfUnknownSerial", ScanAction::CheckOut, PageFindGage, "ZZ-9", nullptr, -1, "", Table::None, nullptr, "A-1", 0},
    {"CheckOutScriptDoesNotCompile", ScanAction::CheckOut, PageFindGage, "A-1", "!", -1, "displaced", Table::None, nullptr, "A-1", 0},
    {"CalibrateLoadsScannedGage", ScanAction::Calibrate, PageOverdue, "c-3", nullptr, 0, "show 3|calibration C-3|beep", Table::Gage, "C-3", "C-3", 2},
    {"CalibrateOnCalibrationPage", ScanAction::Calibrate, PageCalibration, "D-5", nullptr, 0, "calibration D-5|beep", Table::Gage, "D-5", nullptr, 0},
    {"CalibrateRunsScript", ScanAction::Calibrate, PageOverdue, "D-5", "x = 1", 0, "displaced", Table::None, nullptr, nullptr, 0},
    {"EditShowsScannedGage", ScanAction::Edit, PageCheckIn, "D-5", nullptr, 0, "show 2|beep", Table::Gage, "D-5", nullptr, 0},
    {"EditOfUnknownSerial", ScanAction::Edit, PageCheckIn, "ZZ-9", nullptr, -1, "", Table::None, nullptr, nullptr, 0},
    {"FindOnOverduePage", ScanAction::Find, PageOverdue, "c-3", nullptr, 0, "beep", Table::Overdue, "C-3", nullptr, 0},
    {"FindOnOverduePageOfGageNotOverdue", ScanAction::Find, PageOverdue, "B-2", nullptr, -1, "", Table::None, nullptr, nullptr, 0},
    {"FindOnFindGagePage", ScanAction::Find, PageFindGage, "D-5", nullptr, 0, "beep", Table::Gage, "D-5", nullptr, 0},
    {"FindOnEditGagePage", ScanAction::Find, PageEditGage, "d-5", nullptr, 0, "beep", Table::Gage, "D-5", nullptr, 0},
    {"FindOnCalibrationPageLoadsIt", ScanAction::Find, PageCalibration, "C-3", nullptr, 0, "calibration C-3|beep", Table::Gage, "C-3", nullptr, 0},
    {"FindOnCheckInPageSelectsRow", ScanAction::Find, PageCheckIn, "B-2", nullptr, 0, "select|beep", Table::CheckOut, "B-2", nullptr, 0},
    {"FindOnCheckInPageWithQuote", ScanAction::Find, PageCheckIn, "o'neil-4", nullptr, 0, "select|beep", Table::CheckOut, "O'Neil-4", nullptr, 0},
    {"FindOnCheckInPageOfCheckedInGage", ScanAction::Find, PageCheckIn, "A-1", nullptr, -1, "", Table::None, nullptr, nullptr, 0},
    {"FindRunsScript", ScanAction::Find, PageCheckIn, "A-1", "PRINT 1", 0, "displaced", Table::None, nullptr, nullptr, 0},
};

// Member order matters: udf is built from dir, and status and workflow take references to the
// tables, prompter, host and runner declared above them; each test gets a fresh temporary folder
// and database.
class ScanWorkflowTest : public ::testing::TestWithParam<ScanCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.connection().openEmbedded(udf + QStringLiteral("g.db")).ok());
        // The doubled quote stores the serial O'Neil-4; the two DUP rows differ only in due date,
        // which the duplicate-serial test orders by.
        data.connection().execute(QStringLiteral(
            "INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency) VALUES "
            "('A-1', 1, 0, '2026-12-01', 12), ('B-2', 1, 1, '2027-06-01', 12), ('C-3', 1, 2, '2026-11-01', 6), "
            "('O''Neil-4', 1, 1, '2027-07-01', 12), ('D-5', 1, 28, '2027-08-01', 12), "
            "('DUP', 1, 0, '2027-09-01', 12), ('DUP', 1, 0, '2027-10-01', 12)"));
        // With the cutoff 2026-12-15, A-1 (due 2026-12-01) and C-3 (due 2026-11-01) fall before it
        // and the other gages after, so only those two are overdue.
        ApplyOverdueFilter(data.OverdueTable(), QStringLiteral("2026-12-15"), false);
        // Opened after the inserts and the filter so every table reads the rows above.
        data.openAll();
        host.gageTable = &data.gageTable();
    }

    int storedStatus(const QString &sn)
    {
        QSqlQuery q = data.connection().select(QStringLiteral("SELECT checkedout FROM gagemaster WHERE gagesn = ?"), {sn});
        return q.next() ? q.value(0).toInt() : -100;
    }

    void writeScript(ScanAction action, const QString &text)
    {
        // The QFile closes when the method returns, so the whole script is on disk before doScan
        // reads it.
        QFile f(udf + ScanScriptFileName(action));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir dir;
    QString udf = dir.path() + QLatin1Char('/');
    DataModule data;
    FakeScanHost host;
    test::FakePrompter prompter;
    FakeRunner runner;
    GageStatusService status{GageTables{data.gageTable(), data.OverdueTable(), data.checkedOutTable()}, prompter, host};
    ScanWorkflow workflow{ScanTables{data.gageTable(), data.OverdueTable(), data.checkedOutTable(), data.connection()},
                          status, runner, host, udf};
};

TEST_P(ScanWorkflowTest, Action)
{
    const ScanCase &c = GetParam();
    const QString script = c.script ? QString::fromUtf8(c.script) : QString();
    if (c.script) {
        writeScript(c.action, script);
        // "!" is still written to the file; only the fake runner's answer marks it as not
        // compiling.
        runner.compileResult = script == QLatin1String("!") ? -1 : 0;
    }
    host.page = c.page;
    // Standing on the last row makes a workflow that never moves the table visible in the
    // currentSn check.
    data.gageTable().last();  // the gage table stands on another gage before the scan

    const QString barcode = QString::fromUtf8(c.barcode);
    EXPECT_EQ(workflow.doScan(c.action, barcode), c.result);
    EXPECT_EQ(host.log.join(QLatin1Char('|')), QString::fromUtf8(c.log));

    if (c.script) {
        EXPECT_EQ(runner.compiled, QStringList{script});
        EXPECT_EQ(host.scriptText, script);
        EXPECT_EQ(runner.runs, runner.compileResult == 0 ? 1 : 0);
        // A failed compile reports the full path of the script file after a CRLF, e.g. udf +
        // "scancheckout.bas".
        EXPECT_EQ(host.result, runner.compileResult == 0
                                   ? QString()
                                   : QStringLiteral("Could not compile script \r\n") + udf + ScanScriptFileName(c.action));
    } else {
        EXPECT_TRUE(runner.compiled.isEmpty());
        // The message repeats the barcode as scanned, so "zz-9" would appear in lower case.
        EXPECT_EQ(host.result, c.result == 0 ? QString() : QStringLiteral("\r\n") + barcode + QStringLiteral(" Not Found"));
    }
    if (c.current != Table::None) {
        Dataset &ds = c.current == Table::Gage ? data.gageTable()
                      : c.current == Table::Overdue ? data.OverdueTable() : data.checkedOutTable();
        EXPECT_EQ(ds.text(QStringLiteral("gagesn")), QString::fromUtf8(c.currentSn));
    }
    // Cases without dbSn skip the database check.
    if (c.dbSn)
        EXPECT_EQ(storedStatus(QString::fromUtf8(c.dbSn)), c.dbCheckedOut);
}

// Case names become the test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Scans, ScanWorkflowTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using ScanWorkflowEdges = ScanWorkflowTest;

TEST_F(ScanWorkflowEdges, OneSerialOnTwoGagesChangesOnlyTheFirst)
{
    host.page = PageFindGage;
    // Ordering by due date puts the DUP due 2027-09-01 first; the lower-case "dup" must still
    // match, and the stored values ordered the same way must read 1 then 0.
    data.gageTable().setOrder(QStringLiteral("duedate"));
    EXPECT_EQ(workflow.doScan(ScanAction::CheckOut, QStringLiteral("dup")), 0);
    QSqlQuery q = data.connection().select(
        QStringLiteral("SELECT checkedout FROM gagemaster WHERE gagesn = 'DUP' ORDER BY duedate"));
    QList<int> stored;
    while (q.next())
        stored << q.value(0).toInt();
    EXPECT_EQ(stored, (QList<int>{1, 0}));
}

// A scanned check-out carries the note asked for; a cancelled note changes nothing; the
// scanned check-in is logged too: one movement per change.
TEST_F(ScanWorkflowEdges, ScannedCheckOutAndCheckInWriteOneMovementEach)
{
    // Attached before any scan so that each of the three scans below can write a movement row.
    workflow.setMovementLog(&data.movements());
    host.page = PageFindGage;
    // A cancelled note: the check-out below must leave A-1 at status 0 and write no movement.
    host.note = std::nullopt;
    EXPECT_EQ(workflow.doScan(ScanAction::CheckOut, QStringLiteral("A-1")), 0);
    EXPECT_EQ(storedStatus(QStringLiteral("A-1")), 0);
    host.note = QStringLiteral("bench 4");
    EXPECT_EQ(workflow.doScan(ScanAction::CheckOut, QStringLiteral("A-1")), 0);
    // Rereads the checked-out list so it holds A-1, which was checked out after SetUp opened it.
    data.checkedOutTable().reopen();  // what the window's refresh of the Check-In list does
    EXPECT_EQ(workflow.doScan(ScanAction::CheckIn, QStringLiteral("A-1")), 0);
    QSqlQuery q = data.connection().select(QStringLiteral(
        "SELECT m.oldstatus, m.newstatus, m.note FROM gagemovements m JOIN gagemaster g ON g.gage_id = m.gage_id "
        "WHERE g.gagesn = 'A-1' ORDER BY m.movement_id"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1>%2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()).trimmed();
    EXPECT_EQ(rows, (QStringList{"0>1 bench 4", "1>0"}));
    // The note is expected to be cleared after it is written.
    EXPECT_TRUE(data.movements().note().isEmpty());
}

TEST_F(ScanWorkflowEdges, ScriptFileNamesInTheUserDataFolder)
{
    EXPECT_EQ(ScanScriptFileName(ScanAction::CheckIn), QStringLiteral("scancheckin.bas"));
    EXPECT_EQ(ScanScriptFileName(ScanAction::CheckOut), QStringLiteral("scancheckout.bas"));
    EXPECT_EQ(ScanScriptFileName(ScanAction::Calibrate), QStringLiteral("scancalibration.bas"));
    EXPECT_EQ(ScanScriptFileName(ScanAction::Edit), QStringLiteral("scanedit.bas"));
    EXPECT_EQ(ScanScriptFileName(ScanAction::Find), QStringLiteral("scanfind.bas"));
}

TEST_F(ScanWorkflowEdges, FindOnCheckInPageTrustsTheDatabaseOverTheList)
{
    // Checked in by someone else since the list was read: the list still shows it.
    data.connection().execute(QStringLiteral("UPDATE gagemaster SET checkedout = 0 WHERE gagesn = 'B-2'"));
    host.page = PageCheckIn;
    EXPECT_EQ(workflow.doScan(ScanAction::Find, QStringLiteral("B-2")), -1);
    EXPECT_EQ(host.result, QStringLiteral("\r\nB-2 Not Found"));
}

}  // namespace
