// A technician's day in the real main window, driven only through input events on what
// a user can see: clicks on tabs, buttons and cells, typing, right-click menus. Each
// journey checks what the window shows and what the database holds, and that the
// current gage never changes unless the user changed it.
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include "JourneyFixture.h"
#include "app/pages/CalibrationPage.h"
#include "app/pages/EditGagePage.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GageEditor.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;
using namespace calvora::test::input;

// A new installation: the first gage with its test points, a copy, a calibration with
// results and notes, the lists after it, the certificate, check-out and check-in.
TEST_F(JourneyTest, NewInstallationFromTheFirstGageToItsCalibration)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    auto *editPage = w->findChild<EditGagePage *>();
    auto *calibrationPage = w->findChild<CalibrationPage *>();
    QTreeView *gageEditor = editPage->editor()->view();

    // The first gage, typed in the editor.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("AddNewGage"))));
    ASSERT_TRUE(typeIntoRow(gageEditor, QStringLiteral("Serial Number"), QStringLiteral("NEW-001")));
    ASSERT_TRUE(typeIntoRow(gageEditor, QStringLiteral("Description"), QStringLiteral("Caliper 150 mm")));
    ASSERT_TRUE(typeIntoRow(gageEditor, QStringLiteral("Frequency (Months)"), QStringLiteral("12")));
    ASSERT_TRUE(typeIntoRow(gageEditor, QStringLiteral("Due Date"), QStringLiteral("2026-12-01")));

    // Three test points, named by typing, before the gage was ever saved.
    QTableView *points = editPage->testPointView();
    for (const QString &name : {QStringLiteral("0 mm"), QStringLiteral("100 mm"), QStringLiteral("50 mm")}) {
        rightClick(points->viewport(), QPoint(20, 10));
        ASSERT_TRUE(chooseMenuItem(QStringLiteral("Add Row")));
        ASSERT_TRUE(typeIntoEditor(points, name));
    }
    EXPECT_EQ(rowTexts(points, 0), (QStringList{"0 mm", "100 mm", "50 mm"}));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    EXPECT_EQ(stored(*w, "SELECT gagedescription FROM gagemaster WHERE gagesn = 'NEW-001'"), "Caliper 150 mm");
    EXPECT_EQ(stored(*w, "SELECT duedate FROM gagemaster WHERE gagesn = 'NEW-001'").left(10), "2026-12-01");
    // Stored in the order entered, never an empty row.
    QSqlQuery q = w->data().connection().select(QStringLiteral(
        "SELECT test_point FROM testpoints t JOIN gagemaster g ON g.gage_id = t.gage_id "
        "WHERE g.gagesn = 'NEW-001' ORDER BY testpoint_id"));
    QStringList storedPoints;
    while (q.next())
        storedPoints << q.value(0).toString();
    EXPECT_EQ(storedPoints, (QStringList{"0 mm", "100 mm", "50 mm"}));
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM testpoints WHERE test_point IS NULL OR test_point = ''"), "0");
    EXPECT_EQ(shownSerial(*w), "NEW-001");

    // A copy becomes the current gage; it gets its own serial number.
    ASSERT_TRUE(click(button(*w, QStringLiteral("CopyToNewGage"))));
    ASSERT_TRUE(typeIntoRow(gageEditor, QStringLiteral("Serial Number"), QStringLiteral("NEW-002")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    EXPECT_EQ(shownSerial(*w), "NEW-002");
    EXPECT_EQ(rowTexts(points, 0), (QStringList{"0 mm", "100 mm", "50 mm"}));

    // The Calibration page shows the copy with its test points in their stored order.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    EXPECT_EQ(calibrationPage->serialNumberLabel()->text(), "NEW-002");
    QTableView *results = calibrationPage->testPointView();
    EXPECT_EQ(rowTexts(results, 0, 1), (QStringList{"0 mm", "100 mm", "50 mm"}));

    // Date, result, notes, and a value per test point.
    QTreeView *calEditor = calibrationPage->editor()->view();
    ASSERT_TRUE(typeIntoRow(calEditor, QStringLiteral("Calibration Date"), QStringLiteral("2026-12-10")));
    ASSERT_TRUE(typeIntoRow(calEditor, QStringLiteral("Calibrated By"), QStringLiteral("Ann")));
    ASSERT_TRUE(typeIntoRow(calEditor, QStringLiteral("Result"), QStringLiteral("Pass")));
    const QModelIndex notes = findCell(calEditor, 0, QStringLiteral("Notes")).siblingAtColumn(1);
    ASSERT_TRUE(clickCell(calEditor, notes));
    if (!openEditor(calEditor))
        QTest::keyClick(calEditor, Qt::Key_F2);
    QWidget *memoEditor = openEditor(calEditor);
    ASSERT_NE(memoEditor, nullptr);
    auto *memoButton = memoEditor->findChild<QToolButton *>();
    bool memoShown = false;
    whenDialogShows([&memoShown](QDialog *dialog) {
        memoShown = true;
        auto *box = dialog->findChild<QPlainTextEdit *>();
        QTest::keyClicks(box, QStringLiteral("Jaws cleaned"));
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });
    ASSERT_TRUE(click(memoButton));
    settle();
    EXPECT_TRUE(memoShown);
    EXPECT_EQ(notes.data().toString(), "Jaws cleaned");
    const QStringList values{"0.001", "100.002", "49.999"};
    for (int p = 0; p < 3; ++p) {
        ASSERT_TRUE(clickCell(results, results->model()->index(p + 1, 1)));
        if (!openEditor(results))
            QTest::keyClick(results, Qt::Key_F2);
        ASSERT_TRUE(typeIntoEditor(results, values[p]));
    }
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveNewCalibration"))));

    // Stored as one calibration with its results in test point order.
    const QString calibration = stored(*w, "SELECT c.calibration_id FROM calibrationheader c JOIN gagemaster g "
                                           "ON g.gage_id = c.gage_id WHERE g.gagesn = 'NEW-002'");
    EXPECT_EQ(stored(*w, "SELECT calibrationmemo FROM calibrationheader WHERE calibration_id = ?", {calibration}),
              "Jaws cleaned");
    QSqlQuery r = w->data().connection().select(
        QStringLiteral("SELECT result FROM testpointresults WHERE calibration_id = ? ORDER BY testpoint_id"), {calibration});
    QStringList storedResults;
    while (r.next())
        storedResults << r.value(0).toString();
    EXPECT_EQ(storedResults, values);
    EXPECT_EQ(stored(*w, "SELECT duedate FROM gagemaster WHERE gagesn = 'NEW-002'").left(10), "2027-12-10");

    // The page shows it at once: history, counter, due date; the results stay entered.
    DataGrid *history = calibrationPage->historyGrid();
    EXPECT_EQ(history->visibleRowCount(), 1);
    EXPECT_EQ(w->counterText(), "1 Calibrations");
    EXPECT_EQ(calibrationPage->serialNumberLabel()->text(), "NEW-002");
    EXPECT_TRUE(calibrationPage->dueDateLabel()->text().contains(QStringLiteral("2027")));
    EXPECT_EQ(rowTexts(results, 1, 1), values);

    // The certificate at once: the new calibration is the one selected in the history.
    ASSERT_TRUE(click(button(*w, QStringLiteral("CalibrationReportPreview"))));
    ASSERT_EQ(presenter.previews, 1);
    EXPECT_TRUE(presenter.shown.back().contains(QStringLiteral("NEW-002")));
    EXPECT_EQ(calibrationPage->serialNumberLabel()->text(), "NEW-002");

    // The Overdue list no longer has the calibrated gage, only the first one.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Overdue")));
    DataGrid *overdue = w->grid(PageOverdue);
    EXPECT_FALSE(gridRow(overdue, QStringLiteral("Serial Number"), QStringLiteral("NEW-002")).isValid());
    EXPECT_TRUE(gridRow(overdue, QStringLiteral("Serial Number"), QStringLiteral("NEW-001")).isValid());
    EXPECT_EQ(w->counterText(), "1 Overdue Gages");

    // Check-out from Find Gage, back in on Check-In.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    DataGrid *find = w->grid(PageFindGage);
    EXPECT_EQ(w->counterText(), "2 Gages");
    ASSERT_TRUE(clickCell(find->view(), gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("NEW-002"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("CheckOut"))));
    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("NEW-002")), 1);
    EXPECT_EQ(w->counterText(), "2 Gages");
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Check-In")));
    DataGrid *checkIn = w->grid(PageCheckIn);
    EXPECT_EQ(w->counterText(), "1 Gages Checked Out");
    ASSERT_TRUE(clickCell(checkIn->view(), gridRow(checkIn, QStringLiteral("Serial Number"), QStringLiteral("NEW-002"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("CheckIn"))));
    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("NEW-002")), 0);
    EXPECT_EQ(w->counterText(), "0 Gages Checked Out");

    // The gage the user worked on is still the current one.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    EXPECT_EQ(shownSerial(*w), "NEW-002");
}

// A working database: the gage chosen in a sorted, filtered list stays the current one
// through editing, the question on leaving, the Calibration page and a report; deleting
// gages moves to their neighbour.
TEST_F(JourneyTest, DemoDatabaseKeepsTheChosenGageThroughEveryCommand)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    QStringList values;
    for (int i = 1; i <= 30; ++i) {
        const char *kind = i % 3 == 0 ? "THM" : i % 3 == 1 ? "TPG" : "PIN";
        const char *description = i % 3 == 0 ? "Thermometer" : i % 3 == 1 ? "Thread plug gage" : "Pin gage";
        values << QStringLiteral("('%1-%2', 1, 0, '2027-0%3-01', 12, '%4 %5')")
                      .arg(QLatin1String(kind))
                      .arg(i, 4, 10, QLatin1Char('0'))
                      .arg(1 + i % 9)
                      .arg(QLatin1String(description))
                      .arg(i, 2, 10, QLatin1Char('0'));
    }
    w->data().connection().execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, duedate, "
                                                  "frequency, gagedescription) VALUES ")
                                   + values.join(QStringLiteral(", ")));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    DataGrid *find = w->grid(PageFindGage);
    EXPECT_EQ(w->counterText(), "30 Gages");

    // Sorted by description, descending; filtered to the pin gages.
    QHeaderView *header = find->view()->header();
    const int description = columnOf(find->view(), QStringLiteral("Description"));
    ASSERT_GE(description, 0);
    const int section = header->sectionViewportPosition(description) + header->sectionSize(description) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(section, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(section, header->height() / 2));
    settle();
    QLineEdit *serialFilter = nullptr;
    for (QLineEdit *e : find->findChildren<QLineEdit *>())
        if (e->isVisible() && e->accessibleName().contains(QStringLiteral("Serial Number")))
            serialFilter = e;
    ASSERT_NE(serialFilter, nullptr);
    QTest::keyClicks(serialFilter, QStringLiteral("PIN"));
    settle();
    EXPECT_EQ(find->visibleRowCount(), 10);
    EXPECT_EQ(w->counterText(), "10 Gages");

    // PIN-0017 is in the middle of that list.
    ASSERT_TRUE(clickCell(find->view(), gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("PIN-0017"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("FindEditGage"))));
    EXPECT_EQ(shownSerial(*w), "PIN-0017");
    auto *editor = w->findChild<EditGagePage *>()->editor();
    ASSERT_TRUE(typeIntoRow(editor->view(), QStringLiteral("Description"), QStringLiteral("Pin gage 17, set B")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    EXPECT_EQ(shownSerial(*w), "PIN-0017");
    EXPECT_EQ(stored(*w, "SELECT gagedescription FROM gagemaster WHERE gagesn = 'PIN-0017'"), "Pin gage 17, set B");

    // A second change, then the Calibration tab: "Yes" saves, and the page is on the
    // same gage.
    ASSERT_TRUE(typeIntoRow(editor->view(), QStringLiteral("Description"), QStringLiteral("Pin gage 17, set C")));
    prompter.buttons.push_back(DialogButton::Yes);
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    EXPECT_EQ(prompter.dialogs.back().instruction, "Changes have not been saved");
    auto *calibrationPage = w->findChild<CalibrationPage *>();
    EXPECT_EQ(calibrationPage->serialNumberLabel()->text(), "PIN-0017");
    EXPECT_EQ(stored(*w, "SELECT gagedescription FROM gagemaster WHERE gagesn = 'PIN-0017'"), "Pin gage 17, set C");

    // The Find Gage report walks the whole list; the chosen gage stays current.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("GageReportPreview"))));
    ASSERT_EQ(presenter.previews, 1);
    EXPECT_TRUE(presenter.shown.back().contains(QStringLiteral("PIN-0029")));
    EXPECT_EQ(find->view()->currentIndex().siblingAtColumn(columnOf(find->view(), QStringLiteral("Serial Number")))
                  .data()
                  .toString(),
              "PIN-0017");
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    EXPECT_EQ(shownSerial(*w), "PIN-0017");

    // The settings saved from the File menu: back on the same gage.
    ASSERT_TRUE(click(w->findChild<QToolButton *>(QStringLiteral("RibbonFileButton"))));
    QPushButton *saveAndClose = nullptr;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == QStringLiteral("Save and Close"))
            saveAndClose = b;
    ASSERT_TRUE(click(saveAndClose));
    EXPECT_EQ(shownSerial(*w), "PIN-0017");

    // Two gages deleted: the list moves to their neighbour, the counter follows.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    const QModelIndex first = gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("PIN-0017"));
    const QModelIndex second = gridRow(find, QStringLiteral("Serial Number"), QStringLiteral("PIN-0014"));
    const QModelIndex neighbour = find->view()->indexBelow(second);
    const QString neighbourSerial =
        neighbour.siblingAtColumn(columnOf(find->view(), QStringLiteral("Serial Number"))).data().toString();
    ASSERT_FALSE(neighbourSerial.isEmpty());
    ASSERT_TRUE(clickCell(find->view(), first));
    ASSERT_TRUE(clickCell(find->view(), second, Qt::ControlModifier));
    prompter.buttons.push_back(DialogButton::Yes);
    ASSERT_TRUE(click(button(*w, QStringLiteral("DeleteRow"))));
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM gagemaster WHERE gagesn IN ('PIN-0017', 'PIN-0014')"), "0");
    EXPECT_EQ(find->visibleRowCount(), 8);
    EXPECT_EQ(w->counterText(), "8 Gages");
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    EXPECT_EQ(shownSerial(*w), neighbourSerial);
}
