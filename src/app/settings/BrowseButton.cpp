/*
 * Builds the "..." button that asks a Prompter for a file and writes the chosen path into a line
 * edit.
 */
#include "BrowseButton.h"

#include "common/Prompter.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace calvora {

QPushButton *MakeBrowseButton(QWidget *parent, Prompter *prompter, QLineEdit *edit, const QString &caption,
                              const QString &filter)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    const QString browse = QCoreApplication::translate("BrowseButton", "Browse");
    button->setToolTip(browse);
    button->setAccessibleName(browse);
    // Four dots' width plus 18 pixels keeps the button narrow beside its edit in any font.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 18);
    // The edit is the connection's context, so Qt drops the handler when the edit is destroyed.
    QObject::connect(button, &QPushButton::clicked, edit, [prompter, edit, caption, filter] {
        if (!prompter)
            return;
        const QString chosen = prompter->chooseOpenFile(caption, edit->text(), filter);
        if (!chosen.isEmpty())
            edit->setText(chosen);
    });
    return button;
}

}  // namespace calvora
