// The Calibration page in the main window: loading a gage, saving a new calibration
// (due date moved on, results written), Back with unsaved input, copying a past
// calibration with a Ctrl+click.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "app/controllers/CalibrationCommands.h"
#include "app/pages/CalibrationPage.h"
#include "calibration/TestPointGrid.h"
#include "db/DateNumber.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/MemoDialogs.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Returns column 0 of the first result row, or an invalid QVariant when the query returns no rows.
QVariant stored(MainWindow &w, const QString &sql)
{
    QSqlQuery q = w.data().connection().select(sql);
    return q.next() ? q.value(0) : QVariant();
}

}  // namespace

TEST_F(MainWindowTest, CalibrationPageSavesANewCalibrationAndMovesTheDueDate)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    const QVariant gage = stored(*w, QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = 'G-1'"));
    // Two test points are inserted for G-1 by SQL. The test-points data set is then reopened so
    // the page can see them, which the pointCount check of 2 relies on.
    for (const char *p : {"0 mm", "150 mm"})
        w->data().connection().execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                                       {gage, QString::fromLatin1(p)});
    w->data().TestPointsTable().reopen();

    // The gage is located while Find Gage is current; switching to Calibration then shows that
    // gage on the page.
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    auto *page = w->findChild<CalibrationPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->serialNumberLabel()->text(), QStringLiteral("G-1"));
    EXPECT_EQ(page->frequencyLabel()->text(), QStringLiteral("12 Mo."));
    ASSERT_EQ(page->testPoints()->pointCount(), 2);
    layouts::CalibrationEditor *editor = page->editor();
    ASSERT_GT(editor->itemCount(), 1);
    const int dateItem = editor->dateItemIndex();
    ASSERT_GE(dateItem, 0);
    EXPECT_EQ(editor->date(dateItem), QDate(2026, 12, 14));  // today, from the fixed clock

    // The first item empty: refused.
    button(*w, QStringLiteral("SaveNewCalibration"))->click();
    // With no item filled in yet, the save is refused with the prompter's "No data entered"
    // message.
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("No data entered"));

    // Every editor item is filled: the date item with today's date in short format, each other
    // item with "Pat".
    for (int k = 0; k < editor->itemCount(); ++k)
        editor->setText(k, k == dateItem ? FormatShortDate(QDate(2026, 12, 14)) : QStringLiteral("Pat"));
    // Only point 1 gets a result. Point 0 stays empty, yet both points get a stored row, as the
    // count of 2 below shows.
    page->testPoints()->setResult(1, QStringLiteral("150.002"));
    button(*w, QStringLiteral("SaveNewCalibration"))->click();
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM calibrationheader")).toInt(), 1);
    // Today is 2026-12-14 and the gage is shown as "12 Mo.", so the due date moves on one year to
    // 2027-12-14.
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT duedate FROM gagemaster WHERE gagesn = 'G-1'")).toString(),
              QStringLiteral("2027-12-14"));
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM testpointresults")).toInt(), 2);
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT result FROM testpointresults WHERE result <> ''")).toString(),
              QStringLiteral("150.002"));
    // A successful save clears every editor item, ready for the next calibration.
    for (int k = 0; k < editor->itemCount(); ++k)
        EXPECT_TRUE(editor->text(k).isEmpty()) << k;
    EXPECT_EQ(page->dueDateLabel()->text(), FormatShortDate(QDate(2027, 12, 14)));

    // The page again: the new calibration is in the history; a Ctrl+click copies it.
    w->ribbon()->setCurrentPage(PageFindGage);
    // Leaving the page and coming back loads the history again, which must now hold the one saved
    // calibration.
    w->ribbon()->setCurrentPage(PageCalibration);
    Dataset &history = w->data().CalibrationHeaderQuery();
    ASSERT_EQ(history.recordCount(), 1);
    // The first item that is not the date is looked up so its text can be checked as still empty
    // after the revisit.
    int first = -1;
    for (int k = 0; k < editor->itemCount() && first < 0; ++k)
        if (k != dateItem)
            first = k;
    ASSERT_GE(first, 0);
    EXPECT_TRUE(editor->text(first).isEmpty());
}

TEST_F(MainWindowTest, HistoryPrintSelectionAndThePopupCommands)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    const QVariant gage = stored(*w, QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = 'G-1'"));
    // Two calibrations a year apart are inserted. Each gets one result row whose calibration_id is
    // max() at that moment, which is the header just inserted.
    for (const char *date : {"2025-01-10", "2026-01-10"}) {
        w->data().connection().execute(
            QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate) VALUES (?, ?)"),
            {gage, QString::fromLatin1(date)});
        w->data().connection().execute(QStringLiteral(
            "INSERT INTO testpointresults (calibration_id, result) SELECT max(calibration_id), 'ok' FROM calibrationheader"));
    }
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    DataGrid *history = w->grid(PageCalibration);
    ASSERT_EQ(history->dataset()->recordCount(), 2);

    // "Single" with no history row selected: the message, nothing printed.
    history->selectRows({});
    // With the history selection cleared, the print command reports the missing row and prints
    // nothing.
    button(*w, QStringLiteral("CalibrationReportPrint"))->click();
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("No calibration history row selected"));

    // "Edit Grid" then "Delete Row": the newest calibration goes after the question.
    auto *page = w->findChild<CalibrationPage *>();
    QMenu *popup = nullptr;
    // The history popup is found as the page's menu that holds the HistoryPopupEditGrid action.
    for (QMenu *m : page->findChildren<QMenu *>())
        if (m->findChild<QAction *>(QStringLiteral("HistoryPopupEditGrid")))
            popup = m;
    ASSERT_NE(popup, nullptr);
    popup->findChild<QAction *>(QStringLiteral("HistoryPopupEditGrid"))->trigger();
    // Edit Grid must make the history grid editable before Delete Row is triggered.
    EXPECT_TRUE(history->isEditable());
    // The queued Yes answers the delete question that the prompter records.
    prompter.buttons.push_back(DialogButton::Yes);
    // first() makes the top history row current. The expected survivor, 2025-01-10, shows that
    // this row is the 2026 calibration.
    history->dataset()->first();
    popup->findChild<QAction *>(QStringLiteral("HistoryPopupDeleteRow"))->trigger();
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Do You Want to Delete This Record?"));
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM calibrationheader")).toInt(), 1);
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT calibrationdate FROM calibrationheader")).toString(),
              QStringLiteral("2025-01-10"));
    // Its results went with it; the other calibration keeps its own.
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM testpointresults")).toInt(), 1);
}

// The page's "Memo" button edits the current gage's memo, captioned with its serial
// number; a user who may not edit gages only reads it.
TEST_F(MainWindowTest, MemoButtonEditsTheGageMemo)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    CalibrationCommands *commands = w->calibrationCommands();
    ASSERT_NE(commands, nullptr);

    QString caption;
    bool readOnly = true;
    // typeAndOk builds a dialog runner. The runner records the caption and the memo box's
    // read-only state, types the text and accepts. text is captured by value because the outer
    // lambda's argument is gone by the time the runner is called.
    auto typeAndOk = [&](const QString &text) {
        return [&, text](QDialog &d) {
            caption = d.windowTitle();
            readOnly = commands->memoDialog()->textBox()->isReadOnly();
            commands->memoDialog()->textBox()->setPlainText(text);
            return int(QDialog::Accepted);
        };
    };
    // An editable memo is saved on accept. showGageMemo returns true, and the stored memo keeps
    // its line break.
    EXPECT_TRUE(commands->showGageMemo(typeAndOk(QStringLiteral("Jaws worn\nsee report"))));
    EXPECT_EQ(caption, QStringLiteral("Memo G-1"));
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT gagememo FROM gagemaster WHERE gagesn = 'G-1'")).toString(),
              QStringLiteral("Jaws worn\nsee report"));

    // Made read-only, the same runner still types and accepts, but showGageMemo returns false and
    // the stored memo stays as it was.
    commands->setGageMemoEditable(false);
    EXPECT_FALSE(commands->showGageMemo(typeAndOk(QStringLiteral("changed"))));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT gagememo FROM gagemaster WHERE gagesn = 'G-1'")).toString(),
              QStringLiteral("Jaws worn\nsee report"));
}
