#include "db/DatasetHooks.h"

#include <QMutex>
#include <unordered_map>

namespace calvora {

namespace {

// Programs may write from more than one thread (the load test's clients). Both live to
// the very end of the process, so a data set destroyed late still finds them.
QMutex &hooksLock()
{
    static auto *lock = new QMutex;
    return *lock;
}

std::unordered_map<const Dataset *, UpdateHook> &hooks()
{
    static auto *map = new std::unordered_map<const Dataset *, UpdateHook>;
    return *map;
}

}  // namespace

void SetUpdateHook(const Dataset &dataset, UpdateHook hook)
{
    QMutexLocker locker(&hooksLock());
    if (hook)
        hooks()[&dataset] = std::move(hook);
    else
        hooks().erase(&dataset);
}

void RunUpdateHook(const Dataset &dataset, const std::vector<QVariant> &before, const std::vector<QVariant> &after)
{
    UpdateHook hook;
    {
        QMutexLocker locker(&hooksLock());
        const auto it = hooks().find(&dataset);
        if (it == hooks().end())
            return;
        hook = it->second;
    }
    hook(dataset, before, after);
}

void ForgetUpdateHook(const Dataset *dataset)
{
    QMutexLocker locker(&hooksLock());
    hooks().erase(dataset);
}

}  // namespace calvora
