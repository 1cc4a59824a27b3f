#pragma once
// The field layouts as data: rows of the layout tables (gagecolumns, calibrationcolumns)
// turned into the rows of the gage editor, the items of the calibration editor and the
// captions and editors of grid columns. Widget-free, so every rule can be checked
// without a screen; the widgets in layouts/ui render what these functions return.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "db/FieldType.h"

namespace calvora {
class Dataset;
}

namespace calvora::layouts {

// One row of a layout table.
struct LayoutRow {
    QVariant id;
    QVariant order;
    QString heading;
    QString fieldName;
    QString listItems;
};

struct LayoutTable {
    std::vector<LayoutRow> rows;  // ascending Order; rows with equal Order keep table order
    bool hasListItems = false;    // the table has a ListItems column (old gagecolumns may not)
};

// Reads the visible rows of a layout data set without moving its current row (the
// settings page may show it). Column names are matched without regard to case; a
// missing Heading, FieldName or ListItems column reads as empty. Rows without an Order
// come first, as a database sorts nulls.
LayoutTable ReadLayoutTable(const Dataset &layout);

// The lines of a ListItems text: lines end in CR LF, CR or LF; a break at the very end
// adds no entry, an empty line in between is an empty entry. Empty text gives no lines.
QStringList SplitListItems(const QString &text);

// The field of `fields` named `name` without regard to case; nullptr when none.
const FieldInfo *FindField(const std::vector<FieldInfo> &fields, const QString &name);

// --- Gage editor --------------------------------------------------------------------------

enum class GageEditorKind {
    Text,
    Number,
    Date,
    Boolean,
    Memo,    // pop-up memo editor
    List,    // drop-down list of the layout row's ListItems lines
    Status,  // image drop-down of the status choices, first entry empty
};

struct GageEditorRow {
    QString caption;  // Heading
    QString field;    // the gage column as the data set names it
    FieldInfo info;
    GageEditorKind kind = GageEditorKind::Text;
    QStringList listItems;  // for List
    bool readOnly = false;  // the key column
};

// The editor kind a column gets from its type alone.
GageEditorKind GageEditorKindForType(FieldType type);

// One editor row per layout row whose FieldName names a column of the gage data set
// (others are skipped without a message), in layout order. Two rows naming one column
// give two editor rows. A name containing MEMO gets the memo editor; non-empty
// ListItems (when the table has the column) a drop-down list; CHECKEDOUT the status
// drop-down, whatever was chosen before.
std::vector<GageEditorRow> BuildGageEditorRows(const LayoutTable &layout, const std::vector<FieldInfo> &gageFields);

// --- Calibration editor -------------------------------------------------------------------

enum class CalibrationItemKind {
    Integer,
    Float,
    Date,
    Boolean,    // check box
    Text,
    ValueList,  // the layout row's ListItems lines
    Memo,       // text with an edit button (the free memo dialog)
};

struct CalibrationItemSpec {
    QString caption;  // Heading
    QString tag;      // FieldName as the layout row writes it
    CalibrationItemKind kind = CalibrationItemKind::Text;
    QStringList values;  // for ValueList
};

struct CalibrationEditorPlan {
    std::vector<CalibrationItemSpec> items;
    // Layout rows whose FieldName calibrationheader lacks (or that is empty), in layout
    // order: one "Field \"f\" not found" message each.
    QStringList missingFields;
};

// The item kind a calibrationheader column gets from its type.
CalibrationItemKind CalibrationItemKindForType(FieldType type);

CalibrationEditorPlan BuildCalibrationEditorPlan(const LayoutTable &layout,
                                                 const std::vector<FieldInfo> &calibrationFields);

// The message shown for a missing calibration column: instruction and content.
QString MissingCalibrationFieldText(const QString &field);
QString MissingCalibrationFieldContent();

// --- Grid columns -----------------------------------------------------------------------

enum class GridEditorKind { Default, Memo, List };

struct GridColumnSpec {
    QString field;    // the grid's column
    QString caption;  // Heading of the first matching layout row
    GridEditorKind editor = GridEditorKind::Default;
    QStringList listItems;  // for List
};

// Specs for the grid columns that a layout row names (first matching row in layout
// order); columns without a row are not listed and stay as they are. A long-text column
// whose name holds MEMO or HYPERLINK gets the memo editor; non-empty ListItems give a
// drop-down list when `listItemsAllowed` (the test is made on gagecolumns even for the
// calibration history grid).
std::vector<GridColumnSpec> BuildGridColumnSpecs(const LayoutTable &layout, bool listItemsAllowed,
                                                 const std::vector<FieldInfo> &gridFields);

// --- Choice lists of the settings pages ---------------------------------------------------

struct FieldNameChoices {
    QStringList calibrationFieldNames;  // sorted; empty when calibrationheader has no columns
    QStringList gageFieldNames;         // sorted
    QStringList serialNumberChoices;    // an empty entry, then the sorted gage column names
};

// Column names sorted ascending without regard to case (ties keep their order).
QStringList SortedFieldNames(const QStringList &names);

FieldNameChoices MakeFieldNameChoices(const QStringList &gageColumns, const QStringList &calibrationColumns);

// An empty entry, "g_" + each gage column in table order, "c_" + each calibration column.
QStringList MakeLabelFieldChoices(const QStringList &gageColumns, const QStringList &calibrationColumns);

}  // namespace calvora::layouts
