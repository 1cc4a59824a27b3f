#include "FieldListEditor.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"
#include "common/Prompter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMetaMethod>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace calvora {

namespace {

// The cells of a layout list. The FieldName column becomes a drop-down of the table's
// column names once they are known (the value already in the cell stays selectable even
// when it is no column any more). A cell edit is written through to the database at
// once; when that fails the message goes to `onError` instead of unwinding through the
// event loop, and the row keeps its old value.
class LayoutListDelegate : public QStyledItemDelegate {
public:
    LayoutListDelegate(std::function<void(const QString &)> onError, QObject *parent)
        : QStyledItemDelegate(parent), onError_(std::move(onError))
    {
    }

    void setFieldNames(int column, QStringList names)
    {
        fieldNameColumn_ = column;
        names_ = std::move(names);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isFieldNameCell(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setFrame(false);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (!isFieldNameCell(index)) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        auto *box = static_cast<QComboBox *>(editor);
        const QString current = index.data(Qt::EditRole).toString();
        QStringList entries = names_;
        if (!current.isEmpty() && !entries.contains(current, Qt::CaseInsensitive))
            entries.prepend(current);
        box->clear();
        box->addItems(entries);
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].compare(current, Qt::CaseInsensitive) == 0)
                box->setCurrentIndex(i);
        }
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        try {
            if (!isFieldNameCell(index)) {
                QStyledItemDelegate::setModelData(editor, model, index);
                return;
            }
            auto *box = static_cast<QComboBox *>(editor);
            if (box->currentIndex() >= 0 && box->currentText() != index.data(Qt::EditRole).toString())
                model->setData(index, box->currentText(), Qt::EditRole);
        } catch (const std::exception &e) {
            if (onError_)
                onError_(QString::fromUtf8(e.what()));
        }
    }

private:
    bool isFieldNameCell(const QModelIndex &index) const
    {
        return index.column() == fieldNameColumn_ && !names_.isEmpty();
    }

    std::function<void(const QString &)> onError_;
    int fieldNameColumn_ = -1;
    QStringList names_;
};

} // namespace

FieldListEditor::FieldListEditor(const QString &caption, Prompter *prompter, QWidget *parent)
    : QGroupBox(caption, parent), prompter_(prompter)
{
    auto *layout = new QVBoxLayout(this);
    view_ = new QTableView(this);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->verticalHeader()->setVisible(false);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setMinimumSize(320, 220);
    view_->setAccessibleName(caption);
    QAbstractItemDelegate *standard = view_->itemDelegate();
    view_->setItemDelegate(new LayoutListDelegate(
        [this](const QString &message) {
            // Nothing typed is dropped silently: the main window's error handler shows
            // the failure; without one the plain message box does.
            if (isSignalConnected(QMetaMethod::fromSignal(&FieldListEditor::editFailed)))
                emit editFailed(message);
            else if (prompter_)
                prompter_->showMessage(message);
        },
        view_));
    delete standard;
    layout->addWidget(view_, 1);

    auto *buttons = new QHBoxLayout;
    addButton_ = new QPushButton(tr("Add Item"), this);
    addButton_->setObjectName(QStringLiteral("AddItemButton"));
    deleteButton_ = new QPushButton(tr("Delete Item"), this);
    deleteButton_->setObjectName(QStringLiteral("DeleteItemButton"));
    connect(addButton_, &QPushButton::clicked, this, &FieldListEditor::addRequested);
    connect(deleteButton_, &QPushButton::clicked, this, &FieldListEditor::deleteRequested);
    buttons->addWidget(addButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void FieldListEditor::setDataset(Dataset *dataset)
{
    bind(dataset);
}

void FieldListEditor::setFieldNameChoices(const QStringList &columnNames)
{
    fieldNameChoices_ = columnNames;
    fieldNameChoices_.sort(Qt::CaseInsensitive);
    bind(model_ ? model_->dataset() : nullptr);
}

void FieldListEditor::registerPermissions(PermissionPolicy &policy)
{
    RegisterControl(policy, QStringLiteral("Settings"), addButton_, ControlEffect::Enable);
    RegisterControl(policy, QStringLiteral("Settings"), deleteButton_, ControlEffect::Enable);
    policy.Register(QStringLiteral("Settings"), [this](bool granted) {
        if (model_)
            model_->setEditable(granted);
    });
}

void FieldListEditor::bind(Dataset *dataset)
{
    if (!model_ || model_->dataset() != dataset) {
        QItemSelectionModel *oldSelection = view_->selectionModel();
        DatasetModel *oldModel = model_;
        model_ = dataset ? new DatasetModel(dataset, this) : nullptr;
        if (model_)
            model_->setEditable(true);
        view_->setModel(model_);
        delete oldSelection;
        delete oldModel;
        QObject::disconnect(currentConnection_);
        if (!dataset)
            return;

        QTableView *view = view_;
        // The key column is not for editing; it is hidden whenever the columns are rebuilt.
        const auto hideKey = [view, dataset] {
            const int key = dataset->fieldIndex(QStringLiteral("id"));
            if (key >= 0)
                view->setColumnHidden(key, true);
            // Few rows: the columns follow their contents (and the theme's header padding);
            // the last one takes the rest of the width.
            for (int c = 0; c + 1 < view->model()->columnCount(); ++c)
                view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
            if (view->selectionModel() && dataset->recNo() >= 0)
                view->selectionModel()->setCurrentIndex(view->model()->index(dataset->recNo(), std::max(0, key + 1)),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        };
        connect(model_, &QAbstractItemModel::modelReset, view, hideKey);
        hideKey();

        // The view's current row is the data set's current row, so "Delete Item" works on
        // the row the user picked.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, dataset,
                [dataset](const QModelIndex &current) {
                    if (!current.isValid() || current.row() == dataset->recNo())
                        return;
                    try {
                        dataset->setRecNo(current.row());
                    } catch (const std::exception &) {
                        // A pending row edit that cannot be posted keeps the data set on
                        // its row; the edit itself reports the error when it is posted.
                    }
                });
        currentConnection_ = connect(dataset, &Dataset::currentChanged, view, [view](int row) {
            if (!view->selectionModel() || row < 0 || row >= view->model()->rowCount())
                return;
            if (view->selectionModel()->currentIndex().row() != row)
                view->selectionModel()->setCurrentIndex(
                    view->model()->index(row, view->selectionModel()->currentIndex().column() >= 0
                                                  ? view->selectionModel()->currentIndex().column()
                                                  : 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        });
    }

    // FieldName column: a drop-down of the table's column names once they are known.
    if (!model_)
        return;
    auto *delegate = static_cast<LayoutListDelegate *>(view_->itemDelegate());
    delegate->setFieldNames(model_->dataset()->fieldIndex(QStringLiteral("FieldName")),
                            fieldNameChoices_);
}

}  // namespace calvora
