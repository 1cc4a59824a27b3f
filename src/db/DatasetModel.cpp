/*
 * Adapts a Dataset's visible rows to a Qt table model: the data set's fields come first in field
 * order, then the unbound columns, and each model row is the visible row with the same index. The
 * data set's signals drive the views: a row change repaints that row, and a reset, insert or
 * remove resets the whole model. data() turns each field type into display text, check states and
 * alignment. setData() moves the data set to the edited row and then sets and posts the value,
 * either directly or through the write guard, and hands database errors to the error handler when
 * one is set.
 */
#include "db/DatasetModel.h"

#include "db/DatabaseError.h"
#include "db/DateNumber.h"

namespace calvora {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    // A whole-list change carries no row detail, so the model resets and views ask again for
    // counts and cells.
    connect(dataset, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // A negative row is ignored; otherwise every column of that row, unbound ones included, is
        // repainted, because columnCount() counts them.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &Dataset::rowInserted, this, [this](int row) {
        // The data set has already added the row; a reset keeps the model consistent.
        Q_UNUSED(row);
        beginResetModel();
        endResetModel();
    });
    // A removal also resets rather than reporting the single row, as an insert does above.
    connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
        Q_UNUSED(row);
        beginResetModel();
        endResetModel();
    });
}

void DatasetModel::setCaption(const QString &field, const QString &caption)
{
    // The caption is stored even when no column has that name yet, and headerData() finds it once
    // the column exists, because both sides use the lower-case name.
    captions_.insert(field.toLower(), caption);
    const int column = columnOfName(field);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int DatasetModel::fieldCount() const
{
    // dataset_ is a QPointer, so it reads null once the data set is destroyed, and the model then
    // reports no fields, rows or columns.
    return dataset_ ? int(dataset_->fields().size()) : 0;
}

void DatasetModel::addUnboundColumn(const QString &name, const QString &caption, UnboundData data)
{
    // Adding a column changes columnCount(), so views must be reset to see it.
    beginResetModel();
    unbound_.push_back({name, caption, std::move(data)});
    endResetModel();
}

bool DatasetModel::isUnboundColumn(int column) const
{
    // Example: with 5 fields and 2 unbound columns, columns 5 and 6 give u = 0 and 1; column 7
    // gives u = 2 and is refused.
    const int u = column - fieldCount();
    return dataset_ && u >= 0 && u < int(unbound_.size());
}

int DatasetModel::columnOfName(const QString &name) const
{
    if (!dataset_)
        return -1;
    // A field of the data set wins over an unbound column of the same name; both lookups ignore
    // case.
    const int field = dataset_->fieldIndex(name);
    if (field >= 0)
        return field;
    for (int u = 0; u < int(unbound_.size()); ++u)
        if (unbound_[size_t(u)].name.compare(name, Qt::CaseInsensitive) == 0)
            return fieldCount() + u;
    return -1;
}

QString DatasetModel::nameOfColumn(int column) const
{
    if (!dataset_ || column < 0)
        return {};
    if (column < fieldCount())
        return dataset_->fields()[size_t(column)].name;
    // A column past the last unbound column gives an empty name.
    return isUnboundColumn(column) ? unbound_[size_t(column - fieldCount())].name : QString();
}

void DatasetModel::unboundDataChanged()
{
    const int rows = rowCount();
    if (rows == 0 || unbound_.empty())
        return;
    // Only the unbound span is repainted, from the first unbound column to the last column, over
    // all rows.
    emit dataChanged(index(0, fieldCount()), index(rows - 1, columnCount() - 1));
}

void DatasetModel::clearCaptions()
{
    captions_.clear();
    // With the captions gone, every header falls back to its field name or its unbound column's
    // own caption.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() || !dataset_ ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !dataset_ ? 0 : fieldCount() + int(unbound_.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !dataset_)
        return {};
    if (index.column() >= fieldCount()) {
        // Unbound cells give no edit value, so no editor is filled from them; other roles go to
        // the column's function with the visible row.
        if (!isUnboundColumn(index.column()) || role == Qt::EditRole)
            return {};
        const Unbound &u = unbound_[size_t(index.column() - fieldCount())];
        return u.data ? u.data(index.row(), role) : QVariant();
    }
    // valueAt() gives null for a row outside the visible rows, which shows as an empty cell.
    const QVariant v = dataset_->valueAt(index.row(), index.column());
    const FieldInfo &f = dataset_->fields()[index.column()];
    switch (role) {
    case RawValueRole:
        return v;
    case Qt::DisplayRole:
        if (v.isNull())
            return QString();
        // Dates show in the short format; date-times add the time as HH:mm.
        if (f.type == FieldType::Date)
            return FormatShortDate(v.toDate());
        if (f.type == FieldType::DateTime)
            return FormatShortDate(v.toDateTime().date()) + QLatin1Char(' ') + v.toDateTime().time().toString(QStringLiteral("HH:mm"));
        // A Boolean shows no text because its cell is drawn as a check box from CheckStateRole.
        if (f.type == FieldType::Boolean)
            return QVariant();
        // A memo shows only its first line: "Worn\nreplace" shows "Worn".
        if (f.type == FieldType::Memo)
            return v.toString().section(QLatin1Char('\n'), 0, 0);
        return v;
    case Qt::EditRole:
        if (f.type == FieldType::Boolean)
            return v.toBool();
        return v;
    case Qt::CheckStateRole:
        if (f.type == FieldType::Boolean)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // Numbers are right-aligned, except Booleans, which are numeric but drawn as check boxes.
        if (f.isNumeric() && f.type != FieldType::Boolean)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display use the base class's default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !dataset_)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (isUnboundColumn(section)) {
        const Unbound &u = unbound_[size_t(section - fieldCount())];
        // A caption set for the unbound column's name overrides the caption it was added with.
        return captions_.value(u.name.toLower(), u.caption);
    }
    if (section < 0 || section >= fieldCount())
        return {};
    const QString name = dataset_->fields()[section].name;
    return captions_.value(name.toLower(), name);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !editable_ || !dataset_ || index.column() >= fieldCount())
        return f;
    const FieldInfo &field = dataset_->fields()[index.column()];
    // Key columns stay read-only in the view; Boolean columns get a check box instead of an
    // editor.
    if (field.type == FieldType::Key)
        return f;
    if (field.type == FieldType::Boolean)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !dataset_ || !editable_ || index.column() >= fieldCount())
        return false;
    const FieldInfo &field = dataset_->fields()[index.column()];
    QVariant v = value;
    // A toggled check box arrives as a check state and is stored as a bool; any role other than
    // EditRole is refused.
    if (role == Qt::CheckStateRole && field.type == FieldType::Boolean)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    try {
        // setValue() and post() act on the current row, so the data set is first moved to the
        // edited visible row.
        dataset_->setRecNo(index.row());
        const auto write = [&] {
            dataset_->setValue(field.name, v);
            dataset_->post();
        };
        if (!writeGuard_) {
            write();
        } else {
            // The guard may decline to call write; the flag tells a declined write apart, and
            // returning false lets the view keep the stored value.
            bool written = false;
            writeGuard_(*dataset_, field.name, v, [&] {
                write();
                written = true;
            });
            if (!written)
                return false;
        }
    } catch (const DatabaseError &e) {
        // Views call setData from inside Qt's event handling, where an exception must
        // not unwind.
        if (!errorHandler_)
            throw;
        // The handler shows the message and false tells the view that nothing was stored.
        errorHandler_(e.message());
        return false;
    }
    return true;
}

}  // namespace calvora
