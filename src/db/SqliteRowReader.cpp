/*
 * Reads the rows of a query straight through the SQLite C API beneath Qt's QSQLITE connection,
 * filling a RowStore cell by cell with values typed by the column's FieldType. ReadSqliteRows
 * takes the raw handle from the Qt driver, prepares the statement, binds the parameters in order
 * and steps through the result, with cell() choosing each value's form from the storage class
 * SQLite reports. SQLite errors become DatabaseError exceptions, while a connection that is not
 * QSQLITE makes it return false.
 */
#include "db/SqliteRowReader.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>


#include "db/DatabaseError.h"

namespace calvora {

namespace {

QDate isoDate(const char *p, int n)
{
    // Needs at least ten bytes with dashes at the fifth and eighth positions, so the text of a
    // date with a time after it is still accepted.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return {};
    auto num = [&](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    // Any non-digit makes num return -1 and the date invalid; out-of-range parts such as month 13
    // pass here, and the invalid QDate they give is caught by the caller's isValid test.
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    // Finalizes on every exit, including exceptions thrown from bind or step; a statement that
    // never got prepared stays null.
    ~Statement() { sqlite3_finalize(stmt); }
};

[[noreturn]] void fail(sqlite3 *db)
{
    // The message is the connection's most recent SQLite error, so it is read right after the
    // failing call.
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        // Whole numbers and Booleans bind as 64-bit integers, so true stores 1.
        case QMetaType::Bool: rc = sqlite3_bind_int64(stmt, index, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt, index, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the data, as the local byte array is freed when
            // this case ends.
            rc = sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            // Dates go in as ISO text, the form isoDate reads back.
            const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            // The length is given in bytes: UTF-16 code units times two.
            rc = sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(db);
}

void cell(sqlite3_stmt *stmt, int c, FieldType type, RowStore &store, int row)
{
    const int storage = sqlite3_column_type(stmt, c);
    if (storage == SQLITE_NULL)
        return;  // the store's cells start null
    switch (type) {
    case FieldType::Key:
    case FieldType::Integer:
        // A float stored in an integer column is truncated, as fromDatabase does for text.
        if (storage == SQLITE_INTEGER) return store.set(row, c, qlonglong(sqlite3_column_int64(stmt, c)));
        if (storage == SQLITE_FLOAT) return store.set(row, c, qlonglong(sqlite3_column_double(stmt, c)));
        break;
    case FieldType::Float:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return store.set(row, c, sqlite3_column_double(stmt, c));
        break;
    case FieldType::Boolean:
        // Any non-zero number is true.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return store.set(row, c, sqlite3_column_double(stmt, c) != 0);
        break;
    case FieldType::Date:
        if (storage == SQLITE_TEXT) {
            const QDate d = isoDate(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
            if (d.isValid()) return store.set(row, c, d);
        }
        break;
    case FieldType::Blob:
        return store.set(row, c, QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
    default:
        break;
    }
    // Blob data in a column not typed as text is kept as bytes; in text columns it falls through
    // and is read as text.
    if (storage == SQLITE_BLOB && type != FieldType::Text && type != FieldType::Memo)
        return store.set(row, c, QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
    // Text (and anything stored in an unexpected form): the text as stored, which the
    // dialect's conversion then turns into the column's type where it can.
    // UTF-8 is how SQLite stores text; Qt's UTF-8 decoder is faster than SQLite's
    // translation to UTF-16.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
    store.setUtf8(row, c, text, sqlite3_column_bytes(stmt, c));
}

}  // namespace

bool ReadSqliteRows(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                    const std::vector<FieldType> &types, RowStore &store)
{
    if (database.driverName() != QLatin1String("QSQLITE"))
        return false;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    // Qt wraps the handle as a QVariant holding a sqlite3 pointer, checked by type name above
    // before it is unpacked here.
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    if (!db)
        return false;
    Statement s;
    // The statement is prepared from UTF-16, with its length again given in bytes.
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &s.stmt, nullptr) != SQLITE_OK)
        fail(db);
    for (int i = 0; i < params.size(); ++i)
        bind(db, s.stmt, i + 1, params[i]);
    const int columns = int(types.size());
    // Each column needs a FieldType, and a mismatch is an error before any row reaches the store.
    if (sqlite3_column_count(s.stmt) != columns)
        throw DatabaseError(QStringLiteral("The query returned %1 columns, %2 expected")
                                .arg(sqlite3_column_count(s.stmt)).arg(columns));
    for (;;) {
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(db);
        // A row is appended only after sqlite3_step returns SQLITE_ROW; an error later on leaves
        // the rows read so far in the store.
        const int row = store.appendRow();
        for (int c = 0; c < columns; ++c)
            cell(s.stmt, c, types[c], store, row);
    }
    return true;
}

}  // namespace calvora
