/*
 * Implements the gage editor, a two-column property grid that reads and writes the current row of
 * a Dataset. GageEditorModel maps each GageEditorRow to a caption cell and a value cell. It reads
 * values live from the data set and writes them through Dataset::setValue, and it repaints every
 * value cell when the data set reports a row, state or current-row change. GageEditorDelegate
 * builds an in-place editor for each row kind and converts values between that editor and the
 * model. GageEditor owns the model and a PropertyView and passes its setters through to them;
 * BuildGageEditor binds a table and rebuilds the rows from a layout table.
 */
#include "layouts/ui/GageEditor.h"

#include <QCoreApplication>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtDebug>

#include "db/DatabaseError.h"
#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "layouts/FieldMarkers.h"
#include "layouts/ui/CellEditors.h"
#include "layouts/ui/DateEntry.h"
#include "layouts/ui/MemoDialogs.h"
#include "layouts/ui/PropertyView.h"

namespace calvora::layouts {

namespace {

// A value counts as blank when it is null, invalid or an empty string, so an empty line edit and a
// NULL field are treated alike when comparing and when writing.
bool isBlank(const QVariant &v)
{
    return v.isNull() || !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// Compares an old value with a new one. Two blanks match, and a blank never matches a non-blank.
// Values of the same type compare directly, and values of different types compare by their text,
// so an int 5 and the string "5" match.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isBlank(a) || isBlank(b))
        return isBlank(a) && isBlank(b);
    if (a.metaType() == b.metaType())
        return a == b;
    return a.toString() == b.toString();
}

QString firstLine(const QString &text)
{
    // CRLF, CR and LF each end a line. Section 0 is the text before the first break, or the whole
    // text when there is none. The static pattern is built once and reused on every call.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.section(breaks, 0, 0);
}

}  // namespace

// --- model ------------------------------------------------------------------------------------

class GageEditorModel : public QAbstractTableModel {
public:
    explicit GageEditorModel(GageEditor *editor) : QAbstractTableModel(editor), editor_(editor) {}

    // Switching data sets moves the signal connections to the new one and resets the model so the
    // view reads every cell again.
    void setDataset(Dataset *dataset)
    {
        // Setting the same data set again keeps the existing connections and avoids a needless
        // reset.
        if (dataset == dataset_)
            return;
        // The old data set's connections are cut before it is replaced; otherwise its signals
        // would keep repainting this model.
        for (const QMetaObject::Connection &c : connections_)
            disconnect(c);
        connections_.clear();
        beginResetModel();
        dataset_ = dataset;
        endResetModel();
        // With no data set, hasRecord is false, so the value cells stay empty and cannot be
        // edited.
        if (!dataset)
            return;
        // Each of the signals below repaints all value cells, because a value is read from the
        // data set when its cell is drawn and is not stored here.
        auto refresh = [this] { refreshValues(); };
        connections_ << connect(dataset, &Dataset::rowChanged, this, refresh)
                     << connect(dataset, &Dataset::rowsReset, this, refresh)
                     << connect(dataset, &Dataset::stateChanged, this, refresh)
                     << connect(dataset, &Dataset::opened, this, refresh)
                     << connect(dataset, &Dataset::closed, this, refresh)
                     << connect(dataset, &Dataset::currentChanged, this, [this] {
                            // A value being typed belongs to the row that was shown.
                            static_cast<PropertyView *>(editor_->view())->cancelOpenEditor();
                            refreshValues();
                        });
    }
    Dataset *dataset() const { return dataset_; }

    // A reset is needed rather than dataChanged, because the number of rows and their captions
    // change.
    void setRows(std::vector<GageEditorRow> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<GageEditorRow> &rows() const { return rows_; }
    // Bounds-checked, so -1 (no focused row) or an index past the end gives nullptr, which every
    // caller treats as "no row".
    const GageEditorRow *row(int r) const { return r >= 0 && r < int(rows_.size()) ? &rows_[r] : nullptr; }

    // Status text and icons are looked up in the choices each time they are drawn, so changing the
    // choices only needs a repaint.
    void setChoices(const StatusChoices &choices)
    {
        choices_ = choices;
        refreshValues();
    }
    const StatusChoices &choices() const { return choices_; }

    // Editability is checked live in flags and setValue, so changing it needs no reset.
    void setReadOnly(bool readOnly)
    {
        readOnly_ = readOnly;
        refreshValues();
    }
    bool readOnly() const { return readOnly_; }

    // Receives the message of a DatabaseError thrown by a write; when it is empty, the message
    // goes to qWarning instead.
    std::function<void(const QString &)> errorHandler;

    // A record exists when the data set is open and either has rows or is inserting one; an insert
    // into an empty table still has a row to edit.
    bool hasRecord() const
    {
        return dataset_ && dataset_->isOpen()
               && (!dataset_->isEmpty() || dataset_->state() == Dataset::State::Insert);
    }

    // Read from the data set's current row on each call. An empty QVariant comes back when the row
    // index is out of range, there is no record, or the data set lacks the field.
    QVariant value(int r) const
    {
        const GageEditorRow *row = this->row(r);
        if (!row || !hasRecord() || !dataset_->hasField(row->field))
            return {};
        return dataset_->value(row->field);
    }

    // Display text is chosen by row kind first: True/False for booleans, the first line of a memo,
    // and for a status the matching choice's description (the raw value when no choice matches).
    // Other kinds fall through to the field type. Dates use the short format and date-times add
    // HH:mm. Floats use up to 15 significant digits, so 0.1 shows as "0.1" rather than
    // 0.10000000000000001.
    QString text(int r) const
    {
        const GageEditorRow *row = this->row(r);
        const QVariant v = value(r);
        if (!row || isBlank(v))
            return {};
        switch (row->kind) {
        case GageEditorKind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case GageEditorKind::Memo:
            return firstLine(v.toString());
        case GageEditorKind::Status: {
            const StatusChoice *c = FindStatusChoice(choices_, v);
            return c ? c->description : v.toString();
        }
        default:
            break;
        }
        switch (row->info.type) {
        case FieldType::Date:
            return FormatShortDate(v.toDate());
        case FieldType::DateTime:
            return FormatShortDate(v.toDateTime().date()) + QLatin1Char(' ')
                   + v.toDateTime().time().toString(QStringLiteral("HH:mm"));
        case FieldType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
        }
    }

    // A value cell can change only when its row and the whole editor are writable, a record exists
    // and the data set has the field.
    bool editable(int r) const
    {
        const GageEditorRow *row = this->row(r);
        return row && !row->readOnly && !readOnly_ && hasRecord() && dataset_->hasField(row->field);
    }

    // A refused edit returns false. An unchanged value returns true without writing and without
    // emitting valueEdited, so reselecting the same value changes nothing.
    bool setValue(int r, const QVariant &v)
    {
        if (!editable(r))
            return false;
        const GageEditorRow &row = rows_[r];
        if (sameValue(value(r), v))
            return true;
        try {
            // A blank value, such as an empty string from a line edit, is written as null.
            dataset_->setValue(row.field, isBlank(v) ? QVariant() : v);
        } catch (const DatabaseError &e) {
            if (errorHandler)
                errorHandler(e.message());
            else
                qWarning() << "Gage editor:" << e.message();
            return false;
        }
        // Repainting happens before the signal, so the cells already show the new value when
        // listeners of valueEdited run.
        refreshValues();
        emit editor_->valueEdited(row.field);
        return true;
    }

    // Marks both columns of every row as changed. With no rows, index(-1, 1) would be invalid, so
    // nothing is emitted.
    void refreshValues()
    {
        if (!rows_.empty())
            emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, 1));
    }

    // A flat table: a valid parent has no children, so the tree view shows no expanders.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    // Column 0 holds the caption, with the field name as its tool tip; column 1 holds the value,
    // its text for display and for screen readers, and the raw value for editors.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const GageEditorRow *row = index.isValid() ? this->row(index.row()) : nullptr;
        if (!row)
            return {};
        if (index.column() == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return row->caption;
            case Qt::ToolTipRole:
                return row->field;
            default:
                return {};
            }
        }
        switch (role) {
        case Qt::DisplayRole:
            // Boolean rows show no text, only the check box that comes from CheckStateRole.
            return row->kind == GageEditorKind::Boolean ? QVariant() : QVariant(text(index.row()));
        case Qt::EditRole:
            return value(index.row());
        case Qt::DecorationRole:
            // A status row shows the matching choice's icon next to its description; a value with
            // no matching choice has no icon.
            if (row->kind == GageEditorKind::Status)
                if (const StatusChoice *c = FindStatusChoice(choices_, value(index.row())))
                    return c->icon;
            return {};
        case Qt::CheckStateRole:
            if (row->kind == GageEditorKind::Boolean)
                return value(index.row()).toBool() ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::AccessibleTextRole:
            return text(index.row());
        case Qt::AccessibleDescriptionRole:
            return row->caption;
        case Qt::TextAlignmentRole:
            // Values line up under each other at the left, numbers included.
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    // Only value cells of editable rows can change: boolean rows through the check box, all other
    // kinds through an in-place editor.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (index.column() == 1 && editable(index.row()))
            f |= rows_[index.row()].kind == GageEditorKind::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    // A check-box toggle arrives as CheckStateRole and is turned into a bool; any other edit must
    // come as EditRole. Both kinds of edit go through setValue, with its checks and error
    // handling.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != 1)
            return false;
        const GageEditorRow *row = this->row(index.row());
        if (!row)
            return false;
        if (role == Qt::CheckStateRole && row->kind == GageEditorKind::Boolean)
            return setValue(index.row(), value.toInt() == Qt::Checked);
        if (role != Qt::EditRole)
            return false;
        return setValue(index.row(), value);
    }

private:
    // The owning widget, used to reach its view and to emit its valueEdited signal.
    GageEditor *editor_;
    // Becomes null by itself when the data set is destroyed, so hasRecord then reports no record
    // instead of touching a dead object.
    QPointer<Dataset> dataset_;
    // The connections to the current data set, kept so they can be cut when another data set is
    // bound.
    QList<QMetaObject::Connection> connections_;
    std::vector<GageEditorRow> rows_;
    StatusChoices choices_;
    bool readOnly_ = false;
};

// --- delegate -----------------------------------------------------------------------------

class GageEditorDelegate : public QStyledItemDelegate {
public:
    GageEditorDelegate(GageEditorModel *model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

    // Handed to each memo editor this delegate creates, to run the memo dialog; setting it later
    // affects only editors created afterwards.
    DialogRunner runner;

    // The editor widget is chosen by row kind. Date, memo, list and status editors commit as soon
    // as a value is picked, not only when the editor closes. commitData is a signal and this
    // method is const, hence the const_cast.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GageEditorRow *row = model_->row(index.row());
        if (!row || index.column() != 1)
            return nullptr;
        QWidget *editor = nullptr;
        switch (row->kind) {
        case GageEditorKind::Boolean:
            return nullptr;  // the check box in the cell
        case GageEditorKind::Number:
            // Asks for a whole-number editor unless the field is a Float.
            editor = CreateNumberEditor(parent, row->info.type != FieldType::Float);
            break;
        case GageEditorKind::Date: {
            DateEntry *date = CreateDateEditor(parent);
            // A date picked in the calendar is taken at once, as a list choice is.
            connect(date, &DateEntry::dateChosen, this, [this, date] { emit const_cast<GageEditorDelegate *>(this)->commitData(date); });
            editor = date;
            break;
        }
        case GageEditorKind::Memo: {
            auto *memo = new MemoPopupEditor(parent);
            memo->setDialogCaption(QCoreApplication::translate("GageEditor", "Memo %1").arg(row->field));
            memo->setDialogRunner(runner);
            connect(memo, &MemoPopupEditor::edited, this, [this, memo] { emit const_cast<GageEditorDelegate *>(this)->commitData(memo); });
            editor = memo;
            break;
        }
        case GageEditorKind::List: {
            QComboBox *combo = CreateListEditor(parent, row->listItems);
            connect(combo, &QComboBox::activated, this, [this, combo] { emit const_cast<GageEditorDelegate *>(this)->commitData(combo); });
            editor = combo;
            break;
        }
        case GageEditorKind::Status: {
            QComboBox *combo = CreateStatusEditor(parent, model_->choices(), true, true);
            connect(combo, &QComboBox::activated, this, [this, combo] { emit const_cast<GageEditorDelegate *>(this)->commitData(combo); });
            editor = combo;
            break;
        }
        case GageEditorKind::Text: {
            auto *line = new QLineEdit(parent);
            // Typing is limited to the field's size for text fields; a size of 0 or less sets no
            // limit.
            if (row->info.type == FieldType::Text && row->info.size > 0)
                line->setMaxLength(row->info.size);
            editor = line;
            break;
        }
        }
        // Any kind not handled above gets Qt's default editor.
        if (!editor)
            return QStyledItemDelegate::createEditor(parent, option, index);
        editor->setAccessibleName(row->caption);
        // Makes the editor opaque, so the cell's painted text does not show through it.
        editor->setAutoFillBackground(true);
        return editor;
    }

    // Fills the editor from the data set's value, not from the display text, so a memo appears in
    // full and a float with 15 significant digits.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const GageEditorRow *row = model_->row(index.row());
        if (!row)
            return;
        const QVariant v = model_->value(index.row());
        switch (row->kind) {
        case GageEditorKind::Number:
            static_cast<QLineEdit *>(editor)->setText(isBlank(v) ? QString()
                                                                 : row->info.type == FieldType::Float
                                                                       ? QString::number(v.toDouble(), 'g', 15)
                                                                       : v.toString());
            break;
        case GageEditorKind::Date:
            SetDateEditorValue(static_cast<DateEntry *>(editor), isBlank(v) ? QDate() : v.toDate());
            break;
        case GageEditorKind::Memo:
            static_cast<MemoPopupEditor *>(editor)->setText(v.toString());
            break;
        case GageEditorKind::List:
            SetListEditorText(static_cast<QComboBox *>(editor), v.toString());
            break;
        case GageEditorKind::Status:
            SetStatusEditorValue(static_cast<QComboBox *>(editor), v);
            break;
        case GageEditorKind::Text:
            static_cast<QLineEdit *>(editor)->setText(v.toString());
            break;
        default:
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    // Reads the editor back into a value for its row kind and writes it through setData as
    // EditRole, which ends in setValue.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const GageEditorRow *row = model_->row(index.row());
        if (!row)
            return;
        QVariant v;
        switch (row->kind) {
        case GageEditorKind::Number:
            v = NumberValue(static_cast<QLineEdit *>(editor), row->info.type != FieldType::Float);
            break;
        case GageEditorKind::Date: {
            const std::optional<QDate> d = DateEditorValue(static_cast<DateEntry *>(editor));
            if (!d)
                return;  // not a date: the value stays (the box says why)
            // An empty date box gives an invalid QDate, which is stored as null.
            v = d->isValid() ? QVariant(*d) : QVariant();
            break;
        }
        case GageEditorKind::Memo:
            v = static_cast<MemoPopupEditor *>(editor)->text();
            break;
        case GageEditorKind::List:
            v = static_cast<QComboBox *>(editor)->currentText();
            break;
        case GageEditorKind::Status:
            v = StatusEditorValue(static_cast<QComboBox *>(editor));
            break;
        case GageEditorKind::Text:
            v = static_cast<QLineEdit *>(editor)->text();
            break;
        default:
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        model->setData(index, v, Qt::EditRole);
    }

private:
    GageEditorModel *model_;
};

// --- editor -----------------------------------------------------------------------------------

GageEditor::GageEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GageEditor"));
    setAccessibleName(QCoreApplication::translate("GageEditor", "Edit Gage Data"));
    auto *view = new PropertyView(this);
    view_ = view;
    view_->setAccessibleName(QCoreApplication::translate("GageEditor", "Edit Gage Data"));
    model_ = new GageEditorModel(this);
    view_->setModel(model_);
    view_->setItemDelegate(new GageEditorDelegate(model_, view_));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view, &PropertyView::rightReleased, this, [this](const QModelIndex &index, const QPoint &pos) {
        const GageEditorRow *row = model_->row(index.row());
        if (row && OffersEditGagePopup(row->field))
            emit fieldPopupRequested(row->field, pos);
    });
}

GageEditor::~GageEditor() = default;

void GageEditor::setDataset(Dataset *dataset)
{
    model_->setDataset(dataset);
}

Dataset *GageEditor::dataset() const
{
    return model_->dataset();
}

void GageEditor::setRows(std::vector<GageEditorRow> rows)
{
    // An open editor is dropped first, because its row index would otherwise point into the
    // replaced rows.
    static_cast<PropertyView *>(view_)->cancelOpenEditor();
    model_->setRows(std::move(rows));
    // Captions and values in the two columns; each row's caption names it.
}

const std::vector<GageEditorRow> &GageEditor::rows() const
{
    return model_->rows();
}

void GageEditor::setStatusChoices(const StatusChoices &choices)
{
    model_->setChoices(choices);
}

const StatusChoices &GageEditor::statusChoices() const
{
    return model_->choices();
}

void GageEditor::setReadOnly(bool readOnly)
{
    // Going read-only writes an open editor's value through first, while the rows can still be
    // edited; afterwards setValue would refuse it and the typing would be lost.
    if (readOnly)
        static_cast<PropertyView *>(view_)->commitOpenEditor();
    model_->setReadOnly(readOnly);
}

bool GageEditor::isReadOnly() const
{
    return model_->readOnly();
}

void GageEditor::setErrorHandler(std::function<void(const QString &)> handler)
{
    model_->errorHandler = std::move(handler);
}

void GageEditor::setDialogRunner(DialogRunner runner)
{
    // Casts to the delegate installed in the constructor.
    static_cast<GageEditorDelegate *>(view_->itemDelegate())->runner = std::move(runner);
}

void GageEditor::setCaptionWidth(std::optional<int> width)
{
    static_cast<PropertyView *>(view_)->setCaptionWidth(width);
}

int GageEditor::captionWidth() const
{
    return static_cast<PropertyView *>(view_)->captionWidth();
}

std::optional<int> GageEditor::chosenCaptionWidth() const
{
    return static_cast<PropertyView *>(view_)->chosenCaptionWidth();
}

int GageEditor::focusedRow() const
{
    // The current cell may be in either column; only its row matters.
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString GageEditor::focusedField() const
{
    const GageEditorRow *row = model_->row(focusedRow());
    return row ? row->field : QString();
}

void GageEditor::setFocusedRow(int row)
{
    // Out-of-range rows are ignored; the focus goes to the row's caption cell.
    if (row >= 0 && row < rowCount())
        view_->setCurrentIndex(model_->index(row, 0));
}

QVariant GageEditor::rowValue(int row) const
{
    return model_->value(row);
}

QString GageEditor::rowText(int row) const
{
    return model_->text(row);
}

// Goes through the same checks, no-op test and error handling as a value typed into a cell.
bool GageEditor::setRowValue(int row, const QVariant &value)
{
    return model_->setValue(row, value);
}

void GageEditor::commitEdit()
{
    static_cast<PropertyView *>(view_)->commitOpenEditor();
}

void GageEditor::cancelEdit()
{
    static_cast<PropertyView *>(view_)->cancelOpenEditor();
}

// The editor is bound even to a closed table, so it follows that table later. Rows and choices are
// rebuilt only when the table is open, so a closed table leaves the earlier rows in place.
void BuildGageEditor(GageEditor &editor, Dataset &gageTable, const Dataset &gageColumns,
                     const StatusChoices &statusChoices)
{
    editor.setDataset(&gageTable);
    if (!gageTable.isOpen())
        return;
    editor.setStatusChoices(statusChoices);
    editor.setRows(BuildGageEditorRows(ReadLayoutTable(gageColumns), gageTable.fields()));
}

}  // namespace calvora::layouts
