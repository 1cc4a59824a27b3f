#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "common/Prompter.h"

namespace calvora {

// The Prompter of the running program: Qt message boxes and file dialogs, parented to
// the main window once it exists.
class QtPrompter : public Prompter {
    Q_DECLARE_TR_FUNCTIONS(QtPrompter)
public:
    void setParentWidget(QWidget *parent) { parent_ = parent; }

    DialogButton ShowMessageDialog(const QString &instruction, const QString &content, int kind) override;
    void showMessage(const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial) override;
    QString chooseOpenFile(const QString &caption, const QString &initialPath, const QString &filter) override;
    QString chooseSaveFile(const QString &caption, const QString &initialPath, const QString &filter) override;
    ActiveGageAnswer askActiveGage() override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace calvora
