/*
 * Connects the three gage-list grids' ribbon buttons, pop-up items and double clicks to commands.
 * Whereabouts changes go through a GageStatusService built in the constructor with this object as
 * its GageStatusHost, so the service calls back into setWaitCursor, refreshCheckInGrid, setCounter
 * and the page switches below. buildPopups must run before the pop-ups exist. A right click on a
 * grid records the column in currentField_, which Run Hyperlink later reads. Both delete commands
 * end in afterGagesDeleted, which re-reads the lists and settles the Find Gage position.
 */
#include "ListCommands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include "GridSelection.h"
#include "app/DataModule.h"
#include "app/PageController.h"
#include "gages/GageDeletion.h"
#include "layouts/FieldActions.h"
#include "layouts/FieldMarkers.h"
#include "layouts/ui/FieldPopup.h"
#include "layouts/ui/MemoDialogs.h"
#include "layouts/ui/PictureViews.h"
#include "presentation/ui/CheckOutMenu.h"
#include "settings/Settings.h"
#include "common/Prompter.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

using namespace layouts;

namespace {

// Adds an action under the caption and gives it an object name; the Refresh Grid and Calibration
// items are added without one.
QAction *addItem(QMenu *menu, const QString &caption, const QString &objectName)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(objectName);
    return a;
}

}  // namespace

ListCommands::ListCommands(DataModule &data, PageController &pages, PageHost &host, Prompter &prompter, Grids grids,
                           const Settings &settings, QObject *parent)
    : QObject(parent), data_(data), pages_(pages), host_(host), prompter_(prompter), grids_(grids),
      settings_(settings), memoDialog_(std::make_unique<MemoDialog>()),
      pictureViewer_(std::make_unique<PictureViewer>()), opener_(std::make_unique<DesktopFileOpener>())
{
    // Built in the body, after the members it uses are set; it gets the gage, overdue and
    // checked-out tables and this object as the host it reports back to.
    status_ = std::make_unique<GageStatusService>(
        GageTables{data_.gageTable(), data_.OverdueTable(), data_.checkedOutTable()}, prompter_, *this);
    // A double click on a memo or picture cell of the Find Gage or Check-In grid opens it.
    for (DataGrid *grid : {grids_.findGage, grids_.checkIn})
        connect(grid, &DataGrid::rowDoubleClicked, this, [this, grid](int, const QString &field) { openCell(grid, field); });
}

ListCommands::~ListCommands() = default;

void ListCommands::openCell(DataGrid *grid, const QString &field)
{
    // Without a connection or a dataset behind the grid there is no cell value to open.
    if (!data_.isConnected() || !grid->dataset())
        return;
    // The action is chosen from the field name alone, not from the cell's content.
    switch (DoubleClickActionFor(field)) {
    case CellDoubleClickAction::Memo:
        // The memo can be changed only while the grid itself is in editing mode.
        ShowMemoDialog(*memoDialog_, *grid->dataset(), field, grid->isEditable());
        break;
    case CellDoubleClickAction::Picture:
        ShowPicture(*pictureViewer_, *grid->dataset(), field, settings_.substitution, prompter_);
        break;
    case CellDoubleClickAction::None:
        break;
    }
}

void ListCommands::popupOn(DataGrid *grid, QMenu *menu)
{
    // A right click keeps the column as the current field and fits the menu to it.
    connect(grid, &DataGrid::rowContextMenuRequested, this, [this, menu](int row, const QString &field, const QPoint &pos) {
        // Kept even when the click falls outside any row (row below 0), but the menu is shown only
        // over a row.
        currentField_ = field;
        if (row >= 0)
            ShowFieldPopup(*menu, field, PopupMenuKind::Plain, false, pos);
    });
}

void ListCommands::fillCheckOutMenu(QMenu *menu, const StatusIconList &statusIcons)
{
    // Each entry of the drop-down calls setSelectedStatus with the status it stands for.
    FillCheckOutMenu(menu, statusIcons, [this](int status) { setSelectedStatus(status); });
}

std::optional<QString> ListCommands::askMovementNote()
{
    // Setting off: an empty note that still has a value, so the command goes on.
    if (!settings_.askMovementNote)
        return QString();
    const std::optional<QString> answer =
        prompter_.inputText(QStringLiteral("Check Out"), QStringLiteral("Job, location or person (may be empty):"));
    return answer ? std::optional<QString>(answer->trimmed()) : std::nullopt;
}

void ListCommands::setSelectedStatus(int status)
{
    const QVariantList ids = SelectedGageIds(*grids_.findGage);
    std::optional<QString> note = QString();
    // Checking in never asks for a note, and neither does an empty selection.
    if (!ids.isEmpty() && status != StatusIn)
        note = askMovementNote();
    // Only a cancelled prompt ends here, before any status changes.
    if (!note)
        return;
    // Declared before the status change so it spans the whole call; it is given the movements
    // object and the note.
    MovementNoteScope scope(&data_.movements(), *note);
    status_->SetStatusOfSelected(status, ids);
}

void ListCommands::buildPopups(QWidget *menuParent)
{
    // Both menus are parented to `menuParent`, so Qt deletes them with it; the items are added
    // only after both exist.
    findGagePopup_ = new QMenu(menuParent);
    overduePopup_ = new QMenu(menuParent);
    addFindGagePopupItems();
    addOverduePopupItems();
}

void ListCommands::addFindGagePopupItems()
{
    QMenu *popup = findGagePopup_;
    FindGagePopupItems &items = findGageItems_;
    items.deleteRow = addItem(popup, QStringLiteral("Delete Row"), QStringLiteral("FindPopupDeleteRow"));
    connect(items.deleteRow, &QAction::triggered, this, [this] { deleteCurrentGageRow(); });
    items.editGage = addItem(popup, QStringLiteral("Edit Gage"), QStringLiteral("FindPopupEditGage"));
    connect(items.editGage, &QAction::triggered, this, [this] { editHighlightedGage(); });
    items.editGrid = addItem(popup, QStringLiteral("Edit Grid"), QStringLiteral("FindPopupEditGrid"));
    items.editGrid->setCheckable(true);
    connect(items.editGrid, &QAction::triggered, this, [this] { toggleEditGrid(); });
    items.refreshGrid = popup->addAction(QStringLiteral("Refresh Grid"));
    connect(items.refreshGrid, &QAction::triggered, this, [this] { pages_.RefreshGrid(PageFindGage, false); });
    items.checkOut = addItem(popup, QStringLiteral("Check Out"), QStringLiteral("FindPopupCheckOut"));
    connect(items.checkOut, &QAction::triggered, this,
            [this] { status_->CheckOutFromGrid(GageStatusService::Grid::FindGage, SelectedGageIds(*grids_.findGage)); });
    items.outForCalibration =
        addItem(popup, QStringLiteral("Out for Calibration"), QStringLiteral("FindPopupOutForCalibration"));
    connect(items.outForCalibration, &QAction::triggered, this, [this] {
        status_->OutForCalibrationFromGrid(GageStatusService::Grid::FindGage, SelectedGageIds(*grids_.findGage));
    });
    items.permanentMachine =
        addItem(popup, QStringLiteral("Permanent Machine"), QStringLiteral("FindPopupPermanentMachine"));
    // Starts hidden; it is still created and connected.
    items.permanentMachine->setVisible(false);
    connect(items.permanentMachine, &QAction::triggered, this,
            [this] { status_->MarkPermanentMachine(SelectedGageIds(*grids_.findGage)); });
    items.showPicture = addItem(popup, QStringLiteral("Show Picture"), QStringLiteral("FindPopupShowPicture"));
    connect(items.showPicture, &QAction::triggered, this, [this] { showFirstPicture(grids_.findGage); });
    items.checkIn = addItem(popup, QStringLiteral("Check-In"), QStringLiteral("FindPopupCheckIn"));
    connect(items.checkIn, &QAction::triggered, this, [this] { status_->CheckInCurrent(); });
    items.runHyperlink = addItem(popup, QStringLiteral("Run Hyperlink"), QStringLiteral("FindPopupRunHyperlink"));
    connect(items.runHyperlink, &QAction::triggered, this, [this] { runHyperlink(grids_.findGage); });
    // Re-syncs the Edit Grid check mark with the grid each time the menu opens, whatever changed
    // the editing mode meanwhile.
    connect(popup, &QMenu::aboutToShow, this,
            [this] { findGageItems_.editGrid->setChecked(grids_.findGage->isEditable()); });
    // Connected last, so the menu is complete before a right click can show it.
    popupOn(grids_.findGage, popup);
}

void ListCommands::addOverduePopupItems()
{
    QMenu *popup = overduePopup_;
    OverduePopupItems &items = overdueItems_;
    items.editGage = addItem(popup, QStringLiteral("Edit Gage"), QStringLiteral("OverduePopupEditGage"));
    connect(items.editGage, &QAction::triggered, this, [this] { editHighlightedGage(); });
    items.refreshGrid = popup->addAction(QStringLiteral("Refresh Grid"));
    connect(items.refreshGrid, &QAction::triggered, this, [this] { pages_.RefreshGrid(PageOverdue, false); });
    items.calibration = popup->addAction(QStringLiteral("Calibration"));
    // From the Overdue list, Calibration runs the same Recalibrate as the ribbon button.
    connect(items.calibration, &QAction::triggered, this, [this] { status_->Recalibrate(); });
    items.picture = addItem(popup, QStringLiteral("Picture"), QStringLiteral("OverduePopupPicture"));
    connect(items.picture, &QAction::triggered, this, [this] { showFirstPicture(grids_.overdue); });
    items.runHyperlink = addItem(popup, QStringLiteral("Run Hyperlink"), QStringLiteral("OverduePopupRunHyperlink"));
    connect(items.runHyperlink, &QAction::triggered, this, [this] { runHyperlink(grids_.overdue); });
    items.checkOut = addItem(popup, QStringLiteral("Check Out"), QStringLiteral("OverduePopupCheckOut"));
    connect(items.checkOut, &QAction::triggered, this,
            [this] { status_->CheckOutFromGrid(GageStatusService::Grid::Overdue, SelectedGageIds(*grids_.overdue)); });
    items.outForCalibration =
        addItem(popup, QStringLiteral("Out for Calibration"), QStringLiteral("OverduePopupOutForCalibration"));
    connect(items.outForCalibration, &QAction::triggered, this, [this] {
        status_->OutForCalibrationFromGrid(GageStatusService::Grid::Overdue, SelectedGageIds(*grids_.overdue));
    });
    popupOn(grids_.overdue, popup);
}

void ListCommands::connectEditGageButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this, [this] { editHighlightedGage(); });
}

void ListCommands::connectEditGridButton(QToolButton *button)
{
    editGridButton_ = button;
    connect(button, &QToolButton::clicked, this, [this] { toggleEditGrid(); });
}

void ListCommands::connectRecalibrateButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this, [this] { status_->Recalibrate(); });
}

void ListCommands::toggleEditGrid()
{
    DataGrid *grid = grids_.findGage;
    // The new state is the grid's own state inverted; both check marks (ribbon button, if
    // connected, and pop-up item) follow it so they never disagree.
    const bool on = !grid->isEditable();
    grid->setEditable(on);
    if (editGridButton_)
        editGridButton_->setChecked(on);
    findGageItems_.editGrid->setChecked(on);
    Dataset &gages = data_.gageTable();
    // Only on switching off, and only when there is a connected, non-empty gage table to commit
    // to.
    if (!on && data_.isConnected() && !gages.isEmpty()) {
        // Commit what was typed into the grid.
        gages.edit();
        gages.post();
    }
}

void ListCommands::editHighlightedGage()
{
    if (!data_.isConnected())
        return;
    // Only the Overdue page has its own table; from any other page the gage table's current row is
    // already the gage to edit.
    Dataset *source = pages_.CurrentPage() == PageOverdue ? &data_.OverdueTable() : nullptr;
    if (source && !source->isEmpty())
        data_.gageTable().locate(QStringLiteral("gage_id"), source->value(QStringLiteral("gage_id")));
    pages_.ShowPage(PageEditGage);
}

void ListCommands::connectCheckOutButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this,
            [this] { setSelectedStatus(StatusCheckedOut); });
}

void ListCommands::connectCheckInButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this, [this] { status_->CheckInSelected(SelectedGageIds(*grids_.checkIn)); });
}

void ListCommands::connectDeleteRowButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this, [this] { deleteSelectedGages(); });
}

void ListCommands::connectShowPictureButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this, [this] { showFirstPicture(grids_.findGage); });
}

void ListCommands::deleteSelectedGages()
{
    if (!data_.isConnected())
        return;
    const QVariantList ids = SelectedGageIds(*grids_.findGage);
    // Taken before deleting, while the selected rows and their neighbours are still in the grid.
    const QVariant neighbour = NeighbourGageId(*grids_.findGage, grids_.findGage->selectedRows());
    setWaitCursor(true);
    // Its destructor turns the wait cursor off on every way out of this method, the early return
    // and exceptions included.
    struct CursorBack {
        ListCommands *self;
        ~CursorBack() { self->setWaitCursor(false); }
    } cursorBack{this};
    const int deleted = DeleteGages(data_.connection(), ids, prompter_);
    // Nothing was deleted (cancelled or refused), so the lists are left untouched.
    if (deleted == 0)
        return;
    afterGagesDeleted(neighbour);
}

void ListCommands::deleteCurrentGageRow()
{
    Dataset &gages = data_.gageTable();
    if (!data_.isConnected() || gages.isEmpty())
        return;
    // The guard is cleared, then any edit in progress on the gage table is posted, before the
    // row's gage_id is read.
    pages_.clearPostGuard();
    pages_.PostIfEditing(&gages);
    // The neighbour of the single current record, worked out before it goes.
    const QVariant neighbour = NeighbourGageId(*grids_.findGage, {gages.recNo()});
    if (!DeleteGageRowOnly(data_.connection(), gages.value(QStringLiteral("gage_id")), prompter_))
        return;
    afterGagesDeleted(neighbour);
}

void ListCommands::afterGagesDeleted(const QVariant &neighbour)
{
    // The lists read the database again, each keeping its current gage; where that was
    // deleted, the Find Gage list moves to the neighbour of the deleted rows.
    for (int page : {PageFindGage, PageOverdue, PageCheckIn})
        pages_.RefreshGrid(page, false);
    // An invalid or null neighbour (no row left beside the deleted ones) leaves the gage table
    // where the refresh put it.
    if (neighbour.isValid() && !neighbour.isNull())
        data_.gageTable().locate(QStringLiteral("gage_id"), neighbour);
    // The old selection is cleared, then only the current row is selected, so one row stays
    // highlighted.
    grids_.findGage->selectRows({});
    grids_.findGage->selectCurrentRow();
    pages_.showCounter();
}

void ListCommands::showFirstPicture(DataGrid *grid)
{
    // The column shown is the dataset's first picture column, not the clicked one.
    if (data_.isConnected() && grid->dataset())
        ShowPicture(*pictureViewer_, *grid->dataset(), FirstPictureColumn(*grid->dataset()), settings_.substitution,
                    prompter_);
}

void ListCommands::runHyperlink(DataGrid *grid)
{
    // Uses the column of the last right click; before any right click currentField_ is empty.
    if (data_.isConnected() && grid->dataset())
        RunHyperlink(*grid->dataset(), currentField_, prompter_, *opener_);
}

void ListCommands::setWaitCursor(bool on)
{
    // The host owns the cursor; this object only forwards.
    host_.setWaitCursor(on);
}

void ListCommands::refreshCheckInGrid()
{
    pages_.RefreshGrid(PageCheckIn, false);
}

// The text is ignored; the page controller works out the counter itself.
void ListCommands::setCounter(const QString &)
{
    // The counter always describes the page in front, whatever list a command changed.
    pages_.showCounter();
}

void ListCommands::showCalibrationPage()
{
    pages_.ShowPage(PageCalibration);
}

void ListCommands::showEditGagePage()
{
    pages_.ShowPage(PageEditGage);
}

}  // namespace calvora
