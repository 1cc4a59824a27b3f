#pragma once

#include <QString>

namespace calvora {

class Dataset;
class Prompter;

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

    // Editor and test point grid events.
    void editorValueChanged(const QString &field);
    void testPointGridClicked() { modified_ = true; }
    bool isModified() const { return modified_; }
    bool statusFieldEdited() const { return statusFieldEdited_; }

    // "Save Changes": posts the gage and refreshes the list it came from (and the
    // Check-In list when the status was the last field edited).
    void save(int previousPage);
    // "Cancel Changes".
    void cancel();
    // Leaving a changed gage: saves with AutoSave, else asks (kind 2); anything but No
    // saves, No cancels. Does nothing when nothing changed.
    void resolveUnsaved(const QString &instruction, const QString &content, int previousPage);
    // "Add New Gage": an active new row, written by the next save.
    void addNewGage();
    // "Back" (-1) and "Forward" (+1) over the list named by the previous page.
    void step(int delta, int previousPage);

private:
    Dataset &gages_;
    GageEditHost &host_;
    Prompter &prompter_;
    bool autoSave_ = false;
    bool modified_ = false;
    bool statusFieldEdited_ = false;
};

}  // namespace calvora
