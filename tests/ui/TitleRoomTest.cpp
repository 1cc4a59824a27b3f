// Dialogs are wide enough for their whole title, whatever their content.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QMessageBox>

#include "ui/TitleRoom.h"

using namespace calvora;

// Checks MakeRoomForTitle on real Qt dialogs: after the call, a shown message box is at least
// TitleFitWidth wide for short and long titles alike, and a dialog's minimum width is raised to
// that width while a larger minimum is left as it was.
TEST(TitleRoom, MessageBoxWithShortTextIsWideEnoughForItsTitle)
{
    for (const QString &title : {QStringLiteral("Telvar Server"), QStringLiteral("Calvora"),
                                 QStringLiteral("A considerably longer caption than the text below it")}) {
        QMessageBox box(QMessageBox::Warning, title, QStringLiteral("OK?"), QMessageBox::Ok);
        MakeRoomForTitle(box);
        box.show();
        EXPECT_GE(box.width(), TitleFitWidth(box, title)) << title.toStdString();
        EXPECT_GT(TitleFitWidth(box, title), box.fontMetrics().horizontalAdvance(title));
    }
}

TEST(TitleRoom, DialogGetsTheTitleWidthAsItsMinimum)
{
    QInputDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Enter the serial number of the gage to find"));
    // Starts below the title's fit width, so the call has to raise it for the check to pass.
    dialog.setMinimumWidth(50);
    MakeRoomForTitle(dialog);
    EXPECT_GE(dialog.minimumWidth(), TitleFitWidth(dialog, dialog.windowTitle()));
    // A wider minimum that is already there stays.
    dialog.setMinimumWidth(5000);
    MakeRoomForTitle(dialog);
    EXPECT_EQ(dialog.minimumWidth(), 5000);
}
