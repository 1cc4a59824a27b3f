#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "db/DatasetModel.h"

namespace calvora {

// Filters, sorts and groups the rows of a DatasetModel for a DataGrid.
//
// Built for lists of tens of thousands of rows:
// - the display text of a column is read and lower-cased once per data reset, and only
//   for columns that carry a filter; rows holding the same value share one text, found
//   through the data set's value codes without reading each row. A filter keystroke
//   tests each distinct text once and looks the answer up for the rows;
// - sort keys are typed (numbers, dates as day numbers, case-folded text) and extracted
//   once per reset for the sort and group columns; the sorted order is kept, so a
//   filter change never sorts again;
// - without groups the model is a flat list; group rows ("<caption>: <value> (<count>)")
//   and the tree are built only when groups exist.
//
// Filters, sorting and groups are kept by field name, so they survive a reopen that
// adds or drops columns. Edits of a row show at once; the row keeps its place until the
// next filter, sort or data reset.
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct SortField {
        QString field;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortField &) const = default;
    };

    // True on group rows (data role).
    static constexpr int GroupRowRole = Qt::UserRole + 40;

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    void setSourceModel(DatasetModel *model);
    DatasetModel *sourceModel() const { return source_; }
    Dataset *dataset() const;

    // Column filters: case-insensitive "contains" on the displayed text, combined with AND.
    void setColumnFilter(const QString &field, const QString &text);
    QString columnFilter(const QString &field) const;
    void clearFilters();
    bool hasFilter() const;
    // The active filter as text, e.g. `Serial No. contains "a-00" and Location contains "lab"`.
    QString filterDescription() const;

    void setSortFields(const QList<SortField> &fields);
    QList<SortField> sortFields() const { return sortFields_; }
    void setGroupFields(const QStringList &fields);
    QStringList groupFields() const { return groupFields_; }

    // Source column of a field (-1 when unknown) and its field name.
    int columnOf(const QString &field) const;
    QString fieldOf(int column) const;

    // Data rows that pass the filter.
    int filteredRowCount() const
    {
        ensureBuilt();
        return int(filtered_.size());
    }
    // The Dataset (visible) row of an index; -1 for group rows and invalid indexes.
    int sourceRow(const QModelIndex &index) const;
    // Index of a Dataset row; invalid when the row is filtered out.
    QModelIndex indexOfSourceRow(int row, int column = 0) const;
    // Position of a Dataset row in the shown order (groups included); -1 when filtered out.
    int displayPosition(int row) const;
    // The Dataset row shown at a position; -1 outside.
    int rowAtPosition(int position) const
    {
        ensureBuilt();
        return position >= 0 && position < int(filtered_.size()) ? filtered_[position] : -1;
    }
    bool isGroupRow(const QModelIndex &index) const;
    // True while a reset caused by the data set (open, reopen, data set filter) runs.
    bool inSourceReset() const { return resetting_; }
    // True between a data set reset and the first look at the rows.
    bool isStale() const { return stale_; }
    // Number of data rows under a group row (0 for data rows).
    int groupRowCount(const QModelIndex &index) const;
    // Identifies a group across rebuilds: the group values from the outermost level down.
    QString groupPath(const QModelIndex &index) const;
    QModelIndex indexOfGroupPath(const QString &path) const;
    // Every group row, parents before children.
    QModelIndexList groupIndexes() const;

    // The text the filter sees for a cell: the displayed text; Booleans "True"/"False".
    QString cellText(int row, int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The filter, sorting or grouping changed (after the model was rebuilt).
    void viewStateChanged();

private:
    struct Node;
    struct SortKey {
        bool numeric = true;
        std::vector<double> number;
        std::vector<QString> text;
        std::vector<unsigned char> null;
    };
    // The lower-cased display texts of a column: each row's text is texts[code[row]].
    struct FilterColumn {
        std::vector<int> code;
        std::vector<QString> texts;
    };
    struct Location {
        Node *node = nullptr;
        int row = -1;
    };

    void onSourceAboutToBeReset();
    void onSourceReset();
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    void invalidateCaches();
    const FilterColumn &filterText(int column);
    const SortKey &sortKey(int column);
    void fillSortKey(SortKey &key, int column, int row) const;
    int compareKey(const SortKey &key, int a, int b) const;
    static bool sameKey(const SortKey &a, const SortKey &b);
    // Recomputes what is stale; narrowing = the new filter only removes rows.
    void rebuild(bool narrowing = false);
    // A data set reset only marks the rows stale: a reopen resets its rows more than once
    // (order, then data), and only the last state is worth sorting and filtering.
    void ensureBuilt() const
    {
        if (stale_)
            const_cast<GridModel *>(this)->rebuild();
    }
    void buildOrder();
    void applyFilter(bool narrowing);
    void buildTree();
    Node *nodeOf(const QModelIndex &parent) const;
    bool isLeafNode(const Node *node) const;
    int childCount(const Node *node) const;
    QString groupValueText(int column, int row) const;

    QPointer<DatasetModel> source_;
    QHash<QString, QString> filters_;  // lower-case field name -> filter text as typed
    QStringList filterOrder_;         // lower-case field names in the order first filtered
    QList<SortField> sortFields_;
    QStringList groupFields_;

    int rowCountCache_ = 0;
    std::vector<int> order_;     // all Dataset rows in group-then-sort order
    bool orderValid_ = false;
    std::vector<int> filtered_;  // rows of order_ that pass the filter
    std::vector<int> position_;  // Dataset row -> position in filtered_, -1 when out
    std::vector<Location> location_;
    std::unique_ptr<Node> root_;
    int groupDepth_ = 0;

    // std::map: references stay valid while other columns are added.
    std::map<int, FilterColumn> filterTexts_;
    std::map<int, SortKey> sortKeys_;
    bool resetting_ = false;
    bool stale_ = false;
    // The previous order and the sort keys it was made from: a reopen whose keys did not
    // change keeps the order without sorting again.
    std::vector<int> previousOrder_;
    std::map<int, SortKey> previousKeys_;
    std::vector<std::pair<int, bool>> previousColumns_;
};

}  // namespace calvora
