/*
 * Turns a permission's granted or denied state into changes on widgets and actions.
 * RegisterControl and RegisterAction each give PermissionPolicy a callback that applies one
 * ControlEffect. SetControlReadOnly picks a read-only mechanism for each widget type. Item views
 * keep their own edit triggers in a dynamic property so they can be restored. Callbacks hold
 * QPointer guards and do nothing once their object is destroyed.
 */
#include "security/ui/ControlEffects.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "security/PermissionPolicy.h"

namespace calvora {

namespace {
constexpr auto kEditTriggersProperty = "calvoraEditTriggers";
}

void SetControlReadOnly(QWidget *widget, bool readOnly)
{
    if (!widget)
        return;
    // The first matching type wins; a widget of none of these types is disabled instead.
    if (auto *e = qobject_cast<QLineEdit *>(widget)) {
        e->setReadOnly(readOnly);
    } else if (auto *t = qobject_cast<QTextEdit *>(widget)) {
        t->setReadOnly(readOnly);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(widget)) {
        p->setReadOnly(readOnly);
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(widget)) {
        s->setReadOnly(readOnly);
    } else if (auto *v = qobject_cast<QAbstractItemView *>(widget)) {
        // The triggers are saved only once, so a second read-only call cannot save NoEditTriggers.
        // Example: a view with DoubleClicked saves it and gets NoEditTriggers; a later call with
        // false restores DoubleClicked.
        if (!v->property(kEditTriggersProperty).isValid())
            v->setProperty(kEditTriggersProperty, int(v->editTriggers()));
        v->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditTriggers(v->property(kEditTriggersProperty).toInt()));
    } else {
        widget->setEnabled(!readOnly);
    }
}

void RegisterControl(PermissionPolicy &policy, const QString &permission, QWidget *widget, ControlEffect effect,
                     bool denialOnly)
{
    // Saving at registration keeps the view's own triggers before any callback can switch them
    // off.
    if (auto *v = qobject_cast<QAbstractItemView *>(widget); v && !v->property(kEditTriggersProperty).isValid())
        v->setProperty(kEditTriggersProperty, int(v->editTriggers()));
    QPointer<QWidget> guard(widget);
    policy.Register(permission, [guard, effect, denialOnly](bool granted) {
        // With denialOnly a grant leaves the control as it is, so a later grant never undoes a
        // denial.
        if (!guard || (denialOnly && granted))
            return;
        switch (effect) {
        case ControlEffect::Enable: guard->setEnabled(granted); break;
        case ControlEffect::Show: guard->setVisible(granted); break;
        case ControlEffect::ReadOnly: SetControlReadOnly(guard, !granted); break;
        case ControlEffect::Check:
            // Check on a widget that is not a button changes nothing.
            if (auto *b = qobject_cast<QAbstractButton *>(guard.data()))
                b->setChecked(granted);
            break;
        }
    });
}

void RegisterAction(PermissionPolicy &policy, const QString &permission, QAction *action, ControlEffect effect,
                    bool denialOnly)
{
    QPointer<QAction> guard(action);
    policy.Register(permission, [guard, effect, denialOnly](bool granted) {
        if (!guard || (denialOnly && granted))
            return;
        switch (effect) {
        case ControlEffect::Enable:
        // An action has no read-only state, so ReadOnly disables it.
        case ControlEffect::ReadOnly: guard->setEnabled(granted); break;
        case ControlEffect::Show: guard->setVisible(granted); break;
        case ControlEffect::Check: guard->setChecked(granted); break;
        }
    });
}

}  // namespace calvora
