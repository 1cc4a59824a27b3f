/*
 * Shows a Dataset in a tree view through a GridModel that sorts, filters and groups the rows of a
 * DatasetModel. A GroupByBox sits above the view, and a bar below it shows the filter text. The
 * view's current row and the data set's current record are kept in step both ways, and syncing_
 * stops each side from echoing the other. After a source reset, the sync waits until the data set
 * reports its record or a queued call runs. Expanded groups and column layout are noted before a
 * reset and reapplied after it. A layout restored before any columns exist waits in
 * pendingLayout_. Setters match field names case-insensitively and skip unknown ones.
 */
#include "ui/grid/DataGrid.h"

#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridHeader.h"
#include "ui/grid/GridView.h"
#include "ui/grid/GroupByBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace calvora {

// --- DataGrid ----------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    model_ = new GridModel(this);
    view_ = new GridView(this);
    // The header is built on the grid's model, and setHeader hands it to the view, which takes
    // ownership of it.
    header_ = new GridHeader(model_);
    view_->setHeader(header_);
    // QTreeView::setHeader makes the headings as clickable as the view's own sorting,
    // which stays off (the grid sorts through its model): a heading click sorts.
    header_->setSectionsClickable(true);
    view_->setModel(model_);
    view_->setItemDelegate(new GridCellDelegate(view_));
    view_->setUniformRowHeights(true);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(true);
    view_->setAllColumnsShowFocus(true);
    view_->setAlternatingRowColors(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing is off at first; setEditable turns the triggers on.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view's own sorting stays off without setSortingEnabled(false), which would
    // make the headings unclickable again.

    groupBox_ = new GroupByBox(this);
    // Drops in the group box go through the same field-name methods the public API uses.
    connect(groupBox_, &GroupByBox::ungroupRequested, this, &DataGrid::ungroupField);
    connect(groupBox_, &GroupByBox::groupRequested, this, &DataGrid::groupByField);

    filterBox_ = new QFrame(this);
    filterBox_->setFrameShape(QFrame::StyledPanel);
    auto *boxLayout = new QHBoxLayout(filterBox_);
    boxLayout->setContentsMargins(4, 2, 4, 2);
    auto *clear = new QToolButton(filterBox_);
    clear->setText(QStringLiteral("\u2715"));
    clear->setToolTip(tr("Clear Filter"));
    clear->setAutoRaise(true);
    connect(clear, &QToolButton::clicked, this, &DataGrid::clearFilter);
    filterBoxText_ = new QLabel(filterBox_);
    filterBoxText_->setTextFormat(Qt::PlainText);
    boxLayout->addWidget(clear);
    boxLayout->addWidget(filterBoxText_, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(filterBox_);

    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onModelAboutToBeReset);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    // Any sort, filter or grouping change refreshes the filter bar, the group box and the heading
    // arrows before the signal is passed on.
    connect(model_, &GridModel::viewStateChanged, this, [this] {
        updateFilterBox();
        showGroupsInBox();
        header_->syncSortIndicator();
        header_->viewport()->update();
        emit viewStateChanged();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onViewCurrentChanged);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Group rows have no source row (negative), so double-clicks on them emit nothing.
        const int row = model_->sourceRow(index);
        if (row >= 0)
            emit rowDoubleClicked(row, model_->fieldOf(index.column()));
    });
    connect(view_, &QWidget::customContextMenuRequested, this, &DataGrid::showRowMenu);
    connect(header_, &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
        // A click the header marks as suppressed does not sort. The arrow is still reset to the
        // model's sort.
        if (header_->isClickSuppressed()) {
            header_->syncSortIndicator();
            return;
        }
        // Shift-click adds the column to the sort or flips it; a plain click makes it the only
        // sort column.
        sortByColumn(model_->fieldOf(logical), header_->clickModifiers().testFlag(Qt::ShiftModifier));
        header_->syncSortIndicator();  // also when the sort did not change
    });
    connect(header_, &GridHeader::filterEdited, this, &DataGrid::setColumnFilter);
    // The header's editors sit over its sections, so they have to move when the view scrolls
    // sideways.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, header_, [this] { header_->positionEditors(); });

    // Sets the bar's text and visibility for the starting mode with no filter.
    updateFilterBox();
}

DataGrid::~DataGrid()
{
    // The view goes first: it must not ask a model that is being torn down.
    delete view_;
    view_ = nullptr;
}

QTreeView *DataGrid::view() const
{
    return view_;
}

void DataGrid::setDataset(Dataset *dataset)
{
    // The old owned model is deleted only after the proxy is bound to the new source, so the proxy
    // never holds a deleted source.
    DatasetModel *old = ownedSource_;
    // A null data set unbinds the grid and leaves it empty.
    ownedSource_ = dataset ? new DatasetModel(dataset, this) : nullptr;
    bindModel(ownedSource_);
    delete old;
}

void DataGrid::setModel(DatasetModel *model)
{
    // A model given from outside is not owned. Only a model that setDataset created is ever
    // deleted here.
    DatasetModel *old = ownedSource_;
    ownedSource_ = nullptr;
    bindModel(model);
    delete old;
}

void DataGrid::bindModel(DatasetModel *model)
{
    // Drops the previous data set's currentChanged link, so a replaced data set no longer moves
    // the grid.
    disconnect(datasetConnection_);
    source_ = model;
    // The source takes the grid's editable flag before the proxy is bound to it.
    if (model)
        model->setEditable(editable_);
    model_->setSourceModel(model);
    if (model && model->dataset())
        datasetConnection_ = connect(model->dataset(), &Dataset::currentChanged, this, &DataGrid::onDatasetCurrentChanged);
}

Dataset *DataGrid::dataset() const
{
    return source_ ? source_->dataset() : nullptr;
}

void DataGrid::setCaption(const QString &field, const QString &caption)
{
    if (source_)
        source_->setCaption(field, caption);
    header_->nameEditors();
    showGroupsInBox();
    updateFilterBox();
}

void DataGrid::setColumnDelegate(const QString &field, QAbstractItemDelegate *delegate)
{
    // Delegates are keyed by the lower-case field name, so "Name" and "NAME" share one slot.
    const QString key = field.toLower();
    QPointer<QAbstractItemDelegate> old = columnDelegates_.take(key);
    if (delegate) {
        delegate->setParent(this);
        columnDelegates_.insert(key, delegate);
    }
    applyColumnDelegates();
    // The replaced delegate is removed from the view by applyColumnDelegates first and deleted
    // later. Passing the same delegate again keeps it.
    if (old && old != delegate)
        old->deleteLater();
}

QAbstractItemDelegate *DataGrid::columnDelegate(const QString &field) const
{
    return columnDelegates_.value(field.toLower());
}

void DataGrid::applyColumnDelegates()
{
    // This runs after each reset because a field's column can change. A column with no delegate
    // gets null, which returns it to the view's item delegate.
    const int columns = model_->columnCount();
    for (int c = 0; c < columns; ++c) {
        QAbstractItemDelegate *d = columnDelegates_.value(model_->fieldOf(c).toLower());
        if (view_->itemDelegateForColumn(c) != d)
            view_->setItemDelegateForColumn(c, d);
    }
}

QString DataGrid::captionOf(const QString &field) const
{
    const int column = model_->columnOf(field);
    // An unknown field is shown by its own name.
    return column >= 0 ? model_->headerData(column, Qt::Horizontal).toString() : field;
}

void DataGrid::showGroupsInBox()
{
    QList<GroupByBox::Group> groups;
    for (const QString &field : model_->groupFields())
        groups.append({field, captionOf(field)});
    groupBox_->showGroups(groups);
}

int DataGrid::firstShownColumn() const
{
    // Following a row scrolls to its first shown cell, so a moved column never makes
    // the grid scroll sideways.
    const int logical = header_->count() > 0 ? header_->logicalIndex(0) : 0;
    return logical >= 0 ? logical : 0;
}

int DataGrid::logicalOf(const QString &field) const
{
    return model_->columnOf(field);
}

// --- model resets --------------------------------------------------------------------------

void DataGrid::onModelAboutToBeReset()
{
    if (model_->isStale())
        return;  // nothing shown since the last reset: keep what was noted then
    expandedBeforeReset_.clear();
    // Groups are noted by path, not by index, because the reset rebuilds every index.
    for (const QModelIndex &g : model_->groupIndexes())
        if (view_->isExpanded(g))
            expandedBeforeReset_ << model_->groupPath(g);
    // The column layout is noted only once field names are known, that is after a reset that
    // brought columns.
    if (!fieldNames_.isEmpty()) {
        columnsBeforeReset_ = layoutState().columns;
    }
}

void DataGrid::onModelReset()
{
    if (!columnDelegates_.isEmpty())
        applyColumnDelegates();
    header_->syncEditors();
    header_->syncSortIndicator();
    Dataset *ds = dataset();
    const QStringList names = ds ? ds->fieldNames() : QStringList();
    // Columns are set up only when the field list changes. A reset with the same fields keeps the
    // user's widths and order.
    if (names != fieldNames_ && !names.isEmpty()) {
        // The first field list gets default widths. A later, different list gets back the layout
        // noted before the reset, matched by field name.
        const bool first = fieldNames_.isEmpty();
        fieldNames_ = names;
        if (first) {
            // Starting widths by type; the user's layout usually replaces them.
            for (int c = 0; c < int(ds->fields().size()); ++c) {
                const FieldInfo &f = ds->fields()[c];
                // The width is the larger of the type default and the caption width plus 28 px. A
                // numeric column with a 120 px caption gets 148; one with a 30 px caption gets 70.
                int width = f.isDateLike() ? 90 : (f.isNumeric() ? 70 : 140);
                const int caption = header_->fontMetrics().horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 28;
                header_->resizeSection(c, std::max(width, caption));
            }
        } else if (columnsBeforeReset_) {
            applyColumns(*columnsBeforeReset_);
        }
        // A layout restored before the columns existed is applied now, after the defaults, so it
        // wins over them.
        if (pendingLayout_) {
            const GridLayoutState pending = *pendingLayout_;
            pendingLayout_.reset();
            applyLayout(pending);
        }
    }
    // During a source reset the data set's record may not be settled yet. The sync waits for
    // onDatasetCurrentChanged or the queued call, whichever comes first, and needsSync_ makes it
    // run only once.
    if (model_->inSourceReset()) {
        updateFilterBox();
        if (!needsSync_) {
            needsSync_ = true;
            // Normally the data set's currentChanged comes first; this covers resets
            // without one (closing).
            QMetaObject::invokeMethod(this, [this] {
                if (needsSync_) {
                    needsSync_ = false;
                    // false: the reset source decides the record, so the grid does not move the
                    // data set.
                    afterModelRebuilt(false);
                }
            }, Qt::QueuedConnection);
        }
        return;
    }
    // A proxy-only reset (sort, filter or grouping) rebuilds at once and may move the data set to
    // a shown row.
    afterModelRebuilt(true);
}

void DataGrid::afterModelRebuilt(bool moveDataset)
{
    // Branch decoration shows only while grouping, so a flat list has no indent.
    view_->setRootIsDecorated(!model_->groupFields().isEmpty());
    for (const QString &path : std::as_const(expandedBeforeReset_)) {
        const QModelIndex g = model_->indexOfGroupPath(path);
        if (g.isValid())
            view_->expand(g);
    }
    expandedBeforeReset_.clear();
    syncFromDataset(moveDataset);
    updateFilterBox();
}

// --- current row -------------------------------------------------------------------------

void DataGrid::syncFromDataset(bool moveDataset)
{
    Dataset *ds = dataset();
    if (!ds)
        return;
    int row = ds->recNo();
    // firstShownColumn is used so that scrollTo never scrolls sideways.
    QModelIndex index = model_->indexOfSourceRow(row, firstShownColumn());
    if (!index.isValid() && moveDataset) {
        // The grid's filter hid the current row: the first shown row becomes current.
        row = model_->rowAtPosition(0);
        index = model_->indexOfSourceRow(row, firstShownColumn());
    }
    if (!index.isValid())
        return;
    // syncing_ keeps onViewCurrentChanged from writing back to the data set while the view moves.
    syncing_ = true;
    // Collapsed groups above the row are opened so that it can be shown.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        view_->expand(p);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    syncing_ = false;
    // The data set is moved only when its record was hidden. syncing_ makes the grid ignore the
    // data set's own currentChanged echo.
    if (moveDataset && ds->recNo() != row) {
        syncing_ = true;
        ds->setRecNo(row);
        syncing_ = false;
    }
    // Emitted even when nothing moved, so listeners learn the row after every rebuild.
    emit currentRowChanged(row);
}

void DataGrid::onViewCurrentChanged(const QModelIndex &current)
{
    if (syncing_)
        return;
    const int row = model_->sourceRow(current);
    // Group rows have no source row and leave the data set where it is.
    if (row < 0)
        return;
    Dataset *ds = dataset();
    if (ds && ds->recNo() != row) {
        syncing_ = true;
        ds->setRecNo(row);
        syncing_ = false;
    }
    emit currentRowChanged(row);
}

void DataGrid::onDatasetCurrentChanged(int row)
{
    // Ignored while the grid itself moves the data set, and during a source reset, which
    // onModelReset handles.
    if (syncing_ || model_->inSourceReset())
        return;
    // The first record change after a source reset runs the postponed rebuild. Clearing needsSync_
    // turns the queued call into a no-op.
    if (needsSync_) {
        needsSync_ = false;
        afterModelRebuilt(false);
        return;
    }
    // Already on that row: nothing changes, and no signal is sent.
    if (model_->sourceRow(view_->currentIndex()) == row)
        return;
    const QModelIndex index = model_->indexOfSourceRow(row, firstShownColumn());
    if (!index.isValid())
        return;  // hidden by the grid's filter: the grid keeps its row
    syncing_ = true;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        view_->expand(p);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    syncing_ = false;
    emit currentRowChanged(row);
}

int DataGrid::currentRow() const
{
    return model_->sourceRow(view_->currentIndex());
}

// --- filter -------------------------------------------------------------------------------

void DataGrid::setFilterRowVisible(bool visible)
{
    if (visible == filterRowVisible_)
        return;
    filterRowVisible_ = visible;
    header_->setFilterRowVisible(visible);
    view_->relayout();
    emit filterRowVisibleChanged(visible);
}

void DataGrid::setFilterBoxMode(FilterBoxMode mode)
{
    filterBoxMode_ = mode;
    updateFilterBox();
}

bool DataGrid::isFilterBoxShown() const
{
    switch (filterBoxMode_) {
    case FilterBoxMode::Always: return true;
    case FilterBoxMode::Never: return false;
    // Any other mode shows the bar only while a filter is set.
    default: return model_->hasFilter();
    }
}

void DataGrid::updateFilterBox()
{
    const QString text = model_->filterDescription();
    // "(no filter)" is only ever visible in Always mode, because the other modes hide an empty
    // bar.
    filterBoxText_->setText(text.isEmpty() ? tr("(no filter)") : text);
    filterBox_->setVisible(isFilterBoxShown());
}

void DataGrid::setColumnFilter(const QString &field, const QString &text)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    // The header editor is updated too, so that text set from code shows there. fieldOf gives the
    // model's own spelling of the name.
    header_->setEditorText(logical, text);
    model_->setColumnFilter(model_->fieldOf(logical), text);
}

QString DataGrid::columnFilter(const QString &field) const
{
    return model_->columnFilter(field);
}

void DataGrid::clearFilter()
{
    // The editors are emptied as well, or they would still show text that no longer filters.
    header_->clearEditors();
    model_->clearFilters();
}

QString DataGrid::filterText() const
{
    return model_->filterDescription();
}

// --- sorting ------------------------------------------------------------------------------

void DataGrid::sortByColumn(const QString &field, bool add)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    const QString name = model_->fieldOf(logical);
    QList<GridModel::SortField> fields = model_->sortFields();
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const GridModel::SortField &s) { return s.field.compare(name, Qt::CaseInsensitive) == 0; });
    const bool found = it != fields.end();
    // A column sorted ascending flips to descending; otherwise it sorts ascending. From [A asc], a
    // plain click on A gives [A desc]. A shift-click on B gives [A asc, B asc], and a shift-click
    // on A then gives [A desc, B asc].
    const Qt::SortOrder order =
        found && it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (add) {
        if (found)
            it->order = order;
        else
            fields.append({name, Qt::AscendingOrder});
    } else {
        fields = {{name, order}};
    }
    model_->setSortFields(fields);
}

void DataGrid::setSortFields(const QList<GridModel::SortField> &fields)
{
    // Unknown fields are dropped, and the names take the model's spelling.
    QList<GridModel::SortField> known;
    for (const GridModel::SortField &s : fields)
        if (logicalOf(s.field) >= 0)
            known.append({model_->fieldOf(logicalOf(s.field)), s.order});
    model_->setSortFields(known);
}

QList<GridModel::SortField> DataGrid::sortFields() const
{
    return model_->sortFields();
}

void DataGrid::clearSorting()
{
    model_->setSortFields({});
}

// --- grouping ------------------------------------------------------------------------------

void DataGrid::setGroupHeaderVisible(bool visible)
{
    if (visible == groupHeaderVisible_)
        return;
    groupHeaderVisible_ = visible;
    groupBox_->setVisible(visible);
    header_->setGroupDragEnabled(visible);
    emit groupHeaderVisibleChanged(visible);
}

void DataGrid::groupByField(const QString &field, int position)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    const QString name = model_->fieldOf(logical);
    QStringList fields = model_->groupFields();
    // Removing the field from a slot before the target shifts the target one place left. From
    // [A,B,C], moving A to position 2 removes A at index 0, so the position becomes 1 and the
    // result is [B,A,C].
    for (int i = fields.size() - 1; i >= 0; --i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) {
            if (position > i)
                --position;
            fields.removeAt(i);
        }
    // An out-of-range position, including -1, appends at the end.
    if (position < 0 || position > fields.size())
        position = fields.size();
    fields.insert(position, name);
    model_->setGroupFields(fields);
}

void DataGrid::ungroupField(const QString &field)
{
    QStringList fields = model_->groupFields();
    // Matching ignores case. A field that is not grouped leaves the list unchanged.
    fields.removeIf([&](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    model_->setGroupFields(fields);
}

void DataGrid::setGroupFields(const QStringList &fields)
{
    QStringList known;
    for (const QString &f : fields)
        if (logicalOf(f) >= 0 && !known.contains(model_->fieldOf(logicalOf(f))))
            known << model_->fieldOf(logicalOf(f));
    model_->setGroupFields(known);
}

QStringList DataGrid::groupFields() const
{
    return model_->groupFields();
}

void DataGrid::clearGrouping()
{
    model_->setGroupFields({});
}

void DataGrid::expandAllGroups()
{
    view_->expandAll();
}

void DataGrid::collapseAllGroups()
{
    view_->collapseAll();
}

// --- columns -------------------------------------------------------------------------------

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    header_->setSectionHidden(logical, !visible);
    header_->positionEditors();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int logical = logicalOf(field);
    return logical >= 0 && !header_->isSectionHidden(logical);
}

QStringList DataGrid::columnOrder() const
{
    QStringList out;
    for (int visual = 0; visual < header_->count(); ++visual)
        out << model_->fieldOf(header_->logicalIndex(visual));
    return out;
}

void DataGrid::moveColumn(const QString &field, int position)
{
    const int logical = logicalOf(field);
    if (logical < 0)
        return;
    // The target is clamped to the visual range, so a negative position moves the column to the
    // front and a large one to the end.
    header_->moveSection(header_->visualIndex(logical), std::clamp(position, 0, header_->count() - 1));
}

void DataGrid::setColumnWidth(const QString &field, int width)
{
    const int logical = logicalOf(field);
    // Widths of zero or less are ignored.
    if (logical >= 0 && width > 0)
        header_->resizeSection(logical, width);
}

int DataGrid::columnWidth(const QString &field) const
{
    const int logical = logicalOf(field);
    return logical >= 0 ? header_->sectionSize(logical) : 0;
}

// --- rows and selection --------------------------------------------------------------------

void DataGrid::setMultiSelect(bool multi)
{
    multiSelect_ = multi;
    // Extended selection lets Ctrl and Shift pick several rows.
    view_->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int DataGrid::visibleRowCount() const
{
    return model_->filteredRowCount();
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    QSet<int> seen;
    const QItemSelection selection = view_->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        // Selection ranges hold proxy rows. Group rows map to negative source rows and are
        // skipped, and seen removes rows repeated across ranges.
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int row = model_->sourceRow(model_->index(r, 0, range.parent()));
            if (row >= 0 && !seen.contains(row)) {
                seen.insert(row);
                rows << row;
            }
        }
    }
    // Rows are returned by shown position, last shown first. selectedBookmarks keeps the same
    // order.
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return model_->displayPosition(a) > model_->displayPosition(b); });
    return rows;
}

QList<Dataset::Bookmark> DataGrid::selectedBookmarks() const
{
    QList<Dataset::Bookmark> marks;
    if (Dataset *ds = dataset())
        for (int row : selectedRows())
            marks << ds->bookmarkAt(row);
    return marks;
}

void DataGrid::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows) {
        // Rows hidden by the filter have no index and are left out. ClearAndSelect drops the old
        // selection.
        const QModelIndex index = model_->indexOfSourceRow(row);
        if (index.isValid())
            selection.select(index, index);
    }
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool DataGrid::stepCurrentRow(int delta)
{
    QModelIndex index = view_->currentIndex();
    if (!index.isValid())
        return false;
    // Steps past group rows, which have no source row, until it reaches a data row or runs off the
    // end. It returns false at the first or last data row.
    do {
        index = delta < 0 ? view_->indexAbove(index) : view_->indexBelow(index);
    } while (index.isValid() && model_->sourceRow(index) < 0);
    if (!index.isValid())
        return false;
    // The current column is kept.
    view_->setCurrentIndex(index.siblingAtColumn(view_->currentIndex().column()));
    return true;
}

void DataGrid::selectCurrentRow()
{
    const QModelIndex current = view_->currentIndex();
    // Adds the current row to the selection without clearing the rest.
    if (current.isValid() && model_->sourceRow(current) >= 0)
        view_->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void DataGrid::selectAll()
{
    view_->selectAll();
}

// --- editing -------------------------------------------------------------------------------

void DataGrid::setEditable(bool editable)
{
    if (!editable)
        view_->commitOpenEditor();
    editable_ = editable;
    if (source_)
        source_->setEditable(editable);
    // With editing on, it starts on a double-click, the platform's edit key, or any typed key.
    view_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

// --- menus -------------------------------------------------------------------------------

void DataGrid::showRowMenu(const QPoint &pos)
{
    const QModelIndex index = view_->indexAt(pos);
    const int row = model_->sourceRow(index);
    // Right-clicking an unselected row makes it the only selection. On a selected row only the
    // current index moves, so a multi-row selection stays for the menu.
    if (row >= 0 && !view_->selectionModel()->isSelected(index))
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (row >= 0)
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // A click outside any row sends row -1 and an empty field.
    emit rowContextMenuRequested(row, index.isValid() ? model_->fieldOf(index.column()) : QString(),
                                 view_->viewport()->mapToGlobal(pos));
}

// --- layout --------------------------------------------------------------------------------

GridLayoutState DataGrid::layoutState() const
{
    GridLayoutState state;
    // Columns are stored in visual order, with each one's visibility and width, so a restore can
    // rebuild moved columns.
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int logical = header_->logicalIndex(visual);
        state.columns.append({model_->fieldOf(logical), !header_->isSectionHidden(logical), header_->sectionSize(logical)});
    }
    for (const GridModel::SortField &s : model_->sortFields())
        state.sort.append({s.field, s.order == Qt::DescendingOrder});
    state.groups = model_->groupFields();
    state.filterRow = filterRowVisible_;
    state.filterBox = filterBoxMode_;
    state.groupHeader = groupHeaderVisible_;
    return state;
}

QByteArray DataGrid::saveLayout() const
{
    if (header_->count() == 0 && pendingLayout_)
        return pendingLayout_->toBytes();  // nothing shown yet: keep what was restored
    return layoutState().toBytes();
}

bool DataGrid::restoreLayout(const QByteArray &layout)
{
    const std::optional<GridLayoutState> state = GridLayoutState::fromBytes(layout);
    if (!state)
        return false;
    // With no columns yet, the layout is held and applied by onModelReset once fields arrive.
    if (header_->count() == 0)
        pendingLayout_ = state;  // applied when the data set brings its columns
    else
        applyLayout(*state);
    return true;
}

void DataGrid::applyColumns(const QList<GridColumnLayout> &columns)
{
    QSet<int> named;
    int position = 0;
    for (const GridColumnLayout &c : columns) {
        const int logical = logicalOf(c.field);
        // Unknown and repeated fields are skipped. Each named column moves to the next visual
        // position in list order.
        if (logical < 0 || named.contains(logical))
            continue;
        named.insert(logical);
        header_->moveSection(header_->visualIndex(logical), position++);
        header_->setSectionHidden(logical, !c.visible);
        if (c.width > 0)
            header_->resizeSection(logical, std::clamp(c.width, 8, 4000));
    }
    bool anyShown = false;
    for (int logical = 0; logical < header_->count(); ++logical) {
        // Columns the layout does not name, such as new fields, are shown.
        if (!named.contains(logical))
            header_->setSectionHidden(logical, false);
        anyShown = anyShown || !header_->isSectionHidden(logical);
    }
    // A grid without a shown column leaves no heading to bring one back.
    if (!anyShown)
        for (int logical = 0; logical < header_->count(); ++logical)
            header_->setSectionHidden(logical, false);
    header_->positionEditors();
}

void DataGrid::applyLayout(const GridLayoutState &state)
{
    // Columns go first, then sort and groups through the setters that drop unknown fields, then
    // the bar and box settings.
    applyColumns(state.columns);
    QList<GridModel::SortField> sort;
    for (const GridSortColumn &s : state.sort)
        sort.append({s.field, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    setSortFields(sort);
    setGroupFields(state.groups);
    setFilterRowVisible(state.filterRow);
    setFilterBoxMode(state.filterBox);
    setGroupHeaderVisible(state.groupHeader);
}

}  // namespace calvora
