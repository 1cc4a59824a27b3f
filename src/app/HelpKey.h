#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace calvora {

// F1 (QKeySequence::HelpContents) anywhere in the program, in the main window and in
// every dialog, modal or not: installed on the application, it hands the window the key
// was pressed in to `onHelp` and takes the key. A shortcut of the main window would not
// see the key while a modal dialog is in front.
class HelpKey : public QObject {
public:
    HelpKey(std::function<void(QWidget *window)> onHelp, QObject *parent);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QWidget *)> onHelp_;
};

}  // namespace calvora
