/*
 * Maps permission names to their index in PermissionNames() and keeps a list of effect callbacks
 * against those indices. Apply turns the held names into a per-index flag. It calls every effect
 * with false, then calls the effects of each granted index with true, and records the granted
 * names. ApplyOnEveryLogin runs Apply once and then hooks it to every session change of the
 * SecurityService.
 */
#include "security/PermissionPolicy.h"

#include <stdexcept>

#include "db/Schema.h"
#include "security/SecurityService.h"

namespace calvora {

namespace {

// The input is trimmed and compared without regard to case against the table. Any name not in
// PermissionNames() gives -1.
int permissionIndex(const QString &name)
{
    const QStringList &names = PermissionNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

void PermissionPolicy::Register(const QString &permission, Effect effect)
{
    const int index = permissionIndex(permission);
    if (index < 0)
        throw std::invalid_argument("unknown permission: " + permission.toStdString());
    entries_.push_back({index, std::move(effect)});
}

void PermissionPolicy::RegisterDenialOnly(const QString &permission, std::function<void()> effect)
{
    // The callback is moved into the wrapper, which ignores granted = true.
    Register(permission, [effect = std::move(effect)](bool granted) {
        if (!granted)
            effect();
    });
}

void PermissionPolicy::Apply(const QStringList &held)
{
    const QStringList &names = PermissionNames();
    // The flags are indexed like PermissionNames(). Duplicate or differently cased names in held
    // set the same flag, and unknown names are skipped.
    std::vector<bool> granted(names.size(), false);
    for (const QString &h : held) {
        const int index = permissionIndex(h);
        if (index >= 0)
            granted[index] = true;
    }
    // The deny pass runs permissions in table order and, within one permission, registrations in
    // the order they were made. Registrations with an empty effect are skipped.
    for (int p = 0; p < names.size(); ++p)
        for (const Entry &e : entries_)
            if (e.permission == p && e.effect)
                e.effect(false);
    // applied_ takes the table's spelling, not the spelling given in held. For example, a control
    // registered under permissions at indices 0 and 2, with held = {name 2}, gets false, false,
    // then true, and ends enabled.
    applied_.clear();
    for (int p = 0; p < names.size(); ++p) {
        if (!granted[p])
            continue;
        applied_ << names[p];
        for (const Entry &e : entries_)
            if (e.permission == p && e.effect)
                e.effect(true);
    }
}

void ApplyOnEveryLogin(SecurityService &security, PermissionPolicy &policy)
{
    policy.Apply(security.heldPermissions());
    // The listener keeps a reference to policy. Logout notifies with an empty list, so the policy
    // returns to the all-denied state.
    security.addSessionListener([&policy](const QString &, const QStringList &held) { policy.Apply(held); });
}

}  // namespace calvora
