#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/FieldType.h"

namespace calvora {

// The cells of a snapshot's rows, one typed column at a time.
//
// A cell takes a tag byte and eight bytes of payload: numbers, Booleans and dates in
// place, text in a per-column character arena, and short text that repeats (locations,
// types, descriptions) once per distinct value. Values of any other type are kept as
// they are. A cell reads back as the QVariant it was given (same type and value); no
// QVariant is kept per cell, so a row of the gage table takes a few hundred bytes
// rather than a kilobyte.
class RowStore {
public:
    explicit RowStore(const std::vector<FieldType> &types);
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int columns() const { return int(columns_.size()); }
    int rows() const { return rows_; }
    // A new row of null cells; returns its index.
    int appendRow();
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const { return columns_[column].tags[row] == Tag::Null; }
    void set(int row, int column, const QVariant &value);
    // Text as UTF-8; short values that repeat are stored once per column.
    void setUtf8(int row, int column, const char *text, int bytes);
    // Text as UTF-16 (as ODBC drivers give it), shared as setUtf8 shares it.
    void setUtf16(int row, int column, const char16_t *text, int length);
    // A number that stands for the cell's value within its column: cells with the same
    // key hold the same value. False for cells whose text is stored per row (unique
    // texts, values of other types); those have no key.
    bool valueKey(int row, int column, std::uint64_t &key) const
    {
        const Column &c = columns_[column];
        switch (c.tags[row]) {
        case Tag::Text:
        case Tag::Other: return false;
        default:
            // Keys are unique within a kind (valueKind): the payload itself.
            key = c.payload[row];
            return true;
        }
    }
    // The kind of value a cell holds, 0 to 7; keys of different kinds may coincide.
    int valueKind(int row, int column) const { return int(columns_[column].tags[row]); }
    // True when the cell holds text although its column is not a text column.
    bool holdsText(int row, int column) const
    {
        const Tag t = columns_[column].tags[row];
        return t == Tag::Text || t == Tag::SharedText;
    }

private:
    enum class Tag : std::uint8_t { Null, LongLong, Double, Bool, Date, Text, SharedText, Other };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Column {
        std::vector<Tag> tags;
        std::vector<std::uint64_t> payload;
        std::u16string arena;         // Text: characters of all values, end to end
        std::vector<QString> shared;  // SharedText: distinct values
        std::vector<QVariant> others; // Other
        std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> known;  // UTF-8 -> shared index
        bool sharing = true;  // false once the column shows itself to be mostly unique
    };
    void setText(Column &c, int row, const QString &text);

    std::vector<Column> columns_;
    int rows_ = 0;
};

}  // namespace calvora
