/*
 * Drives the Calibration page: it fills the test point grid, history and gage summary for the
 * current gage, saves a new calibration from the editor, test points and standards used, and steps
 * to the previous or next gage of the list page shown before. The edited_ flag, set by the editor
 * and the test point grid, decides whether a step first saves. After a save the Overdue and Check
 * In lists re-read only that gage and the history makes the new row current. The history grid has
 * its own pop-up, double-click handling and row deletion through an optional change guard and a
 * reason.
 */
#include "CalibrationCommands.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/controllers/CalibrationReadings.h"
#include "app/controllers/StandardsUsedCommands.h"
#include "app/pages/StandardsUsedBox.h"
#include "app/pages/CalibrationPage.h"
#include "app/pages/OutOfToleranceDialog.h"
#include "calibration/TestPointGrid.h"
#include "db/DateNumber.h"
#include "db/RecordedWrites.h"
#include "db/Transaction.h"
#include "layouts/FieldActions.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/FieldPopup.h"
#include "layouts/ui/MemoDialogs.h"
#include "layouts/ui/PictureViews.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

namespace {

// A calibration script engine that is not there yet (before login) runs nothing.
class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return -1; }
    void execute() override {}
};

// Text of a field of the data set's current row; empty when the set is closed, has no rows or
// lacks the field. A QDate is shown in the short date format instead of QVariant's own text.
QString textOf(const Dataset &ds, const QString &field)
{
    if (!ds.isOpen() || ds.isEmpty() || !ds.hasField(field))
        return {};
    const QVariant v = ds.value(field);
    if (v.metaType().id() == QMetaType::QDate)
        return FormatShortDate(v.toDate());
    return v.toString();
}

}  // namespace

CalibrationCommands::CalibrationCommands(DataModule &data, PageController &pages, Prompter &prompter,
                                         const Clock &clock, CalibrationPage &page, Lists lists, QObject *parent)
    : QObject(parent), data_(data), pages_(pages), prompter_(prompter), clock_(clock), page_(page), lists_(lists)
{
    // Either an editor edit or a test point result edit marks the page edited; step() checks and
    // clears the flag, and a successful save clears it.
    connect(page_.editor(), &layouts::CalibrationEditor::editingStarted, this, [this] { edited_ = true; });
    connect(page_.testPoints(), &TestPointGrid::resultEdited, this, [this] { edited_ = true; });
    // Parented to this object, so Qt deletes it with the commands.
    readings_ = new CalibrationReadings(page_, prompter_, this);
    // A click on a history row, with Ctrl a copy of that calibration.
    connect(page_.historyGrid()->view(), &QAbstractItemView::clicked, this, [this] {
        // The Ctrl key is read at the moment of the click, not from the click event.
        historyClicked(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    buildHistoryPopup();
    memoDialog_ = std::make_unique<layouts::MemoDialog>();
    connect(page_.memoButton(), &QPushButton::clicked, this, [this] { showGageMemo(); });
    connect(page_.outOfToleranceButton(), &QPushButton::clicked, this,
            [this] { showOutOfToleranceRegister(page_.window()); });
    // The editor's memo items ("Notes") open the free memo dialog; its picture and
    // hyperlink items the file choosers.
    freeMemo_ = std::make_unique<layouts::BlankMemoDialog>();
    page_.editor()->setMemoDialog(freeMemo_.get());
    page_.editor()->setPrompter(&prompter_);
    // A double click on a memo or picture cell of the history opens it.
    connect(page_.historyGrid(), &DataGrid::rowDoubleClicked, this,
            [this](int, const QString &field) { openHistoryCell(field); });
    // Holds the standards chosen for the calibration being entered; saveNewCalibration reads their
    // ids and clears them after a save.
    standards_ = std::make_unique<StandardsUsedCommands>(data_.connection(), prompter_);
    StandardsUsedBox *box = page_.standardsUsed();
    connect(box, &StandardsUsedBox::addRequested, this, [this, box](const QString &serial) {
        // The box is redrawn only when add() reports the serial number was added, and nothing is
        // tried while disconnected.
        if (data_.isConnected() && standards_->add(serial))
            box->showLines(standards_->lines());
    });
    connect(box, &StandardsUsedBox::removeRequested, this, [this, box](int row) {
        // Removal needs no connection and always redraws the box.
        standards_->remove(row);
        box->showLines(standards_->lines());
    });
}

void CalibrationCommands::openHistoryCell(const QString &field)
{
    Dataset &history = data_.CalibrationHeaderQuery();
    // Acts on the current history row; nothing happens while disconnected or with no history.
    if (!data_.isConnected() || history.isEmpty())
        return;
    // The field decides: a memo field opens the memo dialog, editable only while the grid is; a
    // picture field opens a viewer made on first use and then kept.
    switch (layouts::DoubleClickActionFor(field)) {
    case layouts::CellDoubleClickAction::Memo:
        layouts::ShowMemoDialog(*memoDialog_, history, field, page_.historyGrid()->isEditable());
        break;
    case layouts::CellDoubleClickAction::Picture:
        if (!pictureViewer_)
            pictureViewer_ = std::make_unique<layouts::PictureViewer>();
        layouts::ShowPicture(*pictureViewer_, history, field, substitution_, prompter_);
        break;
    case layouts::CellDoubleClickAction::None:
        break;
    }
}

CalibrationCommands::~CalibrationCommands() = default;

bool CalibrationCommands::showGageMemo(const layouts::DialogRunner &runner)
{
    Dataset &gages = data_.gageTable();
    // False when disconnected, with no gage or without a gagememo field; otherwise a pending gage
    // edit is posted first and the caption reads "Memo " followed by the serial number.
    if (!data_.isConnected() || gages.isEmpty() || !gages.hasField(QStringLiteral("gagememo")))
        return false;
    pages_.clearPostGuard();
    pages_.PostIfEditing(&gages);
    const QString caption = QStringLiteral("Memo ") + textOf(gages, QStringLiteral("gagesn"));
    return layouts::ShowMemoDialog(*memoDialog_, gages, QStringLiteral("gagememo"), caption, gageMemoEditable_, runner);
}

void CalibrationCommands::buildHistoryPopup()
{
    DataGrid *grid = page_.historyGrid();
    // Parented to the grid, so Qt deletes the menu with it.
    historyPopup_ = new QMenu(grid);
    historyDeleteRow_ = historyPopup_->addAction(QStringLiteral("Delete Row"), this, [this] { deleteHistoryRow(); });
    historyDeleteRow_->setObjectName(QStringLiteral("HistoryPopupDeleteRow"));
    historyEditGrid_ = historyPopup_->addAction(QStringLiteral("Edit Grid"), this, [this] { toggleHistoryEditing(); });
    historyEditGrid_->setObjectName(QStringLiteral("HistoryPopupEditGrid"));
    historyEditGrid_->setCheckable(true);
    historyPopup_->addAction(QStringLiteral("Run Hyperlink"), this, [this] {
        layouts::DesktopFileOpener opener;
        // currentField_ is the column last right-clicked, set by the context menu handler below.
        layouts::RunHyperlink(data_.CalibrationHeaderQuery(), currentField_, prompter_, opener);
    });
    historyPopup_->addAction(QStringLiteral("Get Filename"), this, [this] {
        // Writes a file name only while the history grid is editable.
        if (page_.historyGrid()->isEditable())
            layouts::GetFilename(data_.CalibrationHeaderQuery(), currentField_, prompter_);
    });
    connect(grid, &DataGrid::rowContextMenuRequested, this, [this](int, const QString &field, const QPoint &pos) {
        // Remembered so Run Hyperlink and Get Filename act on the clicked column.
        currentField_ = field;
        layouts::ShowFieldPopup(*historyPopup_, field, layouts::PopupMenuKind::CalibrationHistory,
                                page_.historyGrid()->isEditable(), pos);
    });
}

void CalibrationCommands::deleteHistoryRow()
{
    Dataset &history = data_.CalibrationHeaderQuery();
    if (!data_.isConnected() || history.isEmpty())
        return;
    // Button set 2 offers Yes and No; any answer but Yes keeps the row.
    if (prompter_.ShowMessageDialog(QStringLiteral("Do You Want to Delete This Record?"), QString(), 2)
        != DialogButton::Yes)
        return;
    pages_.clearPostGuard();
    pages_.PostIfEditing(&history);
    const QVariant calibrationId = history.value(QStringLiteral("calibration_id"));
    // Without a guard a default-constructed ChangeDecision decides; a decision with proceed false
    // stops the deletion.
    const ChangeDecision decision = changeGuard_ ? changeGuard_(calibrationId) : ChangeDecision{};
    if (!decision.proceed)
        return;
    // The calibration, its results and the reason go together.
    SaveWithReason(data_.connection(), decision, [&] {
        // The result rows go before the header row, both inside the one SaveWithReason call.
        DeleteRecorded(data_.connection(), QStringLiteral("testpointresults"), QStringLiteral("calibration_id = ?"),
                       {calibrationId});
        history.remove();
    });
}

void CalibrationCommands::toggleHistoryEditing()
{
    DataGrid *grid = page_.historyGrid();
    // Toggles the editable state; when switching off, the current history row goes through an edit
    // and post before the grid turns read-only.
    const bool on = !grid->isEditable();
    historyEditGrid_->setChecked(on);
    Dataset &history = data_.CalibrationHeaderQuery();
    if (!on && data_.isConnected() && !history.isEmpty()) {
        history.edit();
        history.post();
    }
    grid->setEditable(on);
}

void CalibrationCommands::connectReportButtons(QToolButton *print, QToolButton *preview, QRadioButton *single,
                                               QRadioButton *history, std::function<void(bool, bool)> run)
{
    // Single is the preselected report.
    single->setChecked(true);
    for (QToolButton *b : {print, preview})
        connect(b, &QToolButton::clicked, this, [this, history, b, preview, run] {
            if (checkPrintSelection(history->isChecked()) && run)
                run(history->isChecked(), b == preview);
        });
}

bool CalibrationCommands::checkPrintSelection(bool history)
{
    // The Single report needs a selected history row; the History report runs without one.
    if (!history && page_.historyGrid()->selectedRows().isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("No calibration history row selected"), QString(), 0);
        return false;
    }
    return true;
}

void CalibrationCommands::connectButtons(QToolButton *save, QToolButton *back, QToolButton *forward)
{
    connect(save, &QToolButton::clicked, this, [this] { saveNewCalibration(); });
    connect(back, &QToolButton::clicked, this, [this] { step(-1); });
    connect(forward, &QToolButton::clicked, this, [this] { step(+1); });
}

void CalibrationCommands::showOutOfToleranceRegister(QWidget *parent)
{
    if (!data_.isConnected())
        return;
    // Modal; the dialog gets the user name function as it stands, which may be unset.
    OutOfToleranceDialog dialog(data_.connection(), prompter_, clock_, userName_, parent);
    dialog.exec();
}

void CalibrationCommands::loadPage()
{
    if (!data_.isConnected())
        return;
    // Order: test points, then the history reopened for the gage, then the summary, which also
    // clears the editor.
    fillTestPointGrid();
    prepareHistory();
    showSummary();
}

void CalibrationCommands::fillTestPointGrid()
{
    const Dataset &gages = data_.gageTable();
    // The gage_id of the current gage, or a null QVariant when the gage table is closed or has no
    // rows.
    readings_->fill(data_.connection(), data_.TestPointsTable(),
                    gages.isOpen() && !gages.isEmpty() ? gages.value(QStringLiteral("gage_id")) : QVariant());
}

void CalibrationCommands::prepareHistory()
{
    layouts::CalibrationEditor *editor = page_.editor();
    const int dateItem = editor->dateItemIndex();
    // A negative index means the editor has no date item; otherwise it starts at today.
    if (dateItem >= 0)
        editor->setDate(dateItem, clock_.today());
    Dataset &gages = data_.gageTable();
    data_.setCalibrationHeaderGage(gages.isEmpty() ? QVariant() : gages.value(QStringLiteral("gage_id")));
    // Closed and opened again so the query reads the history of the gage just set.
    data_.CalibrationHeaderQuery().close();
    data_.CalibrationHeaderQuery().open();
}

void CalibrationCommands::showSummary()
{
    const Dataset &gages = data_.gageTable();
    // The serial number text function, when set, wins over the plain gagesn field.
    page_.serialNumberLabel()->setText(serialNumberText_ ? serialNumberText_() : textOf(gages, QStringLiteral("gagesn")));
    page_.descriptionLabel()->setText(textOf(gages, QStringLiteral("gagedescription")));
    page_.locationLabel()->setText(textOf(gages, QStringLiteral("gagelocation")));
    const QString frequency = textOf(gages, QStringLiteral("frequency"));
    // A frequency of 12 shows as "12 Mo."; an empty frequency stays empty.
    page_.frequencyLabel()->setText(frequency.isEmpty() ? QString() : frequency + QStringLiteral(" Mo."));
    page_.dueDateLabel()->setText(textOf(gages, QStringLiteral("duedate")));
    if (afterSummary_)
        afterSummary_();
    // Every summary refresh also empties the editor.
    clearEditor();
}

void CalibrationCommands::clearEditor()
{
    page_.editor()->commitEdit();
    page_.editor()->clearTexts();
}

void CalibrationCommands::showCalibrationValues()
{
    // Item k shows the value of its own column in the past calibration.
    const Dataset &history = data_.CalibrationHeaderQuery();
    layouts::CalibrationEditor *editor = page_.editor();
    // Each item's tag names the history column it shows.
    for (int k = 0; k < editor->itemCount(); ++k)
        editor->setText(k, textOf(history, editor->item(k).tag));
}

void CalibrationCommands::historyClicked(bool withCtrl)
{
    if (!data_.isConnected())
        return;
    // With Ctrl the past calibration's values and results fill the editor and test point grid as a
    // start for a new one; a plain click empties the editor and refills the grid fresh.
    if (withCtrl) {
        showCalibrationValues();
        fillTestPointGrid();
        const Dataset &history = data_.CalibrationHeaderQuery();
        if (!history.isEmpty())
            page_.testPoints()->showResults(data_.connection(), history.value(QStringLiteral("calibration_id")));
    } else {
        clearEditor();
        fillTestPointGrid();
    }
}

std::vector<CalibrationItem> CalibrationCommands::editorItems() const
{
    std::vector<CalibrationItem> items;
    const layouts::CalibrationEditor *editor = page_.editor();
    for (int k = 0; k < editor->itemCount(); ++k)
        items.push_back({editor->item(k).tag, editor->text(k), editor->date(k)});
    return items;
}

bool CalibrationCommands::saveNewCalibration()
{
    if (!data_.isConnected() || data_.gageTable().isEmpty())
        return false;
    // Commits the cell being typed so its text is part of the items.
    page_.editor()->commitEdit();
    MeasuredSave measured;
    measured.rule = readings_->rule();
    const std::optional<QString> reason = readings_->overrideReason();
    // An absent reason ends the save with nothing saved.
    if (!reason)
        return false;
    measured.overrideReason = *reason;
    measured.standards.standardIds = standards_->ids();
    measured.standards.mayOverride = mayOverrideStandards_;
    measured.standards.user = userName_ ? userName_() : QString();
    std::vector<CalibrationItem> items = editorItems();
    // When scripts_ is unset this local NoScripts stands in, living only for this call.
    NoScripts none;
    // Read at every save, so the text is current.
    defaultScript_.text = defaultScriptText_ ? defaultScriptText_() : QString();
    // The wait cursor is restored on every way out of this method, exceptions included.
    struct Cursor {
        Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    QVariant calibrationId;
    const CalibrationSaveResult result =
        SaveCalibration(data_.gageTable(), data_.connection(), items, page_.testPoints()->entries(), clock_.today(),
                        scripts_ ? *scripts_ : static_cast<CalibrationScriptRunner &>(none), defaultScript_, prompter_,
                        &calibrationId, &measured);
    // Any result other than Saved leaves the standards and edited_ untouched.
    if (result != CalibrationSaveResult::Saved)
        return false;
    // The next calibration chooses its standards anew.
    standards_->clear();
    // Clears the standards box too, so it matches the now empty standards list.
    page_.standardsUsed()->showLines({});
    showSummary();
    edited_ = false;
    showSavedCalibration(calibrationId);
    return true;
}

void CalibrationCommands::showSavedCalibration(const QVariant &calibrationId)
{
    // The lists show the new due date (the gage may leave the Overdue list), each
    // keeping its current gage. The gage table holds the posted row already; the other
    // lists read just that gage again, not the whole table.
    const QVariant gage = data_.gageTable().value(QStringLiteral("gage_id"));
    // Only the Overdue and Check In lists re-read the gage; each grid then marks its current row
    // again.
    for (const auto &[list, grid] : {std::pair{&data_.OverdueTable(), lists_.overdue},
                                     std::pair{&data_.checkedOutTable(), lists_.checkIn}}) {
        list->refreshRow(gage);
        grid->selectCurrentRow();
    }
    // The history has the new calibration as its current, selected row: the label and
    // the Single report are of it. The test point grid keeps the results just entered.
    pages_.RefreshGrid(PageCalibration, false);
    Dataset &history = data_.CalibrationHeaderQuery();
    // Only a valid, non-null id is located; otherwise the history keeps the current row the
    // refresh left.
    if (calibrationId.isValid() && !calibrationId.isNull())
        history.locate(QStringLiteral("calibration_id"), calibrationId);
    DataGrid *grid = page_.historyGrid();
    // Clearing the selection first leaves the current row as the only selected one.
    grid->selectRows({});
    grid->selectCurrentRow();
    pages_.showCounter();
}

void CalibrationCommands::step(int delta)
{
    if (!data_.isConnected())
        return;
    // An unsaved edit turns the step into a save, and the page stays on the same gage; the next
    // step moves. The flag is cleared before asking, so answering No also discards the edit.
    if (edited_) {
        edited_ = false;
        // With autoSave_ set the changes are saved without asking.
        if (!autoSave_ && prompter_.ShowMessageDialog(QStringLiteral("Calibration changes have not been saved"),
                                                      QStringLiteral("Save Changes?"), 2)
                              == DialogButton::No) {
            clearEditor();
            return;
        }
        saveNewCalibration();
        prepareHistory();
        fillTestPointGrid();
        showSummary();
        return;
    }
    Dataset &gages = data_.gageTable();
    // Moves the gage table to the gage of the list's current row; nothing moves when the list is
    // missing or empty.
    auto locateFrom = [&gages](DataGrid *grid) {
        Dataset *list = grid->dataset();
        if (list && !list->isEmpty())
            gages.locate(QStringLiteral("gage_id"), list->value(QStringLiteral("gage_id")));
    };
    // The list of the page shown before Calibration steps by delta, -1 for Back and +1 for
    // Forward. Find Gage and Edit Gage step only the Find Gage grid, with no locate; any other
    // previous page steps nothing, but the page is still reloaded.
    switch (pages_.PreviousPage()) {
    case PageOverdue:
        lists_.overdue->stepCurrentRow(delta);
        locateFrom(lists_.overdue);
        break;
    case PageFindGage:
    case PageEditGage:
        lists_.findGage->stepCurrentRow(delta);
        break;
    case PageCheckIn:
        lists_.checkIn->stepCurrentRow(delta);
        locateFrom(lists_.checkIn);
        break;
    default:
        break;
    }
    prepareHistory();
    fillTestPointGrid();
    showSummary();
}

}  // namespace calvora
