#include "calibration/TestPointGrid.h"

#include <QSqlQuery>

#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora {

namespace {
// Row 0 of the grid is the heading row.
constexpr int kHeadingRows = 1;
}  // namespace

TestPointGrid::TestPointGrid(QObject *parent) : QAbstractTableModel(parent) {}

void TestPointGrid::fill(const Dataset &testPoints)
{
    beginResetModel();
    points_.clear();
    if (testPoints.isOpen()) {
        const int name = testPoints.fieldIndex(QStringLiteral("test_point"));
        const int id = testPoints.fieldIndex(QStringLiteral("testpoint_id"));
        for (int r = 0; r < testPoints.recordCount(); ++r)
            points_.push_back({name >= 0 ? QVariant(testPoints.valueAt(r, name)).toString() : QString(), QString(),
                               id >= 0 ? QVariant(testPoints.valueAt(r, id)) : QVariant()});
    }
    endResetModel();
}

void TestPointGrid::clearResults()
{
    for (TestPointEntry &p : points_)
        p.result.clear();
    if (!points_.empty())
        emit dataChanged(index(kHeadingRows, ResultColumn), index(rowCount() - 1, ResultColumn));
}

void TestPointGrid::showResults(GageConnection &connection, const QVariant &calibrationId)
{
    clearResults();
    QSqlQuery q = connection.select(
        QStringLiteral("SELECT testpoint_id, result FROM testpointresults WHERE calibration_id = ?"), {calibrationId});
    while (q.next()) {
        const qlonglong id = q.value(0).toLongLong();
        for (TestPointEntry &p : points_)
            if (p.testPointId.toLongLong() == id) {
                p.result = q.value(1).toString();
                break;
            }
    }
    if (!points_.empty())
        emit dataChanged(index(kHeadingRows, ResultColumn), index(rowCount() - 1, ResultColumn));
}

void TestPointGrid::setResult(int point, const QString &result)
{
    if (point < 0 || point >= pointCount())
        return;
    points_[point].result = result;
    const QModelIndex cell = index(point + kHeadingRows, ResultColumn);
    emit dataChanged(cell, cell);
}

std::vector<TestPointEntry> TestPointGrid::entries() const
{
    return points_;
}

int TestPointGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(points_.size()) + kHeadingRows;
}

int TestPointGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TestPointGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole))
        return {};
    if (index.row() < kHeadingRows) {
        static const char *headings[] = {"Test Point", "Result", "Id"};
        return QString::fromLatin1(headings[index.column()]);
    }
    const TestPointEntry &p = points_[index.row() - kHeadingRows];
    switch (index.column()) {
    case NameColumn: return p.name;
    case ResultColumn: return p.result;
    default: return p.testPointId.toString();
    }
}

bool TestPointGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    points_[index.row() - kHeadingRows].result = value.toString();
    emit dataChanged(index, index);
    emit resultEdited();
    return true;
}

Qt::ItemFlags TestPointGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the cells below the heading and right of the names, and only for whoever may
    // calibrate.
    if (editingAllowed_ && index.row() >= kHeadingRows && index.column() == ResultColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace calvora
