#pragma once

#include <QVariant>
#include <cstddef>
#include <vector>

namespace calvora {

// The cells of a snapshot's rows, kept in a few large blocks rather than one allocation
// per row. A list of 50,000 gages takes about 30 MB of cells; in large blocks the
// system can back them with huge pages, which makes opening a list several times
// cheaper in page faults than small allocations.
class RowStore {
public:
    explicit RowStore(int columns);
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int columns() const { return columns_; }
    // Room for one row: `columns()` null values, valid as long as the store.
    QVariant *allocate();

private:
    struct Block {
        QVariant *cells = nullptr;
        std::size_t capacityRows = 0;
        std::size_t usedRows = 0;
    };
    int columns_;
    std::vector<Block> blocks_;
};

}  // namespace calvora
