// Single workflows of the main window that a user could not finish before, each driven
// through input events only: naming and deleting test points, the first gage of an
// empty database, the gage editor's pop-up, a memo in the calibration history.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include "JourneyFixture.h"
#include "app/pages/CalibrationPage.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Adds one row through the window's own database connection and returns the key the connection
// reports for that table, so later inserts can use it as a foreign key.
QVariant insertRow(MainWindow &w, const QString &table, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = w.data().connection().execute(sql, params);
    return w.data().connection().lastInsertId(table, q);
}

}  // namespace

TEST_F(JourneyTest, TestPointsAreNamedRenamedAndDeletedInTheWindow)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    // The gage goes in with plain SQL, so it only shows in the window after the Find Gage grid is
    // refreshed below.
    const QVariant gage = insertRow(*w, "gagemaster", "INSERT INTO gagemaster (gagesn, active, checkedout, frequency) "
                                                      "VALUES ('G-1', 1, 0, 12)");
    const QVariant low = insertRow(*w, "testpoints", "INSERT INTO testpoints (gage_id, test_point) VALUES (?, 'low')", {gage});
    const QVariant high = insertRow(*w, "testpoints", "INSERT INTO testpoints (gage_id, test_point) VALUES (?, 'high')", {gage});
    const QVariant calibration = insertRow(*w, "calibrationheader",
                                           "INSERT INTO calibrationheader (gage_id, calibrationdate) VALUES (?, '2026-01-05')",
                                           {gage});
    // Both points get a result in the same calibration, so the delete further down can show that
    // only the deleted point's result goes and the other point's result stays.
    for (const QVariant &point : {low, high})
        w->data().connection().execute(
            QStringLiteral("INSERT INTO testpointresults (testpoint_id, calibration_id, result) VALUES (?, ?, 'ok')"),
            {point, calibration});
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    // Refreshing the grid loads G-1 as the current gage, which Edit Gage then opens and whose test
    // points it lists.
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    // In-cell editing is on for a user who may edit gages.
    EXPECT_TRUE(button(*w, QStringLiteral("EditGrid"))->isChecked());
    EXPECT_TRUE(w->grid(PageFindGage)->isEditable());
    ASSERT_TRUE(click(button(*w, QStringLiteral("FindEditGage"))));
    QTableView *points = w->findChild<EditGagePage *>()->testPointView();
    EXPECT_EQ(rowTexts(points, 0), (QStringList{"low", "high"}));

    // Renamed by a double click and typing; a row added and left empty is not kept.
    ASSERT_TRUE(doubleClickCell(points, points->model()->index(1, 0)));
    ASSERT_TRUE(typeIntoEditor(points, QStringLiteral("high limit")));
    rightClick(points->viewport(), cellCentre(points, points->model()->index(0, 0)));
    // Add Row opens an editor on a new, empty row. Escape leaves it empty, and the list checked
    // below still has only two rows, so the empty row is dropped while the earlier rename stays
    // pending.
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Add Row")));
    ASSERT_NE(openEditor(points), nullptr);
    QTest::keyClick(openEditor(points), Qt::Key_Escape);
    settle();
    EXPECT_EQ(rowTexts(points, 0), (QStringList{"low", "high limit"}));

    // Cancel Changes drops the new name.
    ASSERT_TRUE(click(button(*w, QStringLiteral("CancelChanges"))));
    // Cancel Changes brings back the stored name "high", undoing the rename that was never saved.
    EXPECT_EQ(rowTexts(points, 0), (QStringList{"low", "high"}));

    // Delete Row asks, then the point goes with its results.
    prompter.buttons.push_back(DialogButton::Yes);
    rightClick(points->viewport(), cellCentre(points, points->model()->index(0, 0)));
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Delete Row")));
    EXPECT_EQ(prompter.dialogs.back().instruction, "Do You Want to Delete This Test Point?");
    EXPECT_EQ(rowTexts(points, 0), (QStringList{"high"}));
    // The deleted point was "low". Its one result is gone while "high" keeps its one, so the
    // delete removes only the chosen point's results.
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM testpointresults WHERE testpoint_id = ?", {low}), "0");
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM testpointresults WHERE testpoint_id = ?", {high}), "1");

    // A rename, then the Calibration tab: "Yes" stores it and the page lists it at once.
    ASSERT_TRUE(doubleClickCell(points, points->model()->index(0, 0)));
    ASSERT_TRUE(typeIntoEditor(points, QStringLiteral("high limit")));
    // This Yes answers the question that the unsaved rename raises when switching to the
    // Calibration tab. The stored list and the calibration page's list both then show the new
    // name.
    prompter.buttons.push_back(DialogButton::Yes);
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    EXPECT_EQ(storedList(*w, "SELECT test_point FROM testpoints WHERE gage_id = ?", {gage}), (QStringList{"high limit"}));
    QTableView *results = w->findChild<CalibrationPage *>()->testPointView();
    EXPECT_EQ(rowTexts(results, 0, 1), (QStringList{"high limit"}));
}

TEST_F(JourneyTest, FirstGageOfAnEmptyDatabase)
{
    // With prefix "P-" and three digits, the first generated serial is expected to be "P-001": the
    // prefix followed by the number padded to three places.
    writeSettings("GageReport=GageReport.fr3\nPrefixString=P-\nSNDigits=3\n");
    auto w = startWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    QTableView *points = w->findChild<EditGagePage *>()->testPointView();

    // Without a gage the commands say why they do nothing.
    rightClick(points->viewport(), QPoint(20, 10));
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Add Row")));
    EXPECT_EQ(prompter.dialogs.back().instruction, "There is no gage to add a test point to");
    ASSERT_TRUE(click(button(*w, QStringLiteral("GenerateSN"))));
    EXPECT_EQ(prompter.dialogs.back().instruction, "There is no gage to number");

    // The first gage, still unsaved, gets its number (and is stored with it).
    ASSERT_TRUE(click(button(*w, QStringLiteral("AddNewGage"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("GenerateSN"))));
    EXPECT_EQ(shownSerial(*w), "P-001");
    EXPECT_EQ(stored(*w, "SELECT count(*) FROM gagemaster WHERE gagesn = 'P-001' AND active = 1"), "1");
    // Now that a gage exists, Add Row opens an editor on a new row. The typed name is written only
    // by Save Changes, after which the join finds it under the new gage's serial.
    rightClick(points->viewport(), QPoint(20, 10));
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Add Row")));
    ASSERT_TRUE(typeIntoEditor(points, QStringLiteral("10 mm")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    EXPECT_EQ(storedList(*w, "SELECT t.test_point FROM testpoints t JOIN gagemaster g ON g.gage_id = t.gage_id "
                             "WHERE g.gagesn = 'P-001'"),
              (QStringList{"10 mm"}));
}

TEST_F(JourneyTest, GageEditorPopUpPicksThePictureFile)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    insertRow(*w, "gagemaster", "INSERT INTO gagemaster (gagesn, active, checkedout) VALUES ('G-1', 1, 0)");
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Edit Gage")));
    // The gage editor is a tree view whose column 0 holds field names and column 1 their values;
    // findCell looks up the Picture row by its name.
    QTreeView *editor = w->findChild<EditGagePage *>()->editor()->view();
    const QModelIndex picture = findCell(editor, 0, QStringLiteral("Picture"));
    ASSERT_TRUE(picture.isValid());
    // The path is queued as the fake prompter's answer to the file dialog that Get Filename opens;
    // the file itself is never created.
    const QString file = dir.filePath(QStringLiteral("caliper.png"));
    prompter.files.push_back(file);
    rightClick(editor->viewport(), cellCentre(editor, picture.siblingAtColumn(1)));
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Get Filename")));
    // Choosing the file writes it to the gage's picturelink at once and also puts it in the
    // editor's value cell.
    EXPECT_EQ(stored(*w, "SELECT picturelink FROM gagemaster WHERE gagesn = 'G-1'"), file);
    EXPECT_EQ(picture.siblingAtColumn(1).data().toString(), file);
}

TEST_F(JourneyTest, DoubleClickOnTheHistoryOpensTheNotes)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    const QVariant gage = insertRow(*w, "gagemaster", "INSERT INTO gagemaster (gagesn, active, checkedout) "
                                                      "VALUES ('G-1', 1, 0)");
    // The memo is set with plain SQL, so the history grid shows it in its Notes column once the
    // gage is loaded.
    insertRow(*w, "calibrationheader",
              "INSERT INTO calibrationheader (gage_id, calibrationdate, calibrationmemo) "
              "VALUES (?, '2026-01-05', 'Cleaned and oiled')",
              {gage});
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    DataGrid *history = w->findChild<CalibrationPage *>()->historyGrid();
    const QModelIndex notes = gridRow(history, QStringLiteral("Notes"), QStringLiteral("Cleaned and oiled"));
    ASSERT_TRUE(notes.isValid());
    QString shown;
    // The notes dialog is modal, so the callback reads its text box and rejects the dialog to let
    // the double click return. shown is captured by reference to carry the text out.
    whenDialogShows([&shown](QDialog *dialog) {
        if (auto *box = dialog->findChild<QPlainTextEdit *>())
            shown = box->toPlainText();
        dialog->reject();
    });
    ASSERT_TRUE(doubleClickCell(history->view(), notes));
    // settle lets pending events run, so the dialog has shown and closed before the text is
    // checked.
    settle();
    EXPECT_EQ(shown, "Cleaned and oiled");
}
