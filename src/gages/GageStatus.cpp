#include "gages/GageStatus.h"

#include "common/Prompter.h"
#include "db/Dataset.h"

namespace calvora {

namespace {

const QString kGageId = QStringLiteral("gage_id");
const QString kCheckedOut = QStringLiteral("checkedout");
const QString kCheckedOutKit = QStringLiteral("checkedoutkit");

// The wait cursor is shown for the command's duration, also when it ends with an error.
class WaitCursor {
public:
    explicit WaitCursor(GageStatusHost &host) : host_(host) { host_.setWaitCursor(true); }
    ~WaitCursor() { host_.setWaitCursor(false); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    GageStatusHost &host_;
};

bool locate(Dataset &ds, const QVariant &gageId)
{
    return ds.isOpen() && ds.locate(kGageId, gageId, false);
}

int statusOfCurrent(const Dataset &ds)
{
    return ds.value(kCheckedOut).toInt();
}

// Writes the status (and clears the kit column when asked and present) into the current
// row and saves it. A failed save cancels the edit, so the data set keeps showing what
// the database holds, and the error goes on to the caller.
void saveStatus(Dataset &ds, int status, bool clearKit = false)
{
    ds.edit();
    try {
        ds.setValue(kCheckedOut, status);
        if (clearKit && ds.hasField(kCheckedOutKit))
            ds.setValue(kCheckedOutKit, 0);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
}

// Reads a list again; its current gage stays current while it is still listed.
void closeAndReopen(Dataset &ds)
{
    ds.reopen();
}

}  // namespace

QString GagesCounterText(int rows)
{
    return QString::number(rows) + QStringLiteral(" Gages");
}

QString CheckedOutCounterText(int rows)
{
    return QString::number(rows) + QStringLiteral(" Gages Checked Out");
}

GageStatusService::GageStatusService(GageTables tables, Prompter &prompter, GageStatusHost &host)
    : tables_(tables), prompter_(prompter), host_(host)
{
}

bool GageStatusService::reportEmpty(const QVariantList &selection)
{
    if (!selection.isEmpty())
        return false;
    prompter_.ShowMessageDialog(QLatin1String(kNoRecordSelected), QString(), 0);
    return true;
}

void GageStatusService::setStatusOfGages(int status, const QVariantList &selection, bool keepPermanentMachines)
{
    if (reportEmpty(selection))
        return;
    WaitCursor cursor(host_);
    Dataset &gages = tables_.gageTable;
    for (qsizetype i = selection.size() - 1; i >= 0; --i) {
        if (locate(gages, selection[i])
            && !(keepPermanentMachines && statusOfCurrent(gages) == StatusPermanentMachine))
            saveStatus(gages, status);
        closeAndReopen(tables_.checkOutTable);
    }
}

void GageStatusService::SetStatusOfSelected(int status, const QVariantList &selection)
{
    if (status > 10 || status < 0)
        status = StatusCheckedOut;
    setStatusOfGages(status, selection, true);
}

void GageStatusService::MarkPermanentMachine(const QVariantList &selection)
{
    setStatusOfGages(StatusPermanentMachine, selection, false);
}

void GageStatusService::setFromGrid(Grid grid, int value, const QVariantList &selection)
{
    if (reportEmpty(selection))
        return;
    WaitCursor cursor(host_);
    Dataset &own = grid == Grid::Overdue ? tables_.overdueTable : tables_.gageTable;
    Dataset &gages = tables_.gageTable;
    for (qsizetype i = selection.size() - 1; i >= 0; --i) {
        const QVariant &id = selection[i];
        // The grid's own row gets the value whatever it held.
        if (locate(own, id))
            saveStatus(own, value);
        // The gage table follows; Check Out leaves a permanent machine that the gage table
        // still shows as 28 (only possible when the grid is the Overdue grid).
        if (locate(gages, id)
            && !(value == StatusCheckedOut && statusOfCurrent(gages) == StatusPermanentMachine))
            saveStatus(gages, value);
    }
    host_.refreshCheckInGrid();
}

void GageStatusService::CheckOutFromGrid(Grid grid, const QVariantList &selection)
{
    setFromGrid(grid, StatusCheckedOut, selection);
}

void GageStatusService::OutForCalibrationFromGrid(Grid grid, const QVariantList &selection)
{
    setFromGrid(grid, StatusOutForCalibration, selection);
}

void GageStatusService::CheckInSelected(const QVariantList &selection)
{
    if (reportEmpty(selection))
        return;
    Dataset &checkedOut = tables_.checkOutTable;
    if (checkedOut.isEmpty())
        return;
    WaitCursor cursor(host_);
    for (qsizetype i = selection.size() - 1; i >= 0; --i) {
        if (!locate(checkedOut, selection[i]))
            continue;
        saveStatus(checkedOut, StatusIn, true);
    }
    // The gages checked in leave the list (and the counter) at once.
    closeAndReopen(checkedOut);
    host_.setCounter(CheckedOutCounterText(checkedOut.recordCount()));
    closeAndReopen(tables_.gageTable);
}

void GageStatusService::CheckInCurrent()
{
    Dataset &gages = tables_.gageTable;
    if (!gages.isOpen() || gages.isEmpty())
        return;
    WaitCursor cursor(host_);
    saveStatus(gages, StatusIn);
    closeAndReopen(tables_.checkOutTable);
}

void GageStatusService::Recalibrate()
{
    Dataset &overdue = tables_.overdueTable;
    const QVariant id = overdue.isOpen() && !overdue.isEmpty() ? overdue.value(kGageId) : QVariant();
    if (id.toInt() <= 0)
        return;
    {
        WaitCursor cursor(host_);
        locate(tables_.gageTable, id);
    }
    host_.showCalibrationPage();
}

void GageStatusService::EditOverdueGage()
{
    Dataset &overdue = tables_.overdueTable;
    const QVariant id = overdue.isOpen() && !overdue.isEmpty() ? overdue.value(kGageId) : QVariant();
    if (!id.isNull())
        locate(tables_.gageTable, id);
    host_.showEditGagePage();
}

}  // namespace calvora
