// Traceability in the window, driven through input events only: a reference standard
// added on the Calibration page by its serial number and stored with the save; an
// overdue standard refused with its due date, then let through with a reason; and the
// Edit Gage page's movements after a check-out and a check-in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include "JourneyFixture.h"
#include "app/pages/CalibrationPage.h"
#include "app/pages/EditGagePage.h"
#include "app/pages/GageTracePanel.h"
#include "app/pages/StandardsUsedBox.h"
#include "calibration/MeasurementTables.h"
#include "calibration/ReferenceStandards.h"
#include "layouts/ui/CalibrationEditor.h"

using namespace calvora;
using namespace calvora::test;

namespace {

class TraceJourney : public JourneyTest {
protected:
    // Standard `standard` (due `due`) and gage W-1 in a fresh window; W-1 is chosen on
    // Find Gage and the Calibration page shown.
    std::unique_ptr<MainWindow> windowOnCalibration(const QString &standard, const QString &due)
    {
        auto w = startWindow();
        if (!w)
            return nullptr;
        GageConnection &c = w->data().connection();
        QSqlQuery s = c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, frequency, duedate) "
                                               "VALUES (?, 1, 0, 12, ?)"),
                                {standard, due});
        EnsureMeasurementTables(c);
        SetReferenceStandard(c, c.lastInsertId(QStringLiteral("gagemaster"), s).toLongLong(), true);
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, frequency, duedate) "
                                 "VALUES ('W-1', 1, 0, 12, '2026-01-01')"));
        EXPECT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
        EXPECT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
        DataGrid *find = w->grid(PageFindGage);
        EXPECT_TRUE(clickCell(find->view(), gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("W-1"))));
        EXPECT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
        return w;
    }

    // Types a serial number into "Standard S/N" and presses Enter, as a scanner does;
    // the field is clicked only when it does not have the focus yet.
    static void scanStandard(CalibrationPage *page, const QString &serial)
    {
        QLineEdit *field = page->standardsUsed()->serialField();
        if (!field->hasFocus())
            QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, serial);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    bool saveCalibration(MainWindow &w, CalibrationPage *page, const QString &date)
    {
        QTreeView *items = page->editor()->view();
        return typeIntoRow(items, QStringLiteral("Calibration Date"), date)
               && typeIntoRow(items, QStringLiteral("Calibrated By"), QStringLiteral("Ann"))
               && click(button(w, QStringLiteral("SaveNewCalibration")));
    }
};

TEST_F(TraceJourney, StandardAddedOnTheCalibrationPageIsStoredWithTheSave)
{
    auto w = windowOnCalibration(QStringLiteral("STD-1"), QStringLiteral("2027-06-30"));
    ASSERT_TRUE(w);
    auto *page = w->findChild<CalibrationPage *>();
    scanStandard(page, QStringLiteral("W-1"));  // not a standard: refused, not listed
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_TRUE(prompter.dialogs.back().instruction.contains(QStringLiteral("not a reference standard")));
    scanStandard(page, QStringLiteral("std-1"));
    QListWidget *list = page->standardsUsed()->list();
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("STD-1 - never calibrated, due 2027-06-30")))
        << list->item(0)->text().toStdString();

    ASSERT_TRUE(saveCalibration(*w, page, QStringLiteral("2026-12-10")));
    EXPECT_EQ(stored(*w, "SELECT s.standardsn || ' ' || s.standardduedate FROM calibrationstandards s "
                         "JOIN calibrationheader c ON c.calibration_id = s.calibration_id "
                         "JOIN gagemaster g ON g.gage_id = c.gage_id WHERE g.gagesn = 'W-1'"),
              "STD-1 2027-06-30");
    EXPECT_EQ(list->count(), 0);  // the next calibration chooses anew
}

TEST_F(TraceJourney, OverdueStandardIsRefusedWithItsDueDateUnlessAReasonIsGiven)
{
    auto w = windowOnCalibration(QStringLiteral("STD-8"), QStringLiteral("2026-06-30"));
    ASSERT_TRUE(w);
    auto *page = w->findChild<CalibrationPage *>();
    scanStandard(page, QStringLiteral("STD-8"));
    ASSERT_EQ(page->standardsUsed()->list()->count(), 1);

    // The administrator holds "Override Standards": asked for a reason, none given.
    ASSERT_TRUE(saveCalibration(*w, page, QStringLiteral("2026-12-10")));
    ASSERT_FALSE(prompter.inputPrompts.isEmpty());
    EXPECT_TRUE(prompter.inputPrompts.back().contains(QStringLiteral("STD-8 was due on 2026-06-30")))
        << prompter.inputPrompts.back().toStdString();
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM calibrationheader"), "0");

    prompter.inputs = {QStringLiteral("checked against the master set")};
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveNewCalibration"))));
    EXPECT_EQ(stored(*w, "SELECT reason || '|' || username FROM calibrationoverrides"),
              "checked against the master set|admin");
    EXPECT_EQ(stored(*w, "SELECT standardsn FROM calibrationstandards"), "STD-8");
}

TEST_F(TraceJourney, EditGageListsTheMovementsOfACheckOutAndACheckIn)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    w->data().connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, frequency, duedate) "
                                                  "VALUES ('M-5', 1, 0, 12, '2027-01-01')"));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    DataGrid *find = w->grid(PageFindGage);
    ASSERT_TRUE(clickCell(find->view(), gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("M-5"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("CheckOut"))));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Check-In")));
    DataGrid *checkIn = w->grid(PageCheckIn);
    ASSERT_TRUE(clickCell(checkIn->view(), gridRow(checkIn, QStringLiteral("Serial Number"), QStringLiteral("M-5"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("CheckIn"))));

    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    ASSERT_EQ(shownSerial(*w), "M-5");
    QTableWidget *moves = w->findChild<EditGagePage *>()->trace()->movements();
    ASSERT_EQ(moves->rowCount(), 2);
    // Newest first: back in, then out; each by the user logged in.
    EXPECT_EQ(moves->item(0, 1)->text() + QStringLiteral(">") + moves->item(0, 2)->text(), QStringLiteral("Checked Out>In"));
    EXPECT_EQ(moves->item(1, 1)->text() + QStringLiteral(">") + moves->item(1, 2)->text(), QStringLiteral("In>Checked Out"));
    EXPECT_EQ(moves->item(0, 3)->text(), QStringLiteral("admin"));
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM gagemovements"), "2");

    // The flag is stored at once.
    QCheckBox *standard = w->findChild<EditGagePage *>()->trace()->referenceStandard();
    ASSERT_TRUE(click(standard));
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM referencestandards r JOIN gagemaster g ON g.gage_id = r.gage_id "
                         "WHERE g.gagesn = 'M-5'"),
              "1");
}

// With AskMovementNote on, Check Out asks for a note; the Check-In list then says since
// when the gage is out, who moved it and the note.
TEST_F(TraceJourney, CheckOutNoteIsShownOnTheCheckInPage)
{
    writeSettings("GageReport=GageReport.fr3\nCalibrationReport=CalibrationReport.fr3\nAskMovementNote=1\n");
    auto w = startWindow();
    ASSERT_TRUE(w);
    w->data().connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, frequency, duedate) "
                                                  "VALUES ('N-1', 1, 0, 12, '2027-01-01')"));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    DataGrid *find = w->grid(PageFindGage);
    ASSERT_TRUE(clickCell(find->view(), gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("N-1"))));
    prompter.inputs = {QStringLiteral(" job 4711 ")};
    ASSERT_TRUE(click(button(*w, QStringLiteral("CheckOut"))));
    EXPECT_EQ(stored(*w, "SELECT note FROM gagemovements"), "job 4711");

    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Check-In")));
    DataGrid *checkIn = w->grid(PageCheckIn);
    ASSERT_TRUE(clickCell(checkIn->view(), gridRow(checkIn, QStringLiteral("Serial Number"), QStringLiteral("N-1"))));
    auto *footnote = w->findChild<QLabel *>(QStringLiteral("Footnote%1").arg(PageCheckIn));
    ASSERT_TRUE(footnote);
    EXPECT_TRUE(footnote->isVisible());
    EXPECT_TRUE(footnote->text().startsWith(QStringLiteral("Out since ")));
    EXPECT_TRUE(footnote->text().endsWith(QStringLiteral("UTC, by admin: job 4711"))) << footnote->text().toStdString();
}

}  // namespace
