/*
 * Tests GageEditor, the caption and value tree that BuildGageEditor fills from a layout table and
 * from the current record of a gage dataset. Each test starts from a fixture with two gage rows,
 * the opened gagemaster and gagecolumns datasets and a sized editor. It builds the rows, then
 * changes values through setRowValue, through the model, or through the in-place editors the view
 * opens. It then checks the dataset's fields, emitted signals, accessibility texts, or rows read
 * back by a freshly opened table after post().
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "LayoutFixture.h"
#include "WidgetSupport.h"
#include "layouts/ui/DateEntry.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/TypedDate.h"
#include "layouts/ui/MemoDialogs.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

// Every test in this file, including the parameterised DueDateTyping suite that derives from it,
// gets a fresh database, datasets and editor from this fixture.
class GageEditorFixture : public test::LayoutDatabase {
protected:
    void SetUp() override
    {
        LayoutDatabase::SetUp();
        // The tests below expect A-1 to be the current record after openTable, showing status code
        // 1 ("Checked Out") and this CRLF memo, which the memo test reads back.
        addGage(QStringLiteral("A-1"), 1, QStringLiteral("/nowhere/a.png"), QStringLiteral("first line\r\nsecond"));
        // A second gage gives the navigation test a record to move to with next().
        addGage(QStringLiteral("A-2"), 0);
        gages = openTable(QStringLiteral("gagemaster"));
        columns = openTable(QStringLiteral("gagecolumns"));
        editor.resize(400, 500);
    }

    // Looks rows up by field name, ignoring case, so tests do not depend on the layout's order; -1
    // means no row has that field.
    int rowOf(const QString &field) const
    {
        for (int r = 0; r < editor.rowCount(); ++r)
            if (editor.rows()[r].field.compare(field, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }

    // Column 1 holds the value; column 0 holds the caption, as the first test checks.
    QModelIndex valueIndex(const QString &field) const { return editor.view()->model()->index(rowOf(field), 1); }

    // Opens the in-place editor of a row as a click would.
    QWidget *openEditor(const QString &field)
    {
        // Making the index current first mirrors a click; edit() then creates the delegate's
        // widget, which indexWidget hands back.
        const QModelIndex index = valueIndex(field);
        editor.view()->setCurrentIndex(index);
        editor.view()->edit(index);
        return editor.view()->indexWidget(index);
    }

    std::unique_ptr<Dataset> gages, columns;
    GageEditor editor;
    StatusChoices choices = test::demoStatusChoices();
};

TEST_F(GageEditorFixture, RowsFollowTheLayoutTableWithHeadingsAsCaptions)
{
    // The Order column, not insertion order, decides row order, and deletedcolumn names a field
    // the gage table lacks.
    setLayout(QStringLiteral("gagecolumns"), {{2, "Where", "gagelocation", "Lab\r\nShop"},
                                              {1, "Serial No.", "gagesn"},
                                              {3, "Gone", "deletedcolumn"},
                                              {4, "Status", "checkedout"}});
    columns->reopen();
    BuildGageEditor(editor, *gages, *columns, choices);
    // Four layout rows minus the one whose field does not exist leave three, with Serial No.
    // (order 1) first.
    ASSERT_EQ(editor.rowCount(), 3);
    QAbstractItemModel *m = editor.view()->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Serial No."));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("Where"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("A-1"));
    // The status row shows the description and icon of the gage's code.
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("Checked Out"));
    EXPECT_FALSE(m->index(2, 1).data(Qt::DecorationRole).value<QIcon>().isNull());

    // Rebuilding replaces the rows; a closed gage table leaves them as they are.
    gages->close();
    setLayout(QStringLiteral("gagecolumns"), {{1, "Only", "gagesn"}});
    columns->reopen();
    BuildGageEditor(editor, *gages, *columns, choices);
    EXPECT_EQ(editor.rowCount(), 3);
}

TEST_F(GageEditorFixture, TypedValuesGoIntoTheRowAndReachTheDatabaseOnPost)
{
    BuildGageEditor(editor, *gages, *columns, choices);
    // Each accepted change emits valueEdited with the row's field name, so the five distinct
    // changes below give five signals.
    QSignalSpy edited(&editor, &GageEditor::valueEdited);

    EXPECT_TRUE(editor.setRowValue(rowOf("gagelocation"), QStringLiteral("Shop 2")));
    EXPECT_TRUE(editor.setRowValue(rowOf("frequency"), 6.5));
    EXPECT_TRUE(editor.setRowValue(rowOf("duedate"), QDate(2027, 3, 4)));
    // The active row is a check box, so it is changed through CheckStateRole instead of
    // setRowValue.
    EXPECT_TRUE(editor.view()->model()->setData(valueIndex("active"), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(editor.setRowValue(rowOf("checkedout"), 2));
    // Values go into the dataset at once and put it into Edit state; the database sees them only
    // after post().
    EXPECT_EQ(gages->state(), Dataset::State::Edit);
    ASSERT_EQ(edited.count(), 5);
    EXPECT_EQ(edited.at(4).at(0).toString(), QStringLiteral("checkedout"));

    // Setting the value a row already has is no edit.
    EXPECT_TRUE(editor.setRowValue(rowOf("gagesn"), QStringLiteral("A-1")));
    EXPECT_EQ(edited.count(), 5);

    gages->post();
    // A second dataset reads from the database, so these checks prove that post() stored every
    // value.
    auto again = openTable(QStringLiteral("gagemaster"));
    EXPECT_EQ(again->text("gagelocation"), QStringLiteral("Shop 2"));
    EXPECT_DOUBLE_EQ(again->value("frequency").toDouble(), 6.5);
    EXPECT_EQ(again->value("duedate").toDate(), QDate(2027, 3, 4));
    EXPECT_FALSE(again->value("active").toBool());
    EXPECT_EQ(again->value("checkedout").toInt(), 2);
}

TEST_F(GageEditorFixture, InPlaceEditorsWriteThroughTheirKind)
{
    BuildGageEditor(editor, *gages, *columns, choices);
    // The view must be shown before the in-place editors are opened.
    editor.show();

    auto *text = qobject_cast<QLineEdit *>(openEditor("gagedescription"));
    ASSERT_NE(text, nullptr);
    // The editor's accessible name is the row's caption, not its field name.
    EXPECT_EQ(text->accessibleName(), QStringLiteral("Description"));
    text->setText(QStringLiteral("Outside micrometer"));
    // commitEdit passes the open editor's content through the delegate into the dataset.
    editor.commitEdit();
    EXPECT_EQ(gages->text("gagedescription"), QStringLiteral("Outside micrometer"));

    auto *number = qobject_cast<QLineEdit *>(openEditor("frequency"));
    ASSERT_NE(number, nullptr);
    number->setText(QString());
    QTest::keyClicks(number, QStringLiteral("2x4"));  // the letter is refused
    editor.commitEdit();
    EXPECT_EQ(gages->value("frequency").toDouble(), 24.0);

    auto *date = qobject_cast<DateEntry *>(openEditor("duedate"));
    ASSERT_NE(date, nullptr);
    // The date editor opens on the gage's stored due date.
    EXPECT_EQ(date->date(), std::optional<QDate>(QDate(2026, 12, 1)));
    date->setDate(QDate(2028, 1, 31));
    editor.commitEdit();
    EXPECT_EQ(gages->value("duedate").toDate(), QDate(2028, 1, 31));

    // The status drop-down: an empty first entry, then every defined status.
    auto *status = qobject_cast<QComboBox *>(openEditor("checkedout"));
    ASSERT_NE(status, nullptr);
    // One empty entry, then one entry per status choice in the choices' order.
    ASSERT_EQ(status->count(), 1 + int(choices.size()));
    EXPECT_TRUE(status->itemText(0).isEmpty());
    EXPECT_TRUE(status->itemIcon(0).isNull());
    EXPECT_EQ(status->itemText(3), QStringLiteral("Out for Calibration"));
    EXPECT_EQ(status->currentIndex(), 2);  // code 1
    // Picking the empty entry stores null rather than any code.
    status->setCurrentIndex(0);
    editor.commitEdit();
    EXPECT_TRUE(gages->value("checkedout").isNull());

    gages->post();
    EXPECT_EQ(openTable(QStringLiteral("gagemaster"))->text("gagedescription"), QStringLiteral("Outside micrometer"));
}

// Typing into the due date's cell: the first key opens the editor, Return takes the text.
struct TypedDueDate {
    // Used as the generated test name's suffix.
    const char *name;
    QDate before;   // invalid: no due date
    QString typed;  // after the text the editor opens with is removed
    QDate after;    // invalid: no due date
    bool closes;    // false: the editor stays open with the text
};

class DueDateTyping : public GageEditorFixture, public ::testing::WithParamInterface<TypedDueDate> {};

TEST_P(DueDateTyping, TakesShortFormatAndIsoKeepsTheValueForOtherText)
{
    const TypedDueDate &c = GetParam();
    // An invalid before date is stored as null, so a case can start with no due date; post makes
    // it the value the editor opens with.
    gages->setValue(QStringLiteral("duedate"), c.before.isValid() ? QVariant(c.before) : QVariant());
    gages->post();
    BuildGageEditor(editor, *gages, *columns, choices);
    editor.show();
    const QModelIndex index = valueIndex(QStringLiteral("duedate"));
    editor.view()->setCurrentIndex(index);
    // F2 opens the editor from the keyboard, as a user would.
    QTest::keyClick(editor.view(), Qt::Key_F2);
    auto *entry = qobject_cast<DateEntry *>(editor.view()->indexWidget(index));
    ASSERT_NE(entry, nullptr);
    // Clearing first leaves exactly the case's text in the entry.
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, c.typed);
    QTest::keyClick(entry, Qt::Key_Return);
    // Handles events posted by Return before the editor's state is checked.
    QApplication::processEvents();

    // A closed editor no longer has an index widget.
    EXPECT_EQ(editor.view()->indexWidget(index) == nullptr, c.closes);
    const QVariant stored = gages->value(QStringLiteral("duedate"));
    // Null is read as an invalid QDate so it compares equal to a case's "no due date".
    EXPECT_EQ(stored.isNull() ? QDate() : stored.toDate(), c.after);
    if (!c.closes) {
        EXPECT_EQ(entry->text(), c.typed);  // nothing typed is lost
        EXPECT_TRUE(entry->toolTip().contains(QStringLiteral("is not a date"))) << entry->toolTip().toStdString();
    }
}

// The short-format cases build their text with TypedDateFormat for the system locale, so they hold
// under any locale; text that is not a date keeps both the stored value and the open editor.
INSTANTIATE_TEST_SUITE_P(
    Texts, DueDateTyping,
    ::testing::Values(
        TypedDueDate{"IsoIntoAnEmptyCell", {}, QStringLiteral("2028-01-31"), QDate(2028, 1, 31), true},
        TypedDueDate{"ShortFormatIntoAnEmptyCell", {},
                     QLocale::system().toString(QDate(2027, 3, 4), TypedDateFormat(QLocale::system())),
                     QDate(2027, 3, 4), true},
        TypedDueDate{"ShortFormatReplacesADate", QDate(2026, 12, 1),
                     QLocale::system().toString(QDate(2029, 11, 30), TypedDateFormat(QLocale::system())),
                     QDate(2029, 11, 30), true},
        TypedDueDate{"EmptyTextClearsTheDate", QDate(2026, 12, 1), QString(), QDate(), true},
        TypedDueDate{"NotADateKeepsTheDate", QDate(2026, 12, 1), QStringLiteral("31.31.2028"), QDate(2026, 12, 1), false},
        TypedDueDate{"NotADateKeepsNoDate", {}, QStringLiteral("soon"), QDate(), false}),
    [](const ::testing::TestParamInfo<TypedDueDate> &info) { return std::string(info.param.name); });

TEST_F(GageEditorFixture, EmptyDatesCalendarOpensAtTodayAndAPickedDayIsTaken)
{
    // With no due date the entry opens empty.
    gages->setValue(QStringLiteral("duedate"), QVariant());
    gages->post();
    BuildGageEditor(editor, *gages, *columns, choices);
    editor.show();
    auto *entry = qobject_cast<DateEntry *>(openEditor(QStringLiteral("duedate")));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().isEmpty());
    // F4 opens the calendar.
    QTest::keyClick(entry, Qt::Key_F4);
    ASSERT_NE(entry->calendar(), nullptr);
    ASSERT_TRUE(entry->calendar()->isVisible());
    // Lacking a stored date, the calendar starts at today.
    EXPECT_EQ(entry->calendar()->selectedDate(), QDate::currentDate());
    // The next day, chosen with the keyboard, goes to the gage at once.
    auto *days = entry->calendar()->findChild<QTableView *>();  // the calendar's day grid
    ASSERT_NE(days, nullptr);
    // Right moves one day on; Return picks it, closes the calendar and writes the day without
    // commitEdit.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(entry->calendar()->isVisible());
    EXPECT_EQ(gages->value(QStringLiteral("duedate")).toDate(), QDate::currentDate().addDays(1));
}

TEST_F(GageEditorFixture, MemoRowOpensThePopUpAndKeepsTheStoredLineEnds)
{
    BuildGageEditor(editor, *gages, *columns, choices);
    editor.show();
    // The cell shows only the first line of a multi-line memo.
    EXPECT_EQ(editor.rowText(rowOf("gagememo")), QStringLiteral("first line"));
    QString seen;
    // The runner stands in for running the dialog modally, so the test can edit and accept it
    // without blocking; its return value is taken as the dialog's result.
    editor.setDialogRunner([&](QDialog &dialog) {
        auto *box = dialog.findChild<QPlainTextEdit *>();
        seen = dialog.windowTitle() + "|" + box->toPlainText();
        box->setPlainText(box->toPlainText() + "\nthird");
        return int(QDialog::Accepted);
    });
    auto *memo = qobject_cast<MemoPopupEditor *>(openEditor("gagememo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->openPopup());
    editor.commitEdit();
    // The dialog shows LF line ends under the title "Memo" plus the field name, and the accepted
    // text is stored with CRLF again, the added line included.
    EXPECT_EQ(seen, QStringLiteral("Memo gagememo|first line\nsecond"));
    EXPECT_EQ(gages->text("gagememo"), QStringLiteral("first line\r\nsecond\r\nthird"));
}

TEST_F(GageEditorFixture, FollowsTheCurrentRowAndRefusesWhenReadOnlyOrWrong)
{
    BuildGageEditor(editor, *gages, *columns, choices);
    const int sn = rowOf("gagesn");
    // The editor tracks the dataset's cursor: after next() the serial row shows A-2 without a
    // rebuild.
    gages->next();
    EXPECT_EQ(editor.rowText(sn), QStringLiteral("A-2"));

    std::vector<QString> errors;
    // Errors are collected here so the test can count them.
    editor.setErrorHandler([&](const QString &e) { errors.push_back(e); });
    // Text that is not a date fails, reports one error and leaves the stored 2026-12-01.
    EXPECT_FALSE(editor.setRowValue(rowOf("duedate"), QStringLiteral("not a date")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(gages->value("duedate").toDate(), QDate(2026, 12, 1));

    // Read-only refuses writes and removes the editable flag; turning it off restores the flag.
    editor.setReadOnly(true);
    EXPECT_FALSE(editor.setRowValue(sn, QStringLiteral("changed")));
    EXPECT_FALSE(editor.view()->model()->flags(valueIndex("gagesn")).testFlag(Qt::ItemIsEditable));
    editor.setReadOnly(false);
    EXPECT_TRUE(editor.view()->model()->flags(valueIndex("gagesn")).testFlag(Qt::ItemIsEditable));

    // Without rows nothing can be typed.
    connection.execute(QStringLiteral("DELETE FROM gagemaster"));
    gages->reopen();
    EXPECT_FALSE(editor.setRowValue(sn, QStringLiteral("x")));
    EXPECT_TRUE(editor.rowText(sn).isEmpty());
}

TEST_F(GageEditorFixture, RightClickOffersThePopupOnlyForPictureAndHyperlinkRows)
{
    BuildGageEditor(editor, *gages, *columns, choices);
    editor.show();
    QSignalSpy popup(&editor, &GageEditor::fieldPopupRequested);
    // Clicks the centre of a row's caption cell.
    auto rightClick = [&](const QString &field) {
        const QRect rect = editor.view()->visualRect(editor.view()->model()->index(rowOf(field), 0));
        QTest::mouseClick(editor.view()->viewport(), Qt::RightButton, {}, rect.center());
    };
    rightClick("gagesn");
    EXPECT_EQ(popup.count(), 0);
    // A picture row emits fieldPopupRequested with its field name and becomes the focused field.
    rightClick("picturelink");
    ASSERT_EQ(popup.count(), 1);
    EXPECT_EQ(popup.at(0).at(0).toString(), QStringLiteral("picturelink"));
    EXPECT_EQ(editor.focusedField(), QStringLiteral("picturelink"));
}

TEST_F(GageEditorFixture, RowsAreExposedToAccessibilityByHeading)
{
    BuildGageEditor(editor, *gages, *columns, choices);
    editor.show();
    // The view's table interface has one row per editor row; caption cells are named by the
    // heading and value cells described by it.
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(editor.view());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->text(QAccessible::Name), QStringLiteral("Edit Gage Data"));
    QAccessibleTableInterface *table = tree->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), editor.rowCount());
    QAccessibleInterface *caption = table->cellAt(rowOf("gagelocation"), 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(QAccessible::Name), QStringLiteral("Location"));
    QAccessibleInterface *value = table->cellAt(rowOf("gagelocation"), 1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(QAccessible::Description), QStringLiteral("Location"));
}

}  // namespace
