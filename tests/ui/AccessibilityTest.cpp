// What a screen reader finds through Qt's accessibility interfaces: the press action of a
// button with a drop-down arrow, and an open pop-up menu under the application.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "ui/Accessibility.h"
#include "ui/PopupMenu.h"
#include "ui/Ribbon.h"

using namespace calvora;

namespace {

class Accessibility : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallAccessibleInterfaces(); }
};

TEST_F(Accessibility, RibbonButtonWithAMenuCanBePressedAndItsMenuShown)
{
    Ribbon ribbon;
    RibbonGroup *group = ribbon.addGroup(ribbon.addPage(QStringLiteral("Find Gage")), QStringLiteral("Check Out"));
    QMenu menu;
    menu.addAction(QStringLiteral("In"));
    QToolButton *button = group->addButton(QStringLiteral("Check Out"), QIcon(), &menu);
    ribbon.show();

    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::PushButton);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Check Out"));
    EXPECT_TRUE(node->state().hasPopup);
    QAccessibleActionInterface *actions = node->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    EXPECT_EQ(names.mid(0, 2), (QStringList{QAccessibleActionInterface::pressAction(),
                                             QAccessibleActionInterface::showMenuAction()}));
    ASSERT_EQ(node->childCount(), 1);  // the menu, as for any tool button with one
    EXPECT_EQ(node->child(0)->object(), &menu);

    // Press runs the button's own command (a click), not the menu.
    QSignalSpy clicked(button, &QToolButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(clicked.wait(1000));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(menu.isVisible());

    // A disabled button offers no action.
    button->setEnabled(false);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(Accessibility, AnOpenPopUpMenuIsAChildOfTheApplicationUntilItCloses)
{
    QWidget window;
    window.show();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Add Row"));
    menu.addAction(QStringLiteral("Delete Row"));
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    auto children = [application] {
        QList<QObject *> objects;
        for (int i = 0; i < application->childCount(); ++i)
            objects << application->child(i)->object();
        return objects;
    };
    EXPECT_FALSE(children().contains(&menu));
    EXPECT_TRUE(children().contains(&window));

    ShowPopupMenu(menu, window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(menu.isVisible());
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_TRUE(children().contains(&menu));
    // Parent and child agree, and the items are below it.
    EXPECT_EQ(node->parent(), application);
    EXPECT_EQ(application->child(application->indexOfChild(node))->object(), &menu);
    ASSERT_EQ(node->childCount(), 2);
    EXPECT_EQ(node->child(0)->text(QAccessible::Name), QStringLiteral("Add Row"));
    EXPECT_EQ(node->child(1)->role(), QAccessible::MenuItem);

    menu.close();
    EXPECT_FALSE(children().contains(&menu));
}

}  // namespace
