/*
 * Supplies custom accessibility interfaces through a factory installed once. SplitButton gets a
 * push-button interface with separate Press and ShowMenu actions and its menu as its only child.
 * The QApplication object gets an application node whose children are the top-level windows,
 * followed by the visible pop-ups whose accessible parent is this node. interfaceFor chooses by
 * class name and returns null for anything else, so Qt's own interfaces apply there.
 */
#include "ui/Accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

namespace calvora {

SplitButton::SplitButton(QMenu *menu, QWidget *parent) : QToolButton(parent)
{
    setMenu(menu);
    // In this mode a click on the body emits clicked for the button's command, and only the arrow
    // opens the menu.
    setPopupMode(QToolButton::MenuButtonPopup);
}

namespace {

// The application node. Qt's own lists the top-level windows except pop-ups, although
// it gives a pop-up menu the application as its parent: a screen reader walking down
// the tree never meets an open menu. This one lists the open pop-ups too, after the
// windows.
class ApplicationWithPopups : public QAccessibleObject {
public:
    // The node wraps the application object itself.
    ApplicationWithPopups() : QAccessibleObject(qApp) {}

    // As the root of the tree, the node has no window and no parent.
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return QGuiApplication::applicationName();
        case QAccessible::Description:
            return QGuiApplication::applicationVersion();
        default:
            return {};
        }
    }

    // The list is rebuilt on every call, so a child index holds only until a window or pop-up
    // opens or closes.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> list = children();
        return index >= 0 && index < list.size() ? list[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Returns -1 for an interface that is not in the current list.
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }
    QAccessibleInterface *focusChild() const override
    {
        // Focus goes to the accessible root of the focused window, or null when no window has
        // focus.
        QWindow *w = QGuiApplication::focusWindow();
        return w ? w->accessibleRoot() : nullptr;
    }

private:
    QList<QAccessibleInterface *> children() const
    {
        QList<QAccessibleInterface *> windows;
        QList<QAccessibleInterface *> popups;
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w->type() == Qt::Desktop)
                continue;
            QAccessibleInterface *root = w->accessibleRoot();
            // Windows with no interface, or whose interface has no object, are left out.
            if (!root || !root->object())
                continue;
            // Pop-ups are listed only while visible and only when their parent is this node, so a
            // menu already reached through another node is not listed twice.
            if (w->type() != Qt::Popup)
                windows << root;
            else if (w->isVisible() && root->parent() == this)
                popups << root;  // an open menu that no other node lists
        }
        return windows + popups;
    }
};

class SplitButtonInterface : public QAccessibleWidget {
public:
    explicit SplitButtonInterface(SplitButton *button) : QAccessibleWidget(button, QAccessible::PushButton) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // An explicit accessible name wins. Otherwise the caption loses its mnemonic marks while a
        // doubled ampersand stays one: "Save && &Print" becomes "Save & Print".
        QString name = widget()->accessibleName();
        if (name.isEmpty()) {
            name = button()->text();
            name.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
            name.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        }
        return name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The button always reports a pop-up, and the other flags are read live from the button.
        s.hasPopup = true;
        s.pressed = button()->isDown();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        return s;
    }

    // The menu, as Qt shows it for any tool button with a menu.
    int childCount() const override { return button()->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && button()->menu() ? QAccessible::queryAccessibleInterface(button()->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && button()->menu() && child->object() == button()->menu() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled button offers only the base class's actions.
        if (widget()->isEnabled()) {
            names << pressAction();
            if (button()->menu())
                names << showMenuAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (!widget()->isEnabled())
            return;
        // Both run after the call returns: the command or the menu may open a dialog,
        // and the screen reader's request must not wait for it.
        if (name == pressAction())
            button()->animateClick();
        else if (name == showMenuAction())
            QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(name);
    }

    // No key binding is reported for any action.
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The static cast holds because interfaceFor builds this interface only for SplitButton
    // objects.
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
};

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    // Qt passes the meta-object class name, which includes the namespace.
    if (className == QLatin1String("calvora::SplitButton"))
        return new SplitButtonInterface(static_cast<SplitButton *>(object));
    // Both checks must pass, so only the application object itself gets this node.
    if (object == qApp && className == QLatin1String("QApplication"))
        return new ApplicationWithPopups;
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces()
{
    // A repeated call returns here, so the factory is installed only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
}

}  // namespace calvora
