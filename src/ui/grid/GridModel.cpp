/*
 * Presents a DatasetModel as a tree for the grid: filtered and sorted rows, optionally nested
 * under group rows, with each index leading back to a data set row. The setters store filters,
 * sort fields and group fields, then call rebuild. Rebuild orders all rows (buildOrder), keeps the
 * rows matching every filter (applyFilter) and builds the group tree (buildTree). Sort keys and
 * lower-cased filter texts are cached per column and cleared when the source resets. A source
 * reset leaves an empty tree marked stale until the next rebuild. Indexes carry their parent Node
 * as internal pointer, so every rebuild invalidates all earlier indexes.
 */
#include "ui/grid/GridModel.h"

#include <QFont>
#include <algorithm>
#include <numeric>

#include "db/DateNumber.h"

namespace calvora {

namespace {

// An invalid variant counts the same as a null one: both show as empty text and sort before every
// value in ascending order.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Separates the group values of a group path.
constexpr QChar kPathSeparator(0x1f);

// Lower-cases or case-folds the texts of one column. Columns with few distinct values
// (locations, types, descriptions) convert each value once and share the result; the
// memo is dropped once a column shows itself to be mostly unique (serial numbers).
class TextMemo {
public:
    // Returns convert(raw), taking the result from the memo when the same raw text was already
    // seen.
    template <typename Convert>
    QString get(const QString &raw, Convert convert)
    {
        if (!enabled_)
            return convert(raw);
        auto it = memo_.constFind(raw);
        if (it != memo_.constEnd())
            return *it;
        QString converted = convert(raw);
        // Once the memo holds kLimit entries, the next new value turns it off for good and empties
        // it; from then on every value is converted directly, with no hashing.
        if (memo_.size() >= kLimit) {
            enabled_ = false;
            memo_.clear();
        } else {
            memo_.insert(raw, converted);
        }
        return converted;
    }

private:
    static constexpr qsizetype kLimit = 4096;
    QHash<QString, QString> memo_;
    bool enabled_ = true;
};

}  // namespace

// A tree node: the root, a group row, or a node at level groupDepth_ whose children are the data
// rows listed in `rows`. The indexes of a node's children carry that node as internal pointer.
struct GridModel::Node {
    Node *parent = nullptr;
    // Position in parent->groups, used to make this node's own index from its parent.
    int rowInParent = 0;
    int level = 0;  // 0 for the root; a group of the outermost level has level 1
    int count = 0;  // data rows under this node
    QString value;  // the displayed group value
    QString text;   // "<caption>: <value> (<count>)"
    std::vector<std::unique_ptr<Node>> groups;
    std::vector<int> rows;  // Dataset rows, on the innermost level only
};

GridModel::GridModel(QObject *parent) : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {}

GridModel::~GridModel() = default;

void GridModel::setSourceModel(DatasetModel *model)
{
    // The whole swap happens inside one reset, and the previous source's signals are cut so it no
    // longer drives this model.
    beginResetModel();
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::onSourceAboutToBeReset);
        connect(model, &QAbstractItemModel::modelReset, this, &GridModel::onSourceReset);
        connect(model, &QAbstractItemModel::dataChanged, this, &GridModel::onSourceDataChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &GridModel::headerDataChanged);
        // When the source is destroyed, the model drops its caches and rebuilds with zero rows.
        connect(model, &QObject::destroyed, this, [this] {
            beginResetModel();
            invalidateCaches();
            rowCountCache_ = 0;
            rebuild();
            endResetModel();
        });
    }
    invalidateCaches();
    // rowCountCache_ is the size every per-row vector is built to; it is read from the source only
    // here, in the destroyed handler and in onSourceReset.
    rowCountCache_ = model ? model->rowCount() : 0;
    rebuild();
    endResetModel();
}

Dataset *GridModel::dataset() const
{
    return source_ ? source_->dataset() : nullptr;
}

int GridModel::columnOf(const QString &field) const
{
    return source_ ? source_->columnOfName(field) : -1;
}

QString GridModel::fieldOf(int column) const
{
    return source_ ? source_->nameOfColumn(column) : QString();
}

// --- filter, sort, group state ---------------------------------------------------------

void GridModel::setColumnFilter(const QString &field, const QString &text)
{
    // Filters are keyed by the lower-cased field, so field names match without regard to case.
    const QString key = field.toLower();
    const QString old = filters_.value(key);
    if (old == text)
        return;
    // Typing more characters (or filtering a new column) can only remove rows, so the
    // rows shown so far are the only candidates.
    const bool narrowing = text.toLower().contains(old.toLower());
    if (text.isEmpty()) {
        filters_.remove(key);
        filterOrder_.removeAll(key);
    } else {
        // filterOrder_ keeps the order in which filters were first set; filterDescription lists
        // them in that order.
        if (!filters_.contains(key))
            filterOrder_ << key;
        filters_.insert(key, text);
    }
    beginResetModel();
    rebuild(narrowing);
    endResetModel();
    emit viewStateChanged();
}

QString GridModel::columnFilter(const QString &field) const
{
    return filters_.value(field.toLower());
}

void GridModel::clearFilters()
{
    if (filters_.isEmpty())
        return;
    filters_.clear();
    filterOrder_.clear();
    beginResetModel();
    rebuild();
    endResetModel();
    emit viewStateChanged();
}

bool GridModel::hasFilter() const
{
    return !filters_.isEmpty();
}

QString GridModel::filterDescription() const
{
    QStringList parts;
    for (const QString &key : filterOrder_) {
        const int column = columnOf(key);
        // A field with no column is named by its lower-cased key, not by a caption.
        const QString caption = column >= 0 ? headerData(column, Qt::Horizontal).toString() : key;
        parts << tr("%1 contains \"%2\"").arg(caption, filters_.value(key));
    }
    return parts.join(tr(" and "));
}

void GridModel::setSortFields(const QList<SortField> &fields)
{
    // An equal list does nothing, so a repeated call neither resets the view nor emits
    // viewStateChanged.
    if (fields == sortFields_)
        return;
    sortFields_ = fields;
    // Only the order is marked for rebuilding; the cached sort keys and filter texts stay.
    orderValid_ = false;
    beginResetModel();
    rebuild();
    endResetModel();
    emit viewStateChanged();
}

void GridModel::setGroupFields(const QStringList &fields)
{
    if (fields == groupFields_)
        return;
    groupFields_ = fields;
    orderValid_ = false;
    beginResetModel();
    rebuild();
    endResetModel();
    emit viewStateChanged();
}

// --- caches ------------------------------------------------------------------------------

void GridModel::invalidateCaches()
{
    filterTexts_.clear();
    sortKeys_.clear();
    orderValid_ = false;
}

// Gives the text that filters match and group rows show. Unbound columns and types without a fixed
// form take the source's display text; booleans become True or False and dates use the short date
// form. Nulls and out-of-range columns give an empty text.
QString GridModel::cellText(int row, int column) const
{
    Dataset *ds = dataset();
    if (source_ && source_->isUnboundColumn(column))
        return source_->data(source_->index(row, column), Qt::DisplayRole).toString();
    if (!ds || column < 0 || column >= int(ds->fields().size()))
        return {};
    const QVariant &v = ds->valueAt(row, column);
    if (isNullValue(v))
        return {};
    switch (ds->fields()[column].type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return FormatShortDate(v.toDate());
    case FieldType::Text:
        return v.toString();
    default:
        return source_->data(source_->index(row, column), Qt::DisplayRole).toString();
    }
}

// Built once per column: a code per row and the lower-cased text of each code. Rows sharing a code
// share one text, so applyFilter tests each distinct text only once.
const GridModel::FilterColumn &GridModel::filterText(int column)
{
    auto it = filterTexts_.find(column);
    if (it != filterTexts_.end())
        return it->second;
    FilterColumn f;
    Dataset *ds = dataset();
    if (ds)
        f.code = ds->valueCodes(column);
    // Rows past the end of the data set's codes are padded with -1, and the loop then gives them
    // codes of their own.
    f.code.resize(rowCountCache_, -1);
    // Each distinct value is read and converted at its first row only.
    TextMemo memo;
    for (int r = 0; r < rowCountCache_; ++r) {
        int &code = f.code[r];
        // Example: with row codes 0, 0 and -1, rows 0 and 1 share texts[0], and row 2 takes the
        // next free code, 1. A code beyond texts.size() grows texts up to it.
        if (code < 0)
            code = int(f.texts.size());  // a row the data set did not code
        if (code < int(f.texts.size()))
            continue;
        f.texts.resize(code + 1);
        f.texts[code] = memo.get(cellText(r, column), [](const QString &t) { return t.toLower(); });
    }
    return filterTexts_.emplace(column, std::move(f)).first->second;
}

// Numbers and date-like types become doubles: Julian days, epoch or day milliseconds, or 0 and 1
// for booleans. Other types become case-folded text. `key` must already be sized to
// rowCountCache_, and this is also used to refresh single changed rows.
void GridModel::fillSortKey(SortKey &key, int column, int row) const
{
    const QVariant &v = dataset()->valueAt(row, column);
    key.null[row] = isNullValue(v);
    if (key.null[row])
        return;
    switch (dataset()->fields()[column].type) {
    case FieldType::Date: key.number[row] = double(v.toDate().toJulianDay()); break;
    case FieldType::DateTime: key.number[row] = double(v.toDateTime().toMSecsSinceEpoch()); break;
    case FieldType::Time: key.number[row] = double(v.toTime().msecsSinceStartOfDay()); break;
    case FieldType::Boolean: key.number[row] = v.toBool() ? 1 : 0; break;
    case FieldType::Key:
    case FieldType::Integer:
    case FieldType::Float: key.number[row] = v.toDouble(); break;
    default: key.text[row] = v.toString().toCaseFolded(); break;
    }
}

const GridModel::SortKey &GridModel::sortKey(int column)
{
    auto it = sortKeys_.find(column);
    if (it != sortKeys_.end())
        return it->second;
    SortKey key;
    // source_ is used here without a check, so keys are only asked for while a source is set.
    if (source_->isUnboundColumn(column)) {
        // An unbound column sorts by the text it shows.
        key.numeric = false;
        key.null.assign(rowCountCache_, 0);
        key.text.resize(rowCountCache_);
        for (int r = 0; r < rowCountCache_; ++r)
            key.text[r] = cellText(r, column).toCaseFolded();
        return sortKeys_.emplace(column, std::move(key)).first->second;
    }
    const FieldInfo &f = dataset()->fields()[column];
    // Dates and times sort as numbers, by the values fillSortKey gives them.
    key.numeric = f.isNumeric() || f.isDateLike();
    key.null.assign(rowCountCache_, 0);
    if (key.numeric)
        key.number.assign(rowCountCache_, 0.0);
    else
        key.text.resize(rowCountCache_);
    if (key.numeric) {
        for (int r = 0; r < rowCountCache_; ++r)
            fillSortKey(key, column, r);
    } else {
        // Text keys go through the memo. A null row keeps an empty text, because compareKey
        // decides nulls by the null flag alone.
        TextMemo memo;
        Dataset *ds = dataset();
        for (int r = 0; r < rowCountCache_; ++r) {
            const QVariant &v = ds->valueAt(r, column);
            key.null[r] = isNullValue(v);
            if (!key.null[r])
                key.text[r] = memo.get(v.toString(), [](const QString &t) { return t.toCaseFolded(); });
        }
    }
    return sortKeys_.emplace(column, std::move(key)).first->second;
}

int GridModel::compareKey(const SortKey &key, int a, int b) const
{
    // Example: a null against 5 gives -1 and two nulls give 0, so in ascending order nulls come
    // first.
    const bool na = key.null[a], nb = key.null[b];
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (key.numeric) {
        const double x = key.number[a], y = key.number[b];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The texts are already case-folded, so this case-sensitive compare orders them without regard
    // to case.
    return key.text[a].compare(key.text[b]);
}

// --- rebuilding --------------------------------------------------------------------------

void GridModel::rebuild(bool narrowing)
{
    stale_ = false;
    // A new order makes the old filtered rows useless as candidates, so narrowing is switched off.
    if (!orderValid_) {
        buildOrder();
        narrowing = false;
    }
    applyFilter(narrowing);
    buildTree();
}

void GridModel::buildOrder()
{
    // The identity order 0..n-1 is also the result when nothing sorts or groups.
    order_.resize(rowCountCache_);
    std::iota(order_.begin(), order_.end(), 0);
    orderValid_ = true;
    if (rowCountCache_ == 0)
        return;

    // Group columns first (in their sort direction when they are also sorted), then the
    // sort columns; equal rows keep the Dataset's order.
    std::vector<std::pair<int, bool>> columns;  // column, descending
    // A group column takes its direction from a sort field of the same name, matched without
    // regard to case; without one it sorts ascending.
    auto descending = [this](const QString &field) {
        for (const SortField &s : sortFields_)
            if (s.field.compare(field, Qt::CaseInsensitive) == 0)
                return s.order == Qt::DescendingOrder;
        return false;
    };
    for (const QString &g : groupFields_) {
        const int c = columnOf(g);
        if (c >= 0)
            columns.emplace_back(c, descending(g));
    }
    for (const SortField &s : sortFields_) {
        const int c = columnOf(s.field);
        // Columns already present as group columns, and fields with no column, are skipped, so
        // each column appears at most once.
        if (c < 0 || std::any_of(columns.begin(), columns.end(), [c](const auto &p) { return p.first == c; }))
            continue;
        columns.emplace_back(c, s.order == Qt::DescendingOrder);
    }
    std::vector<std::pair<const SortKey *, bool>> keys;
    for (const auto &[c, desc] : columns)
        sortKey(c);  // fill all first: building one never moves another
    for (const auto &[c, desc] : columns)
        keys.emplace_back(&sortKeys_.at(c), desc);
    // onSourceReset saved the last order and keys. If the same columns come back with the same row
    // count and every new key equals its saved one, the saved order still holds and the sort is
    // skipped.
    const bool reuse = !columns.empty() && columns == previousColumns_ && int(previousOrder_.size()) == rowCountCache_
                       && std::all_of(columns.begin(), columns.end(), [this](const auto &p) {
                              auto old = previousKeys_.find(p.first);
                              return old != previousKeys_.end() && sameKey(old->second, sortKeys_.at(p.first));
                          });
    previousColumns_ = columns;
    // The saved keys are dropped in every case, so a saved order can be reused at most once after
    // each source reset.
    previousKeys_.clear();
    if (columns.empty())
        return;
    if (reuse) {
        order_ = std::move(previousOrder_);
        previousOrder_.clear();
        return;
    }
    previousOrder_.clear();
    // Equal keys fall back to the Dataset's order, which makes the plain sort stable.
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (const auto &[key, desc] : keys) {
            const int c = compareKey(*key, a, b);
            if (c != 0)
                return desc ? c > 0 : c < 0;
        }
        return a < b;
    });
}

bool GridModel::sameKey(const SortKey &a, const SortKey &b)
{
    return a.numeric == b.numeric && a.null == b.null && a.number == b.number && a.text == b.text;
}

void GridModel::applyFilter(bool narrowing)
{
    std::vector<std::pair<int, QString>> needles;
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
        const int c = columnOf(it.key());
        // Filters on fields with no column, and empty texts, play no part.
        if (c >= 0 && !it.value().isEmpty())
            needles.emplace_back(c, it.value().toLower());
    }
    // Each distinct text is tested once, when a row first needs it.
    struct Test {
        const FilterColumn *column;
        QString needle;
        std::vector<signed char> match;  // per distinct text: -1 not tested yet, 0, 1
    };
    std::vector<Test> tests;
    // Every filter column is filled before any pointer into filterTexts_ is taken, as in
    // buildOrder.
    for (const auto &[c, needle] : needles)
        filterText(c);
    for (const auto &[c, needle] : needles) {
        const FilterColumn &column = filterTexts_.at(c);
        tests.push_back(Test{&column, needle, std::vector<signed char>(column.texts.size(), -1)});
    }

    if (tests.empty()) {
        filtered_ = order_;
    } else {
        std::vector<int> candidates;
        // The previous filtered_ serves as the candidate list. It is already in display order, so
        // the new list stays in that order too.
        if (narrowing)
            candidates.swap(filtered_);
        const std::vector<int> &from = narrowing ? candidates : order_;
        filtered_.clear();
        filtered_.reserve(from.size());
        for (int r : from) {
            bool keep = true;
            for (Test &t : tests) {
                const int code = t.column->code[r];
                signed char &m = t.match[code];
                // Each distinct text is tested against the needle at most once per rebuild, and
                // the first filter that fails stops the tests for that row.
                if (m < 0)
                    m = t.column->texts[code].contains(t.needle) ? 1 : 0;
                if (!m) {
                    keep = false;
                    break;
                }
            }
            if (keep)
                filtered_.push_back(r);
        }
    }
    // position_ maps each data set row to its place in filtered_, or to -1 when the row is
    // filtered out.
    position_.assign(rowCountCache_, -1);
    for (int i = 0; i < int(filtered_.size()); ++i)
        position_[filtered_[i]] = i;
}

QString GridModel::groupValueText(int column, int row) const
{
    return cellText(row, column);
}

void GridModel::buildTree()
{
    // A new root frees the whole previous tree.
    root_ = std::make_unique<Node>();
    location_.assign(rowCountCache_, Location{});
    std::vector<int> groupColumns;
    for (const QString &g : groupFields_) {
        const int c = columnOf(g);
        // Unknown group fields and repeated columns are dropped, so groupDepth_ counts distinct
        // group columns.
        if (c >= 0 && std::find(groupColumns.begin(), groupColumns.end(), c) == groupColumns.end())
            groupColumns.push_back(c);
    }
    groupDepth_ = int(groupColumns.size());
    root_->count = int(filtered_.size());

    // Splits [begin, end) of filtered_ into runs of rows whose key equals that of the run's first
    // row. buildOrder sorted group columns first, so equal values sit next to each other. Example:
    // with one group column holding A, A, B, the root gets two leaf children with counts 2 and 1.
    auto build = [&](auto &self, Node *node, int begin, int end) -> void {
        if (node->level == groupDepth_) {
            node->rows.assign(filtered_.begin() + begin, filtered_.begin() + end);
            for (int i = 0; i < int(node->rows.size()); ++i)
                location_[node->rows[i]] = Location{node, i};
            return;
        }
        const int column = groupColumns[node->level];
        const SortKey &key = sortKey(column);
        const QString caption = headerData(column, Qt::Horizontal).toString();
        for (int i = begin; i < end;) {
            int j = i + 1;
            while (j < end && compareKey(key, filtered_[i], filtered_[j]) == 0)
                ++j;
            auto child = std::make_unique<Node>();
            child->parent = node;
            child->rowInParent = int(node->groups.size());
            child->level = node->level + 1;
            child->count = j - i;
            // A group shows the text of its first row, even when other rows in the run differ only
            // in case.
            child->value = groupValueText(column, filtered_[i]);
            child->text = QStringLiteral("%1: %2 (%3)").arg(caption, child->value).arg(child->count);
            self(self, child.get(), i, j);
            node->groups.push_back(std::move(child));
            i = j;
        }
    };
    // All group keys are filled before the recursion, so build only looks up cached keys.
    for (int c : groupColumns)
        sortKey(c);
    build(build, root_.get(), 0, int(filtered_.size()));
}

void GridModel::onSourceAboutToBeReset()
{
    resetting_ = true;
    // The reset opened here is closed in onSourceReset; resetting_ tells that handler not to open
    // a second one.
    beginResetModel();
}

void GridModel::onSourceReset()
{
    // A reset signalled without its AboutToBeReset still gets a matching begin and end.
    if (!resetting_)
        beginResetModel();
    // The order and keys are saved for buildOrder's reuse check only when they came from a built
    // state that had rows.
    if (!stale_ && rowCountCache_ > 0) {
        previousOrder_ = order_;
        previousKeys_ = std::move(sortKeys_);
    }
    invalidateCaches();
    rowCountCache_ = source_ ? source_->rowCount() : 0;
    root_ = std::make_unique<Node>();
    filtered_.clear();
    position_.clear();
    location_.clear();
    groupDepth_ = 0;
    // Nothing is rebuilt here: stale_ marks the empty tree until rebuild runs again.
    stale_ = true;
    endResetModel();
    resetting_ = false;
}

void GridModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // Rows at or beyond rowCountCache_ are ignored.
    for (int r = topLeft.row(); r <= bottomRight.row() && r < rowCountCache_; ++r) {
        // A changed row gets a text of its own; the texts of other rows stay.
        for (auto &[column, f] : filterTexts_) {
            // Each changed row adds one text per cached filter column. The row keeps its place in
            // the order, the filter and the groups until the next rebuild.
            f.code[r] = int(f.texts.size());
            f.texts.push_back(cellText(r, column).toLower());
        }
        for (auto &[column, key] : sortKeys_)
            fillSortKey(key, column, r);
        const QModelIndex first = indexOfSourceRow(r, 0);
        // A row that is filtered out has no index, so no signal is sent for it.
        if (first.isValid())
            emit dataChanged(first, indexOfSourceRow(r, columnCount() - 1));
    }
}

// --- mapping -----------------------------------------------------------------------------

bool GridModel::isLeafNode(const Node *node) const
{
    return node->level == groupDepth_;
}

int GridModel::childCount(const Node *node) const
{
    return isLeafNode(node) ? int(node->rows.size()) : int(node->groups.size());
}

// Invalid maps to the root, a group index maps to the child group it names, and a data row or a
// foreign index gives nullptr, so data rows have no children.
GridModel::Node *GridModel::nodeOf(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return root_.get();
    if (parent.model() != this)
        return nullptr;
    Node *p = static_cast<Node *>(parent.internalPointer());
    if (!p || isLeafNode(p) || parent.row() < 0 || parent.row() >= int(p->groups.size()))
        return nullptr;
    return p->groups[parent.row()].get();
}

int GridModel::sourceRow(const QModelIndex &index) const
{
    ensureBuilt();
    if (!index.isValid() || index.model() != this)
        return -1;
    const Node *p = static_cast<const Node *>(index.internalPointer());
    // Only indexes whose carried node sits on the innermost level are data rows.
    if (!isLeafNode(p) || index.row() >= int(p->rows.size()))
        return -1;
    return p->rows[index.row()];
}

QModelIndex GridModel::indexOfSourceRow(int row, int column) const
{
    ensureBuilt();
    if (row < 0 || row >= int(location_.size()) || !location_[row].node)
        return {};
    return createIndex(location_[row].row, column, location_[row].node);
}

int GridModel::displayPosition(int row) const
{
    ensureBuilt();
    return row >= 0 && row < int(position_.size()) ? position_[row] : -1;
}

bool GridModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && !isLeafNode(static_cast<const Node *>(index.internalPointer()));
}

int GridModel::groupRowCount(const QModelIndex &index) const
{
    const Node *g = isGroupRow(index) ? nodeOf(index.siblingAtColumn(0)) : nullptr;
    return g ? g->count : 0;
}

QString GridModel::groupPath(const QModelIndex &index) const
{
    const Node *g = isGroupRow(index) ? nodeOf(index.siblingAtColumn(0)) : nullptr;
    QStringList parts;
    // Parts are prepended while walking up, so the outermost group value comes first.
    for (; g && g != root_.get(); g = g->parent)
        parts.prepend(g->value);
    return parts.join(kPathSeparator);
}

QModelIndex GridModel::indexOfGroupPath(const QString &path) const
{
    ensureBuilt();
    // Each part is matched level by level against group values. A path deeper than the grouping,
    // or a value no longer present, gives an invalid index.
    const QStringList parts = path.split(kPathSeparator);
    const Node *node = root_.get();
    QModelIndex index;
    for (const QString &part : parts) {
        if (isLeafNode(node))
            return {};
        const Node *next = nullptr;
        for (const auto &g : node->groups)
            if (g->value == part) {
                next = g.get();
                break;
            }
        if (!next)
            return {};
        // Built from the parent node exactly as index() builds it, so the result equals the view's
        // own index for this group.
        index = createIndex(next->rowInParent, 0, next->parent);
        node = next;
    }
    return index;
}

QModelIndexList GridModel::groupIndexes() const
{
    ensureBuilt();
    QModelIndexList out;
    // Walks the groups in pre-order, so each group comes before its subgroups.
    auto walk = [&](auto &self, const Node *node) -> void {
        if (isLeafNode(node))
            return;
        for (const auto &g : node->groups) {
            out << createIndex(g->rowInParent, 0, g->parent);
            self(self, g.get());
        }
    };
    walk(walk, root_.get());
    return out;
}

// --- QAbstractItemModel ------------------------------------------------------------------

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    ensureBuilt();
    const Node *p = nodeOf(parent);
    if (!p || row < 0 || row >= childCount(p) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column, const_cast<Node *>(p));
}

QModelIndex GridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this)
        return {};
    const Node *p = static_cast<const Node *>(child.internalPointer());
    if (!p || p == root_.get())
        return {};
    return createIndex(p->rowInParent, 0, p->parent);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    ensureBuilt();
    // Only column 0 has children, as tree views expect.
    if (parent.column() > 0)
        return 0;
    const Node *n = nodeOf(parent);
    return n ? childCount(n) : 0;
}

int GridModel::columnCount(const QModelIndex &) const
{
    return source_ ? source_->columnCount() : 0;
}

// Data rows report no children, because nodeOf gives nullptr for them.
bool GridModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    ensureBuilt();
    if (!index.isValid() || index.model() != this)
        return {};
    if (isGroupRow(index)) {
        const Node *g = nodeOf(index.siblingAtColumn(0));
        if (!g)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // The view spans the group row over all columns from the first shown one,
            // whichever that is.
            return g->text;
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        case GroupRowRole:
            return true;
        default:
            return {};
        }
    }
    // Data rows answer GroupRowRole themselves, without asking the source.
    if (role == GroupRowRole)
        return false;
    const int row = sourceRow(index);
    if (row < 0 || !source_)
        return {};
    return source_->data(source_->index(row, index.column()), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (source_)
        return source_->headerData(section, orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    ensureBuilt();
    // Group rows are enabled but neither selectable nor editable.
    if (isGroupRow(index))
        return Qt::ItemIsEnabled;
    const int row = sourceRow(index);
    if (row < 0 || !source_)
        return Qt::NoItemFlags;
    // ItemNeverHasChildren lets the view skip asking data rows for children.
    return source_->flags(source_->index(row, index.column())) | Qt::ItemNeverHasChildren;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = sourceRow(index);
    if (row < 0 || !source_)
        return false;
    // Edits go straight to the source; the caches change only when the source reports dataChanged.
    return source_->setData(source_->index(row, index.column()), value, role);
}

}  // namespace calvora
