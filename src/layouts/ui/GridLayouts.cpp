/*
 * Gives data-grid columns their captions and in-place editors from a layout table. Four delegates
 * cover memo, list, date and status columns; each commits as soon as a value is picked, and each
 * writes nothing when the value is unchanged. ApplyColumnLayout gives every date column a date
 * entry, then applies each layout row's caption and editor. ApplyStatusColumns draws status
 * columns as icons with their descriptions as tool tips. ApplyFieldLayouts runs these on the gage
 * grids and the history grid and rebuilds the gage editor, setting status delegates last.
 */
#include "layouts/ui/GridLayouts.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "db/DatasetModel.h"
#include "layouts/FieldLayout.h"
#include "layouts/FieldMarkers.h"
#include "layouts/ui/CellEditors.h"
#include "layouts/ui/DateEntry.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/MemoDialogs.h"
#include "ui/grid/DataGrid.h"

namespace calvora::layouts {

namespace {

// The raw value of a grid cell (GridModel passes DatasetModel's roles through).
QVariant rawValue(const QModelIndex &index)
{
    return index.data(DatasetModel::RawValueRole);
}

}  // namespace

// --- memo column --------------------------------------------------------------------------------

MemoColumnDelegate::MemoColumnDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// The dialog caption and the accessible name both come from the column header; an edit made in the
// dialog is committed at once.
QWidget *MemoColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new MemoPopupEditor(parent);
    const QString caption = index.model()->headerData(index.column(), Qt::Horizontal).toString();
    editor->setDialogCaption(QCoreApplication::translate("GridLayouts", "Memo %1").arg(caption));
    editor->setAccessibleName(caption);
    editor->setDialogRunner(runner_);
    // commitData is a signal and createEditor is const, so the signal is emitted through a
    // non-const pointer.
    auto *self = const_cast<MemoColumnDelegate *>(this);
    connect(editor, &MemoPopupEditor::edited, this, [self, editor] { emit self->commitData(editor); });
    return editor;
}

void MemoColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::EditRole);
    // A null cell opens as an empty memo.
    static_cast<MemoPopupEditor *>(editor)->setText(v.isNull() ? QString() : v.toString());
}

void MemoColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<MemoPopupEditor *>(editor)->text();
    const QVariant old = index.data(Qt::EditRole);
    // Unchanged text writes nothing. This also keeps a null cell null when the memo stays empty,
    // rather than storing an empty string.
    if ((old.isNull() && text.isEmpty()) || old.toString() == text)
        return;
    model->setData(index, text, Qt::EditRole);
}

// --- list column --------------------------------------------------------------------------------

ListColumnDelegate::ListColumnDelegate(const QStringList &items, QObject *parent)
    : QStyledItemDelegate(parent), items_(items)
{
}

QWidget *ListColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Committed on activation, so a choice from the list is written without leaving the cell.
    QComboBox *editor = CreateListEditor(parent, items_);
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    auto *self = const_cast<ListColumnDelegate *>(this);
    connect(editor, &QComboBox::activated, this, [self, editor] { emit self->commitData(editor); });
    return editor;
}

void ListColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::EditRole);
    SetListEditorText(static_cast<QComboBox *>(editor), v.isNull() ? QString() : v.toString());
}

void ListColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QComboBox *>(editor)->currentText();
    const QVariant old = index.data(Qt::EditRole);
    // Same rule as the memo column: unchanged text, or an empty text over a null cell, writes
    // nothing.
    if ((old.isNull() && text.isEmpty()) || old.toString() == text)
        return;
    model->setData(index, text, Qt::EditRole);
}

// --- date column --------------------------------------------------------------------------------

QWidget *DateColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A date picked in the calendar commits at once; typed text waits until the editor closes.
    DateEntry *editor = CreateDateEditor(parent);
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    auto *self = const_cast<DateColumnDelegate *>(this);
    connect(editor, &DateEntry::dateChosen, this, [self, editor] { emit self->commitData(editor); });
    return editor;
}

void DateColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = rawValue(index);
    // A null cell gives an invalid QDate, which leaves the box empty.
    const QDate date = v.isNull() ? QDate() : v.toDate();
    SetDateEditorValue(static_cast<DateEntry *>(editor), date);
}

void DateColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Nullopt means the text is not a date. The write is skipped, and the box keeps the text,
    // marked in red.
    const std::optional<QDate> date = DateEditorValue(static_cast<DateEntry *>(editor));
    if (!date)
        return;  // not a date: the cell keeps its value
    const QVariant old = rawValue(index);
    const QDate before = old.isNull() ? QDate() : old.toDate();
    // An empty box gives an invalid QDate, which equals the invalid QDate read from a null cell,
    // so clearing an already empty cell writes nothing.
    if (before == *date)
        return;
    // An invalid date, meaning an empty box, is stored as null.
    model->setData(index, date->isValid() ? QVariant(*date) : QVariant(), Qt::EditRole);
}

// --- status column ------------------------------------------------------------------------------

StatusColumnDelegate::StatusColumnDelegate(const StatusChoices &choices, QObject *parent)
    : QStyledItemDelegate(parent), choices_(choices)
{
}

// Status cells show no text; paint draws only the icon, and helpEvent supplies the description.
QString StatusColumnDelegate::displayText(const QVariant &, const QLocale &) const
{
    return {};
}

void StatusColumnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell's background and selection as usual, without its text; then the icon.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.icon = QIcon();
    // Clearing both the icon and the decoration flag stops the style from drawing the model's own
    // decoration under the status icon.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget *widget = option.widget;
    // Without a view widget, the application style draws the cell.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const StatusChoice *choice = FindStatusChoice(choices_, rawValue(index));
    if (!choice || choice->icon.isNull())
        return;
    const QSize size(16, 16);
    // A 16x16 icon placed about the cell's centre, one pixel right of and below an exact centring:
    // for a centre of (50, 20), the target's top-left is (43, 13).
    const QRect target(option.rect.center() - QPoint(size.width() / 2 - 1, size.height() / 2 - 1), size);
    // The icon is drawn greyed when the cell is disabled.
    choice->icon.paint(painter, target, Qt::AlignCenter,
                       option.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);
}

// A tool tip shows the matching choice's description. Values with no matching choice, and other
// help events, go to the base class.
bool StatusColumnDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip) {
        const StatusChoice *choice = FindStatusChoice(choices_, rawValue(index));
        if (choice) {
            QToolTip::showText(event->globalPos(), choice->description, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QWidget *StatusColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    QComboBox *editor = CreateStatusEditor(parent, choices_, false, true);
    editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    // The drop-down list is fixed at 100 pixels wide, whatever the column width.
    editor->view()->setMinimumWidth(100);
    editor->view()->setMaximumWidth(100);
    auto *self = const_cast<StatusColumnDelegate *>(this);
    connect(editor, &QComboBox::activated, this, [self, editor] { emit self->commitData(editor); });
    return editor;
}

void StatusColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    SetStatusEditorValue(static_cast<QComboBox *>(editor), rawValue(index));
}

void StatusColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QVariant value = StatusEditorValue(static_cast<QComboBox *>(editor));
    const QVariant old = rawValue(index);
    // Unchanged means both values are null, or both are non-null with the same integer, so a
    // status is compared as a number: a stored "3" matches a chosen 3.
    if (old.isNull() == value.isNull() && (value.isNull() || old.toInt() == value.toInt()))
        return;
    model->setData(index, value, Qt::EditRole);
}

// --- applying layouts -----------------------------------------------------------------------------

bool HasListItemsColumn(const Dataset &layoutTable)
{
    return layoutTable.hasField(QStringLiteral("ListItems"));
}

void ApplyColumnLayout(DataGrid &grid, const Dataset &layoutTable, bool listItemsAllowed, const DialogRunner &memoRunner)
{
    // A grid with no data set has no fields to lay out and is left as it is.
    Dataset *ds = grid.dataset();
    if (!ds)
        return;
    // Looks up the field case-insensitively; a name the data set does not have is not a date.
    auto isDate = [ds](const QString &field) {
        for (const FieldInfo &f : ds->fields())
            if (f.name.compare(field, Qt::CaseInsensitive) == 0)
                return f.type == FieldType::Date || f.type == FieldType::DateTime;
        return false;
    };
    // Every date or date-time column gets a date entry before the layout rows are applied, so a
    // layout row can still replace it with a memo or list editor.
    for (const FieldInfo &f : ds->fields())
        if (isDate(f.name))
            grid.setColumnDelegate(f.name, new DateColumnDelegate);
    const LayoutTable layout = ReadLayoutTable(layoutTable);
    // Only layout rows that BuildGridColumnSpecs matches to the data set's fields come back;
    // listItemsAllowed is passed on to it unchanged.
    for (const GridColumnSpec &spec : BuildGridColumnSpecs(layout, listItemsAllowed, ds->fields())) {
        grid.setCaption(spec.field, spec.caption);
        switch (spec.editor) {
        case GridEditorKind::Memo: {
            auto *delegate = new MemoColumnDelegate;
            delegate->setDialogRunner(memoRunner);
            grid.setColumnDelegate(spec.field, delegate);
            break;
        }
        case GridEditorKind::List:
            grid.setColumnDelegate(spec.field, new ListColumnDelegate(spec.listItems));
            break;
        case GridEditorKind::Default:
            // An editor of an earlier layout goes; a date column keeps its date entry.
            if (!isDate(spec.field))
                grid.setColumnDelegate(spec.field, nullptr);
            break;
        }
    }
}

// Every field that IsStatusIconColumn accepts gets a new delegate, replacing any editor the column
// had.
void ApplyStatusColumns(DataGrid &grid, const StatusChoices &choices)
{
    Dataset *ds = grid.dataset();
    if (!ds)
        return;
    for (const FieldInfo &f : ds->fields())
        if (IsStatusIconColumn(f.name))
            grid.setColumnDelegate(f.name, new StatusColumnDelegate(choices));
}

void ApplyFieldLayouts(const FieldLayoutTargets &t, const StatusChoices &choices)
{
    // List items are read only when gagecolumns has a ListItems column; the history grid's
    // calibration layout uses the same flag.
    const bool listItems = t.gageColumns && HasListItemsColumn(*t.gageColumns);
    // The overdue, find-gage and check-in grids share the gagecolumns layout; a null grid is
    // skipped.
    if (t.gageColumns)
        for (DataGrid *grid : {t.overdueGrid, t.findGageGrid, t.checkInGrid})
            if (grid)
                ApplyColumnLayout(*grid, *t.gageColumns, listItems);
    if (t.historyGrid && t.calibrationColumns)
        ApplyColumnLayout(*t.historyGrid, *t.calibrationColumns, listItems);
    // The gage editor is rebuilt only when the editor, the gage table and gagecolumns are all
    // given.
    if (t.gageEditor && t.gageTable && t.gageColumns)
        BuildGageEditor(*t.gageEditor, *t.gageTable, *t.gageColumns, choices);
    // Run after the layouts, whose default case clears a column's delegate, so status columns keep
    // their icon delegates; the history grid gets none.
    for (DataGrid *grid : {t.overdueGrid, t.findGageGrid, t.checkInGrid})
        if (grid)
            ApplyStatusColumns(*grid, choices);
}

}  // namespace calvora::layouts
