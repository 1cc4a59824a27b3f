#pragma once

#include <QVariant>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/FieldType.h"
#include "db/RowStore.h"

namespace calvora {

// The rows a data set holds, in the order they were read or added.
//
// Rows read from the database sit in a store that the data sets over one table may share
// (Dataset::openSharing). Rows a data set adds, and rows it changes while that store is
// shared, go to a store of its own, so the other lists keep showing what was read until
// they are reopened. Every row has a serial number, which bookmarks follow: it stays with
// the row when the row changes and is never given twice.
class DatasetRows {
public:
    // No rows, and a new store for rows read with columns of these types.
    void reset(const std::vector<FieldType> &types);
    // No rows and no stores (a closed data set).
    void clear();
    // Takes over source's rows and its store; neither has rows of its own store.
    void share(const DatasetRows &source);
    // Nothing was added or changed since the rows were read, so others may share them.
    bool shareable() const { return store_ && !ownStore_; }

    int size() const { return int(rows_.size()); }
    QVariant cell(int row, int column) const
    {
        const Row &r = rows_[std::size_t(row)];
        return (r.own ? *ownStore_ : *store_).value(r.index, column);
    }
    // The first `columns` cells of a row.
    std::vector<QVariant> cells(int row, int columns) const;
    qint64 serial(int row) const { return rows_[std::size_t(row)].serial; }

    // A new row at the end holding a copy of values (columns of these types).
    void append(const std::vector<QVariant> &values, const std::vector<FieldType> &types);
    // Stores values in a row; a row of a shared store is copied out first.
    void write(int row, const std::vector<QVariant> &values, const std::vector<FieldType> &types);
    void erase(int row);

    // For reading: the store that reset made, a row for each row the store holds beyond
    // those listed, or one new row of it (its index in the store).
    RowStore &readStore() { return *store_; }
    void listStoredRows();
    int appendStoredRow();

    // RowStore::valueKey and valueKind of a cell: false for rows of this data set's own
    // store, whose keys do not compare with those of the shared one.
    bool valueKey(int row, int column, std::uint64_t &key, int &kind) const;

private:
    struct Row {
        qint64 serial = 0;
        int index = 0;     // row in the store
        bool own = false;  // in ownStore_ rather than store_
    };
    Row newRow(const std::vector<QVariant> &values, const std::vector<FieldType> &types);

    std::shared_ptr<RowStore> store_;     // the rows as read, shared with openSharing
    std::unique_ptr<RowStore> ownStore_;  // rows added, and rows changed while store_ is shared
    std::vector<Row> rows_;
    qint64 nextSerial_ = 0;
};

}  // namespace calvora
