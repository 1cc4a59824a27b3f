/*
 * Holds a data set's rows as an ordered list of entries, each with a serial, a row index and
 * whether it lives in the shared read store or in this list's own store. share() lets several
 * lists use one read store. write() copies a shared row into the own store before changing it, so
 * the other lists keep the values that were read. Serials only count up and survive copying, which
 * lets bookmarks find a row after it has been copied.
 */
#include "db/DatasetRows.h"

#include <algorithm>

namespace calvora {

void DatasetRows::reset(const std::vector<FieldType> &types)
{
    rows_.clear();
    // Reading starts a fresh shared store, and rows created earlier in the own store are let go.
    store_ = std::make_shared<RowStore>(types);
    ownStore_.reset();
}

void DatasetRows::clear()
{
    rows_.clear();
    store_.reset();
    ownStore_.reset();
}

void DatasetRows::share(const DatasetRows &source)
{
    store_ = source.store_;
    ownStore_.reset();
    rows_ = source.rows_;
    // The larger counter is taken so rows made later never reuse a serial the source has given
    // out.
    nextSerial_ = std::max(nextSerial_, source.nextSerial_);
}

std::vector<QVariant> DatasetRows::cells(int row, int columns) const
{
    std::vector<QVariant> values(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
        values[std::size_t(c)] = cell(row, c);
    return values;
}

DatasetRows::Row DatasetRows::newRow(const std::vector<QVariant> &values, const std::vector<FieldType> &types)
{
    // The own store is made on first use with the given column types.
    if (!ownStore_ || ownStore_->columns() != int(types.size()))
        ownStore_ = std::make_unique<RowStore>(types);
    Row row{nextSerial_++, ownStore_->appendRow(), true};
    for (int c = 0; c < int(values.size()); ++c)
        ownStore_->set(row.index, c, values[std::size_t(c)]);
    return row;
}

void DatasetRows::append(const std::vector<QVariant> &values, const std::vector<FieldType> &types)
{
    rows_.push_back(newRow(values, types));
}

void DatasetRows::write(int index, const std::vector<QVariant> &values, const std::vector<FieldType> &types)
{
    Row &row = rows_[std::size_t(index)];
    // A use count above 1 means another list shares the store. The row becomes a copy in the own
    // store that keeps its serial, and the serial newRow() took is given back: with nextSerial_ at
    // 10, the copy took 10 and moved it to 11, and the decrement restores 10.
    if (!row.own && store_.use_count() > 1) {
        // Other lists share the snapshot: this list's change goes to a copy of the row.
        const qint64 serial = row.serial;
        row = newRow(values, types);
        row.serial = serial;
        --nextSerial_;
        return;
    }
    RowStore &store = row.own ? *ownStore_ : *store_;
    for (int c = 0; c < int(values.size()); ++c)
        store.set(row.index, c, values[std::size_t(c)]);
}

void DatasetRows::erase(int row)
{
    rows_.erase(rows_.begin() + row);
}

void DatasetRows::listStoredRows()
{
    // Entries are added only for store rows beyond those already listed: an empty list over a
    // store of 3 rows gets indexes 0 to 2.
    rows_.reserve(std::size_t(store_->rows()));
    for (int r = int(rows_.size()); r < store_->rows(); ++r)
        rows_.push_back(Row{nextSerial_++, r, false});
}

int DatasetRows::appendStoredRow()
{
    const Row row{nextSerial_++, store_->appendRow(), false};
    rows_.push_back(row);
    return row.index;
}

bool DatasetRows::valueKey(int row, int column, std::uint64_t &key, int &kind) const
{
    const Row &r = rows_[std::size_t(row)];
    // Rows in the own store give no value key, and neither do values the store cannot key; false
    // leaves the caller to compare those by value.
    if (r.own || !store_->valueKey(r.index, column, key))
        return false;
    kind = store_->valueKind(r.index, column);
    return true;
}

}  // namespace calvora
