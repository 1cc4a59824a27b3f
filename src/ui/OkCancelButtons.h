#pragma once

#include <QDialogButtonBox>
#include <QString>
#include <functional>

class QDialog;
class QPushButton;

namespace calvora {

// The OK and Cancel buttons under a dialog, built the same way in every dialog: OK
// accepts (or runs the dialog's own check first), Cancel rejects, and each button's
// accessible name is its caption.
struct OkCancelButtons {
    QDialogButtonBox *box = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;  // null for a dialog with OK alone
};

struct OkCancelOptions {
    QString okText = QStringLiteral("OK");
    bool withCancel = true;
    // Runs instead of QDialog::accept when OK is pressed: for a dialog that checks its
    // input and stays open when it is wrong.
    std::function<void()> onOk;
};

// The box is a child of `dialog`; the caller places it in the dialog's layout and
// decides which button is the default.
OkCancelButtons MakeOkCancelButtons(QDialog &dialog, const OkCancelOptions &options = {});

}  // namespace calvora
