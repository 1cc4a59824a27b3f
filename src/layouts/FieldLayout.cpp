/*
 * Turns the rows of a layout table into plans for the gage editor, the calibration editor and grid
 * columns. ReadLayoutTable copies every row of a layout data set by index and stable-sorts the
 * copy by Order. Each builder then matches a row's FieldName against a FieldInfo list without
 * regard to case and picks an editor kind, with later rules overriding earlier ones.
 * SplitListItems turns a ListItems text into drop-down entries for each builder, and the
 * choice-list helpers prepare the name lists the settings pages show.
 */
#include "layouts/FieldLayout.h"

#include <algorithm>

#include "db/Dataset.h"
#include "layouts/FieldMarkers.h"

namespace calvora::layouts {

namespace {

QString textAt(const Dataset &ds, int row, int column)
{
    // A negative index marks a column the layout lacks; it returns empty without calling valueAt.
    if (column < 0)
        return {};
    const QVariant &v = ds.valueAt(row, column);
    return v.isNull() ? QString() : v.toString();
}

// Orders layout rows by their Order value: nulls first, then numbers ascending.
bool orderLess(const QVariant &a, const QVariant &b)
{
    // An invalid QVariant counts as null too, so without an Order column every row ties and the
    // stable sort keeps table order.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    // Two nulls return false and so compare equal; a null against a value returns true, putting it
    // first.
    if (aNull || bNull)
        return aNull && !bNull;
    bool aOk = false, bOk = false;
    const double x = a.toDouble(&aOk);
    const double y = b.toDouble(&bOk);
    // Numeric text compares by value: "2" and "10" give 2 < 10, where a string compare would put
    // "10" first.
    if (aOk && bOk)
        return x < y;
    if (aOk != bOk)
        return aOk;  // numbers before text that is not a number
    // Two non-numeric values fall back to a case-sensitive string compare.
    return a.toString() < b.toString();
}

}  // namespace

LayoutTable ReadLayoutTable(const Dataset &layout)
{
    LayoutTable table;
    if (!layout.isOpen())
        return table;
    const int id = layout.fieldIndex(QStringLiteral("id"));
    const int order = layout.fieldIndex(QStringLiteral("Order"));
    const int heading = layout.fieldIndex(QStringLiteral("Heading"));
    const int fieldName = layout.fieldIndex(QStringLiteral("FieldName"));
    const int listItems = layout.fieldIndex(QStringLiteral("ListItems"));
    table.hasListItems = listItems >= 0;
    const int n = layout.recordCount();
    table.rows.reserve(n);
    for (int row = 0; row < n; ++row) {
        LayoutRow r;
        r.id = id >= 0 ? layout.valueAt(row, id) : QVariant();
        r.order = order >= 0 ? layout.valueAt(row, order) : QVariant();
        r.heading = textAt(layout, row, heading);
        r.fieldName = textAt(layout, row, fieldName);
        r.listItems = textAt(layout, row, listItems);
        table.rows.push_back(std::move(r));
    }
    // The id column is copied with each row but plays no part in the order.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const LayoutRow &a, const LayoutRow &b) { return orderLess(a.order, b.order); });
    return table;
}

QStringList SplitListItems(const QString &text)
{
    QStringList lines;
    QString line;
    bool pending = false;  // characters (or an empty line) waiting for their break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break: the LF after a CR is skipped, so "a\r\nb" gives two
            // entries, not an empty one between them.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << line;
            line.clear();
            // pending is reset at each break, so a break at the very end adds nothing, while
            // "a\n\nb" still gives "a", "", "b".
            pending = false;
            continue;
        }
        line += c;
        pending = true;
    }
    // Characters after the last break form the final entry; e.g. "x\ny" ends with pending true and
    // adds "y".
    if (pending)
        lines << line;
    return lines;
}

const FieldInfo *FindField(const std::vector<FieldInfo> &fields, const QString &name)
{
    // An empty name is rejected before the loop, so a blank FieldName never matches a field with
    // an empty name.
    if (name.isEmpty())
        return nullptr;
    for (const FieldInfo &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// --- gage editor ------------------------------------------------------------------------

GageEditorKind GageEditorKindForType(FieldType type)
{
    // Key joins the numeric types here; BuildGageEditorRows also marks it read-only.
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer:
    case FieldType::Float:
        return GageEditorKind::Number;
    case FieldType::Boolean:
        return GageEditorKind::Boolean;
    case FieldType::Date:
    case FieldType::DateTime:
        return GageEditorKind::Date;
    // A Memo-typed column falls to the plain text editor here; the memo editor comes only from the
    // name marker.
    default:
        return GageEditorKind::Text;
    }
}

std::vector<GageEditorRow> BuildGageEditorRows(const LayoutTable &layout, const std::vector<FieldInfo> &gageFields)
{
    std::vector<GageEditorRow> rows;
    for (const LayoutRow &l : layout.rows) {
        const FieldInfo *info = FindField(gageFields, l.fieldName);
        if (!info)
            continue;  // empty or unknown column: skipped without a message
        GageEditorRow r;
        r.caption = l.heading;
        // The field name is taken in the data set's spelling, not the layout row's, which may
        // differ in case.
        r.field = info->name;
        r.info = *info;
        // The kind is decided in steps, each later one overriding: type, then the MEMO marker,
        // then non-empty ListItems, then CHECKEDOUT.
        r.kind = GageEditorKindForType(info->type);
        r.readOnly = info->type == FieldType::Key;
        const FieldMarkers m = MarkersOf(info->name);
        if (m.memo)
            r.kind = GageEditorKind::Memo;
        // e.g. a column named Notes_Memo with ListItems "A\nB" ends as List with the entries A and
        // B.
        if (layout.hasListItems && !l.listItems.isEmpty()) {
            r.kind = GageEditorKind::List;
            r.listItems = SplitListItems(l.listItems);
        }
        // Status wins over every earlier step and drops any list entries, so CHECKEDOUT with
        // ListItems still gets the status drop-down.
        if (m.status) {
            r.kind = GageEditorKind::Status;
            r.listItems.clear();
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// --- calibration editor -----------------------------------------------------------------

CalibrationItemKind CalibrationItemKindForType(FieldType type)
{
    switch (type) {
    case FieldType::Key:  // a 32-bit counter
    case FieldType::Integer:
        return CalibrationItemKind::Integer;
    case FieldType::Boolean:
        return CalibrationItemKind::Boolean;
    case FieldType::Float:
        return CalibrationItemKind::Float;
    // Every date column of this schema is a date-time column in the original database
    // (Access has no date-only type), so both logical date types get the date entry.
    case FieldType::Date:
    case FieldType::DateTime:
        return CalibrationItemKind::Date;
    case FieldType::Memo:
        return CalibrationItemKind::Memo;
    default:
        return CalibrationItemKind::Text;
    }
}

CalibrationEditorPlan BuildCalibrationEditorPlan(const LayoutTable &layout,
                                                 const std::vector<FieldInfo> &calibrationFields)
{
    CalibrationEditorPlan plan;
    for (const LayoutRow &l : layout.rows) {
        // f keeps the layout row's spelling and becomes the tag, unlike the gage editor, which
        // uses the data set's name.
        const QString f = l.fieldName;
        const FieldInfo *info = FindField(calibrationFields, f);
        if (!info) {
            // An empty or unknown FieldName produces no item, only an entry here; an empty
            // FieldName adds an empty string.
            plan.missingFields << f;
            continue;
        }
        CalibrationItemSpec item;
        item.caption = l.heading;
        item.tag = f;
        item.kind = CalibrationItemKindForType(info->type);
        // hasListItems is not checked here, but a missing ListItems column already reads as empty
        // text; Boolean columns keep the check box even when ListItems is given.
        if (!l.listItems.isEmpty() && item.kind != CalibrationItemKind::Boolean) {
            item.kind = CalibrationItemKind::ValueList;
            item.values = SplitListItems(l.listItems);
        }
        plan.items.push_back(std::move(item));
    }
    return plan;
}

QString MissingCalibrationFieldText(const QString &field)
{
    // e.g. the field Due gives: Field "Due" not found.
    return QStringLiteral("Field \"") + field + QStringLiteral("\" not found");
}

QString MissingCalibrationFieldContent()
{
    return QStringLiteral(" in CalibrationHeader Table");
}

// --- grid columns -------------------------------------------------------------------------

std::vector<GridColumnSpec> BuildGridColumnSpecs(const LayoutTable &layout, bool listItemsAllowed,
                                                 const std::vector<FieldInfo> &gridFields)
{
    std::vector<GridColumnSpec> specs;
    // Output follows the grid's column order, not layout order; each grid column takes only the
    // first layout row naming it.
    for (const FieldInfo &column : gridFields) {
        const auto row = std::find_if(layout.rows.begin(), layout.rows.end(), [&](const LayoutRow &l) {
            return l.fieldName.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        if (row == layout.rows.end())
            continue;
        GridColumnSpec spec;
        spec.field = column.name;
        spec.caption = row->heading;
        const FieldMarkers m = MarkersOf(column.name);
        // Both the Memo type and a MEMO or HYPERLINK marker are needed; a text-typed column named
        // HyperlinkNotes stays Default.
        if (column.type == FieldType::Memo && (m.memo || m.hyperlink))
            spec.editor = GridEditorKind::Memo;
        // List overrides Memo and depends on listItemsAllowed, not on this table's own
        // hasListItems.
        if (listItemsAllowed && !row->listItems.isEmpty()) {
            spec.editor = GridEditorKind::List;
            spec.listItems = SplitListItems(row->listItems);
        }
        specs.push_back(std::move(spec));
    }
    return specs;
}

// --- choice lists -------------------------------------------------------------------------

QStringList SortedFieldNames(const QStringList &names)
{
    QStringList sorted = names;
    // stable_sort with a case-insensitive compare keeps names such as Id and ID in their input
    // order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return sorted;
}

FieldNameChoices MakeFieldNameChoices(const QStringList &gageColumns, const QStringList &calibrationColumns)
{
    FieldNameChoices c;
    c.calibrationFieldNames = SortedFieldNames(calibrationColumns);
    c.gageFieldNames = SortedFieldNames(gageColumns);
    // The empty first entry gives the serial-number choice a blank option ahead of the gage names.
    c.serialNumberChoices << QString();
    c.serialNumberChoices << c.gageFieldNames;
    return c;
}

QStringList MakeLabelFieldChoices(const QStringList &gageColumns, const QStringList &calibrationColumns)
{
    // Names are not sorted here; the prefixes keep a gage column and a calibration column of the
    // same name apart, e.g. g_Id and c_Id.
    QStringList out{QString()};
    for (const QString &f : gageColumns)
        out << QStringLiteral("g_") + f;
    for (const QString &f : calibrationColumns)
        out << QStringLiteral("c_") + f;
    return out;
}

}  // namespace calvora::layouts
