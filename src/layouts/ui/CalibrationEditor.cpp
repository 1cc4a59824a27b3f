/*
 * Shows calibration items as a two-column table inside a PropertyView, with captions on the left
 * and editable values on the right. The model holds the items and the read-only flag. The delegate
 * picks an in-place editor by item kind, fills it from the item and writes it back through the
 * model's setData. Every user change passes through userSet, which emits itemEdited only when the
 * text or date really changes. Calls from code (setText, setDate, clearTexts) update and repaint
 * the items but emit no signal. Picture and hyperlink items open a file chooser through the
 * Prompter, and memo items open the memo dialog; both first cancel the in-place editor.
 */
#include "layouts/ui/CalibrationEditor.h"

#include <QCoreApplication>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "db/Dataset.h"
#include "db/DateNumber.h"
#include "layouts/FieldActions.h"
#include "layouts/FieldMarkers.h"
#include "layouts/ui/CellEditors.h"
#include "layouts/ui/DateEntry.h"
#include "layouts/ui/MemoDialogs.h"
#include "layouts/ui/PropertyView.h"
#include "ui/grid/DataGrid.h"

namespace calvora::layouts {

namespace {

// Surrounding spaces are ignored; "True" or "Yes" in any case, or "1", counts as checked. Any
// other text, the empty string included, counts as unchecked.
bool isTrueText(const QString &text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")
           || t.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

// True for items whose double-click opens a file chooser through activateItem, that is, tags
// marked as picture or hyperlink.
bool offersChooser(const QString &tag)
{
    const FieldMarkers m = MarkersOf(tag);
    return m.picture || m.hyperlink;
}

// A double-click inside an item's line editor does what a double-click on the item does.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    // Returning true keeps the double-click from reaching the watched editor, so its own
    // double-click handling does not run. Every other event passes on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

// --- model ------------------------------------------------------------------------------------

class CalibrationEditorModel : public QAbstractTableModel {
public:
    // editor_ is kept so the model can emit the editor's signals from userSet and setData.
    explicit CalibrationEditorModel(CalibrationEditor *editor) : QAbstractTableModel(editor), editor_(editor) {}

    // Row k of the table shows items[k]; every index check goes through valid().
    std::vector<CalibrationItem> items;
    // While set, flags() offers no editable or checkable cells, and setData and userSet refuse
    // every change.
    bool readOnly = false;

    bool valid(int k) const { return k >= 0 && k < int(items.size()); }

    // The reset brackets make attached views drop their indexes and open editors before the vector
    // is replaced.
    void reset(std::vector<CalibrationItem> newItems)
    {
        beginResetModel();
        items = std::move(newItems);
        endResetModel();
    }

    // Repaints both columns of row k; an out-of-range k is ignored.
    void changed(int k)
    {
        if (valid(k))
            emit dataChanged(index(k, 0), index(k, 1));
    }

    // A change made by the user: stored, shown and signalled.
    void userSet(int k, const QString &text, const QDate &date, bool setDate)
    {
        if (!valid(k) || readOnly)
            return;
        CalibrationItem &item = items[k];
        // Returns without signalling when nothing would change. With setDate false, the date is
        // neither compared nor touched, so only the text decides.
        if (item.text == text && (!setDate || item.date == date))
            return;
        item.text = text;
        if (setDate)
            item.date = date;
        changed(k);
        emit editor_->itemEdited(k);
    }

    // The table is flat: a valid parent has no rows or columns.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(items.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !valid(index.row()))
            return {};
        const CalibrationItem &item = items[index.row()];
        // Column 0 shows the caption and gives the tag as its tooltip; it offers no edit or check
        // data.
        if (index.column() == 0) {
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                return item.caption;
            if (role == Qt::ToolTipRole)
                return item.tag;
            return {};
        }
        // Boolean items show only a check box: DisplayRole is empty for them, while EditRole still
        // gives the raw text.
        const bool check = item.kind == CalibrationItemKind::Boolean;
        switch (role) {
        case Qt::DisplayRole:
            return check ? QVariant() : QVariant(item.text);
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            return item.text;
        case Qt::AccessibleDescriptionRole:
            return item.caption;
        case Qt::CheckStateRole:
            if (check)
                return isTrueText(item.text) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    // Only column 1 can change. Boolean items get a user check box instead of an editor, and
    // nothing is offered while read-only.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || !valid(index.row()))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (index.column() == 1 && !readOnly)
            f |= items[index.row()].kind == CalibrationItemKind::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != 1 || !valid(index.row()) || readOnly)
            return false;
        CalibrationItem &item = items[index.row()];
        // A check toggle creates no in-place editor, so editingStarted is emitted here; otherwise
        // createEditor would emit it. The stored text becomes "True" or "False".
        if (role == Qt::CheckStateRole && item.kind == CalibrationItemKind::Boolean) {
            emit editor_->editingStarted();
            userSet(index.row(), value.toInt() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"),
                    {}, false);
            return true;
        }
        if (role != Qt::EditRole)
            return false;
        // A QDate value sets both the text, in short date form, and the date; an invalid QDate
        // keeps the item's previous date. A string value, including the empty one sent for a
        // cleared date box, changes only the text.
        if (item.kind == CalibrationItemKind::Date && value.metaType().id() == QMetaType::QDate) {
            const QDate d = value.toDate();
            userSet(index.row(), FormatShortDate(d), d.isValid() ? d : item.date, true);
        } else {
            userSet(index.row(), value.toString(), {}, false);
        }
        return true;
    }

private:
    CalibrationEditor *editor_;
};

// --- delegate -----------------------------------------------------------------------------

class CalibrationEditorDelegate : public QStyledItemDelegate {
public:
    CalibrationEditorDelegate(CalibrationEditor *editor, CalibrationEditorModel *model)
        : QStyledItemDelegate(editor), editor_(editor), model_(model)
    {
    }

    // Editors exist only for column 1 and valid rows. Boolean items get none because their check
    // box edits them directly.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != 1 || !model_->valid(index.row()))
            return nullptr;
        const int k = index.row();
        const CalibrationItem &item = model_->items[k];
        QWidget *editor = nullptr;
        // commitData is a non-const signal, so the lambdas need a non-const pointer to emit it
        // from this const method.
        auto *self = const_cast<CalibrationEditorDelegate *>(this);
        switch (item.kind) {
        case CalibrationItemKind::Boolean:
            return nullptr;
        case CalibrationItemKind::Integer:
        case CalibrationItemKind::Float:
            editor = CreateNumberEditor(parent, item.kind == CalibrationItemKind::Integer);
            break;
        case CalibrationItemKind::Date: {
            DateEntry *date = CreateDateEditor(parent);
            // A date picked in the calendar is taken at once, as a list choice is.
            connect(date, &DateEntry::dateChosen, this, [self, date] { emit self->commitData(date); });
            editor = date;
            break;
        }
        case CalibrationItemKind::ValueList: {
            QComboBox *combo = CreateListEditor(parent, item.values);
            // A list choice is committed as soon as it is activated, without waiting for the
            // editor to lose focus.
            connect(combo, &QComboBox::activated, this, [self, combo] { emit self->commitData(combo); });
            editor = combo;
            break;
        }
        case CalibrationItemKind::Memo: {
            auto *memo = new MemoPopupEditor(parent);
            // Memo items are edited in the in-place editor, with a popup request that opens the
            // memo dialog through editMemoItem.
            memo->setOutsideDialog(true);
            CalibrationEditor *owner = editor_;
            // Queued: the in-place editor is closed before the dialog runs.
            connect(memo, &MemoPopupEditor::popupRequested, owner, [owner, k] {
                owner->cancelEdit();
                owner->editMemoItem(k);
            }, Qt::QueuedConnection);
            editor = memo;
            break;
        }
        case CalibrationItemKind::Text:
            editor = new QLineEdit(parent);
            break;
        }
        // A kind not handled above falls back to the default editor.
        if (!editor)
            return QStyledItemDelegate::createEditor(parent, option, index);
        // For picture and hyperlink items, a double-click inside the editor is queued. The editor
        // is then cancelled, dropping any typed text, before the file chooser opens. The filter is
        // parented to the editor and goes away with it.
        if (offersChooser(item.tag)) {
            CalibrationEditor *owner = editor_;
            auto activate = [owner, k] {
                QMetaObject::invokeMethod(owner, [owner, k] {
                    owner->cancelEdit();
                    owner->activateItem(k);
                }, Qt::QueuedConnection);
            };
            editor->installEventFilter(new DoubleClickFilter(editor, activate));
        }
        editor->setAccessibleName(item.caption);
        editor->setAutoFillBackground(true);
        // editingStarted fires whenever an editor opens, before any value has changed.
        emit editor_->editingStarted();
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (!model_->valid(index.row()))
            return;
        const CalibrationItem &item = model_->items[index.row()];
        switch (item.kind) {
        case CalibrationItemKind::Date: {
            // The item's text is parsed first. The stored date is used only when the text is not a
            // date, for example when it is empty.
            QDate d = ParseDate(item.text);
            if (!d.isValid())
                d = item.date;
            SetDateEditorValue(static_cast<DateEntry *>(editor), d);
            break;
        }
        case CalibrationItemKind::ValueList:
            // A text that is not among the list values is added as an extra first entry, so
            // opening the editor does not change the value.
            SetListEditorText(static_cast<QComboBox *>(editor), item.text);
            break;
        case CalibrationItemKind::Memo:
            static_cast<MemoPopupEditor *>(editor)->setText(item.text);
            break;
        case CalibrationItemKind::Integer:
        case CalibrationItemKind::Float:
        case CalibrationItemKind::Text:
            static_cast<QLineEdit *>(editor)->setText(item.text);
            break;
        default:
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    // Values go through model->setData rather than straight into items, so the read-only check,
    // the no-change test and itemEdited all apply.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (!model_->valid(index.row()))
            return;
        const CalibrationItem &item = model_->items[index.row()];
        switch (item.kind) {
        case CalibrationItemKind::Date: {
            const std::optional<QDate> d = DateEditorValue(static_cast<DateEntry *>(editor));
            // Text that is not a date leaves the item as it was (the box says why); an
            // empty box clears it; a date sets text and date.
            if (!d)
                break;
            // An invalid QDate means an empty box, sent as an empty string. setData then clears
            // only the text and keeps the stored date.
            if (d->isValid())
                model->setData(index, *d, Qt::EditRole);
            else
                model->setData(index, QString(), Qt::EditRole);
            break;
        }
        case CalibrationItemKind::ValueList:
            model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
            break;
        case CalibrationItemKind::Memo:
            model->setData(index, static_cast<MemoPopupEditor *>(editor)->text(), Qt::EditRole);
            break;
        case CalibrationItemKind::Integer:
        case CalibrationItemKind::Float:
        case CalibrationItemKind::Text:
            model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
            break;
        default:
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    CalibrationEditor *editor_;
    CalibrationEditorModel *model_;
};

// --- editor -----------------------------------------------------------------------------------

CalibrationEditor::CalibrationEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CalibrationEditor"));
    setAccessibleName(QCoreApplication::translate("CalibrationEditor", "Calibration Data"));
    auto *view = new PropertyView(this);
    view_ = view;
    view_->setAccessibleName(QCoreApplication::translate("CalibrationEditor", "Calibration Data"));
    view_->setWordWrap(false);
    model_ = new CalibrationEditorModel(this);
    view_->setModel(model_);
    // The delegate reads the items through the model, so the model is created and set on the view
    // first.
    view_->setItemDelegate(new CalibrationEditorDelegate(this, model_));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Double-clicks on either column go to activateItem, which returns false for items that are
    // neither picture nor hyperlink.
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            activateItem(index.row());
    });
}

CalibrationEditor::~CalibrationEditor() = default;

// Any open editor is cancelled first, because its row may no longer exist after the reset. New
// items copy caption, tag, kind and values from the specs and start with empty text and an invalid
// date.
void CalibrationEditor::setItems(const std::vector<CalibrationItemSpec> &specs)
{
    cancelEdit();
    std::vector<CalibrationItem> items;
    items.reserve(specs.size());
    for (const CalibrationItemSpec &s : specs)
        items.push_back({s.caption, s.tag, s.kind, s.values, QString(), QDate()});
    model_->reset(std::move(items));
}

int CalibrationEditor::itemCount() const
{
    return int(model_->items.size());
}

// Uses at(), so an out-of-range k throws std::out_of_range. text() and date() return empty values
// instead.
const CalibrationItem &CalibrationEditor::item(int k) const
{
    return model_->items.at(k);
}

// Linear scan that returns the first match, so with duplicate tags the later items are never found
// by tag.
int CalibrationEditor::indexOfTag(const QString &tag) const
{
    for (int k = 0; k < itemCount(); ++k)
        if (model_->items[k].tag.compare(tag, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

int CalibrationEditor::dateItemIndex() const
{
    for (int k = 0; k < itemCount(); ++k)
        if (IsCalibrationDateField(model_->items[k].tag))
            return k;
    return -1;
}

QString CalibrationEditor::text(int k) const
{
    return model_->valid(k) ? model_->items[k].text : QString();
}

// A change from code: it is stored and repainted even while read-only, and it emits neither
// editingStarted nor itemEdited.
void CalibrationEditor::setText(int k, const QString &text)
{
    if (!model_->valid(k))
        return;
    model_->items[k].text = text;
    model_->changed(k);
}

QDate CalibrationEditor::date(int k) const
{
    return model_->valid(k) ? model_->items[k].date : QDate();
}

// Like setText, it stores and repaints the date regardless of the read-only flag and emits no
// signal.
void CalibrationEditor::setDate(int k, const QDate &date)
{
    if (!model_->valid(k))
        return;
    model_->items[k].date = date;
    model_->changed(k);
}

// Only texts are returned. A date item contributes its text, not its QDate.
std::vector<std::pair<QString, QString>> CalibrationEditor::values() const
{
    std::vector<std::pair<QString, QString>> out;
    out.reserve(model_->items.size());
    for (const CalibrationItem &item : model_->items)
        out.emplace_back(item.tag, item.text);
    return out;
}

QString CalibrationEditor::value(const QString &tag) const
{
    // An unknown tag gives index -1, which text() turns into an empty string.
    return text(indexOfTag(tag));
}

bool CalibrationEditor::setValue(const QString &tag, const QString &text)
{
    const int k = indexOfTag(tag);
    if (k < 0)
        return false;
    setText(k, text);
    return true;
}

void CalibrationEditor::clearTexts()
{
    // An open editor is cancelled first so it cannot commit its old text over the cleared one. A
    // single dataChanged then repaints all rows.
    cancelEdit();
    for (CalibrationItem &item : model_->items)
        item.text.clear();
    if (!model_->items.empty())
        emit model_->dataChanged(model_->index(0, 0), model_->index(itemCount() - 1, 1));
}

void CalibrationEditor::setReadOnly(bool readOnly)
{
    // An open edit is committed before the flag is set, because setData refuses changes once
    // read-only. Turning read-only off commits nothing.
    if (readOnly)
        commitEdit();
    model_->readOnly = readOnly;
    if (!model_->items.empty())
        emit model_->dataChanged(model_->index(0, 0), model_->index(itemCount() - 1, 1));
}

bool CalibrationEditor::isReadOnly() const
{
    return model_->readOnly;
}

void CalibrationEditor::setPrompter(Prompter *prompter)
{
    prompter_ = prompter;
}

void CalibrationEditor::setMemoDialog(BlankMemoDialog *dialog)
{
    memoDialog_ = dialog;
}

void CalibrationEditor::setDialogRunner(DialogRunner runner)
{
    runner_ = std::move(runner);
}

void CalibrationEditor::setCaptionWidth(std::optional<int> width)
{
    // view_ is always the PropertyView created in the constructor, which makes these static_casts
    // hold.
    static_cast<PropertyView *>(view_)->setCaptionWidth(width);
}

int CalibrationEditor::captionWidth() const
{
    return static_cast<PropertyView *>(view_)->captionWidth();
}

std::optional<int> CalibrationEditor::chosenCaptionWidth() const
{
    return static_cast<PropertyView *>(view_)->chosenCaptionWidth();
}

void CalibrationEditor::commitEdit()
{
    static_cast<PropertyView *>(view_)->commitOpenEditor();
}

void CalibrationEditor::cancelEdit()
{
    static_cast<PropertyView *>(view_)->cancelOpenEditor();
}

// Requires a Prompter, an editable editor and a picture or hyperlink tag. The chooser starts from
// the item's current text. An empty result means the chooser was cancelled and changes nothing.
// Any non-empty path returns true and emits editingStarted, even when it equals the current text,
// in which case userSet emits no itemEdited.
bool CalibrationEditor::activateItem(int k)
{
    if (!model_->valid(k) || model_->readOnly || !prompter_)
        return false;
    const CalibrationItem &item = model_->items[k];
    const FieldMarkers m = MarkersOf(item.tag);
    QString chosen;
    if (m.picture)
        chosen = prompter_->chooseOpenFile(QCoreApplication::translate("CalibrationEditor", "Open Picture"), item.text, PictureFileFilter());
    else if (m.hyperlink)
        chosen = prompter_->chooseOpenFile(QCoreApplication::translate("CalibrationEditor", "Open"), item.text, AnyFileFilter());
    else
        return false;
    if (chosen.isEmpty())
        return false;
    emit editingStarted();
    model_->userSet(k, chosen, {}, false);
    return true;
}

bool CalibrationEditor::editMemoItem(int k)
{
    if (!model_->valid(k) || model_->readOnly || !memoDialog_
        || model_->items[k].kind != CalibrationItemKind::Memo)
        return false;
    // The dialog edits a copy, so a cancelled dialog leaves the item untouched and returns false.
    QString text = model_->items[k].text;
    if (!EditInBlankMemo(*memoDialog_, QCoreApplication::translate("CalibrationEditor", "Memo %1").arg(model_->items[k].tag), text, runner_))
        return false;
    emit editingStarted();
    // The old text is captured before userSet overwrites it. For example, OK with unchanged text
    // still emits editingStarted, skips itemEdited and returns false.
    const QString before = model_->items[k].text;
    model_->userSet(k, text, {}, false);
    return text != before;
}

void BuildCalibrationEditor(CalibrationEditor &editor, const Dataset &calibrationColumns,
                            const std::vector<FieldInfo> &calibrationFields, Prompter &prompter, DataGrid *historyGrid)
{
    // The editor is emptied before the plan is built, so items from an earlier layout never
    // survive. One message is shown for each missing field, before the new items are set.
    editor.clear();
    const CalibrationEditorPlan plan = BuildCalibrationEditorPlan(ReadLayoutTable(calibrationColumns), calibrationFields);
    for (const QString &missing : plan.missingFields)
        prompter.ShowMessageDialog(MissingCalibrationFieldText(missing), MissingCalibrationFieldContent(), 0);
    editor.setItems(plan.items);
    // Grid captions change only when the grid has a dataset and that dataset has the item's field;
    // other grid columns keep their captions.
    if (historyGrid && historyGrid->dataset())
        for (const CalibrationItemSpec &item : plan.items)
            if (historyGrid->dataset()->hasField(item.tag))
                historyGrid->setCaption(item.tag, item.caption);
}

}  // namespace calvora::layouts
