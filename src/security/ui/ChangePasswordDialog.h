#pragma once
// The "Change Password" dialog of the logged-in user. SecurityService checks the
// current password and the confirmation; a refused change keeps the dialog open.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace calvora {

class Prompter;
class SecurityService;

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(SecurityService &security, Prompter &prompter, QWidget *parent = nullptr);

    QLineEdit *currentEdit() const { return current_; }
    QLineEdit *newEdit() const { return new_; }
    QLineEdit *confirmationEdit() const { return confirmation_; }
    QPushButton *okButton() const { return ok_; }

    // What "OK" does: true (and the dialog accepted) when the password was changed.
    bool submit();

private:
    SecurityService &security_;
    Prompter &prompter_;
    QLineEdit *current_;
    QLineEdit *new_;
    QLineEdit *confirmation_;
    QPushButton *ok_;
};

}  // namespace calvora
