// Readings on the Calibration page, driven through input events only: typed as-found
// and as-left readings are judged as they are typed, the page proposes the calibration
// verdict, the save stores readings and an out-of-tolerance event, and the register
// closes the event only with a disposition and an impact assessment.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "JourneyFixture.h"
#include "app/pages/CalibrationPage.h"
#include "app/pages/EditGagePage.h"
#include "calibration/TestPointGrid.h"
#include "calibration/TestPointLimits.h"
#include "layouts/ui/CalibrationEditor.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Runs an INSERT on the window's own connection and returns the new row's id for the given table,
// so tests can link rows such as test points to their gage.
QVariant insertRow(MainWindow &w, const QString &table, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = w.data().connection().execute(sql, params);
    return w.data().connection().lastInsertId(table, q);
}

// Types text into a grid cell the way a user would, and returns false as soon as a step finds
// nothing to act on.
bool typeIntoCell(QTableView *view, int row, int column, const QString &text)
{
    // Scrolling first matters for columns to the right, because a click aimed at a cell out of
    // view would miss it.
    view->scrollTo(view->model()->index(row, column));  // as the user scrolls to a column out of sight
    if (!clickCell(view, view->model()->index(row, column)))
        return false;
    // F2 is tried only when the click has not already opened an editor.
    if (!openEditor(view))
        QTest::keyClick(view, Qt::Key_F2);
    // A click on the selected row only arms the delayed edit: a double click opens it.
    if (!openEditor(view) && !doubleClickCell(view, view->model()->index(row, column)))
        return false;
    // The result is whatever typing into the now open editor reports.
    return typeIntoEditor(view, text);
}

// The display text of a cell as the model gives it, with no widget involved.
QString cell(QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

}  // namespace

TEST_F(JourneyTest, ReadingsAreJudgedSavedAndTheOutOfToleranceEventClosed)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    GageConnection &c = w->data().connection();
    const QVariant gage = insertRow(*w, "gagemaster", "INSERT INTO gagemaster (gagesn, active, checkedout, frequency, "
                                                      "duedate) VALUES ('M-1', 1, 0, 12, '2026-06-01')");
    // Two test points on the same gage; their ids key the limits written next.
    const QVariant ten = insertRow(*w, "testpoints", "INSERT INTO testpoints (gage_id, test_point) VALUES (?, '10 mm')", {gage});
    const QVariant twenty = insertRow(*w, "testpoints", "INSERT INTO testpoints (gage_id, test_point) VALUES (?, '20 mm')", {gage});
    // 10 mm: limits 9.990 to 10.010 and U 0.002, so the span 0.020 over twice U, 0.004, gives a
    // TUR of 5.0:1.
    WritePointLimits(c, {ten.toLongLong(), {10.0, 3}, {9.99, 3}, {10.01, 3}, QStringLiteral("mm"), std::nullopt,
                         MeasuredNumber{0.002, 3}});
    // 20 mm: limits 19.995 to 20.020 and U 0.004 give 0.025 / 0.008 = 3.125, shown as 3.1:1 and
    // marked low.
    WritePointLimits(c, {twenty.toLongLong(), {20.0, 3}, {19.995, 3}, {20.02, 3}, QStringLiteral("mm"), std::nullopt,
                         MeasuredNumber{0.004, 3}});
    // A guard band rule with factor 1.0 for the whole gage.
    WriteGageRule(c, gage, DecisionRule{DecisionRule::Kind::GuardBand, 1.0});
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    // Refreshing the Find Gage list gives the Calibration page the newly inserted gage to load.
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    auto *page = w->findChild<CalibrationPage *>();
    QTableView *points = page->testPointView();
    // The points are expected in rows 1 and 2 of the grid, which is why the cells below use those
    // rows.
    ASSERT_EQ(rowTexts(points, 0, 1), (QStringList{"10 mm", "20 mm"}));
    EXPECT_EQ(cell(points, 1, TestPointGrid::LimitsColumn), QStringLiteral("9.990 – 10.010"));
    EXPECT_EQ(cell(points, 1, TestPointGrid::TurColumn), QStringLiteral("5.0:1"));
    EXPECT_EQ(cell(points, 2, TestPointGrid::TurColumn), QStringLiteral("3.1:1 low"));

    // Typed readings are judged at once: verdict as text and as colour.
    ASSERT_TRUE(typeIntoCell(points, 1, TestPointGrid::AsFoundColumn, QStringLiteral("10.013")));
    ASSERT_TRUE(typeIntoCell(points, 1, TestPointGrid::AsLeftColumn, QStringLiteral("10.0070")));
    ASSERT_TRUE(typeIntoCell(points, 2, TestPointGrid::AsFoundColumn, QStringLiteral("20.010")));
    EXPECT_EQ(cell(points, 1, TestPointGrid::FoundVerdictColumn), QStringLiteral("Fail"));
    EXPECT_EQ(cell(points, 1, TestPointGrid::LeftVerdictColumn), QStringLiteral("Pass"));
    EXPECT_EQ(cell(points, 2, TestPointGrid::FoundVerdictColumn), QStringLiteral("Pass"));
    const QColor failed = points->model()->index(1, TestPointGrid::FoundVerdictColumn).data(Qt::BackgroundRole).value<QColor>();
    const QColor passed = points->model()->index(1, TestPointGrid::LeftVerdictColumn).data(Qt::BackgroundRole).value<QColor>();
    // Only the hue is checked: the fail cell is more red than green, and the pass cell the
    // reverse.
    EXPECT_GT(failed.red(), failed.green());
    EXPECT_GT(passed.green(), passed.red());
    // The warning names the point whose TUR is below 4:1.
    EXPECT_TRUE(page->readingWarnings()->isVisible());
    EXPECT_TRUE(page->readingWarnings()->text().contains(QStringLiteral("20 mm: TUR 3.1:1 is below 4:1")));
    QTreeView *items = page->editor()->view();
    // A failed as-found together with a passing as-left makes the proposed result Adjusted.
    EXPECT_EQ(findCell(items, 0, QStringLiteral("Result")).siblingAtColumn(1).data().toString(), QStringLiteral("Adjusted"));

    // A reading that is not a number is refused, naming the test point.
    ASSERT_TRUE(typeIntoCell(points, 2, TestPointGrid::AsLeftColumn, QStringLiteral("twenty")));
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_TRUE(prompter.dialogs.back().instruction.contains(QStringLiteral("\"20 mm\"")));
    EXPECT_EQ(cell(points, 2, TestPointGrid::AsLeftColumn), QString());

    // The calibration record gets a date and a technician before the save.
    ASSERT_TRUE(typeIntoRow(items, QStringLiteral("Calibration Date"), QStringLiteral("2026-12-10")));
    ASSERT_TRUE(typeIntoRow(items, QStringLiteral("Calibrated By"), QStringLiteral("Ann")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveNewCalibration"))));
    const QString calibration = stored(*w, "SELECT calibration_id FROM calibrationheader WHERE gage_id = ?", {gage});
    EXPECT_EQ(stored(*w, "SELECT calibrationresult FROM calibrationheader WHERE calibration_id = ?", {calibration}),
              "Adjusted");
    // For 10 mm the as-left 10.0070 is kept, trailing zero included; 20 mm has no as-left after
    // the refusal, and its as-found 20.010 is stored.
    EXPECT_EQ(storedList(*w, "SELECT result FROM testpointresults WHERE calibration_id = ? ORDER BY testpoint_id",
                         {calibration}),
              (QStringList{"10.0070", "20.010"}));
    // Both verdicts of the 10 mm point are stored, joined here into one string.
    EXPECT_EQ(stored(*w, "SELECT verdict_found || verdict_left FROM testpointreadings WHERE testpoint_id = ?", {ten}),
              "FailPass");
    // The out-of-tolerance event lists only the failed as-found reading.
    EXPECT_EQ(stored(*w, "SELECT failed_readings FROM ootevents WHERE calibration_id = ?", {calibration}),
              "10 mm: as found 10.013 Fail");
    // Calibrated on 2026-12-10 with a frequency of 12, the gage is next due on 2027-12-10;
    // left(10) drops any time part.
    EXPECT_EQ(stored(*w, "SELECT duedate FROM gagemaster WHERE gage_id = ?", {gage}).left(10), "2027-12-10");

    // The register: refused without a disposition, closed with one and an assessment.
    bool shown = false;
    int rowsShown = -1;
    int rowsAfter = -1;
    whenDialogShows([&](QDialog *dialog) {
        shown = true;
        auto *list = dialog->findChild<QTableWidget *>();
        rowsShown = list->rowCount();
        // This first click on Close Event comes before any disposition or assessment is given, so
        // the event must stay open.
        auto *close = dialogButton(dialog, QStringLiteral("Close Event"));
        QTest::mouseClick(close, Qt::LeftButton);
        auto *impact = dialog->findChild<QPlainTextEdit *>();
        // The click on the viewport gives the text box the focus that the typing needs.
        QTest::mouseClick(impact->viewport(), Qt::LeftButton);
        QTest::keyClicks(impact, QStringLiteral("Parts measured since June re-checked"));
        QComboBox *disposition = nullptr;
        // The disposition box is picked by its accessible name, since the dialog may hold other
        // combo boxes.
        for (QComboBox *box : dialog->findChildren<QComboBox *>())
            if (box->accessibleName() == QLatin1String("Disposition"))
                disposition = box;
        disposition->setFocus();
        // Typing "Adj" selects the Adjusted entry by keyboard search.
        QTest::keyClicks(disposition, QStringLiteral("Adj"));
        QTest::mouseClick(close, Qt::LeftButton);
        // Closed events leave the list, so a count of zero shows that the event was closed.
        rowsAfter = list->rowCount();
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Close")), Qt::LeftButton);
    });
    ASSERT_TRUE(click(page->outOfToleranceButton()));
    settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(rowsAfter, 0);  // the open events only
    // The refused first attempt left this dialog on the prompter.
    EXPECT_TRUE(std::any_of(prompter.dialogs.begin(), prompter.dialogs.end(),
                            [](const auto &d) { return d.instruction == QLatin1String("The event was not closed"); }));
    // The closing user recorded is the logged-in admin.
    EXPECT_EQ(stored(*w, "SELECT disposition || '|' || impact_assessment || '|' || closed_by FROM ootevents"),
              "Adjusted|Parts measured since June re-checked|admin");
}

// Limits and the decision rule typed on the Edit Gage page reach the Calibration page.
TEST_F(JourneyTest, LimitsAndDecisionRuleAreSetOnTheEditGagePage)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    // No limits or rule are written by SQL here: they come only from typing on the Edit Gage page.
    const QVariant gage = insertRow(*w, "gagemaster", "INSERT INTO gagemaster (gagesn, active, checkedout, frequency) "
                                                      "VALUES ('L-1', 1, 0, 12)");
    const QVariant point = insertRow(*w, "testpoints", "INSERT INTO testpoints (gage_id, test_point) VALUES (?, '10 mm')",
                                     {gage});
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("FindEditGage"))));
    auto *editPage = w->findChild<EditGagePage *>();
    QTableView *points = editPage->testPointView();
    // Column 2 holds the limits; columns 1, 3 and 4 take the nominal, the unit and U.
    ASSERT_EQ(points->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Limits"));

    // Nominal first, then a symmetric tolerance; a bad U is refused naming the point.
    ASSERT_TRUE(typeIntoCell(points, 0, 1, QStringLiteral("10.000")));
    // A symmetric tolerance typed after the nominal becomes the limits 9.990 and 10.010.
    ASSERT_TRUE(typeIntoCell(points, 0, 2, QStringLiteral("± 0.01")));
    ASSERT_TRUE(typeIntoCell(points, 0, 3, QStringLiteral("mm")));
    // "two" for U is refused with a dialog quoting "10 mm", and the valid 0.0025 follows.
    ASSERT_TRUE(typeIntoCell(points, 0, 4, QStringLiteral("two")));
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_TRUE(prompter.dialogs.back().instruction.contains(QStringLiteral("\"10 mm\"")));
    ASSERT_TRUE(typeIntoCell(points, 0, 4, QStringLiteral("0.0025")));
    EXPECT_EQ(cell(points, 0, 2), QStringLiteral("9.990 .. 10.010"));
    // The four decimals of 0.0025 are kept as uncertainty_decimals, while the limits are stored as
    // numbers, 9.99 and 10.01.
    EXPECT_EQ(stored(*w, "SELECT lower_limit || ' ' || upper_limit || ' ' || unit || ' ' || uncertainty_decimals "
                         "FROM testpointlimits WHERE testpoint_id = ?",
                     {point}),
              "9.99 10.01 mm 4");

    // The rule: Guard band chosen with the keyboard.
    QComboBox *rule = editPage->decisionRule();
    // A mouse click opens the combo's popup, and Escape closes it again so the arrow key below
    // reaches the combo itself.
    QTest::mouseClick(rule, Qt::LeftButton);
    settle();
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    rule->setFocus();
    // Down moves one entry from the current rule to Guard band, and the choice is stored at once
    // as guard:1.
    QTest::keyClick(rule, Qt::Key_Down);
    settle();
    EXPECT_EQ(rule->currentText(), QStringLiteral("Guard band"));
    EXPECT_EQ(stored(*w, "SELECT decision_rule FROM gagedecisionrules WHERE gage_id = ?", {gage}), "guard:1");

    // The Calibration page judges by them.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    QTableView *grid = w->findChild<CalibrationPage *>()->testPointView();
    // Limits 9.990 to 10.010 and U 0.0025 give 0.020 / 0.005 = 4.0:1, which is not marked low.
    EXPECT_EQ(cell(grid, 1, TestPointGrid::TurColumn), QStringLiteral("4.0:1"));
    ASSERT_TRUE(typeIntoCell(grid, 1, TestPointGrid::AsFoundColumn, QStringLiteral("10.009")));
    // 10.009 lies inside the upper limit 10.010 but less than U away from it, so under the guard
    // band the verdict is Pass with an asterisk.
    EXPECT_EQ(cell(grid, 1, TestPointGrid::FoundVerdictColumn), QStringLiteral("Pass*"));
}
