#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

#include "db/Dataset.h"

namespace calvora {

// Shows a data set's visible rows in a Qt view: one column per field, in field order,
// then the unbound columns. Edits made in the view write through the data set (edit,
// setValue, post).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return dataset_; }
    void setEditable(bool editable) { editable_ = editable; }
    // Shows a database error of an edit made in the view. The edit stays pending in the
    // data set, so nothing typed is lost; without a handler the error is rethrown.
    void setErrorHandler(std::function<void(const QString &)> handler) { errorHandler_ = std::move(handler); }
    // Wraps the write of an edit made in the view. The guard gets the data set on the
    // edited row, the field, the new value and a function that writes it. It may ask
    // first and not call `write` (nothing is stored, the cell keeps the stored value),
    // or call it inside a transaction of its own with rows that belong to the change.
    using WriteGuard = std::function<void(Dataset &dataset, const QString &field, const QVariant &value,
                                          const std::function<void()> &write)>;
    void setWriteGuard(WriteGuard guard) { writeGuard_ = std::move(guard); }
    bool isEditable() const { return editable_; }
    // Column captions; a field without one shows its name.
    void setCaption(const QString &field, const QString &caption);
    void clearCaptions();

    // A read-only column after the fields that no table column backs (a colour label,
    // say): it has a name as a field has, a caption, and a function that gives the data
    // of a cell for a data set row and a role. Adding one resets the model.
    using UnboundData = std::function<QVariant(int row, int role)>;
    void addUnboundColumn(const QString &name, const QString &caption, UnboundData data);
    bool isUnboundColumn(int column) const;
    // The column of a field or unbound column (-1 when there is none), and back.
    int columnOfName(const QString &name) const;
    QString nameOfColumn(int column) const;
    // Tells the views that the unbound columns' cells changed (their inputs changed).
    void unboundDataChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Role that gives the raw value (QDate, qlonglong, ...) for sorting and filtering.
    static constexpr int RawValueRole = Qt::UserRole + 1;

private:
    struct Unbound {
        QString name;
        QString caption;
        UnboundData data;
    };
    int fieldCount() const;

    QPointer<Dataset> dataset_;
    std::vector<Unbound> unbound_;
    QHash<QString, QString> captions_;  // lower-case field name -> caption
    bool editable_ = false;
    std::function<void(const QString &)> errorHandler_;
    WriteGuard writeGuard_;
};

}  // namespace calvora
