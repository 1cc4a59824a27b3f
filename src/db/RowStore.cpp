/*
 * Keeps each column as parallel arrays of one-byte tags and 64-bit payloads; the tag says whether
 * the payload is the value itself, an offset and length into the column's UTF-16 arena, or an
 * index into the shared or others vectors. appendRow must add a row before its cells are set,
 * since it grows every column's arrays.
 */
#include "db/RowStore.h"

#include <QDate>
#include <cstring>

namespace calvora {

namespace {

// Arena text: offset in the low 40 bits, length in the high 24.
constexpr int kLengthShift = 40;
// Offset and length share one payload: "abc" written when the arena holds 10 characters gets (3 <<
// 40) | 10.
constexpr std::uint64_t kOffsetMask = (std::uint64_t(1) << kLengthShift) - 1;
constexpr qsizetype kMaxArenaLength = (qsizetype(1) << 24) - 1;
// Short values are worth sharing; a column with more distinct values than this is
// mostly unique (serial numbers) and stops looking for repeats.
constexpr int kShareBytes = 48;
constexpr std::size_t kShareLimit = 4096;

}  // namespace

// Only the number of types is used, as the column count.
RowStore::RowStore(const std::vector<FieldType> &types) : columns_(types.size()) {}

int RowStore::appendRow()
{
    for (Column &c : columns_) {
        c.tags.push_back(Tag::Null);
        c.payload.push_back(0);
    }
    return rows_++;
}

QVariant RowStore::value(int row, int column) const
{
    const Column &c = columns_[column];
    const std::uint64_t p = c.payload[row];
    switch (c.tags[row]) {
    case Tag::Null: return QVariant();
    case Tag::LongLong: return QVariant(qlonglong(p));
    case Tag::Double: {
        double d;
        std::memcpy(&d, &p, sizeof d);
        return QVariant(d);
    }
    case Tag::Bool: return QVariant(p != 0);
    case Tag::Date: return QVariant(QDate::fromJulianDay(qint64(p)));
    // Copies length characters from the offset out of the arena into a new QString.
    case Tag::Text:
        return QVariant(QString(reinterpret_cast<const QChar *>(c.arena.data() + (p & kOffsetMask)),
                                qsizetype(p >> kLengthShift)));
    case Tag::SharedText: return QVariant(c.shared[p]);
    case Tag::Other: return c.others[p];
    }
    return QVariant();
}

void RowStore::setText(Column &c, int row, const QString &text)
{
    // Appending must keep every offset within 40 bits, hence the arena size check.
    if (text.isEmpty() || text.size() > kMaxArenaLength || c.arena.size() + std::size_t(text.size()) > kOffsetMask) {
        // Empty (null or not) and huge texts keep their exact form.
        c.tags[row] = Tag::Other;
        c.payload[row] = c.others.size();
        c.others.emplace_back(text);
        return;
    }
    c.tags[row] = Tag::Text;
    // Arena and others only grow: rewriting a cell appends a new copy and leaves the earlier one
    // unreferenced.
    c.payload[row] = (std::uint64_t(text.size()) << kLengthShift) | std::uint64_t(c.arena.size());
    c.arena.append(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
}

void RowStore::set(int row, int column, const QVariant &value)
{
    Column &c = columns_[column];
    std::uint64_t &p = c.payload[row];
    if (!value.isValid()) {
        c.tags[row] = Tag::Null;
        p = 0;
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        c.tags[row] = Tag::LongLong;
        p = std::uint64_t(value.toLongLong());
        return;
    // The double's bits are copied, not converted, so the value reads back bit for bit.
    case QMetaType::Double: {
        const double d = value.toDouble();
        c.tags[row] = Tag::Double;
        std::memcpy(&p, &d, sizeof d);
        return;
    }
    case QMetaType::Bool:
        c.tags[row] = Tag::Bool;
        p = value.toBool() ? 1 : 0;
        return;
    case QMetaType::QDate:
        // An invalid date has no Julian day, so it falls through to others and reads back as
        // given.
        if (value.toDate().isValid()) {
            c.tags[row] = Tag::Date;
            p = std::uint64_t(value.toDate().toJulianDay());
            return;
        }
        break;
    case QMetaType::QString:
        setText(c, row, value.toString());
        return;
    // Other metatypes, plain int among them, are kept whole in others; only LongLong takes the
    // in-place integer form.
    default:
        break;
    }
    c.tags[row] = Tag::Other;
    p = c.others.size();
    c.others.push_back(value);
}

void RowStore::setUtf8(int row, int column, const char *text, int bytes)
{
    Column &c = columns_[column];
    // The transparent hash lets the map be searched with a string_view, so a hit allocates
    // nothing.
    if (bytes > 0 && bytes <= kShareBytes && c.sharing) {
        const std::string_view key(text, std::size_t(bytes));
        std::uint32_t index = 0;
        if (auto it = c.known.find(key); it != c.known.end()) {
            index = it->second;
        } else if (c.known.size() >= kShareLimit) {
            c.sharing = false;
            c.known = {};
        } else {
            index = std::uint32_t(c.shared.size());
            c.known.emplace(std::string(key), index);
            c.shared.push_back(QString::fromUtf8(text, bytes));
        }
        if (c.sharing) {
            c.tags[row] = Tag::SharedText;
            c.payload[row] = index;
            return;
        }
    }
    setText(c, row, QString::fromUtf8(text, bytes));
}

void RowStore::setUtf16(int row, int column, const char16_t *text, int length)
{
    // Short values go through setUtf8, so that repeats share one copy whichever way a
    // column's text arrived; the usual short value is ASCII and narrows in place.
    if (length > 0 && length <= kShareBytes && columns_[column].sharing) {
        char narrow[kShareBytes];
        int i = 0;
        while (i < length && text[i] < 0x80) {
            narrow[i] = char(text[i]);
            ++i;
        }
        if (i == length)
            return setUtf8(row, column, narrow, length);
        // Non-ASCII text is re-encoded and may then exceed 48 bytes: 20 characters of three UTF-8
        // bytes each make 60, which setUtf8 stores per row.
        const QByteArray utf8 = QStringView(text, length).toUtf8();
        return setUtf8(row, column, utf8.constData(), int(utf8.size()));
    }
    setText(columns_[column], row, QString(reinterpret_cast<const QChar *>(text), length));
}

}  // namespace calvora
