#include "presentation/ui/CheckOutMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

namespace calvora {

void FillCheckOutMenu(QMenu *menu, const StatusIconList &list, std::function<void(int status)> run)
{
    menu->clear();
    std::array<QPointer<QAction>, kStatusEntries> actions{};
    for (const CheckOutMenuItem &item : CheckOutMenuItems(list)) {
        QAction *action = menu->addAction(QIcon(QPixmap::fromImage(item.image)), item.caption);
        action->setData(item.status);
        action->setObjectName(QStringLiteral("CheckOutStatus%1").arg(item.status));
        QObject::connect(action, &QAction::triggered, menu, [run, status = item.status] {
            if (run)
                run(status);
        });
        actions[size_t(item.status)] = action;
    }
    // The items follow the list: captions after SetStatusIcon, images after a new icon.
    QObject::connect(&list, &StatusIconList::entryChanged, actions[0].data(), [&list, actions](int entry) {
        if (entry < 0 || entry >= kStatusEntries || !actions[size_t(entry)])
            return;  // out of range, or the item was removed from the menu
        actions[size_t(entry)]->setText(list.checkOutCaption(entry));
        actions[size_t(entry)]->setIcon(QIcon(QPixmap::fromImage(list.image(entry))));
    });
}

}  // namespace calvora
