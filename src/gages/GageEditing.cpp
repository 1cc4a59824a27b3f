/*
 * Keeps the Edit Gage page's unsaved state and carries out save, cancel, new gage and Back/Forward
 * on the gage Dataset, a TestPointList and the host window. Editor and grid events set modified_.
 * save() calls store(), which posts the gage together with any test point changes in one
 * transaction, or posts the gage alone, and then refreshes the host's lists. A RowChangedError
 * from store() leads to the reload question of offerReload(). Test point changes are stored only
 * after setTestPoints has given all three pointers.
 */
#include "gages/GageEditing.h"

#include "common/OperationStopped.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "gages/TestPointList.h"

namespace calvora {

GageEditing::GageEditing(Dataset &gages, GageEditHost &host, Prompter &prompter)
    : gages_(gages), host_(host), prompter_(prompter)
{
}

void GageEditing::editorValueChanged(const QString &field)
{
    modified_ = true;
    // Only the field edited last counts: the status column makes the Check-In list
    // refresh after the save.
    statusFieldEdited_ = field.compare(QLatin1String("checkedout"), Qt::CaseInsensitive) == 0;
}

// Values in field order, so restorePending can index them by the same column numbers.
QVariantList GageEditing::currentValues(const Dataset &gages)
{
    QVariantList values;
    for (int c = 0; c < int(gages.fields().size()); ++c)
        values << gages.value(c);
    return values;
}

void GageEditing::restorePending(bool inserting, const QVariantList &typed)
{
    // The key index comes from the table before reopen; -1 when there is no gage_id field, and
    // then the key value is null.
    const int key = gages_.fieldIndex(QStringLiteral("gage_id"));
    const QVariant keyValue = key >= 0 ? typed.value(key) : QVariant();
    gages_.reopen();
    if (inserting)
        gages_.append();
    else if (!gages_.locate(QStringLiteral("gage_id"), keyValue))
        return;
    // The key and null values are not written back; a row that is no longer found after reopen
    // keeps the database values and drops what was typed.
    for (int c = 0; c < int(gages_.fields().size()) && c < typed.size(); ++c)
        if (c != key && !typed[c].isNull())
            gages_.setValue(gages_.fields()[size_t(c)].name, typed[c]);
}

void GageEditing::setTestPoints(TestPointList *list, Dataset *stored, GageConnection *connection)
{
    points_ = list;
    storedPoints_ = stored;
    connection_ = connection;
}

bool GageEditing::isModified() const
{
    // Pending test point edits count even after modified_ was cleared.
    return modified_ || (points_ && points_->hasPendingChanges());
}

void GageEditing::save(int previousPage)
{
    try {
        store(previousPage);
    } catch (const RowChangedError &) {
        // Only RowChangedError leads to the reload question; any other error propagates.
        offerReload(previousPage);
    }
}

void GageEditing::offerReload(int previousPage)
{
    const QVariant id = gages_.value(QStringLiteral("gage_id"));
    // Any answer but Yes throws OperationStopped and leaves the pending edit as it is.
    if (prompter_.ShowMessageDialog(QStringLiteral("This gage was changed by another user"),
                                    QStringLiteral("Reload it? Yes shows the gage as it is stored now and drops your "
                                                   "changes to it; No keeps your changes on the screen."),
                                    2)
        != DialogButton::Yes)
        throw OperationStopped();
    cancel();
    gages_.refreshRow(id);
    // The test points follow the reread gage, or get a null id when the table is now empty.
    if (points_ && storedPoints_)
        points_->load(*storedPoints_, gages_.isEmpty() ? QVariant() : gages_.value(QStringLiteral("gage_id")));
    host_.refreshGrid(previousPage);
}

void GageEditing::store(int previousPage)
{
    // Two users editing one gage: the second save of a field the first one changed
    // meanwhile must not overwrite it silently.
    struct StaleEditsRefused {
        Dataset &gages;
        // Refusal is on for the whole store and switched off on every exit, exceptions included.
        explicit StaleEditsRefused(Dataset &g) : gages(g) { gages.setRefuseStaleEdits(true); }
        ~StaleEditsRefused() { gages.setRefuseStaleEdits(false); }
    } staleEditsRefused(gages_);
    // Puts an open in-place edit into the dataset before its state is read.
    host_.commitEditorInput();
    // Cleared before writing; each failure path sets it back.
    modified_ = false;
    const bool gagePending = gages_.state() == Dataset::State::Edit || gages_.state() == Dataset::State::Insert;
    const TestPointList::Changes changes =
        points_ && storedPoints_ && connection_ ? points_->pendingChanges() : TestPointList::Changes{};
    if (!changes.isEmpty()) {
        struct Saving {
            bool &flag;
            // saving_ is true only while this branch writes and reloads the list, then false on
            // every exit.
            explicit Saving(bool &f) : flag(f) { flag = true; }
            ~Saving() { flag = false; }
        } saving(saving_);
        const bool inserting = gages_.state() == Dataset::State::Insert;
        // Captured before post, so restorePending can type the values in again after a rollback.
        const QVariantList typed = currentValues(gages_);
        bool posted = false;
        try {
            Transaction transaction(*connection_);
            if (gagePending) {
                gages_.post();
                posted = true;
            }
            WriteTestPointChanges(*storedPoints_, changes);
            transaction.commit();
        } catch (...) {
            // Nothing of the save is stored, and nothing typed is lost: a gage edit that
            // could not be posted is still pending; one that was posted is read back as
            // the database has it and typed in again. The test point names stay.
            modified_ = true;
            if (posted)
                restorePending(inserting, typed);
            storedPoints_->reopen();
            throw;
        }
        // After commit the list reads the stored test points, replacing the pending changes with
        // what was written.
        points_->load(*storedPoints_, gages_.value(QStringLiteral("gage_id")));
    } else if (gagePending) {
        try {
            gages_.post();
        } catch (...) {
            modified_ = true;
            throw;
        }
    }
    host_.reloadFindGageRows();
    host_.clearFreeMemo();
    // Coming from Overdue, that list was just refreshed; otherwise only the saved gage is read
    // again there.
    host_.refreshGrid(previousPage);
    // A new or changed due date moves the gage into or out of the Overdue list.
    if (previousPage != Overdue && !gages_.isEmpty())
        host_.refreshGageInList(Overdue, gages_.value(QStringLiteral("gage_id")));
    // Cleared only after a successful save, so a failed save keeps the Check-In refresh pending.
    if (statusFieldEdited_) {
        statusFieldEdited_ = false;
        host_.refreshGrid(CheckIn);
    }
}

void GageEditing::cancel()
{
    modified_ = false;
    host_.cancelEditorInput();
    if (gages_.state() == Dataset::State::Edit || gages_.state() == Dataset::State::Insert)
        gages_.cancel();
    if (points_ && storedPoints_)
        points_->load(*storedPoints_, gages_.isEmpty() ? QVariant() : gages_.value(QStringLiteral("gage_id")));
}

void GageEditing::resolveUnsaved(const QString &instruction, const QString &content, int previousPage)
{
    if (!isModified())
        return;
    // With AutoSave there is no question; any answer other than No saves.
    if (autoSave_ || prompter_.ShowMessageDialog(instruction, content, 2) != DialogButton::No)
        save(previousPage);
    else
        cancel();
}

void GageEditing::addNewGage()
{
    host_.insertGageRow();
    // The new row starts active and counts as modified, so leaving it asks to save it.
    gages_.setValue(QStringLiteral("active"), true);
    modified_ = true;
}

void GageEditing::step(int delta, int previousPage)
{
    // Unsaved edits are settled before stepping, since stepping changes the current gage.
    resolveUnsaved(QStringLiteral("Edit Gage changes have not been saved"), QStringLiteral("Save Changes?"),
                   previousPage);
    switch (previousPage) {
    case Overdue:
    case CheckIn:
        // At either end the grid stays, and so does the gage.
        host_.stepGrid(previousPage, delta);
        // The gage table moves to the list's new current gage, so the editor shows it.
        host_.locateInGageTable(previousPage);
        break;
    case FindGage:
    case Calibration:
        // Calibration steps over the Find Gage grid, like Find Gage; any other page only shows the
        // picture again.
        host_.stepGrid(FindGage, delta);
        break;
    default:
        break;
    }
    host_.showEditGagePicture();
}

}  // namespace calvora
