/*
 * Reads an Access database through mdbtools and serves it as an AccessSource. open checks the file
 * in stages: it must exist, carry a known signature, be a whole number of pages, and have a
 * readable and complete catalog. Each failure maps to an MdbOpenStatus with a message for the
 * user. Only after these checks does open read the columns of every user table into tables_.
 * readRows looks a table up again by name, binds one buffer per column and converts each fetched
 * row into the QVariant types that AccessSource describes. The MdbFile owns the mdbtools handle
 * and closes it in its destructor.
 */
#include "exchange/MdbFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <memory>

#include <mdbtools.h>

#include "db/DateNumber.h"

namespace calvora {

namespace {

// Casts the stored handle_ back to mdbtools' handle type.
MdbHandle *h(void *p)
{
    return static_cast<MdbHandle *>(p);
}

// Large enough for the memo texts of a gage database; mdbtools cuts a value at the
// size of its bind buffer.
constexpr size_t kBindSize = 256 * 1024;

// Any type not listed, MDB_TEXT included, is Text. A Numeric column with precision 10 and scale 0
// becomes Integer. With scale 2, or with precision 20, it becomes Decimal.
AccessKind kindOf(const MdbColumn *c)
{
    switch (c->col_type) {
    case MDB_BOOL: return AccessKind::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return AccessKind::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE: return AccessKind::Real;
    // A whole-number Numeric fits a 64-bit integer up to 18 digits. mdbtools 1.0 reads
    // precision and scale into each other's fields, so the zero is looked for in both.
    case MDB_NUMERIC: {
        const int precision = std::max(c->col_prec, c->col_scale);
        const int scale = std::min(c->col_prec, c->col_scale);
        return scale == 0 && precision <= 18 ? AccessKind::Integer : AccessKind::Decimal;
    }
    case MDB_MONEY: return AccessKind::Decimal;
    case MDB_DATETIME: return AccessKind::DateTime;
    case MDB_MEMO: return AccessKind::Memo;
    case MDB_BINARY:
    case MDB_OLE:
    case MDB_COMPLEX: return AccessKind::Binary;
    default: return AccessKind::Text;
    }
}

// Frees the table definition on every return path of the function that holds it.
struct TableDef {
    MdbTableDef *def = nullptr;
    ~TableDef()
    {
        if (def)
            mdb_free_tabledef(def);
    }
};

// Takes the first table entry whose name matches exactly, case included. Returns nullptr when
// there is none, which readRows reports as an unreadable table.
MdbCatalogEntry *catalogEntry(MdbHandle *mdb, const QString &name)
{
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name) == name)
            return e;
    }
    return nullptr;
}

// The rows of MSysObjects, the table that lists every object; its definition is on
// page 2 in every version.
qint64 catalogRowCount(MdbHandle *mdb)
{
    // Builds a catalog entry by hand, so the count comes from the object table itself and not from
    // the catalog list that is being checked. When the table cannot be read, the result is -1,
    // which never equals a catalog size.
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    std::snprintf(entry.object_name, sizeof entry.object_name, "%s", "MSysObjects");
    TableDef t{mdb_read_table(&entry)};
    return t.def ? qint64(t.def->num_rows) : -1;
}

}  // namespace

MdbFile::Opening MdbFile::open(const QString &path)
{
    Opening o;
    // A file that does not exist and a file that cannot be opened both count as Missing; the
    // second case reports the system's error text.
    QFile file(path);
    if (!file.exists()) {
        o.status = MdbOpenStatus::Missing;
        o.detail = QStringLiteral("The file does not exist.");
        return o;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        o.status = MdbOpenStatus::Missing;
        o.detail = file.errorString();
        return o;
    }
    // The first 64 bytes are enough for the signature checks; the size is kept for the page check
    // further down.
    const QByteArray head = file.read(64);
    const qint64 size = file.size();
    file.close();
    // Office's password encryption wraps the whole database into a compound document.
    if (head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))) {
        o.status = MdbOpenStatus::Encrypted;
        o.detail = QStringLiteral("The database is encrypted with a password. Remove the password in Access "
                                  "(File - Info - Decrypt Database), then import it again.");
        return o;
    }
    // The engine name sits at offset 4. A file shorter than 20 bytes is refused as not Access.
    if (head.size() < 20 || head.mid(4, 15) != QByteArrayLiteral("Standard Jet DB")
                                 && head.mid(4, 15) != QByteArrayLiteral("Standard ACE DB")) {
        o.status = MdbOpenStatus::NotAccess;
        o.detail = QStringLiteral("The file is not an Access database.");
        return o;
    }
    MdbHandle *mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) {
        o.status = MdbOpenStatus::Damaged;
        o.detail = QStringLiteral("The file cannot be read as an Access database.");
        return o;
    }
    // Ownership passes to f at once, so every later early return closes the handle through the
    // destructor.
    std::unique_ptr<MdbFile> f(new MdbFile(mdb));
    // The file must hold whole pages: with 4096-byte pages, a file of 10000 bytes is refused.
    if (mdb->fmt->pg_size <= 0 || size % mdb->fmt->pg_size != 0) {
        o.status = MdbOpenStatus::Damaged;
        o.detail = QStringLiteral("The file is damaged: it ends inside a page (cut off while copying?).");
        return o;
    }
    // A database encoded with a key of its own has its pages scrambled; mdbtools
    // unscrambles the encoding of old Access versions, so an unreadable catalog with a
    // key set means an encryption it cannot undo.
    if (!mdb_read_catalog(mdb, MDB_ANY)) {
        o.status = mdb->f->db_key ? MdbOpenStatus::Encrypted : MdbOpenStatus::Damaged;
        o.detail = mdb->f->db_key ? QStringLiteral("The database is encrypted and cannot be read. Decrypt it in "
                                                   "Access, then import it again.")
                                  : QStringLiteral("The file is damaged: its list of tables cannot be read.");
        return o;
    }
    // A file cut off at a page boundary loses the end of its list of objects without an
    // error from mdbtools: the list's own row count tells.
    if (qint64(mdb->num_catalog) != catalogRowCount(mdb)) {
        o.status = MdbOpenStatus::Damaged;
        o.detail = QStringLiteral("The file is damaged: its list of tables is incomplete (%1 of %2 entries).")
                       .arg(mdb->num_catalog)
                       .arg(catalogRowCount(mdb));
        return o;
    }
    // The date format matches the one readRows parses. Numeric Booleans make the bound text "1" or
    // "0", which readRows tests.
    mdb_set_bind_size(mdb, kBindSize);
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        // Entries that are not user tables, such as system tables, are not listed.
        if (e->object_type != MDB_TABLE || !mdb_is_user_table(e))
            continue;
        TableDef t{mdb_read_table(e)};
        if (!t.def || !mdb_read_columns(t.def)) {
            o.status = MdbOpenStatus::Damaged;
            o.detail = QStringLiteral("The file is damaged: the table %1 cannot be read.")
                           .arg(QString::fromUtf8(e->object_name));
            return o;
        }
        AccessTable table;
        table.name = QString::fromUtf8(e->object_name);
        table.rowCount = t.def->num_rows;
        for (unsigned c = 0; c < t.def->num_cols; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, c));
            // size stays 0 for every column except MDB_TEXT. In Jet 3 col_size counts characters;
            // later versions hold two bytes per character, so 510 becomes 255.
            AccessColumn column{QString::fromUtf8(col->name), kindOf(col), 0};
            if (column.kind == AccessKind::Text)
                column.size = col->col_type == MDB_TEXT ? (mdb->f->jet_version == MDB_VER_JET3 ? col->col_size
                                                                                               : col->col_size / 2)
                                                        : 0;
            table.columns.push_back(column);
        }
        f->tables_.push_back(std::move(table));
    }
    o.status = MdbOpenStatus::Opened;
    o.file = std::move(f);
    return o;
}

// Closes the handle that open passed in; tables() and readRows need it open until then.
MdbFile::~MdbFile()
{
    mdb_close(h(handle_));
}

// Returns a copy of the list open read; the file is not read again.
std::vector<AccessTable> MdbFile::tables()
{
    return tables_;
}

QString MdbFile::readRows(const AccessTable &table, const std::function<void(const std::vector<QVariant> &)> &row)
{
    MdbHandle *mdb = h(handle_);
    MdbCatalogEntry *entry = catalogEntry(mdb, table.name);
    // The definition is read afresh on every call, so each read starts at the table's first row.
    TableDef t{entry ? mdb_read_table(entry) : nullptr};
    if (!t.def || !mdb_read_columns(t.def))
        return QStringLiteral("the table %1 cannot be read").arg(table.name);
    const unsigned n = t.def->num_cols;
    std::vector<std::unique_ptr<char[]>> buffers(n);
    std::vector<int> lengths(n, 0);
    for (unsigned c = 0; c < n; ++c) {
        // Each column gets its own kBindSize buffer, so a 10-column table holds 2.5 MiB while it
        // is read.
        buffers[c] = std::make_unique<char[]>(kBindSize);
        // mdbtools numbers columns from 1.
        mdb_bind_column(t.def, int(c + 1), buffers[c].get(), &lengths[c]);
    }
    mdb_rewind_table(t.def);
    qint64 rows = 0;
    // The vector is reused for every row; the callback sees the current row only while it runs.
    std::vector<QVariant> values(n);
    while (mdb_fetch_row(t.def)) {
        for (unsigned c = 0; c < n; ++c) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, c));
            QVariant &v = values[c];
            // A bound length of 0 means NULL, except for Boolean columns, whose value is always
            // taken from the text.
            const bool isNull = lengths[c] == 0 && col->col_type != MDB_BOOL;
            if (isNull) {
                v = QVariant();
                continue;
            }
            const char *text = buffers[c].get();
            switch (col->col_type) {
            case MDB_BOOL:
                // Any text other than "1" is false.
                v = text[0] == '1';
                break;
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                v = QByteArray(text).toLongLong();
                break;
            case MDB_NUMERIC:
                if (kindOf(col) == AccessKind::Integer)
                    v = QByteArray(text).toLongLong();
                else
                    v = QString::fromLatin1(text);
                break;
            // Read from the row itself: the text form is rounded to a few digits.
            case MDB_FLOAT:
                // Reads from the page buffer at the current row's offset for this column.
                v = double(mdb_get_single(mdb->pg_buf, col->cur_value_start));
                break;
            case MDB_DOUBLE:
                v = mdb_get_double(mdb->pg_buf, col->cur_value_start);
                break;
            case MDB_DATETIME:
                // An unexpected text gives an invalid QDateTime rather than a null.
                v = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case MDB_OLE:
            case MDB_BINARY:
            case MDB_COMPLEX: {
                size_t size = 0;
                // Only OLE values are read in full and freed with free; Binary and Complex take
                // the bound bytes up to the stored length.
                void *data = col->col_type == MDB_OLE ? mdb_ole_read_full(mdb, col, &size) : nullptr;
                if (data) {
                    v = QByteArray(static_cast<const char *>(data), qsizetype(size));
                    free(data);
                } else {
                    v = QByteArray(text, lengths[c]);
                }
                break;
            }
            default:
                v = QString::fromUtf8(text);
            }
        }
        row(values);
        ++rows;
    }
    // A fetch that stops early is reported with both counts, for example 95 of 100 rows; the rows
    // before it have already been passed to the callback.
    if (rows != qint64(t.def->num_rows))
        return QStringLiteral("the table %1 is damaged: %2 of its %3 rows could be read")
            .arg(table.name)
            .arg(rows)
            .arg(t.def->num_rows);
    return {};
}

}  // namespace calvora
