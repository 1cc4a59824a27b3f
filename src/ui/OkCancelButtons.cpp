/*
 * Builds a dialog's button box: an OK button, an optional translated Cancel button, and the box's
 * accepted and rejected signals wired to the dialog. The dialog owns the box and both buttons.
 */
#include "ui/OkCancelButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace calvora {

OkCancelButtons MakeOkCancelButtons(QDialog &dialog, const OkCancelOptions &options)
{
    OkCancelButtons b;
    b.box = new QDialogButtonBox(&dialog);
    b.ok = b.box->addButton(options.okText, QDialogButtonBox::AcceptRole);
    b.ok->setAccessibleName(options.okText);
    if (options.withCancel) {
        const QString cancel = QCoreApplication::translate("OkCancelButtons", "Cancel");
        b.cancel = b.box->addButton(cancel, QDialogButtonBox::RejectRole);
        b.cancel->setAccessibleName(cancel);
    }
    // onOk replaces accept entirely. The dialog closes only if the handler calls accept or reject
    // itself.
    if (options.onOk)
        QObject::connect(b.box, &QDialogButtonBox::accepted, &dialog, options.onOk);
    else
        QObject::connect(b.box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(b.box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return b;
}

}  // namespace calvora
