/*
 * Connects the scan dialog to the scan workflow and acts as the workflow's host. The constructor
 * creates the dialog and sends each of its scans to scan(). scan() returns -1 until setScripts has
 * built a workflow, and also while no database is connected. The workflow then calls back through
 * the ScanHost methods here to switch pages, refresh and select Check-In rows, put result and
 * script texts into the dialog, ask for a movement note and beep. Each of those methods passes the
 * call straight on to the page controller, the list or calibration commands, the Check-In grid or
 * the dialog.
 */
#include "ScanCommands.h"

#include <QApplication>
#include <QToolButton>

#include "ListCommands.h"
#include "CalibrationCommands.h"
#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/ScanDialog.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

ScanCommands::ScanCommands(DataModule &data, PageController &pages, ListCommands &lists,
                           CalibrationCommands &calibration, DataGrid &checkInGrid, QWidget *window)
    : data_(data), pages_(pages), lists_(lists), calibration_(calibration), checkInGrid_(checkInGrid), window_(window),
      dialog_(std::make_unique<ScanDialog>(window))
{
    // Every scan from the dialog goes through scan(), so the login and connection checks apply to
    // each one.
    dialog_->setScanHandler([this](ScanAction action, const QString &barcode) { return scan(action, barcode); });
}

ScanCommands::~ScanCommands() = default;

void ScanCommands::setScripts(CalibrationScriptRunner *runner, const QString &userDataFolder)
{
    // The old workflow is dropped first, so a null runner leaves no workflow and scans return -1
    // again.
    workflow_.reset();
    if (!runner)
        return;
    // The workflow works on the module's gage, overdue and checked-out tables and its connection,
    // takes the status object from the list commands, and reports back through this object as its
    // ScanHost.
    workflow_ = std::make_unique<ScanWorkflow>(
        ScanTables{data_.gageTable(), data_.OverdueTable(), data_.checkedOutTable(), data_.connection()},
        lists_.status(), *runner, *this, userDataFolder);
    workflow_->setMovementLog(&data_.movements());
}

std::optional<QString> ScanCommands::movementNote()
{
    return lists_.askMovementNote();
}

void ScanCommands::connectButton(QToolButton *button)
{
    if (button)
        connect(button, &QToolButton::clicked, this, [this] { open(); });
}

void ScanCommands::open()
{
    dialog_->showOver(window_);
}

QString ScanCommands::scanText() const
{
    return dialog_->isVisible() ? dialog_->barcode() : QString();
}

int ScanCommands::scan(ScanAction action, const QString &barcode)
{
    // -1 covers two cases: not logged in yet (no workflow) and not connected; otherwise the
    // workflow's own result is returned.
    if (!workflow_ || !data_.isConnected())
        return -1;
    return workflow_->doScan(action, barcode);
}

int ScanCommands::currentPage() const
{
    return pages_.CurrentPage();
}

void ScanCommands::showPage(int page)
{
    pages_.ShowPage(page);
}

void ScanCommands::loadCalibrationPage()
{
    calibration_.loadPage();
}

void ScanCommands::selectCheckInRow()
{
    checkInGrid_.selectCurrentRow();
}

void ScanCommands::refreshCheckInGrid()
{
    pages_.RefreshGrid(PageCheckIn, false);
}

void ScanCommands::showResult(const QString &text)
{
    dialog_->setResultText(text);
}

void ScanCommands::showScriptText(const QString &text)
{
    dialog_->setScriptText(text);
}

void ScanCommands::markDefaultScriptDisplaced()
{
    calibration_.markDefaultScriptDisplaced();
}

void ScanCommands::beep()
{
    QApplication::beep();
}

}  // namespace calvora
