/*
 * Converts a GridLayoutState to and from a JSON object tagged with a format name and version.
 * Writing needs no checks. Reading first validates the whole object with isValid and only then
 * copies the values out, so the copying code can take every value as its expected type. The
 * filter-box mode is stored by name through the one table kFilterBoxNames, which is used in both
 * directions.
 */
#include "ui/grid/GridLayoutState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>

namespace calvora {

namespace {

// A stored object is read back only if it carries exactly this format name and this version.
constexpr auto kFormat = "CalvoraGridLayout";
constexpr int kVersion = 1;

const std::pair<GridFilterBoxMode, const char *> kFilterBoxNames[] = {
    {GridFilterBoxMode::WhenFiltered, "filtered"},
    {GridFilterBoxMode::Always, "always"},
    {GridFilterBoxMode::Never, "never"},
};

QString filterBoxName(GridFilterBoxMode mode)
{
    for (const auto &[m, name] : kFilterBoxNames)
        if (m == mode)
            return QString::fromLatin1(name);
    // A mode missing from the table is written as "filtered", which is also the struct's default
    // mode.
    return QStringLiteral("filtered");
}

std::optional<GridFilterBoxMode> filterBoxMode(const QString &name)
{
    for (const auto &[mode, n] : kFilterBoxNames)
        if (name == QLatin1String(n))
            return mode;
    // Any name not in the table gives nullopt, and that makes isValid reject the whole object.
    return std::nullopt;
}

// A column entry needs all three keys with these JSON types; any other keys in the entry are
// allowed.
bool isColumn(const QJsonValue &value)
{
    // toObject gives an empty object for a non-object value, so reading it before the isObject
    // test needs no guard.
    const QJsonObject c = value.toObject();
    return value.isObject() && c.value(QStringLiteral("field")).isString() && c.value(QStringLiteral("visible")).isBool()
           && c.value(QStringLiteral("width")).isDouble();
}

bool isSortColumn(const QJsonValue &value)
{
    const QJsonObject s = value.toObject();
    return value.isObject() && s.value(QStringLiteral("field")).isString()
           && s.value(QStringLiteral("descending")).isBool();
}

template <typename Check>
bool isArrayOf(const QJsonValue &value, Check check)
{
    // An empty array passes, so a layout with no columns, no sort or no groups is valid.
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(), [&](const QJsonValue &v) { return check(v); });
}

bool isValid(const QJsonObject &o)
{
    // toInt(-1) makes a missing or non-integer version fail the check instead of reading as 0.
    return o.value(QStringLiteral("format")).toString() == QLatin1String(kFormat)
           && o.value(QStringLiteral("version")).toInt(-1) == kVersion
           && isArrayOf(o.value(QStringLiteral("columns")), isColumn)
           && isArrayOf(o.value(QStringLiteral("sort")), isSortColumn)
           && isArrayOf(o.value(QStringLiteral("groups")), [](const QJsonValue &g) { return g.isString(); })
           && o.value(QStringLiteral("filterRow")).isBool() && o.value(QStringLiteral("groupHeader")).isBool()
           && filterBoxMode(o.value(QStringLiteral("filterBox")).toString()).has_value();
}

}  // namespace

QJsonObject GridLayoutState::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(kFormat));
    o.insert(QStringLiteral("version"), kVersion);
    QJsonArray columnArray;
    for (const GridColumnLayout &c : columns) {
        QJsonObject e;
        e.insert(QStringLiteral("field"), c.field);
        e.insert(QStringLiteral("visible"), c.visible);
        e.insert(QStringLiteral("width"), c.width);
        columnArray.append(e);
    }
    o.insert(QStringLiteral("columns"), columnArray);
    QJsonArray sortArray;
    for (const GridSortColumn &s : sort) {
        QJsonObject e;
        e.insert(QStringLiteral("field"), s.field);
        e.insert(QStringLiteral("descending"), s.descending);
        sortArray.append(e);
    }
    o.insert(QStringLiteral("sort"), sortArray);
    o.insert(QStringLiteral("groups"), QJsonArray::fromStringList(groups));
    o.insert(QStringLiteral("filterRow"), filterRow);
    o.insert(QStringLiteral("filterBox"), filterBoxName(filterBox));
    o.insert(QStringLiteral("groupHeader"), groupHeader);
    return o;
}

QByteArray GridLayoutState::toBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<GridLayoutState> GridLayoutState::fromJson(const QJsonObject &o)
{
    // Validation comes first, so the loops below never meet a value of the wrong type; a bad
    // object yields nothing instead of a partly filled state.
    if (!isValid(o))
        return std::nullopt;
    GridLayoutState state;
    for (const QJsonValue &c : o.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject e = c.toObject();
        state.columns.append({e.value(QStringLiteral("field")).toString(), e.value(QStringLiteral("visible")).toBool(),
                              e.value(QStringLiteral("width")).toInt()});
    }
    for (const QJsonValue &s : o.value(QStringLiteral("sort")).toArray())
        state.sort.append({s.toObject().value(QStringLiteral("field")).toString(),
                           s.toObject().value(QStringLiteral("descending")).toBool()});
    for (const QJsonValue &g : o.value(QStringLiteral("groups")).toArray())
        state.groups << g.toString();
    state.filterRow = o.value(QStringLiteral("filterRow")).toBool();
    // The dereference is sound because isValid already required filterBoxMode to succeed on this
    // same value.
    state.filterBox = *filterBoxMode(o.value(QStringLiteral("filterBox")).toString());
    state.groupHeader = o.value(QStringLiteral("groupHeader")).toBool();
    return state;
}

std::optional<GridLayoutState> GridLayoutState::fromBytes(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Parse errors and top-level arrays or scalars both give nullopt before fromJson is reached.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

}  // namespace calvora
