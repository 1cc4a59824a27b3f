#pragma once

#include <QDialog>
#include <functional>

namespace calvora::layouts {

// Shows a modal dialog and returns its result (QDialog::Accepted or Rejected). The
// program runs QDialog::exec; tests put in a runner that fills the dialog and answers.
using DialogRunner = std::function<int(QDialog &)>;

inline int RunDialog(const DialogRunner &runner, QDialog &dialog)
{
    return runner ? runner(dialog) : dialog.exec();
}

}  // namespace calvora::layouts
