#include "EditGageCommands.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "FileMenuView.h"
#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/pages/EditGagePage.h"
#include "gages/GageCopy.h"
#include "gages/GageDeletion.h"
#include "gages/SerialNumbers.h"
#include "layouts/FieldActions.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/PictureViews.h"
#include "settings/Settings.h"
#include "ui/Prompter.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

EditGageCommands::EditGageCommands(DataModule &data, PageController &pages, Prompter &prompter, EditGagePage &page,
                                   DataGrid &findGageGrid, DataGrid &overdueGrid, DataGrid &checkInGrid,
                                   const Settings &settings, const FileMenuView &fileMenu, Buttons buttons,
                                   QObject *parent)
    : QObject(parent), data_(data), pages_(pages), prompter_(prompter), page_(page), findGageGrid_(findGageGrid),
      overdueGrid_(overdueGrid), checkInGrid_(checkInGrid), settings_(settings), fileMenu_(fileMenu), buttons_(buttons),
      editing_(std::make_unique<GageEditing>(data.MasterTable(), *this, prompter))
{
    editing_->setAutoSave(settings_.autoSave);
    auto previous = [this] { return pages_.PreviousPage(); };
    connect(buttons_.saveChanges, &QToolButton::clicked, this, [this, previous] {
        if (data_.isConnected())
            editing_->save(previous());
    });
    connect(buttons_.cancelChanges, &QToolButton::clicked, this, [this] {
        if (data_.isConnected())
            editing_->cancel();
    });
    connect(buttons_.addNewGage, &QToolButton::clicked, this, [this] {
        if (data_.isConnected())
            editing_->addNewGage();
    });
    connect(buttons_.back, &QToolButton::clicked, this, [this, previous] {
        if (data_.isConnected())
            editing_->step(-1, previous());
    });
    connect(buttons_.forward, &QToolButton::clicked, this, [this, previous] {
        if (data_.isConnected())
            editing_->step(+1, previous());
    });
    connect(buttons_.generateSerialNumber, &QToolButton::clicked, this, [this] { generateSerialNumber(); });
    connect(buttons_.copyToNewGage, &QToolButton::clicked, this, [this] { copyToNewGage(); });
    for (QToolButton *b : {buttons_.cancelChanges, buttons_.saveChanges})
        b->setEnabled(true);

    // The editor and the test point list mark the gage as changed.
    connect(page_.editor(), &layouts::GageEditor::valueEdited, this,
            [this](const QString &field) { editing_->editorValueChanged(field); });
    connect(page_.testPointView(), &QTableView::clicked, this, [this] { editing_->testPointGridClicked(); });

    testPointPopup_ = new QMenu(page_.testPointView());
    QAction *add = testPointPopup_->addAction(QStringLiteral("Add Row"), this, [this] { addTestPoint(); });
    add->setObjectName(QStringLiteral("TestPointAddRow"));
    QAction *remove = testPointPopup_->addAction(QStringLiteral("Delete Row"), this, [this] { deleteTestPoint(); });
    remove->setObjectName(QStringLiteral("TestPointDeleteRow"));
    page_.testPointView()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page_.testPointView(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        testPointPopup_->popup(page_.testPointView()->viewport()->mapToGlobal(pos));
    });
}

EditGageCommands::~EditGageCommands() = default;

void EditGageCommands::showPage()
{
    const int current = pages_.CurrentPage();
    buttons_.navigationLabel->setText(current == PageOverdue   ? QStringLiteral("Overdue")
                                      : current == PageCheckIn ? QStringLiteral("Check-In")
                                                               : QStringLiteral("Gages"));
    if (current == PageOverdue || current == PageCheckIn)
        locateInGageTable(current);
    showEditGagePicture();
}

void EditGageCommands::generateSerialNumber()
{
    if (!data_.isConnected())
        return;
    bool hasRow = false;
    for (const auto &row : page_.editor()->rows())
        hasRow = hasRow || row.field.compare(QLatin1String("GAGESN"), Qt::CaseInsensitive) == 0;
    GenerateSerialNumber(data_.MasterTable(), data_.connection(), settings_.prefixString,
                         fileMenu_.serialNumberDigits(), hasRow, prompter_);
}

void EditGageCommands::copyToNewGage()
{
    if (!data_.isConnected())
        return;
    CopyToNewGage(data_.MasterTable(), data_.TestPointsTable(), data_.connection(),
                  {fileMenu_.incrementSuffix(), fileMenu_.suffixDigits()}, prompter_, [this](const QVariant &id) {
                      for (int page : {PageFindGage, PageOverdue, PageCheckIn}) {
                          pages_.RefreshGrid(page, false);
                          Dataset *ds = gridOf(page)->dataset();
                          if (ds)
                              ds->locate(QStringLiteral("gage_id"), id);
                      }
                      data_.TestPointsTable().reopen();
                  });
}

void EditGageCommands::addTestPoint()
{
    Dataset &points = data_.TestPointsTable();
    if (!data_.isConnected() || data_.MasterTable().isEmpty())
        return;
    pages_.clearPostGuard();
    pages_.PostIfEditing(&points);
    points.append();
    points.setValue(QStringLiteral("gage_id"), data_.MasterTable().value(QStringLiteral("gage_id")));
}

void EditGageCommands::deleteTestPoint()
{
    Dataset &points = data_.TestPointsTable();
    if (!data_.isConnected())
        return;
    if (points.state() == Dataset::State::Insert) {
        points.cancel();
        return;
    }
    const QVariant id = points.isEmpty() ? QVariant() : points.value(QStringLiteral("testpoint_id"));
    if (DeleteTestPoint(data_.connection(), id, prompter_))
        points.reopen();
}

void EditGageCommands::showPicture()
{
    showEditGagePicture();
}

void EditGageCommands::commitEditorInput()
{
    page_.editor()->commitEdit();
}

void EditGageCommands::cancelEditorInput()
{
    page_.editor()->cancelEdit();
}

void EditGageCommands::reloadFindGageRows()
{
    // The Find Gage grid follows the gage table's row signals, so the posted row is
    // already what it shows.
}

void EditGageCommands::refreshGrid(int page)
{
    pages_.RefreshGrid(page, true);
}

void EditGageCommands::clearFreeMemo() {}

DataGrid *EditGageCommands::gridOf(int page) const
{
    switch (page) {
    case PageOverdue: return &overdueGrid_;
    case PageCheckIn: return &checkInGrid_;
    default: return &findGageGrid_;
    }
}

bool EditGageCommands::stepGrid(int page, int delta)
{
    DataGrid *grid = gridOf(page);
    return grid->stepCurrentRow(delta);
}

void EditGageCommands::locateInGageTable(int page)
{
    Dataset *list = gridOf(page)->dataset();
    if (list && !list->isEmpty())
        data_.MasterTable().locate(QStringLiteral("gage_id"), list->value(QStringLiteral("gage_id")));
}

void EditGageCommands::insertGageRow()
{
    data_.MasterTable().append();
}

void EditGageCommands::showEditGagePicture()
{
    layouts::PictureSettings picture;
    picture.usePictures = settings_.usePictures;
    picture.substitution = settings_.substitution;
    // Every command that shows the picture runs with the Edit Gage page in front.
    layouts::ShowEditGagePicture(*page_.picture(), data_.MasterTable(), picture, true);
}

}  // namespace calvora
