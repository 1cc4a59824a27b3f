#include "ui/TitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace calvora {

namespace {
// Window icon, close/maximize/minimize buttons and the frame's padding.
constexpr int kTitleBarFurniture = 150;
}  // namespace

int TitleFitWidth(const QWidget &window, const QString &title)
{
    // Title bars usually draw the title in a bold face of the desktop font.
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarFurniture;
}

void MakeRoomForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = TitleFitWidth(box, box.windowTitle());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void MakeRoomForTitle(QDialog &dialog)
{
    dialog.setMinimumWidth(qMax(dialog.minimumWidth(), TitleFitWidth(dialog, dialog.windowTitle())));
}

}  // namespace calvora
