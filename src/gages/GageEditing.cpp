#include "GageEditing.h"

#include "db/Dataset.h"
#include "ui/Prompter.h"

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

void GageEditing::save(int previousPage)
{
    host_.commitEditorInput();
    modified_ = false;
    if (gages_.state() == Dataset::State::Edit || gages_.state() == Dataset::State::Insert)
        gages_.post();
    host_.reloadFindGageRows();
    host_.clearFreeMemo();
    host_.refreshGrid(previousPage);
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
}

void GageEditing::resolveUnsaved(const QString &instruction, const QString &content, int previousPage)
{
    if (!modified_)
        return;
    if (autoSave_ || prompter_.ShowMessageDialog(instruction, content, 2) != DialogButton::No)
        save(previousPage);
    else
        cancel();
}

void GageEditing::addNewGage()
{
    host_.insertGageRow();
    gages_.setValue(QStringLiteral("active"), true);
    modified_ = true;
}

void GageEditing::step(int delta, int previousPage)
{
    resolveUnsaved(QStringLiteral("Edit Gage changes have not been saved"), QStringLiteral("Save Changes?"),
                   previousPage);
    switch (previousPage) {
    case Overdue:
    case CheckIn:
        // At either end the grid stays, and so does the gage.
        host_.stepGrid(previousPage, delta);
        host_.locateInGageTable(previousPage);
        break;
    case FindGage:
    case Calibration:
        host_.stepGrid(FindGage, delta);
        break;
    default:
        break;
    }
    host_.showEditGagePicture();
}

}  // namespace calvora
