#include "ui/OkCancelButtons.h"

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
        b.cancel = b.box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        b.cancel->setAccessibleName(QStringLiteral("Cancel"));
    }
    if (options.onOk)
        QObject::connect(b.box, &QDialogButtonBox::accepted, &dialog, options.onOk);
    else
        QObject::connect(b.box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(b.box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return b;
}

}  // namespace calvora
