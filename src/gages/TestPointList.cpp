/*
 * Holds a gage's test points in memory as a Qt table model while they are named, and collects the
 * unsaved additions and renames. A point whose id is null or invalid is treated as not yet stored.
 * Each point keeps the name it was loaded with, so pendingChanges can tell which stored points
 * were renamed. An optional TestPointColumns object supplies the further columns: it is reloaded
 * whenever the gage changes, and edits to it are passed straight to setText. WriteTestPointChanges
 * then applies renames before additions through the test point data set.
 */
#include "gages/TestPointList.h"

#include "db/Dataset.h"

namespace calvora {

namespace {
const QString kName = QStringLiteral("test_point");
const QString kId = QStringLiteral("testpoint_id");
}  // namespace

TestPointList::TestPointList(QObject *parent) : QAbstractTableModel(parent) {}

// A model reset is needed because the column count depends on the columns object.
void TestPointList::setColumns(TestPointColumns *columns)
{
    beginResetModel();
    columns_ = columns;
    if (columns_)
        columns_->reload(gageId_);
    endResetModel();
}

void TestPointList::load(const Dataset &points, const QVariant &gageId)
{
    beginResetModel();
    points_.clear();
    gageId_ = gageId;
    // A closed data set, or one lacking either field, leaves the list empty but still records
    // gageId.
    if (points.isOpen() && points.hasField(kName) && points.hasField(kId)) {
        const int nameColumn = points.fieldIndex(kName);
        const int idColumn = points.fieldIndex(kId);
        for (int r = 0; r < points.recordCount(); ++r) {
            const QString name = points.valueAt(r, nameColumn).toString();
            // name and storedName start equal, so a fresh load has no pending changes.
            points_.push_back({points.valueAt(r, idColumn), name, name});
        }
    }
    // The columns are reloaded inside the reset, so views read the new gage's values.
    if (columns_)
        columns_->reload(gageId_);
    endResetModel();
}

void TestPointList::clear()
{
    beginResetModel();
    points_.clear();
    gageId_ = QVariant();
    if (columns_)
        columns_->reload(gageId_);
    endResetModel();
}

QString TestPointList::name(int row) const
{
    return row >= 0 && row < count() ? points_[size_t(row)].name : QString();
}

QVariant TestPointList::id(int row) const
{
    return isStored(row) ? points_[size_t(row)].id : QVariant();
}

bool TestPointList::isStored(int row) const
{
    // Rows made by add() carry a default QVariant id, which is invalid, so they count as not
    // stored.
    return row >= 0 && row < count() && !points_[size_t(row)].id.isNull() && points_[size_t(row)].id.isValid();
}

int TestPointList::add()
{
    const int row = count();
    beginInsertRows({}, row, row);
    // The new point has an invalid id and an empty name.
    points_.push_back({});
    endInsertRows();
    emit edited();
    return row;
}

bool TestPointList::rename(int row, const QString &name)
{
    if (row < 0 || row >= count())
        return false;
    // Whitespace-only input counts as blank. On a point that is not stored, it removes the row,
    // and removeRow emits edited.
    const QString trimmed = name.trimmed();
    Point &p = points_[size_t(row)];
    if (trimmed.isEmpty()) {
        if (isStored(row))
            return false;
        removeRow(row);
        return true;
    }
    // Renaming "A" to " A " trims to "A", so this returns false and emits nothing.
    if (trimmed == p.name)
        return false;
    p.name = trimmed;
    emit dataChanged(index(row, 0), index(row, 0));
    emit edited();
    return true;
}

void TestPointList::removeRow(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    points_.erase(points_.begin() + row);
    endRemoveRows();
    emit edited();
}

void TestPointList::dropUnnamed()
{
    // The loop walks backwards, so removing a row never shifts rows that are still to be visited.
    for (int row = count() - 1; row >= 0; --row)
        if (!isStored(row) && points_[size_t(row)].name.isEmpty())
            removeRow(row);
}

TestPointList::Changes TestPointList::pendingChanges() const
{
    Changes changes;
    for (int row = 0; row < count(); ++row) {
        const Point &p = points_[size_t(row)];
        // New points without a name are skipped. A stored point renamed back to its loaded name
        // yields no change.
        if (!isStored(row)) {
            if (!p.name.isEmpty())
                changes.added.push_back(p.name);
        } else if (p.name != p.storedName) {
            changes.renamed.emplace_back(p.id, p.name);
        }
    }
    return changes;
}

int TestPointList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int TestPointList::columnCount(const QModelIndex &parent) const
{
    // The name column comes first, followed by one column per heading.
    return parent.isValid() ? 0 : 1 + (columns_ ? int(columns_->headings().size()) : 0);
}

QVariant TestPointList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return {};
    const Point &p = points_[size_t(index.row())];
    if (index.column() == 0)
        return p.name;
    // Further column n maps to TestPointColumns column n-1. Points that are not stored show empty
    // text there.
    return columns_ && isStored(index.row()) ? columns_->text(p.id, index.column() - 1) : QString();
}

QVariant TestPointList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("Test Point");
    if (orientation == Qt::Horizontal && section > 0 && columns_ && role == Qt::DisplayRole
        && section - 1 < columns_->headings().size())
        return columns_->headings().at(section - 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TestPointList::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The name column is editable whenever editable_ is set. Further columns additionally require
    // a stored point.
    if (index.isValid() && index.column() > 0 && !isStored(index.row()))
        return f;  // a point gets its limits once it is stored
    return index.isValid() && editable_ ? f | Qt::ItemIsEditable : f;
}

bool TestPointList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking flags makes read-only lists, and the further columns of unsaved points, reject
    // edits here too.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (index.column() == 0)
        return rename(index.row(), value.toString());
    if (!columns_)
        return false;
    const Point &p = points_[size_t(index.row())];
    // An unchanged value is not sent on to setText.
    if (value.toString() == columns_->text(p.id, index.column() - 1))
        return false;
    const QString refusal = columns_->setText(p.id, p.name, index.column() - 1, value.toString());
    if (!refusal.isEmpty()) {
        emit valueRefused(refusal);
        return false;
    }
    // The whole span of further columns in the row is marked changed, not only the edited cell.
    emit dataChanged(this->index(index.row(), 1), this->index(index.row(), columnCount() - 1));
    return true;
}

void WriteTestPointChanges(Dataset &points, const TestPointList::Changes &changes)
{
    // Renames are applied first. New names are then appended in list order.
    for (const auto &[id, name] : changes.renamed) {
        if (!points.locate(kId, id))
            continue;  // deleted meanwhile by another user
        points.edit();
        points.setValue(kName, name);
        points.post();
    }
    for (const QString &name : changes.added) {
        points.append();
        points.setValue(kName, name);
        points.post();
    }
}

}  // namespace calvora
