#include "ScanWorkflow.h"

#include <QFileInfo>
#include <QSqlQuery>

#include "PageController.h"
#include "calibration/CalibrationSave.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "gages/GageStatus.h"
#include "gages/MovementLog.h"
#include "settings/TextFile.h"

namespace calvora {

namespace {

const QString kGageId = QStringLiteral("gage_id");
const QString kSerialNumber = QStringLiteral("gagesn");
const QString kCheckedOut = QStringLiteral("checkedout");

// Makes the first row whose serial number equals the barcode, ignoring case, current.
bool locateSerial(Dataset &ds, const QString &barcode)
{
    return ds.isOpen() && ds.locate(kSerialNumber, barcode, true);
}

}  // namespace

QString ScanScriptFileName(ScanAction action)
{
    switch (action) {
    case ScanAction::CheckIn: return QStringLiteral("scancheckin.bas");
    case ScanAction::CheckOut: return QStringLiteral("scancheckout.bas");
    case ScanAction::Calibrate: return QStringLiteral("scancalibration.bas");
    case ScanAction::Edit: return QStringLiteral("scanedit.bas");
    case ScanAction::Find: return QStringLiteral("scanfind.bas");
    }
    return {};
}

QString ScanNotFoundText(const QString &barcode)
{
    return QStringLiteral("\r\n") + barcode + QStringLiteral(" Not Found");
}

QString ScanCompileFailedText(const QString &path)
{
    return QStringLiteral("Could not compile script \r\n") + path;
}

ScanWorkflow::ScanWorkflow(ScanTables tables, GageStatusService &status, CalibrationScriptRunner &scripts,
                           ScanHost &host, QString userDataFolder)
    : tables_(tables), status_(status), scripts_(scripts), host_(host), userDataFolder_(std::move(userDataFolder))
{
}

int ScanWorkflow::doScan(ScanAction action, const QString &barcode)
{
    const QString path = userDataFolder_ + ScanScriptFileName(action);
    if (QFileInfo::exists(path))
        return runScript(path);
    const int result = builtIn(action, barcode);
    if (result == 0)
        host_.beep();
    else
        host_.showResult(ScanNotFoundText(barcode));
    return result;
}

int ScanWorkflow::runScript(const QString &path)
{
    const auto file = ReadTextFile(path);
    if (!file) {
        // A file that exists but cannot be read runs nothing, and its built-in
        // replacement does not run either: the user meant the script.
        host_.showResult(QStringLiteral("Could not read script \r\n") + path);
        return -1;
    }
    host_.showScriptText(file->text);
    // Whatever the outcome, the engine no longer holds the default calibration script
    // once a scan script has been put to the compiler.
    host_.markDefaultScriptDisplaced();
    if (scripts_.compile(file->text) != 0) {
        host_.showResult(ScanCompileFailedText(path));
        return -1;
    }
    scripts_.execute();
    return 0;
}

void ScanWorkflow::showPageIfNeeded(int page)
{
    if (host_.currentPage() != page)
        host_.showPage(page);
}

int ScanWorkflow::builtIn(ScanAction action, const QString &barcode)
{
    Dataset &gages = tables_.gageTable;
    switch (action) {
    case ScanAction::CheckIn: {
        Dataset &checkedOut = tables_.checkOutTable;
        if (!locateSerial(checkedOut, barcode))
            return -1;
        const QVariant id = checkedOut.value(kGageId);
        showPageIfNeeded(PageCheckIn);
        // The Check-In button's own command, on this one gage; then the list is read
        // again, so that the gage leaves it and a second scan does not find it there.
        status_.CheckInSelected({id});
        host_.refreshCheckInGrid();
        return 0;
    }
    case ScanAction::CheckOut: {
        if (!locateSerial(gages, barcode))
            return -1;
        showPageIfNeeded(PageFindGage);
        const std::optional<QString> note = host_.movementNote();
        if (!note)
            return 0;  // the user thought better of it: nothing to report
        MovementNoteScope scope(movements_, *note);
        gages.edit();
        try {
            gages.setValue(kCheckedOut, int(StatusCheckedOut));
            gages.post();
        } catch (...) {
            gages.cancel();  // the list keeps showing what the database holds
            throw;
        }
        host_.refreshCheckInGrid();
        return 0;
    }
    case ScanAction::Calibrate:
    case ScanAction::Edit: {
        if (!locateSerial(gages, barcode))
            return -1;
        const QVariant id = gages.value(kGageId);
        const int page = action == ScanAction::Calibrate ? PageCalibration : PageEditGage;
        const bool shown = host_.currentPage() == page;
        showPageIfNeeded(page);
        // Showing the page from the Overdue or Check-In list moves the gage table to that
        // list's gage; the scanned gage is the one wanted.
        if (!shown)
            gages.locate(kGageId, id, false);
        if (action == ScanAction::Calibrate)
            host_.loadCalibrationPage();
        return 0;
    }
    case ScanAction::Find:
        return find(barcode);
    }
    return -1;
}

int ScanWorkflow::find(const QString &barcode)
{
    switch (host_.currentPage()) {
    case PageOverdue:
        return locateSerial(tables_.overdueTable, barcode) ? 0 : -1;
    case PageFindGage:
    case PageEditGage:
        return locateSerial(tables_.gageTable, barcode) ? 0 : -1;
    case PageCalibration:
        if (!locateSerial(tables_.gageTable, barcode))
            return -1;
        host_.loadCalibrationPage();
        return 0;
    case PageCheckIn:
        return findCheckedOut(barcode) ? 0 : -1;
    default:
        return -1;
    }
}

bool ScanWorkflow::findCheckedOut(const QString &barcode)
{
    // The database decides whether the gage is checked out now, whatever the list read
    // earlier; the barcode is bound, never spliced into the statement.
    QSqlQuery query = tables_.connection.select(
        QStringLiteral("select gage_id from gagemaster where upper(gagesn)=upper(?) and checkedout>0"), {barcode});
    if (!query.next())
        return false;
    Dataset &checkedOut = tables_.checkOutTable;
    if (checkedOut.isEmpty() || !locateSerial(checkedOut, barcode))
        return false;
    host_.selectCheckInRow();
    return true;
}

}  // namespace calvora
