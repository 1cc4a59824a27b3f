/*
 * Checks that BuildCalibrationEditor turns the rows of the calibrationcolumns layout table into
 * editor items for the calibrationheader fields that exist, and how those items are read, set,
 * edited in place and made read-only. Two further tests drive a bare PropertyView with mouse
 * events to check its caption column. The fixture adds typed columns to calibrationheader, writes
 * a ten-row layout and opens the layout and history data sets. It gives the history set to a grid
 * whose captions the builder sets, and hands the editor the prompter and a memo dialog. build()
 * can be called again after the layout table changes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "FakePrompter.h"
#include "LayoutFixture.h"
#include "db/DateNumber.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/DateEntry.h"
#include "layouts/ui/MemoDialogs.h"
#include "layouts/ui/PropertyView.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

class CalibrationEditorFixture : public test::LayoutDatabase {
protected:
    void SetUp() override
    {
        // Runs first because the ALTER statements below use its connection and tables.
        LayoutDatabase::SetUp();
        for (const char *column : {"certhyperlink VARCHAR(255)", "pictureref VARCHAR(255)", "passed BOOLEAN",
                                   "reading DOUBLE", "cycles INTEGER"})
            connection.execute(QStringLiteral("ALTER TABLE calibrationheader ADD COLUMN ") + QLatin1String(column));
        // Row 3 names a column that does not exist and row 4 an empty field; both are skipped with
        // a message, leaving eight items numbered 0 to 7 in layout order. The result list ends
        // with a CRLF yet yields only Pass and Fail. passed has a value list, but as a BOOLEAN
        // column it still becomes a Boolean item.
        setLayout(QStringLiteral("calibrationcolumns"),
                  {{1, "Calibration Date", "calibrationdate"},
                   {2, "Result", "calibrationresult", "Pass\r\nFail\r\n"},
                   {3, "Old", "droppedcolumn"},
                   {4, "Blank", ""},
                   {5, "Notes", "calibrationmemo"},
                   {6, "Passed", "passed", "Yes\nNo"},
                   {7, "Reading", "reading"},
                   {8, "Cycles", "cycles"},
                   {9, "Certificate", "certhyperlink"},
                   {10, "Photo", "pictureref"}});
        columns = openTable(QStringLiteral("calibrationcolumns"));
        history = openTable(QStringLiteral("calibrationheader"));
        historyGrid.setDataset(history.get());
        // The item kinds checked in the first test follow these column types: DOUBLE gives Float,
        // INTEGER gives Integer, and the two VARCHAR columns give Text.
        fields = connection.columnInfos(QStringLiteral("calibrationheader"));
        editor.setPrompter(&prompter);
        editor.setMemoDialog(&memo);
        editor.resize(400, 400);
    }

    void build() { BuildCalibrationEditor(editor, *columns, fields, prompter, &historyGrid); }

    // Starts editing the value column of item k and returns the widget the view placed there, or
    // null when no editor opened, as in read-only mode.
    QWidget *openEditor(int k)
    {
        const QModelIndex index = editor.view()->model()->index(k, 1);
        editor.view()->setCurrentIndex(index);
        editor.view()->edit(index);
        return editor.view()->indexWidget(index);
    }

    std::unique_ptr<Dataset> columns, history;
    std::vector<FieldInfo> fields;
    DataGrid historyGrid;
    test::FakePrompter prompter;
    BlankMemoDialog memo;
    CalibrationEditor editor;
};

TEST_F(CalibrationEditorFixture, ItemsFromTheLayoutWithOneMessagePerMissingField)
{
    build();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    // Each skipped layout row gives its own message, the empty field name included. Model row 2
    // shows Notes because the skipped rows take no model rows.
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Field \"droppedcolumn\" not found"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral(" in CalibrationHeader Table"));
    EXPECT_EQ(prompter.dialogs[0].kind, 0);
    EXPECT_EQ(prompter.dialogs[1].instruction, QStringLiteral("Field \"\" not found"));

    ASSERT_EQ(editor.itemCount(), 8);
    const CalibrationItemKind kinds[] = {CalibrationItemKind::Date,    CalibrationItemKind::ValueList,
                                         CalibrationItemKind::Memo,    CalibrationItemKind::Boolean,
                                         CalibrationItemKind::Float,   CalibrationItemKind::Integer,
                                         CalibrationItemKind::Text,    CalibrationItemKind::Text};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(editor.item(k).kind, kinds[k]) << k;
    EXPECT_EQ(editor.item(1).values, QStringList({"Pass", "Fail"}));
    EXPECT_EQ(editor.item(0).caption, QStringLiteral("Calibration Date"));
    EXPECT_EQ(editor.dateItemIndex(), 0);
    EXPECT_EQ(editor.view()->model()->index(2, 0).data().toString(), QStringLiteral("Notes"));

    // The history grid's columns take the headings; the others keep their names.
    EXPECT_EQ(historyGrid.caption(QStringLiteral("calibrationresult")), QStringLiteral("Result"));
    EXPECT_EQ(historyGrid.caption(QStringLiteral("calibration_id")), QStringLiteral("calibration_id"));

    // An empty layout table gives an editor without items.
    setLayout(QStringLiteral("calibrationcolumns"), {});
    // Reopens the layout set so that the rebuild reads the emptied table.
    columns->reopen();
    build();
    EXPECT_EQ(editor.itemCount(), 0);
}

TEST_F(CalibrationEditorFixture, ValuesReadBackSetByTagAndClearedWithoutTheirDates)
{
    build();
    // Tags match without regard to case, and a field with no item makes setValue return false.
    EXPECT_TRUE(editor.setValue(QStringLiteral("CALIBRATIONRESULT"), QStringLiteral("Pass")));
    EXPECT_FALSE(editor.setValue(QStringLiteral("droppedcolumn"), QStringLiteral("x")));
    editor.setDate(0, QDate(2026, 5, 1));
    // Emptying the date item's text keeps its date, so values() reports it empty, and clearTexts
    // likewise leaves 2026-05-01 in place.
    editor.setText(0, QString());
    const auto values = editor.values();
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(values[1], std::make_pair(QStringLiteral("calibrationresult"), QStringLiteral("Pass")));
    EXPECT_TRUE(values[0].second.isEmpty());
    editor.clearTexts();
    EXPECT_TRUE(editor.value(QStringLiteral("calibrationresult")).isEmpty());
    EXPECT_EQ(editor.date(0), QDate(2026, 5, 1));
}

TEST_F(CalibrationEditorFixture, InPlaceEditingByKind)
{
    build();
    editor.show();
    QSignalSpy started(&editor, &CalibrationEditor::editingStarted);
    // Four commits change a value: the valid date, the list, the number and the check box. The Feb
    // 30 commit is rejected and not counted, so itemEdited fires four times.
    QSignalSpy edited(&editor, &CalibrationEditor::itemEdited);

    // The date editor carries the item's heading as its accessible name, and a typed ISO date is
    // stored as a date and shown in the short date format.
    auto *date = qobject_cast<DateEntry *>(openEditor(0));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->accessibleName(), QStringLiteral("Calibration Date"));
    date->clear();
    QTest::keyClicks(date, QStringLiteral("2026-02-03"));
    editor.commitEdit();
    EXPECT_EQ(editor.date(0), QDate(2026, 2, 3));
    EXPECT_EQ(editor.text(0), FormatShortDate(QDate(2026, 2, 3)));

    // Text that is not a date leaves the item as it was.
    date = qobject_cast<DateEntry *>(openEditor(0));
    ASSERT_NE(date, nullptr);
    date->clear();
    QTest::keyClicks(date, QStringLiteral("Feb 30"));
    editor.commitEdit();
    EXPECT_EQ(editor.date(0), QDate(2026, 2, 3));
    EXPECT_EQ(editor.text(0), FormatShortDate(QDate(2026, 2, 3)));

    auto *list = qobject_cast<QComboBox *>(openEditor(1));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    list->setCurrentIndex(1);
    editor.commitEdit();
    EXPECT_EQ(editor.text(1), QStringLiteral("Fail"));

    auto *number = qobject_cast<QLineEdit *>(openEditor(4));
    ASSERT_NE(number, nullptr);
    number->setText(QStringLiteral("0.25"));
    editor.commitEdit();
    EXPECT_EQ(editor.text(4), QStringLiteral("0.25"));

    // The Boolean item is edited through its check state, not through an editor widget, and
    // Checked reads back as True.
    EXPECT_TRUE(editor.view()->model()->setData(editor.view()->model()->index(3, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(editor.text(3), QStringLiteral("True"));

    EXPECT_GE(started.count(), 4);
    EXPECT_EQ(edited.count(), 4);

    editor.setReadOnly(true);
    EXPECT_EQ(openEditor(6), nullptr);
    EXPECT_FALSE(editor.view()->model()->setData(editor.view()->model()->index(3, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(editor.text(3), QStringLiteral("True"));
}

TEST_F(CalibrationEditorFixture, MemoItemUsesTheFreeMemoDialog)
{
    build();
    editor.setText(2, QStringLiteral("was"));
    QString caption, shown;
    bool accept = false;
    // The runner takes the place of running the dialog. It records the title and the text shown,
    // types new notes, then accepts or rejects. A rejected dialog leaves "was" even though the box
    // was edited, and the title uses the field name, not the heading.
    editor.setDialogRunner([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        auto *box = dialog.findChild<QPlainTextEdit *>();
        shown = box->toPlainText();
        box->setPlainText(QStringLiteral("new notes"));
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    EXPECT_FALSE(editor.editMemoItem(2));
    EXPECT_EQ(caption, QStringLiteral("Memo calibrationmemo"));
    EXPECT_EQ(shown, QStringLiteral("was"));
    EXPECT_EQ(editor.text(2), QStringLiteral("was"));
    accept = true;
    EXPECT_TRUE(editor.editMemoItem(2));
    EXPECT_EQ(editor.text(2), QStringLiteral("new notes"));
    EXPECT_FALSE(editor.editMemoItem(6));  // not a memo item
}

TEST_F(CalibrationEditorFixture, DoubleClickOnPictureOrHyperlinkItemsChoosesAFile)
{
    build();
    // The prompter hands out these paths in turn, and items 6 and 7, the certhyperlink and
    // pictureref fields, take the first two. With the list empty, the third choice counts as
    // cancelled. The value list item and the read-only editor ask for no file, so /x is left
    // unused.
    prompter.files = {QStringLiteral("/certs/c1.pdf"), QStringLiteral("/photos/p.png")};
    EXPECT_TRUE(editor.activateItem(6));
    EXPECT_TRUE(editor.activateItem(7));
    EXPECT_EQ(editor.text(6), QStringLiteral("/certs/c1.pdf"));
    EXPECT_EQ(editor.text(7), QStringLiteral("/photos/p.png"));
    EXPECT_FALSE(editor.activateItem(7));  // cancelled: kept
    EXPECT_EQ(editor.text(7), QStringLiteral("/photos/p.png"));
    prompter.files = {QStringLiteral("/x")};
    EXPECT_FALSE(editor.activateItem(1));  // neither marker
    editor.setReadOnly(true);
    EXPECT_FALSE(editor.activateItem(6));
    EXPECT_EQ(prompter.files.size(), 1u);
}

}  // namespace

// The editors have no header: the caption column is widened by dragging its line in the
// rows, and the width is what the layout file stores.
TEST(PropertyViewDivider, DraggingTheCaptionLineResizesTheCaptionColumn)
{
    QStandardItemModel model(3, 2);
    layouts::PropertyView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    view.setCaptionWidth(60);
    QWidget *rows = view.viewport();
    const int y = view.visualRect(model.index(0, 0)).center().y();
    // The caption edge lies at x 60, so a press at 61 catches the line. The move is built by hand
    // so that it carries the held left button, and the release at 150 sets both the header section
    // and the stored choice to 150.
    QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(61, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, y), rows->mapToGlobal(QPointF(150, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(150, y));
    EXPECT_EQ(view.header()->sectionSize(0), 150);
    EXPECT_EQ(view.chosenCaptionWidth(), 150);  // what the layout file keeps

    // Far from the line a press is an ordinary click.
    QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(200, y));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(200, y));
    EXPECT_EQ(view.header()->sectionSize(0), 150);
}

// Without a stored width the caption column fits the longest caption, also after rows
// are added, but leaves the values 100 pixels; the line is drawn over the whole height.
TEST(PropertyViewDivider, CaptionsFitUntilAWidthIsStoredAndTheLineIsDrawn)
{
    QStandardItemModel model(0, 2);
    auto addRow = [&](const QString &caption) { model.appendRow({new QStandardItem(caption), new QStandardItem("1")}); };
    addRow(QStringLiteral("Serial Number"));
    addRow(QStringLiteral("Frequency"));
    layouts::PropertyView view;
    view.setModel(&model);
    view.resize(500, 300);
    view.show();
    QApplication::processEvents();
    // A caption fits when its text advance is at most its cell width less 6 pixels.
    auto fits = [&view, &model] {
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString caption = model.index(row, 0).data().toString();
            if (view.fontMetrics().horizontalAdvance(caption) > view.visualRect(model.index(row, 0)).width() - 6)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(fits());
    EXPECT_EQ(view.chosenCaptionWidth(), std::nullopt);

    addRow(QStringLiteral("Calibration Technician Responsible"));
    EXPECT_TRUE(fits());
    addRow(QString(80, QLatin1Char('W')));  // wider than the view: the values keep 100 pixels
    // Eighty W characters exceed the view, so the caption column stops at the viewport width less
    // kMinimumValueWidth.
    EXPECT_EQ(view.captionWidth(), view.viewport()->width() - layouts::PropertyView::kMinimumValueWidth);

    // The line between the columns, below the last row too.
    const QImage image = view.viewport()->grab().toImage();
    // The pixel one to the left of the caption edge and two above the viewport's bottom lies below
    // the last row, and it must have the palette's Mid colour.
    const int x = view.captionWidth() - 1;
    EXPECT_EQ(image.pixelColor(x, image.height() - 2).rgb(), view.palette().color(QPalette::Mid).rgb());

    view.setCaptionWidth(75);  // a stored width wins over the fit
    addRow(QStringLiteral("Another long caption"));
    EXPECT_EQ(view.captionWidth(), 75);
    // Clearing the stored width returns to fitting, and the long captions push the width past 75.
    view.setCaptionWidth(std::nullopt);
    EXPECT_GT(view.captionWidth(), 75);
}
