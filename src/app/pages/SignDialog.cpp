/*
 * Builds the modal Sign Calibration dialog and answers the SignatureRequestView interface through
 * ask. The constructor sets up the subject label, the meaning combo, the login name and password
 * fields, a note, and Sign and Cancel buttons. Each ask call clears the fields, shows or hides the
 * login row, runs the dialog, and only when Sign was pressed returns the meaning, login name and
 * password. Checking these values is left to the caller.
 */
#include "app/pages/SignDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calibration/CalibrationSignatures.h"

namespace calvora {

SignDialog::SignDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sign Calibration"));
    setObjectName(QStringLiteral("SignDialog"));
    auto *layout = new QVBoxLayout(this);
    subject_ = new QLabel(this);
    subject_->setWordWrap(true);
    subject_->setAccessibleName(QStringLiteral("Calibration"));
    layout->addWidget(subject_);
    auto *form = new QFormLayout;
    meaning_ = new QComboBox(this);
    // The meanings are listed in the order SignatureMeanings gives them. ask never resets the
    // combo, so the last choice carries over to the next signing.
    meaning_->addItems(SignatureMeanings());
    meaning_->setAccessibleName(QStringLiteral("Meaning:"));
    form->addRow(QStringLiteral("Meaning:"), meaning_);
    loginName_ = new QLineEdit(this);
    loginName_->setAccessibleName(QStringLiteral("Login Name:"));
    // The caption is kept as a member so ask can hide it together with its field.
    loginCaption_ = new QLabel(QStringLiteral("Login Name:"), this);
    form->addRow(loginCaption_, loginName_);
    password_ = new QLineEdit(this);
    // Password characters are masked as they are typed.
    password_->setEchoMode(QLineEdit::Password);
    password_->setAccessibleName(QStringLiteral("Password:"));
    form->addRow(QStringLiteral("Password:"), password_);
    layout->addLayout(form);
    auto *note = new QLabel(QStringLiteral("Your signature is the legally binding equivalent of your handwritten "
                                           "signature."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *sign = buttons->addButton(QStringLiteral("Sign"), QDialogButtonBox::AcceptRole);
    sign->setAccessibleName(sign->text());
    // Sign is the default button, so Enter in a field accepts the dialog.
    sign->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(cancel->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::optional<SignatureRequest> SignDialog::ask(const QString &calibration, bool askLoginName)
{
    subject_->setText(calibration);
    // Both fields are cleared at every call, so earlier entries never carry over.
    loginName_->clear();
    password_->clear();
    loginName_->setVisible(askLoginName);
    loginCaption_->setVisible(askLoginName);
    (askLoginName ? loginName_ : password_)->setFocus();
    // Cancel, Escape or closing the window all give nullopt.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // When the login row is hidden, its field was cleared above, so the request has an empty login
    // name.
    SignatureRequest request{meaning_->currentText(), loginName_->text(), password_->text()};
    password_->clear();  // not kept in memory longer than needed
    return request;
}

}  // namespace calvora
