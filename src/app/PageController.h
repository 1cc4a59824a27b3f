#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>

#include "PageDatasets.h"

namespace calvora {

// What the page machinery needs of the main window. The window implements it with its
// ribbon and pages; tests implement it with a recording fake.
class PageHost {
public:
    virtual ~PageHost() = default;
    virtual int activeTab() const = 0;
    // Makes a tab active. When that changes the active tab, the window calls
    // PageController::pageChanged() before returning, as the ribbon's tab-change
    // event does.
    virtual void setActiveTab(int page) = 0;
    virtual void showContentPage(int page) = 0;
    virtual void setCounter(const QString &text) = 0;
    // The content page in front (which the status bar counter describes).
    virtual int shownPage() const { return activeTab(); }
    // The rows a page's list shows after its grid's own filter; -1 when the data set's
    // row count is what it shows.
    virtual int shownRowCount(int page) const
    {
        (void)page;
        return -1;
    }
    virtual void setWaitCursor(bool on) = 0;
    // The grid of a list page marks its focused row as selected after a refresh.
    virtual void selectFocusedRow(int page) = 0;

    // Seams filled by the gage editing and calibration commands.
    virtual void fillEditGagePage() {}
    virtual void setCalibrationNavigationLabel(const QString &text) { (void)text; }
    virtual void loadCalibrationPage() {}
    virtual bool editGageModified() const { return false; }
    // Asks whether to save the Edit Gage changes (or saves them when AutoSave is on).
    virtual void resolveEditGageChanges(const QString &instruction, const QString &content)
    {
        (void)instruction;
        (void)content;
    }
};

// The page state and the commands that move between pages, refresh lists and post
// pending edits.
class PageController {
public:
    PageController(DataModule &data, PageHost &host);

    int CurrentPage() const { return currentPage_; }
    int PreviousPage() const { return previousPage_; }
    bool pagesReady() const { return pagesReady_; }
    void setPagesReady() { pagesReady_ = true; }
    bool postGuard() const { return postGuard_; }
    void clearPostGuard() { postGuard_ = false; }

    // Brings a page to the front and fills it; does nothing until start-up completes.
    void ShowPage(int page);
    // The ribbon's active tab changed (by a click or by code).
    void pageChanged();
    // Posts a pending edit or insert of the data set, once per cleared guard.
    void PostIfEditing(Dataset *dataset);
    // Posts the pending edits of each data set in turn, the guard cleared before each
    // and after the last. With ignoreErrors a post that fails does not stop the others
    // (closing the window must not fail on them).
    void postPendingEdits(std::initializer_list<Dataset *> datasets, bool ignoreErrors = false);
    // Reopens the list of a page; with locate, moves to the gage last stored by
    // Copy to New Gage, else keeps the current row.
    void RefreshGrid(int page, bool locate);
    // F5: refresh the list of the active tab when it is a list page.
    void refreshActiveList(int activeTab);
    // The status bar counter of the page in front, from the rows its list shows now:
    // " Overdue Gages", " Gages", " Calibrations" or " Gages Checked Out". The Edit Gage
    // page keeps the counter it found.
    void showCounter();

    void setStoredGageId(const QVariant &id) { storedGageId_ = id; }
    QVariant storedGageId() const { return storedGageId_; }
    // The data set behind a page's grid (nullptr for the Edit Gage page).
    Dataset *gridDataset(int page) const;

private:
    void locateInGageTable(Dataset &from);

    DataModule &data_;
    PageHost &host_;
    int currentPage_ = 0;
    int previousPage_ = 0;
    bool pagesReady_ = false;
    bool postGuard_ = false;
    QVariant storedGageId_;
};

}  // namespace calvora
