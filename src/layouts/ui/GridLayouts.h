#pragma once
// Field layouts applied to the list grids: captions and editors from the layout rows,
// status icon columns, and ApplyFieldLayouts, the sequence that does both.

#include <QStyledItemDelegate>
#include <QStringList>

#include "common/StatusChoice.h"
#include "layouts/ui/DialogRunner.h"

namespace calvora {
class DataGrid;
class Dataset;
}

namespace calvora::layouts {

class GageEditor;

// A grid column whose cells open the pop-up memo editor.
class MemoColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MemoColumnDelegate(QObject *parent = nullptr);
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    DialogRunner runner_;
};

// A grid column edited with a drop-down list of fixed entries.
class ListColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListColumnDelegate(const QStringList &items, QObject *parent = nullptr);
    const QStringList &items() const { return items_; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList items_;
};

// A date column: cells are edited with the date entry (typed or picked; an empty box
// clears the date; text that is not a date keeps the cell's value).
class DateColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// A status column: the status icon alone, centred, in every cell; edited with the status
// image drop-down (icons only, 100 pixels wide, first entry empty; Shift+Del clears).
class StatusColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StatusColumnDelegate(const StatusChoices &choices, QObject *parent = nullptr);
    const StatusChoices &choices() const { return choices_; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    StatusChoices choices_;
};

// True when the layout data set has a ListItems column (old gagecolumns tables may not).
bool HasListItemsColumn(const Dataset &layoutTable);

// ApplyColumnLayout: for each grid column that a layout row names (the first such row in
// Order), the caption becomes the row's Heading; a long-text column whose name holds
// MEMO or HYPERLINK gets the memo editor; non-empty ListItems give a drop-down list when
// `listItemsAllowed` (pass HasListItemsColumn(gagecolumns), also for the history grid).
// Every other date column gets the date entry, with or without a layout row; other
// columns without a layout row are left as they are; the layout data set is not moved.
void ApplyColumnLayout(DataGrid &grid, const Dataset &layoutTable, bool listItemsAllowed,
                       const DialogRunner &memoRunner = {});

// ApplyStatusColumns: every column whose name holds _ICON or equals CHECKEDOUT becomes a
// status icon column.
void ApplyStatusColumns(DataGrid &grid, const StatusChoices &choices);

// What ApplyFieldLayouts works on (grids may be null when a page lacks them).
struct FieldLayoutTargets {
    DataGrid *overdueGrid = nullptr;
    DataGrid *findGageGrid = nullptr;
    DataGrid *checkInGrid = nullptr;
    DataGrid *historyGrid = nullptr;
    GageEditor *gageEditor = nullptr;
    Dataset *gageTable = nullptr;                  // the editor's data set
    const Dataset *gageColumns = nullptr;          // gagecolumns
    const Dataset *calibrationColumns = nullptr;   // calibrationcolumns
};

// ApplyFieldLayouts, in this order: ApplyColumnLayout on the Overdue, Find Gage,
// Check-In and Calibration history grids; BuildGageEditor; ApplyStatusColumns on the
// Overdue, Find Gage and Check-In grids.
void ApplyFieldLayouts(const FieldLayoutTargets &targets, const StatusChoices &choices);

}  // namespace calvora::layouts
