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
    status_ = std::make_unique<GageStatusService>(
        GageTables{data_.MasterTable(), data_.OverdueTable(), data_.GageLogTable()}, prompter_, *this);
    // A double click on a memo or picture cell of the Find Gage or Check-In grid opens it.
    for (DataGrid *grid : {grids_.findGage, grids_.checkIn})
        connect(grid, &DataGrid::rowDoubleClicked, this, [this, grid](int, const QString &field) { openCell(grid, field); });
}

ListCommands::~ListCommands() = default;

void ListCommands::openCell(DataGrid *grid, const QString &field)
{
    if (!data_.isConnected() || !grid->dataset())
        return;
    switch (DoubleClickActionFor(field)) {
    case CellDoubleClickAction::Memo:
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
        currentField_ = field;
        if (row >= 0)
            ShowFieldPopup(*menu, field, PopupMenuKind::Plain, false, pos);
    });
}

void ListCommands::fillCheckOutMenu(QMenu *menu, const StatusIconList &statusIcons)
{
    FillCheckOutMenu(menu, statusIcons, [this](int status) {
        status_->SetStatusOfSelected(status, SelectedGageIds(*grids_.findGage));
    });
}

void ListCommands::addFindGagePopupItems(QMenu *popup)
{
    QAction *first = popup->actions().value(0);
    QAction *deleteRow = new QAction(QStringLiteral("Delete Row"), popup);
    deleteRow->setObjectName(QStringLiteral("FindPopupDeleteRow"));
    popup->insertAction(first, deleteRow);
    connect(deleteRow, &QAction::triggered, this, [this] { deleteCurrentGageRow(); });
    connect(addItem(popup, QStringLiteral("Check Out"), QStringLiteral("FindPopupCheckOut")), &QAction::triggered, this,
            [this] { status_->CheckOutFromGrid(GageStatusService::Grid::FindGage, SelectedGageIds(*grids_.findGage)); });
    connect(addItem(popup, QStringLiteral("Out for Calibration"), QStringLiteral("FindPopupOutForCalibration")),
            &QAction::triggered, this, [this] {
                status_->OutForCalibrationFromGrid(GageStatusService::Grid::FindGage, SelectedGageIds(*grids_.findGage));
            });
    QAction *machine = addItem(popup, QStringLiteral("Permanent Machine"), QStringLiteral("FindPopupPermanentMachine"));
    machine->setVisible(false);
    connect(machine, &QAction::triggered, this,
            [this] { status_->MarkPermanentMachine(SelectedGageIds(*grids_.findGage)); });
    connect(addItem(popup, QStringLiteral("Show Picture"), QStringLiteral("FindPopupShowPicture")), &QAction::triggered,
            this, [this] { showFirstPicture(grids_.findGage); });
    connect(addItem(popup, QStringLiteral("Check-In"), QStringLiteral("FindPopupCheckIn")), &QAction::triggered, this,
            [this] { status_->CheckInCurrent(); });
    connect(addItem(popup, QStringLiteral("Run Hyperlink"), QStringLiteral("FindPopupRunHyperlink")),
            &QAction::triggered, this, [this] { runHyperlink(grids_.findGage); });
    popupOn(grids_.findGage, popup);
}

void ListCommands::addOverduePopupItems(QMenu *popup)
{
    connect(addItem(popup, QStringLiteral("Picture"), QStringLiteral("OverduePopupPicture")), &QAction::triggered, this,
            [this] { showFirstPicture(grids_.overdue); });
    connect(addItem(popup, QStringLiteral("Run Hyperlink"), QStringLiteral("OverduePopupRunHyperlink")),
            &QAction::triggered, this, [this] { runHyperlink(grids_.overdue); });
    connect(addItem(popup, QStringLiteral("Check Out"), QStringLiteral("OverduePopupCheckOut")), &QAction::triggered,
            this, [this] { status_->CheckOutFromGrid(GageStatusService::Grid::Overdue, SelectedGageIds(*grids_.overdue)); });
    connect(addItem(popup, QStringLiteral("Out for Calibration"), QStringLiteral("OverduePopupOutForCalibration")),
            &QAction::triggered, this, [this] {
                status_->OutForCalibrationFromGrid(GageStatusService::Grid::Overdue, SelectedGageIds(*grids_.overdue));
            });
    popupOn(grids_.overdue, popup);
}

void ListCommands::connectCheckOutButton(QToolButton *button)
{
    connect(button, &QToolButton::clicked, this,
            [this] { status_->SetStatusOfSelected(StatusCheckedOut, SelectedGageIds(*grids_.findGage)); });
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
    const QVariant neighbour = NeighbourGageId(*grids_.findGage, grids_.findGage->selectedRows());
    setWaitCursor(true);
    struct CursorBack {
        ListCommands *self;
        ~CursorBack() { self->setWaitCursor(false); }
    } cursorBack{this};
    const int deleted = DeleteGages(data_.connection(), ids, prompter_);
    if (deleted == 0)
        return;
    afterGagesDeleted(neighbour);
}

void ListCommands::deleteCurrentGageRow()
{
    Dataset &gages = data_.MasterTable();
    if (!data_.isConnected() || gages.isEmpty())
        return;
    pages_.clearPostGuard();
    pages_.PostIfEditing(&gages);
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
    if (neighbour.isValid() && !neighbour.isNull())
        data_.MasterTable().locate(QStringLiteral("gage_id"), neighbour);
    grids_.findGage->selectRows({});
    grids_.findGage->selectCurrentRow();
    pages_.showCounter();
}

void ListCommands::showFirstPicture(DataGrid *grid)
{
    if (data_.isConnected() && grid->dataset())
        ShowPicture(*pictureViewer_, *grid->dataset(), FirstPictureColumn(*grid->dataset()), settings_.substitution,
                    prompter_);
}

void ListCommands::runHyperlink(DataGrid *grid)
{
    if (data_.isConnected() && grid->dataset())
        RunHyperlink(*grid->dataset(), currentField_, prompter_, *opener_);
}

void ListCommands::setWaitCursor(bool on)
{
    host_.setWaitCursor(on);
}

void ListCommands::refreshCheckInGrid()
{
    pages_.RefreshGrid(PageCheckIn, false);
}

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
