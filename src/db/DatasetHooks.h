#pragma once
// Hooks that run inside a data set's writes. Kept beside the data set instead of in it:
// only a few data sets carry one (the lists over gagemaster, whose status changes are
// logged), and the data set's header stays what every layer includes.

#include <QVariant>
#include <functional>
#include <vector>

namespace calvora {

class Dataset;

// Runs when post() writes a changed row, inside the transaction of the UPDATE and just
// before it (the database still holds the old row): what the hook writes is stored with
// the row or not at all, and a hook that throws stops the row's write. It receives the
// row as read and as it is to be written, in field order.
using UpdateHook =
    std::function<void(const Dataset &, const std::vector<QVariant> &before, const std::vector<QVariant> &after)>;

// Sets (or, with an empty hook, removes) the update hook of a data set. A data set that
// is destroyed loses its hook.
void SetUpdateHook(const Dataset &dataset, UpdateHook hook);

// Called by the data set's own write.
void RunUpdateHook(const Dataset &dataset, const std::vector<QVariant> &before, const std::vector<QVariant> &after);
void ForgetUpdateHook(const Dataset *dataset);

}  // namespace calvora
