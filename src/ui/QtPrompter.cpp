/*
 * Implements the Prompter's questions with modal Qt message boxes, input dialogs and file dialogs,
 * all parented to the widget given to setParentWidget. parent_ is a QPointer, so a destroyed
 * parent leaves the dialogs unparented rather than dangling. Each box is widened by
 * MakeRoomForTitle before exec so that its whole title fits. The file choosers pass the stored
 * filter through QtFileFilter.
 */
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/FileFilter.h"
#include "ui/TitleRoom.h"

namespace calvora {

DialogButton QtPrompter::ShowMessageDialog(const QString &instruction, const QString &content, int kind)
{
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("Telvar Server"));
    box.setTextFormat(Qt::RichText);
    // The box renders rich text, so both texts are HTML-escaped. Line breaks in the content,
    // "\r\n" first and then any lone '\n', become <br> so that they still show.
    box.setText(QStringLiteral("<span style='font-size:large; font-weight:600'>%1</span>").arg(instruction.toHtmlEscaped()));
    box.setInformativeText(content.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
                               .replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    // kind 2 asks Yes/No with a question icon, and kind 3 asks Yes/No/Cancel. Any other value
    // shows a warning with OK alone.
    switch (kind) {
    case 2:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case 3:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    MakeRoomForTitle(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return DialogButton::Yes;
    case QMessageBox::No: return DialogButton::No;
    case QMessageBox::Cancel: return DialogButton::Cancel;
    // Any other result maps to the most cautious answer the kind offers: Cancel for 3, No for 2,
    // and Ok otherwise.
    default: return kind == 3 ? DialogButton::Cancel : (kind == 2 ? DialogButton::No : DialogButton::Ok);
    }
}

void QtPrompter::showMessage(const QString &text)
{
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("Calvora"));  // the application title
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    MakeRoomForTitle(box);
    box.exec();
}

std::optional<QString> QtPrompter::inputText(const QString &caption, const QString &prompt, const QString &initial)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    MakeRoomForTitle(dialog);
    // Cancelling or closing gives nullopt, which keeps it apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompter::chooseOpenFile(const QString &caption, const QString &initialPath, const QString &filter)
{
    // The Qt dialog returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent_, caption, initialPath, QtFileFilter(filter));
}

QString QtPrompter::chooseSaveFile(const QString &caption, const QString &initialPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent_, caption, initialPath, QtFileFilter(filter));
}

ActiveGageAnswer QtPrompter::askActiveGage()
{
    QMessageBox box(parent_);
    box.setWindowTitle(tr("Active Gage"));
    box.setIcon(QMessageBox::Question);
    box.setText(tr("This Gage is not active\nDo you want to save calibration anyway?"));
    // The roles only place the buttons. The answer comes from comparing clickedButton with each
    // pointer.
    QPushButton *activate = box.addButton(tr("Activate and Save"), QMessageBox::AcceptRole);
    QPushButton *yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("No"), QMessageBox::NoRole);
    for (QPushButton *b : {activate, yes, no})
        b->setAccessibleName(b->text());
    box.setDefaultButton(yes);
    box.setEscapeButton(yes);  // closing the dialog otherwise goes on like Yes
    MakeRoomForTitle(box);
    box.exec();
    // Any button other than Activate and No counts as Yes; this includes the escape path.
    if (box.clickedButton() == activate)
        return ActiveGageAnswer::ActivateAndSave;
    if (box.clickedButton() == no)
        return ActiveGageAnswer::No;
    return ActiveGageAnswer::Yes;
}

}  // namespace calvora
