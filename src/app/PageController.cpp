/*
 * Keeps the current and previous page, moves between pages through the PageHost, and posts the
 * pending edits of the data sets behind them. A tab change reaches pageChanged(), which posts the
 * edits of the page being left, runs ShowPage for the new tab and only then records it as current.
 * postGuard_ lets PostIfEditing post at most once until a caller clears it.
 */
#include "PageController.h"

#include <QCoreApplication>

#include "DataModule.h"
#include "db/DatabaseError.h"

namespace calvora {

PageController::PageController(DataModule &data, PageHost &host) : data_(data), host_(host) {}

Dataset *PageController::gridDataset(int page) const
{
    return pageDataset(data_, page);
}

void PageController::showCounter()
{
    // Edit Gage has no grid data set, so it keeps the counter it found; a closed database does
    // too. A grid filter that shows 12 of 40 rows gives "12 Gages" on Find Gage.
    const int page = host_.shownPage();
    const Dataset *list = gridDataset(page);
    if (!list || !data_.isConnected())
        return;
    const int shown = host_.shownRowCount(page);
    const QString count = QString::number(shown >= 0 ? shown : list->recordCount());
    switch (page) {
    case PageOverdue: host_.setCounter(count + QStringLiteral(" Overdue Gages")); break;
    case PageFindGage: host_.setCounter(count + QStringLiteral(" Gages")); break;
    case PageCalibration: host_.setCounter(count + QStringLiteral(" Calibrations")); break;
    case PageCheckIn: host_.setCounter(count + QStringLiteral(" Gages Checked Out")); break;
    default: break;
    }
}

void PageController::locateInGageTable(Dataset &from)
{
    // An empty list has no gage_id to carry over, so the gage table keeps its row.
    if (from.isEmpty())
        return;
    data_.gageTable().locate(QStringLiteral("gage_id"), from.value(QStringLiteral("gage_id")));
}

void PageController::ShowPage(int page)
{
    // Calls before setPagesReady() do nothing, not even switch the tab.
    if (!pagesReady_)
        return;
    if (host_.activeTab() != page)
        host_.setActiveTab(page);  // runs pageChanged(), which fills the page first
    host_.showContentPage(page);
    if (!data_.isConnected())
        return;
    switch (page) {
    case PageEditGage:
        host_.fillEditGagePage();
        break;
    case PageCalibration:
        // currentPage_ is still the page being left here. From Overdue to Calibration the label
        // reads "Overdue", a pending Overdue edit is posted and the gage table moves to that row's
        // gage_id before the calibration page loads.
        host_.setCalibrationNavigationLabel(
            currentPage_ == PageOverdue   ? QCoreApplication::translate("PageController", "Overdue")
            : currentPage_ == PageCheckIn ? QCoreApplication::translate("PageController", "Check-In")
                                          : QCoreApplication::translate("PageController", "Gages"));
        switch (currentPage_) {
        case PageOverdue:
            PostIfEditing(&data_.OverdueTable());
            locateInGageTable(data_.OverdueTable());
            break;
        case PageFindGage:
        case PageEditGage:
            PostIfEditing(&data_.gageTable());
            break;
        case PageCheckIn:
            PostIfEditing(&data_.checkedOutTable());
            locateInGageTable(data_.checkedOutTable());
            break;
        default:
            break;
        }
        host_.loadCalibrationPage();
        showCounter();
        break;
    default:
        showCounter();
        break;
    }
}

void PageController::pageChanged()
{
    // Cleared so the page being left can post its pending edit; a post made here then blocks the
    // posts ShowPage would make.
    postGuard_ = false;
    if (currentPage_ == PageEditGage) {
        if (host_.editGageModified())
            host_.resolveEditGageChanges(QCoreApplication::translate("PageController", "Changes have not been saved"),
                                          QCoreApplication::translate("PageController", "Save?"));
        PostIfEditing(&data_.TestPointsTable());
    }
    if (currentPage_ == PageFindGage)
        PostIfEditing(&data_.gageTable());
    if (currentPage_ == PageCalibration)
        PostIfEditing(&data_.CalibrationHeaderQuery());
    // previousPage_ and currentPage_ change only after ShowPage, which reads currentPage_ as the
    // page being left.
    const int next = host_.activeTab();
    ShowPage(next);
    previousPage_ = currentPage_;
    currentPage_ = next;
}

void PageController::PostIfEditing(Dataset *dataset)
{
    if (postGuard_ || !dataset)
        return;
    if (dataset->state() != Dataset::State::Edit && dataset->state() != Dataset::State::Insert)
        return;
    // The guard is set whether the post succeeds or not; a failure still reaches the
    // general error handler.
    postGuard_ = true;
    dataset->post();
}

void PageController::postPendingEdits(std::initializer_list<Dataset *> datasets, bool ignoreErrors)
{
    // Without ignoreErrors the first failing post rethrows, and the data sets after it are not
    // posted.
    for (Dataset *dataset : datasets) {
        postGuard_ = false;
        try {
            PostIfEditing(dataset);
        } catch (const std::exception &) {
            if (!ignoreErrors)
                throw;
        }
    }
    postGuard_ = false;
}

void PageController::RefreshGrid(int page, bool locate)
{
    if (!data_.isConnected())
        return;
    Dataset *ds = gridDataset(page);
    if (!ds)
        return;
    // The destructor switches the wait cursor off, so it is restored even when the post or the
    // reopen throws.
    struct Cursor {
        PageHost &host;
        Cursor(PageHost &h) : host(h) { host.setWaitCursor(true); }
        ~Cursor() { host.setWaitCursor(false); }
    } cursor(host_);
    postGuard_ = false;
    PostIfEditing(ds);
    if (locate) {
        // Close and open start the list afresh and then jump to the stored gage; with no stored id
        // the row stays wherever open leaves it.
        ds->close();
        ds->open();
        if (storedGageId_.isValid())
            ds->locate(QStringLiteral("gage_id"), storedGageId_);
    } else {
        // The key is read before the reopen. An empty list, or one without a key field, gives an
        // invalid key, and then no row is selected afterwards.
        const QVariant key = ds->isEmpty() || ds->keyField().isEmpty() ? QVariant() : ds->value(ds->keyField());
        ds->reopen();  // keeps the current row by its key when it still exists
        if (!ds->isEmpty() && key.isValid())
            host_.selectFocusedRow(page);
    }
    showCounter();
}

void PageController::refreshActiveList(int activeTab)
{
    // Edit Gage and Calibration are not gage lists, so F5 does nothing on them.
    if (isGageListPage(activeTab))
        RefreshGrid(activeTab, false);
}

}  // namespace calvora
