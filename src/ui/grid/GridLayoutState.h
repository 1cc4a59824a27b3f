#pragma once
// The layout of a grid as it is stored for each user: columns (order, shown or hidden,
// width), sorting, grouping and which filter and group bars show. A plain value with no
// widgets, so that reading, checking and writing the stored text is tested without a
// screen; DataGrid takes it from its header and applies it back.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace calvora {

// When the filter box (the active filter as text, under the rows) shows.
enum class GridFilterBoxMode {
    WhenFiltered,  // while a filter is active
    Always,
    Never,
};

struct GridColumnLayout {
    QString field;
    bool visible = true;
    int width = 0;  // 0: the width the grid gives the column
    bool operator==(const GridColumnLayout &) const = default;
};

struct GridSortColumn {
    QString field;
    bool descending = false;
    bool operator==(const GridSortColumn &) const = default;
};

struct GridLayoutState {
    QList<GridColumnLayout> columns;  // in the order shown, hidden columns included
    QList<GridSortColumn> sort;       // first sort column first
    QStringList groups;               // outermost group first
    bool filterRow = true;
    GridFilterBoxMode filterBox = GridFilterBoxMode::WhenFiltered;
    bool groupHeader = true;

    bool operator==(const GridLayoutState &) const = default;

    // The stored form: a JSON object tagged with a format name and version.
    QJsonObject toJson() const;
    QByteArray toBytes() const;  // compact JSON text
    // Reads the stored form. Every part is checked before anything is taken: a damaged
    // text, another format or version, or a part of the wrong type gives nullopt. Keys
    // the format does not know are ignored; a width that is not a whole number reads as 0.
    static std::optional<GridLayoutState> fromJson(const QJsonObject &object);
    static std::optional<GridLayoutState> fromBytes(const QByteArray &text);
};

}  // namespace calvora
