#include "gages/TestPointList.h"

#include "db/Dataset.h"

namespace calvora {

namespace {
const QString kName = QStringLiteral("test_point");
const QString kId = QStringLiteral("testpoint_id");
}  // namespace

TestPointList::TestPointList(QObject *parent) : QAbstractTableModel(parent) {}

void TestPointList::load(const Dataset &points, const QVariant &gageId)
{
    beginResetModel();
    points_.clear();
    gageId_ = gageId;
    if (points.isOpen() && points.hasField(kName) && points.hasField(kId)) {
        const int nameColumn = points.fieldIndex(kName);
        const int idColumn = points.fieldIndex(kId);
        for (int r = 0; r < points.recordCount(); ++r) {
            const QString name = points.valueAt(r, nameColumn).toString();
            points_.push_back({points.valueAt(r, idColumn), name, name});
        }
    }
    endResetModel();
}

void TestPointList::clear()
{
    beginResetModel();
    points_.clear();
    gageId_ = QVariant();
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
    return row >= 0 && row < count() && !points_[size_t(row)].id.isNull() && points_[size_t(row)].id.isValid();
}

int TestPointList::add()
{
    const int row = count();
    beginInsertRows({}, row, row);
    points_.push_back({});
    endInsertRows();
    emit edited();
    return row;
}

bool TestPointList::rename(int row, const QString &name)
{
    if (row < 0 || row >= count())
        return false;
    const QString trimmed = name.trimmed();
    Point &p = points_[size_t(row)];
    if (trimmed.isEmpty()) {
        if (isStored(row))
            return false;
        removeRow(row);
        return true;
    }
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
    for (int row = count() - 1; row >= 0; --row)
        if (!isStored(row) && points_[size_t(row)].name.isEmpty())
            removeRow(row);
}

TestPointList::Changes TestPointList::pendingChanges() const
{
    Changes changes;
    for (int row = 0; row < count(); ++row) {
        const Point &p = points_[size_t(row)];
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
    return parent.isValid() ? 0 : 1;
}

QVariant TestPointList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return points_[size_t(index.row())].name;
    return {};
}

QVariant TestPointList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("Test Point");
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TestPointList::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    return index.isValid() && editable_ ? f | Qt::ItemIsEditable : f;
}

bool TestPointList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !editable_)
        return false;
    return rename(index.row(), value.toString());
}

void WriteTestPointChanges(Dataset &points, const TestPointList::Changes &changes)
{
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
