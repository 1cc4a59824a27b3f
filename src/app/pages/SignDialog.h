#pragma once

#include <QDialog>

#include "app/controllers/CalibrationSigning.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace calvora {

// "Sign Calibration": the meaning of the signature and the signer's password, at the
// first signing of a session also the login name. Only collects the answers; the
// signing command checks them.
class SignDialog : public QDialog, public SignatureRequestView {
    Q_OBJECT
public:
    explicit SignDialog(QWidget *parent = nullptr);

    std::optional<SignatureRequest> ask(const QString &calibration, bool askLoginName) override;

    QComboBox *meaning() const { return meaning_; }
    QLineEdit *loginName() const { return loginName_; }
    QLineEdit *password() const { return password_; }

private:
    QLabel *subject_;
    QLabel *loginCaption_;
    QComboBox *meaning_;
    QLineEdit *loginName_;
    QLineEdit *password_;
};

}  // namespace calvora
