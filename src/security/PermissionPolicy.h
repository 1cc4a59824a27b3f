#pragma once
// Turns the permissions a user holds into the states of the controls they govern.
//
// Each control registers the permission that governs it with an effect callback
// (granted = true / false). Apply() first applies all permissions as denied, in
// table order, then applies as granted, in the same order, each permission held.
// Consequences: a control registered under two permissions ends up granted when either
// is held; an effect registered as denial-only (e.g. switching a grid's in-place
// editing off) stays in force after every login.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace calvora {

class SecurityService;

class PermissionPolicy {
public:
    using Effect = std::function<void(bool granted)>;

    // `permission` must be one of the permission names (compared without regard to case);
    // anything else throws std::invalid_argument, since it is a programming error.
    // Registrations of one permission run in the order they were made.
    void Register(const QString &permission, Effect effect);
    // Runs `effect` only when the permission is applied as denied.
    void RegisterDenialOnly(const QString &permission, std::function<void()> effect);

    // Applies every registration: all denied, then the held ones granted (unknown
    // names in `held` are ignored). An empty list is the state after a logout.
    void Apply(const QStringList &held);

    // The permissions granted by the last Apply, in table order.
    const QStringList &applied() const { return applied_; }
    int registrationCount() const { return int(entries_.size()); }

private:
    struct Entry {
        int permission;  // index into PermissionNames()
        Effect effect;
    };
    std::vector<Entry> entries_;
    QStringList applied_;
};

// Applies `policy` now (nobody logged in: all denied) and again after every login and
// logout of `security`. `policy` must outlive `security`'s listeners.
void ApplyOnEveryLogin(SecurityService &security, PermissionPolicy &policy);

}  // namespace calvora
