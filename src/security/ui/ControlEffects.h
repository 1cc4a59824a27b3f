#pragma once
// Widget and action adapters of PermissionPolicy: what a permission does to a control.

#include <QString>

class QAction;
class QWidget;

namespace calvora {

class PermissionPolicy;

enum class ControlEffect {
    Enable,    // enabled when granted, disabled when denied
    Show,      // shown when granted, hidden when denied
    ReadOnly,  // editable when granted, read-only when denied
    Check,     // ticked when granted, cleared when denied (the security page's boxes)
};

// Read-only for line edits, text edits, spin boxes and item views (their edit triggers
// are restored when made editable again); other widgets are disabled instead.
void SetControlReadOnly(QWidget *widget, bool readOnly);

// Registers `widget` under `permission`. With denialOnly the effect is applied only when
// the permission is denied (e.g. switching a grid's in-place editing off for good).
// A widget destroyed later is skipped.
void RegisterControl(PermissionPolicy &policy, const QString &permission, QWidget *widget,
                     ControlEffect effect, bool denialOnly = false);
// The same for a menu or toolbar action (ReadOnly acts as Enable).
void RegisterAction(PermissionPolicy &policy, const QString &permission, QAction *action,
                    ControlEffect effect, bool denialOnly = false);

}  // namespace calvora
