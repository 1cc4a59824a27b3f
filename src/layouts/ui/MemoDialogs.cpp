#include "layouts/ui/MemoDialogs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "layouts/FieldActions.h"
#include "ui/OkCancelButtons.h"

namespace calvora::layouts {

namespace {

// A text box with an OK button (and Cancel when asked) under it.
QPushButton *buildMemoLayout(QDialog *dialog, QPlainTextEdit *text, bool withCancel)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text, 1);
    const OkCancelButtons buttons = MakeOkCancelButtons(*dialog, {.withCancel = withCancel});
    // Enter belongs to the text box, not to OK.
    buttons.ok->setDefault(false);
    buttons.ok->setAutoDefault(false);
    layout->addWidget(buttons.box);
    return buttons.ok;
}

// What both memo dialogs are: captioned "Memo", a text box with an OK button under it.
QPlainTextEdit *buildMemoDialog(QDialog *dialog, const QString &objectName, QPushButton **ok)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(QCoreApplication::translate("MemoDialogs", "Memo"));
    dialog->setAccessibleName(QCoreApplication::translate("MemoDialogs", "Memo"));
    auto *text = new QPlainTextEdit(dialog);
    text->setAccessibleName(QCoreApplication::translate("MemoDialogs", "Memo"));
    *ok = buildMemoLayout(dialog, text, false);
    dialog->resize(420, 300);
    return text;
}

// The text as a text box holds it: lines joined by LF.
QString boxText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r"));
    return QString(text).replace(breaks, QStringLiteral("\n"));
}

}  // namespace

QString WithLineBreaksOf(const QString &original, const QString &edited)
{
    // A text box gives its lines joined by LF; a stored text written elsewhere may use
    // CR LF. An unchanged text comes back exactly as stored, a changed one keeps the
    // stored text's line ends.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString normalized = original;
    normalized.replace(breaks, QStringLiteral("\n"));
    if (normalized == edited)
        return original;
    if (original.contains(QLatin1String("\r\n")))
        return QString(edited).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return edited;
}

// --- memo dialog ----------------------------------------------------------------------------

MemoDialog::MemoDialog(QWidget *parent) : QDialog(parent)
{
    text_ = buildMemoDialog(this, QStringLiteral("MemoForm"), &ok_);
}

void MemoDialog::bind(Dataset *dataset, const QString &column)
{
    dataset_ = dataset;
    column_ = column;
    text_->setPlainText(boxText(dataset ? CurrentText(*dataset, column) : QString()));
}

Dataset *MemoDialog::boundDataset() const
{
    return dataset_;
}

void MemoDialog::setEditable(bool editable)
{
    text_->setReadOnly(!editable);
}

bool MemoDialog::isEditable() const
{
    return !text_->isReadOnly();
}

bool ShowMemoDialog(MemoDialog &dialog, Dataset &dataset, const QString &column, bool editable,
                    const DialogRunner &runner)
{
    return ShowMemoDialog(dialog, dataset, column, QCoreApplication::translate("MemoDialogs", "Memo %1").arg(column), editable, runner);
}

bool ShowMemoDialog(MemoDialog &dialog, Dataset &dataset, const QString &column, const QString &caption,
                    bool editable, const DialogRunner &runner)
{
    if (!dataset.isOpen() || dataset.isEmpty() || !dataset.hasField(column))
        return false;
    dialog.bind(&dataset, column);
    dialog.setWindowTitle(caption);
    dialog.setEditable(editable);
    if (RunDialog(runner, dialog) != QDialog::Accepted || !dialog.isEditable())
        return false;
    // The row may have moved while the dialog was open only through code; the binding
    // is to the current row, as the dialog's data link is.
    StoreText(dataset, column, WithLineBreaksOf(CurrentText(dataset, column), dialog.textBox()->toPlainText()));
    return true;
}

// --- free memo dialog -----------------------------------------------------------------------

BlankMemoDialog::BlankMemoDialog(QWidget *parent) : QDialog(parent)
{
    text_ = buildMemoDialog(this, QStringLiteral("BlankMemoForm"), &ok_);
}

QString BlankMemoDialog::text() const
{
    return text_->toPlainText();
}

void BlankMemoDialog::setText(const QString &text)
{
    text_->setPlainText(boxText(text));
}

bool EditInBlankMemo(BlankMemoDialog &dialog, const QString &caption, QString &text, const DialogRunner &runner)
{
    dialog.setWindowTitle(caption);
    dialog.setText(text);
    if (RunDialog(runner, dialog) != QDialog::Accepted)
        return false;
    text = WithLineBreaksOf(text, dialog.text());
    return true;
}

// --- pop-up memo editor ---------------------------------------------------------------------

MemoPopupEditor::MemoPopupEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    line_ = new QLineEdit(this);
    line_->setReadOnly(true);
    line_->setFrame(false);
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("\u2026"));
    button_->setAccessibleName(QCoreApplication::translate("MemoDialogs", "Memo"));
    button_->setToolTip(QCoreApplication::translate("MemoDialogs", "Memo"));
    layout->addWidget(line_, 1);
    layout->addWidget(button_);
    setFocusProxy(line_);
    setAutoFillBackground(true);
    connect(button_, &QToolButton::clicked, this, [this] {
        if (outside_)
            emit popupRequested();
        else
            openPopup();
    });
}

void MemoPopupEditor::setText(const QString &text)
{
    text_ = text;
    line_->setText(text.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0));
}

bool MemoPopupEditor::openPopup()
{
    // The dialog is a child of the editor, so the item view does not take the focus
    // change to the dialog for the end of the edit.
    QDialog dialog(this);
    dialog.setWindowTitle(caption_);
    auto *text = new QPlainTextEdit(&dialog);
    text->setAccessibleName(QCoreApplication::translate("MemoDialogs", "Memo"));
    text->setPlainText(boxText(text_));
    text->setReadOnly(readOnly_);
    buildMemoLayout(&dialog, text, true);
    dialog.resize(360, 220);
    if (RunDialog(runner_, dialog) != QDialog::Accepted || readOnly_)
        return false;
    const QString changed = WithLineBreaksOf(text_, text->toPlainText());
    if (changed == text_)
        return false;
    setText(changed);
    emit edited();
    return true;
}

}  // namespace calvora::layouts
