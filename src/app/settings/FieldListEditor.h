#pragma once
// A layout list of the settings pages ("Displayed Fields for Edit Gage Data" and the
// calibration one): the rows of a layout table in a grid whose cells write through to
// the database, with "Add Item" and "Delete Item" under it. The FieldName cells offer
// the table's column names once they are known.

#include <QGroupBox>
#include <QStringList>

class QPushButton;
class QTableView;

namespace calvora {

class Dataset;
class DatasetModel;
class PermissionPolicy;
class Prompter;

class FieldListEditor : public QGroupBox {
    Q_OBJECT
public:
    // `prompter` shows a failed cell edit when nobody listens to editFailed (may be null).
    FieldListEditor(const QString &caption, Prompter *prompter, QWidget *parent = nullptr);

    // The layout table shown (not owned; may be null).
    void setDataset(Dataset *dataset);
    // The FieldName column becomes a drop-down of these column names.
    void setFieldNameChoices(const QStringList &columnNames);

    // "Add Item" and "Delete Item" and in-cell editing follow "Settings".
    void registerPermissions(PermissionPolicy &policy);

    QTableView *view() const { return view_; }
    DatasetModel *model() const { return model_; }  // null until a data set is set
    QPushButton *addButton() const { return addButton_; }
    QPushButton *deleteButton() const { return deleteButton_; }

signals:
    void addRequested();
    void deleteRequested();
    // A cell edit could not be written to the database.
    void editFailed(const QString &message);

private:
    void bind(Dataset *dataset);

    Prompter *prompter_;
    QTableView *view_ = nullptr;
    DatasetModel *model_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QPushButton *deleteButton_ = nullptr;
    QStringList fieldNameChoices_;
    QMetaObject::Connection currentConnection_;
};

}  // namespace calvora
