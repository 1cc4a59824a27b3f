#include "db/OdbcRowReader.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <deque>
#include <optional>
#include <sql.h>
#include <sqlext.h>

namespace calvora {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

// Rows per fetch: large enough that the per-call cost vanishes, small enough that the
// buffers of a wide table stay at a few megabytes.
constexpr SQLULEN kBlockRows = 512;
// Characters bound per text cell. Longer values (memos, or a driver that reports too
// small a size) are read in full afterwards; they are rare in the lists.
constexpr SQLULEN kMaxBoundChars = 1024;

struct Statement {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    ~Statement()
    {
        if (handle != SQL_NULL_HSTMT) {
            SQLFreeStmt(handle, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
        }
    }
};

// How a column's cells arrive: the C type the driver converts them to.
enum class Binding { Integer, Double, Date, Time, Timestamp, Text, Utf8Text };

bool isIntegerType(SQLSMALLINT t)
{
    return t == SQL_INTEGER || t == SQL_SMALLINT || t == SQL_TINYINT || t == SQL_BIGINT || t == SQL_BIT;
}

bool isFloatType(SQLSMALLINT t)
{
    return t == SQL_DOUBLE || t == SQL_FLOAT || t == SQL_REAL;
}

bool isTextType(SQLSMALLINT t)
{
    return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR
           || t == SQL_WLONGVARCHAR;
}

// Only pairs of logical and database type whose conversion gives exactly what Qt's
// driver and SqlDialect::fromDatabase give; anything else is left to that path.
std::optional<Binding> bindingFor(FieldType type, SQLSMALLINT sqlType)
{
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer:
    case FieldType::Boolean:
        if (isIntegerType(sqlType)) return Binding::Integer;
        break;
    case FieldType::Float:
        if (isIntegerType(sqlType) || isFloatType(sqlType)) return Binding::Double;
        break;
    case FieldType::Text:
    case FieldType::Memo:
        if (isTextType(sqlType)) return Binding::Text;
        break;
    // Drivers report the ODBC 2 codes to an application that did not ask for ODBC 3
    // (unixODBC passes on what Qt asked for), so both spellings are taken.
    case FieldType::Date:
        if (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE) return Binding::Date;
        break;
    case FieldType::Time:
        if (sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME) return Binding::Time;
        break;
    case FieldType::DateTime:
        if (sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_TIMESTAMP) return Binding::Timestamp;
        break;
    case FieldType::Blob:
        break;
    }
    return std::nullopt;
}

struct Column {
    FieldType type = FieldType::Text;
    Binding binding = Binding::Text;
    SQLLEN width = 0;  // bytes per cell
    std::vector<char> cells;
    std::vector<SQLLEN> indicators;

    template <typename T>
    const T &at(SQLULEN row) const
    {
        return *reinterpret_cast<const T *>(cells.data() + row * SQLULEN(width));
    }
};

bool describe(SQLHSTMT h, const std::vector<FieldType> &types, bool utf8, std::vector<Column> &columns)
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(h, &count)) || count != SQLSMALLINT(types.size()))
        return false;
    columns.resize(types.size());
    for (SQLUSMALLINT c = 0; c < SQLUSMALLINT(count); ++c) {
        SQLSMALLINT sqlType = 0, digits = 0, nullable = 0, nameLength = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(h, c + 1, nullptr, 0, &nameLength, &sqlType, &size, &digits, &nullable)))
            return false;
        Column &column = columns[c];
        column.type = types[c];
        const std::optional<Binding> binding = bindingFor(column.type, sqlType);
        if (!binding)
            return false;
        column.binding = *binding == Binding::Text && utf8 ? Binding::Utf8Text : *binding;
        switch (column.binding) {
        case Binding::Integer: column.width = sizeof(SQLBIGINT); break;
        case Binding::Double: column.width = sizeof(SQLDOUBLE); break;
        case Binding::Date: column.width = sizeof(SQL_DATE_STRUCT); break;
        case Binding::Time: column.width = sizeof(SQL_TIME_STRUCT); break;
        case Binding::Timestamp: column.width = sizeof(SQL_TIMESTAMP_STRUCT); break;
        case Binding::Text: {
            const SQLULEN chars = size == 0 || size > kMaxBoundChars ? kMaxBoundChars : size;
            // Room for the terminating NUL the driver always writes.
            column.width = SQLLEN((chars + 1) * sizeof(SQLWCHAR));
            break;
        }
        case Binding::Utf8Text: {
            const SQLULEN chars = size == 0 || size > kMaxBoundChars ? kMaxBoundChars : size;
            column.width = SQLLEN(chars * 4 + 1);  // four bytes a character at most, and the NUL
            break;
        }
        }
    }
    return true;
}

SQLSMALLINT cType(Binding b)
{
    switch (b) {
    case Binding::Integer: return SQL_C_SBIGINT;
    case Binding::Double: return SQL_C_DOUBLE;
    // The ODBC 2 names, which every driver takes whichever version the application set.
    case Binding::Date: return SQL_C_DATE;
    case Binding::Time: return SQL_C_TIME;
    case Binding::Timestamp: return SQL_C_TIMESTAMP;
    case Binding::Text: return SQL_C_WCHAR;
    case Binding::Utf8Text: return SQL_C_CHAR;
    }
    return SQL_C_WCHAR;
}

bool bindColumns(SQLHSTMT h, SQLULEN blockRows, std::vector<Column> &columns)
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Column &column = columns[c];
        column.cells.assign(blockRows * SQLULEN(column.width), 0);
        column.indicators.assign(blockRows, 0);
        if (!SQL_SUCCEEDED(SQLBindCol(h, SQLUSMALLINT(c + 1), cType(column.binding), column.cells.data(),
                                      column.width, column.indicators.data())))
            return false;
    }
    return true;
}

// Parameter values live here until the statement has run.
struct Parameter {
    std::u16string text;
    QByteArray bytes;
    SQLBIGINT integer = 0;
    SQLDOUBLE number = 0;
    SQL_DATE_STRUCT date{};
    SQLLEN indicator = 0;
};

bool bindParameters(SQLHSTMT h, const QVariantList &params, bool utf8, std::deque<Parameter> &values)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        if (!v.isValid() || v.isNull())
            return false;
        Parameter &p = values.emplace_back();
        const auto n = SQLUSMALLINT(i + 1);
        SQLRETURN rc = SQL_ERROR;
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            p.integer = v.toLongLong();
            rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.integer, 0, nullptr);
            break;
        case QMetaType::Double:
            p.number = v.toDouble();
            rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &p.number, 0, nullptr);
            break;
        case QMetaType::QString: {
            const QString s = v.toString();
            if (utf8) {
                p.bytes = s.toUtf8();
                p.indicator = SQLLEN(p.bytes.size());
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(qMax(p.bytes.size(), 1)), 0,
                                      p.bytes.data(), SQLLEN(p.bytes.size() + 1), &p.indicator);
                break;
            }
            p.text.assign(reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size()));
            p.text.push_back(u'\0');
            p.indicator = SQLLEN(s.size() * sizeof(SQLWCHAR));
            rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(qMax(s.size(), 1)), 0,
                                  p.text.data(), SQLLEN(p.text.size() * sizeof(SQLWCHAR)), &p.indicator);
            break;
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid())
                return false;
            p.date = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
            rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_DATE, SQL_DATE, 10, 0, &p.date, 0, nullptr);
            break;
        }
        default:
            return false;
        }
        if (!SQL_SUCCEEDED(rc))
            return false;
    }
    return true;
}

// The whole text of an unbound column of the current row, read piece by piece.
std::optional<QByteArray> readWholeText(SQLHSTMT h, SQLUSMALLINT column, bool utf8)
{
    const SQLLEN unit = utf8 ? 1 : SQLLEN(sizeof(SQLWCHAR));
    QByteArray bytes;
    char piece[8192];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(h, column, utf8 ? SQL_C_CHAR : SQL_C_WCHAR, piece, sizeof piece, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA)
            return std::nullopt;
        const SQLLEN room = SQLLEN(sizeof piece) - unit;  // less the NUL
        bytes.append(piece, indicator == SQL_NO_TOTAL || indicator > room ? room : indicator);
        if (rc == SQL_SUCCESS)
            break;
    }
    return bytes;
}

QString textOf(const QByteArray &bytes, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(bytes);
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / qsizetype(sizeof(SQLWCHAR)));
}

// A text cell longer than its buffer: where it is in the result and in the store, and
// the part the buffer held.
struct CutText {
    SQLULEN resultRow = 0;
    int storeRow = 0;
    int column = 0;
    bool utf8 = false;
    QByteArray start;
};

// Stores one cell of the block; a text longer than its buffer is noted in cuts instead.
void storeCell(const Column &column, SQLULEN i, SQLULEN resultRow, RowStore &store, int row, int c,
               std::vector<CutText> &cuts)
{
    const SQLLEN indicator = column.indicators[i];
    if (indicator == SQL_NULL_DATA)
        return;  // the store's cells start null
    switch (column.binding) {
    case Binding::Integer: {
        const SQLBIGINT v = column.at<SQLBIGINT>(i);
        if (column.type == FieldType::Boolean)
            store.set(row, c, QVariant(v != 0));
        else
            store.set(row, c, QVariant(qlonglong(v)));
        return;
    }
    case Binding::Double: store.set(row, c, QVariant(double(column.at<SQLDOUBLE>(i)))); return;
    case Binding::Date: {
        const auto &d = column.at<SQL_DATE_STRUCT>(i);
        store.set(row, c, QVariant(QDate(d.year, d.month, d.day)));
        return;
    }
    case Binding::Time: {
        const auto &t = column.at<SQL_TIME_STRUCT>(i);
        store.set(row, c, QVariant(QTime(t.hour, t.minute, t.second)));
        return;
    }
    case Binding::Timestamp: {
        const auto &t = column.at<SQL_TIMESTAMP_STRUCT>(i);
        store.set(row, c, QVariant(QDateTime(QDate(t.year, t.month, t.day),
                                             QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)))));
        return;
    }
    case Binding::Text:
    case Binding::Utf8Text: {
        const bool utf8 = column.binding == Binding::Utf8Text;
        const SQLLEN room = column.width - (utf8 ? 1 : SQLLEN(sizeof(SQLWCHAR)));
        const char *cell = column.cells.data() + i * SQLULEN(column.width);
        if (indicator == SQL_NO_TOTAL || indicator > room) {
            cuts.push_back({resultRow, row, c, utf8, QByteArray(cell, room)});
            return;
        }
        if (utf8)
            store.setUtf8(row, c, cell, int(indicator));
        else
            store.setUtf16(row, c, reinterpret_cast<const char16_t *>(cell), int(indicator / SQLLEN(sizeof(SQLWCHAR))));
        return;
    }
    }
}

// Whether the driver gives SQL_C_CHAR text as UTF-8: a literal with characters from
// beyond Latin-1 and beyond the basic plane, sent in the statement's UTF-16 and read
// back as bytes. (A bound parameter would not do: MariaDB's driver sends a UTF-16
// parameter with a NUL at its end.)
bool narrowTextIsUtf8(SQLHDBC connection)
{
    Statement s;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &s.handle)))
        return false;
    static const QString probe = QStringLiteral("Øß€🙂");
    const QString sql = QStringLiteral("SELECT '%1'").arg(probe);
    auto *text = const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16()));
    if (!SQL_SUCCEEDED(SQLExecDirectW(s.handle, text, SQLINTEGER(sql.size()))) || !SQL_SUCCEEDED(SQLFetch(s.handle)))
        return false;
    char bytes[64] = {};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(s.handle, 1, SQL_C_CHAR, bytes, sizeof bytes, &indicator)) || indicator < 0
        || indicator >= SQLLEN(sizeof bytes))
        return false;
    return QByteArray(bytes, int(indicator)) == probe.toUtf8();
}

bool execute(SQLHSTMT h, const QString &sql, const QVariantList &params, bool utf8, std::deque<Parameter> &parameters)
{
    auto *text = const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16()));
    if (params.isEmpty())
        return SQL_SUCCEEDED(SQLExecDirectW(h, text, SQLINTEGER(sql.size())));
    return SQL_SUCCEEDED(SQLPrepareW(h, text, SQLINTEGER(sql.size()))) && bindParameters(h, params, utf8, parameters)
           && SQL_SUCCEEDED(SQLExecute(h));
}

// Runs the statement again, one row at a time, and reads the texts the blocks cut short
// in full. (Positioning the block's cursor on the row instead, SQLSetPos, ends
// MariaDB's result early.) Each text must begin with the part read before, so that rows
// that came back in another order, or changed in between, are noticed: false then.
bool readCutTexts(SQLHDBC connection, const QString &sql, const QVariantList &params, bool utf8,
                  const std::vector<CutText> &cuts, RowStore &store)
{
    Statement s;
    std::deque<Parameter> parameters;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &s.handle))
        || !execute(s.handle, sql, params, utf8, parameters))
        return false;
    SQLULEN row = 0;
    for (std::size_t next = 0; next < cuts.size(); ++row) {
        if (!SQL_SUCCEEDED(SQLFetch(s.handle)))
            return false;
        for (; next < cuts.size() && cuts[next].resultRow == row; ++next) {
            const CutText &cut = cuts[next];
            const std::optional<QByteArray> whole = readWholeText(s.handle, SQLUSMALLINT(cut.column + 1), cut.utf8);
            if (!whole || !whole->startsWith(cut.start))
                return false;
            store.set(cut.storeRow, cut.column, QVariant(textOf(*whole, cut.utf8)));
        }
    }
    return true;
}

}  // namespace

bool ReadOdbcRows(void *connectionHandle, OdbcReaderState &state, const QString &sql, const QVariantList &params,
                  const std::vector<FieldType> &types, RowStore &store)
{
    if (!connectionHandle)
        return false;
    if (!state.probed) {
        state.narrowTextIsUtf8 = narrowTextIsUtf8(static_cast<SQLHDBC>(connectionHandle));
        state.probed = true;
    }
    Statement s;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connectionHandle), &s.handle)))
        return false;
    const SQLHSTMT h = s.handle;
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)))
        return false;
    // A driver may lower the block size (SQL_SUCCESS_WITH_INFO); the size it took is
    // read back and used.
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows), 0)))
        return false;
    SQLULEN blockRows = 0;
    if (!SQL_SUCCEEDED(SQLGetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, &blockRows, 0, nullptr)) || blockRows == 0
        || blockRows > kBlockRows)
        return false;
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> statuses(blockRows);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0))
        || !SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0)))
        return false;

    std::deque<Parameter> parameters;
    const bool utf8 = state.narrowTextIsUtf8;
    std::vector<Column> columns;
    if (!execute(h, sql, params, utf8, parameters) || !describe(h, types, utf8, columns)
        || !bindColumns(h, blockRows, columns))
        return false;
    std::vector<CutText> cuts;
    SQLULEN resultRow = 0;
    for (;;) {
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc) || fetched > blockRows)
            return false;
        for (SQLULEN i = 0; i < fetched; ++i, ++resultRow) {
            if (statuses[i] != SQL_ROW_SUCCESS && statuses[i] != SQL_ROW_SUCCESS_WITH_INFO)
                return false;
            const int row = store.appendRow();
            for (std::size_t c = 0; c < columns.size(); ++c)
                storeCell(columns[c], i, resultRow, store, row, int(c), cuts);
        }
    }
    if (cuts.empty())
        return true;
    SQLFreeStmt(h, SQL_CLOSE);  // one open result per connection is all some drivers take
    return readCutTexts(static_cast<SQLHDBC>(connectionHandle), sql, params, utf8, cuts, store);
}

}  // namespace calvora
