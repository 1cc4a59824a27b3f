#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace calvora {

class Dataset;
class GageConnection;
class Prompter;
class TestPointList;

// What editing a gage needs of the window: the editor, the grids and the dialogs.
class GageEditHost {
public:
    virtual ~GageEditHost() = default;
    // Commits an open in-place edit of the gage editor (focus to a neutral control).
    virtual void commitEditorInput() = 0;
    // Drops an open in-place edit of the gage editor.
    virtual void cancelEditorInput() = 0;
    // The Find Gage grid reads its rows from the gage table again.
    virtual void reloadFindGageRows() = 0;
    // RefreshGrid of a page, keeping its current row.
    virtual void refreshGrid(int page) = 0;
    // The list of a page reads one gage again (a save changed only that one).
    virtual void refreshGageInList(int page, const QVariant &gageId)
    {
        (void)gageId;
        refreshGrid(page);
    }
    // Empties the free memo dialog's text.
    virtual void clearFreeMemo() = 0;
    // Moves a list grid's focused row by -1 or +1 in the order the grid shows; false at
    // the first or last row.
    virtual bool stepGrid(int page, int delta) = 0;
    // Locates the current gage of a list (Overdue or Check-In) in the gage table.
    virtual void locateInGageTable(int page) = 0;
    // A new row through the Find Gage grid's own insert.
    virtual void insertGageRow() = 0;
    virtual void showEditGagePicture() = 0;
};

// The Edit Gage page's editing state and commands: which edits are pending, saving,
// cancelling, the question when the user leaves a changed gage, a new gage, and Back
// and Forward over the list the user came from.
class GageEditing {
public:
    // Page numbers as the page machinery has them.
    enum Page { Overdue = 0, FindGage = 1, EditGage = 2, Calibration = 3, CheckIn = 4 };

    GageEditing(Dataset &gages, GageEditHost &host, Prompter &prompter);

    void setAutoSave(bool on) { autoSave_ = on; }
    // The gage's test points as the user edits them, the stored ones they are read from
    // (the test point data set, a detail of the gage table), and the connection whose
    // transaction stores them with the gage.
    void setTestPoints(TestPointList *list, Dataset *stored, GageConnection *connection);

    // Editor and test point grid events.
    void editorValueChanged(const QString &field);
    void testPointGridClicked() { modified_ = true; }
    void testPointsEdited() { modified_ = true; }
    bool isModified() const;
    // True while a save writes: the test point data set then follows the gage table by
    // itself, and the list must keep what the user typed until it is stored.
    bool isSaving() const { return saving_; }
    bool statusFieldEdited() const { return statusFieldEdited_; }

    // "Save Changes": posts the gage with its test point changes in one transaction and
    // refreshes the list it came from, keeping its current gage (and the Check-In list
    // when the status was the last field edited). A failed write leaves the changes
    // pending and the error propagates. When another user changed the same fields
    // meanwhile, asks "This gage was changed by another user": Yes reloads the gage,
    // anything else keeps the changes pending and stops (OperationStopped).
    void save(int previousPage);
    // "Cancel Changes": the gage's pending edit and its test point changes are dropped.
    void cancel();
    // Leaving a changed gage: saves with AutoSave, else asks (kind 2); anything but No
    // saves, No cancels. Does nothing when nothing changed.
    void resolveUnsaved(const QString &instruction, const QString &content, int previousPage);
    // "Add New Gage": an active new row, written by the next save.
    void addNewGage();
    // "Back" (-1) and "Forward" (+1) over the list named by the previous page.
    void step(int delta, int previousPage);

private:
    void store(int previousPage);
    void offerReload(int previousPage);
    static QVariantList currentValues(const Dataset &gages);
    // After a save that was rolled back: the gage table as the database has it, with the
    // user's values typed in again (a new gage as a new row again).
    void restorePending(bool inserting, const QVariantList &typed);

    Dataset &gages_;
    GageEditHost &host_;
    Prompter &prompter_;
    TestPointList *points_ = nullptr;
    Dataset *storedPoints_ = nullptr;
    GageConnection *connection_ = nullptr;
    bool autoSave_ = false;
    bool modified_ = false;
    bool saving_ = false;
    bool statusFieldEdited_ = false;
};

}  // namespace calvora
