#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "ui/grid/GridLayoutState.h"
#include "ui/grid/GridModel.h"

class QAbstractItemDelegate;
class QFrame;
class QLabel;
class QTreeView;

namespace calvora {

class GridHeader;
class GridView;
class GroupByBox;

// The program's list grid, bound to a Dataset: filter row, filter box, sorting by column
// headings (Shift+click adds a column), grouping through a group-by box, single or
// extended row selection, column show/hide/reorder, switchable in-cell editing and a
// per-user layout blob.
//
// The grid's current row and the Dataset's current row follow each other. Row numbers
// in this interface are the Dataset's visible row indexes (Dataset::recNo). Every grid
// command is a public method, so the ribbon and the tests call the same code.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    using FilterBoxMode = GridFilterBoxMode;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to a data set through a model it owns.
    void setDataset(Dataset *dataset);
    // Binds the grid to a model owned elsewhere (captions and editability are the model's).
    void setModel(DatasetModel *model);
    Dataset *dataset() const;
    DatasetModel *datasetModel() const { return source_; }
    GridModel *gridModel() const { return model_; }
    QTreeView *view() const;

    // Column captions (shown in headings, group rows and the filter box).
    void setCaption(const QString &field, const QString &caption);
    // The caption shown for a field (the field name when it has none).
    QString caption(const QString &field) const { return captionOf(field); }

    // Column editors: a delegate that paints and edits one field's cells, kept by field
    // name so it follows the field when a reopen adds or drops columns. The grid takes
    // ownership; a null delegate gives the field back the grid's own editor.
    void setColumnDelegate(const QString &field, QAbstractItemDelegate *delegate);
    QAbstractItemDelegate *columnDelegate(const QString &field) const;

    // The page that holds the grid.
    void setPageIndex(int page) { pageIndex_ = page; }
    int pageIndex() const { return pageIndex_; }

    // --- Filter -----------------------------------------------------------------------
    // "Filter Row": the editors under the headings.
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return filterRowVisible_; }
    // "Filter Query": the bar at the bottom showing the active filter as text.
    void setFilterBoxMode(FilterBoxMode mode);
    FilterBoxMode filterBoxMode() const { return filterBoxMode_; }
    void setFilterBoxAlwaysShown(bool always) { setFilterBoxMode(always ? FilterBoxMode::Always : FilterBoxMode::Never); }
    bool isFilterBoxAlwaysShown() const { return filterBoxMode_ == FilterBoxMode::Always; }
    bool isFilterBoxShown() const;
    // Case-insensitive "contains" on the displayed text; empty text removes the filter.
    void setColumnFilter(const QString &field, const QString &text);
    QString columnFilter(const QString &field) const;
    // "Clear Filter".
    void clearFilter();
    QString filterText() const;

    // --- Sorting ----------------------------------------------------------------------
    // A heading click: sorts by the column alone, or adds it when `add` (Shift held);
    // clicking a sorted column toggles its direction.
    void sortByColumn(const QString &field, bool add = false);
    void setSortFields(const QList<GridModel::SortField> &fields);
    QList<GridModel::SortField> sortFields() const;
    // "Clear Sorting" (grouping stays).
    void clearSorting();

    // --- Grouping ---------------------------------------------------------------------
    // "Show Group Header": the group-by box above the grid.
    void setGroupHeaderVisible(bool visible);
    bool isGroupHeaderVisible() const { return groupHeaderVisible_; }
    // Groups by a field as the innermost level, or at `position` among the groups.
    void groupByField(const QString &field, int position = -1);
    void ungroupField(const QString &field);
    void setGroupFields(const QStringList &fields);
    QStringList groupFields() const;
    // "Clear Groups" / "Clear Grouping" (the group-by box stays as it is).
    void clearGrouping();
    void expandAllGroups();
    void collapseAllGroups();

    // --- Columns ----------------------------------------------------------------------
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // Field names in the order shown (hidden columns included).
    QStringList columnOrder() const;
    // Moves a column to a shown position (0 = leftmost).
    void moveColumn(const QString &field, int position);
    void setColumnWidth(const QString &field, int width);
    int columnWidth(const QString &field) const;

    // --- Rows and selection -----------------------------------------------------------
    void setMultiSelect(bool multi);
    bool isMultiSelect() const { return multiSelect_; }
    // Data rows passing the filter (for the status bar counters).
    int visibleRowCount() const;
    // The grid's current data row (a Dataset row), -1 when none.
    int currentRow() const;
    // Moves the current row to the previous (-1) or next (+1) data row in the order the
    // grid shows, passing over group rows; false at the first or last row.
    bool stepCurrentRow(int delta);
    // Selected rows as Dataset rows, from the last shown to the first: commands that
    // delete or move rows work through them in this order.
    QList<int> selectedRows() const;
    QList<Dataset::Bookmark> selectedBookmarks() const;
    // Selects exactly these Dataset rows (filtered-out rows are skipped).
    void selectRows(const QList<int> &rows);
    // Marks the current row as selected (after a refresh).
    void selectCurrentRow();
    void selectAll();

    // --- Editing ----------------------------------------------------------------------
    // In-cell editing through the model; switching it off commits an open editor.
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }

    // --- Layout -----------------------------------------------------------------------
    // Visible columns, order, widths, sorting, grouping, filter row, filter box and
    // group-by box, with columns named by field.
    QByteArray saveLayout() const;
    // Applies a blob from saveLayout. Returns false, changing nothing, for a damaged or
    // foreign blob. Fields unknown to the data set are skipped; columns the blob does not
    // name stay shown after the named ones.
    bool restoreLayout(const QByteArray &layout);

signals:
    void rowDoubleClicked(int row, const QString &field);
    // A right click on the rows: the Dataset row (-1 off the data rows), the field of the
    // clicked column (empty when none) and the global position for a popup menu.
    void rowContextMenuRequested(int row, const QString &field, const QPoint &globalPos);
    void currentRowChanged(int row);
    // Filter, sorting or grouping changed (the counter may need updating).
    void viewStateChanged();
    void filterRowVisibleChanged(bool visible);
    void groupHeaderVisibleChanged(bool visible);

private:
    void bindModel(DatasetModel *model);
    void onModelAboutToBeReset();
    void onModelReset();
    void onViewCurrentChanged(const QModelIndex &current);
    void onDatasetCurrentChanged(int row);
    // Puts the grid's current row on the Dataset's; with moveDataset, a row hidden by the
    // grid's filter gives way to the first shown row, and the Dataset follows.
    void syncFromDataset(bool moveDataset);
    void updateFilterBox();
    void showHeaderMenu(const QPoint &pos);
    void showRowMenu(const QPoint &pos);
    GridLayoutState layoutState() const;
    void applyLayout(const GridLayoutState &layout);
    // Order, visibility and widths of the columns the layout names; the other columns
    // stay shown after them.
    void applyColumns(const QList<GridColumnLayout> &columns);
    void showGroupsInBox();
    void afterModelRebuilt(bool moveDataset);
    QString captionOf(const QString &field) const;
    int logicalOf(const QString &field) const;
    // The logical column shown leftmost (0 when there are no columns).
    int firstShownColumn() const;
    // Puts the column delegates on the view's columns of their fields.
    void applyColumnDelegates();

    QPointer<DatasetModel> source_;
    DatasetModel *ownedSource_ = nullptr;
    GridModel *model_ = nullptr;
    GridView *view_ = nullptr;
    GridHeader *header_ = nullptr;
    GroupByBox *groupBox_ = nullptr;
    QFrame *filterBox_ = nullptr;
    QLabel *filterBoxText_ = nullptr;
    QMetaObject::Connection datasetConnection_;

    int pageIndex_ = -1;
    bool filterRowVisible_ = true;
    FilterBoxMode filterBoxMode_ = FilterBoxMode::WhenFiltered;
    bool groupHeaderVisible_ = true;
    bool multiSelect_ = false;
    bool editable_ = false;
    bool syncing_ = false;
    // Set by a data set reset: the grid catches up when the data set has settled on its
    // current row (a reopen resets the rows more than once before that).
    bool needsSync_ = false;

    // Column state across a reset that changes the columns.
    QStringList fieldNames_;
    std::optional<QList<GridColumnLayout>> columnsBeforeReset_;
    QStringList expandedBeforeReset_;
    // A layout restored before the data set had columns; applied when they come.
    std::optional<GridLayoutState> pendingLayout_;
    // Column delegates by lower-case field name.
    QHash<QString, QPointer<QAbstractItemDelegate>> columnDelegates_;
};

}  // namespace calvora
