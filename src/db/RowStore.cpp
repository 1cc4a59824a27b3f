#include "RowStore.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace calvora {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kBlockBytes = std::size_t(4) << 20;

}  // namespace

RowStore::RowStore(int columns) : columns_(columns > 0 ? columns : 1) {}

RowStore::~RowStore()
{
    for (Block &b : blocks_) {
        const std::size_t cells = b.usedRows * std::size_t(columns_);
        for (std::size_t i = 0; i < cells; ++i)
            b.cells[i].~QVariant();
        std::free(b.cells);
    }
}

QVariant *RowStore::allocate()
{
    if (blocks_.empty() || blocks_.back().usedRows == blocks_.back().capacityRows) {
        const std::size_t rowBytes = sizeof(QVariant) * std::size_t(columns_);
        const std::size_t rows = rowBytes >= kBlockBytes ? 1 : kBlockBytes / rowBytes;
        // Whole huge pages, aligned to them, so that the kernel can use huge pages.
        const std::size_t bytes = (rows * rowBytes + kHugePage - 1) / kHugePage * kHugePage;
        void *memory = std::aligned_alloc(kHugePage, bytes);
        if (!memory)
            throw std::bad_alloc();
        madvise(memory, bytes, MADV_HUGEPAGE);
        blocks_.push_back(Block{static_cast<QVariant *>(memory), rows, 0});
    }
    Block &b = blocks_.back();
    QVariant *row = b.cells + b.usedRows * std::size_t(columns_);
    for (int c = 0; c < columns_; ++c)
        new (row + c) QVariant();
    ++b.usedRows;
    return row;
}

}  // namespace calvora
