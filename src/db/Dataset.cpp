/*
 * Keeps rows read from a table, from a query or defined in memory, plus an index of the visible
 * rows (filtered, then sorted), a current row and an edit buffer. setTable, setQuery or
 * defineFields configure the set; open reads columns and rows, and finishOpen compiles order and
 * filter and places the first row. edit, append and setValue fill buffer_; post writes it to the
 * database in a transaction with the table's change log, then into the stored rows. A detail set
 * follows its master's current row through signals and reads only the rows whose detail column
 * equals the master's value.
 */
#include "db/Dataset.h"

#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "db/DatabaseError.h"
#include "db/DatasetHooks.h"
#include "db/DatasetReading.h"
#include "db/DatasetSql.h"
#include "db/FieldValue.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SqliteRowReader.h"
#include "db/Transaction.h"

namespace calvora {

Dataset::Dataset(GageConnection *connection, QObject *parent) : QObject(parent), connection_(connection) {}

Dataset::~Dataset()
{
    // Drops whatever the update hooks hold for this object before it goes away.
    ForgetUpdateHook(this);
}

void Dataset::setTable(const QString &table, const QString &keyField)
{
    // The check comes before close, so an invalid name throws with the data set still open and
    // unchanged.
    if (!SqlDialect::isSafeIdentifier(table))
        throw DatabaseError(QStringLiteral("Not a valid table name: %1").arg(table));
    close();
    table_ = table;
    keyField_ = keyField;
    // With no key given, the key comes from the schema table of the same name, compared
    // case-insensitively. The last match wins; with no match the key stays empty and keyIndex
    // returns -1.
    if (keyField_.isEmpty()) {
        for (const TableDef &t : GageSchema())
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                keyField_ = t.key;
    }
    // Query text is dropped, so loadFields and loadRows read the table itself.
    sql_.clear();
    params_.clear();
    inMemory_ = false;
}

void Dataset::setRowCondition(const QString &condition, const QVariantList &params)
{
    rowCondition_ = condition;
    rowConditionParams_ = params;
    // While open, the new condition applies at once through reopen; when closed, it applies at the
    // next open.
    if (isOpen())
        reopen();
}

void Dataset::setQuery(const QString &sql, const QVariantList &params)
{
    // Closes first, but keeps table_ and keyField_, so setUpdateTable can name where the query's
    // rows are written.
    close();
    sql_ = sql;
    params_ = params;
    inMemory_ = false;
}

void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    // Unlike setTable, both names must be identifiers, and the set is neither closed nor reloaded.
    if (!SqlDialect::isSafeIdentifier(table) || !SqlDialect::isSafeIdentifier(keyField))
        throw DatabaseError(QStringLiteral("Not a valid table or key name: %1.%2").arg(table, keyField));
    table_ = table;
    keyField_ = keyField;
}

void Dataset::defineFields(const std::vector<FieldInfo> &fields)
{
    // After this, loadFields and loadRows read nothing, and post and remove change only the stored
    // rows.
    close();
    fields_ = fields;
    table_.clear();
    sql_.clear();
    inMemory_ = true;
}

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    // The old master's signals are cut first, so only one master drives reloads.
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (master_) {
        // The detail reloads when the master's current row moves, when its rows are reset and when
        // it closes; a closed master yields no key, so the detail empties.
        connect(master_, &Dataset::currentChanged, this, [this] { followMaster(); });
        connect(master_, &Dataset::rowsReset, this, [this] { followMaster(); });
        connect(master_, &Dataset::closed, this, [this] { followMaster(); });
    }
}

QVariant Dataset::masterValue() const
{
    // A null value is returned when there is no master, when it is closed or empty, or when
    // masterField is not among its columns.
    if (!master_ || !master_->isOpen() || master_->isEmpty())
        return QVariant();
    const int column = master_->fieldIndex(masterField_);
    return column < 0 ? QVariant() : master_->value(column);
}

void Dataset::followMaster()
{
    // A closed detail ignores its master. A pending edit is cancelled, not posted, before the
    // reload.
    if (!isOpen())
        return;
    if (state_ != State::Browse)
        cancel();
    loadRows();
    rebuildVisible();
    emit rowsReset();
    moveCurrent(visible_.empty() ? -1 : 0);
}

void Dataset::loadFields()
{
    if (inMemory_)
        return;
    if (!connection_)
        throw DatabaseError(QStringLiteral("The data set has no database connection."));
    // With a query, the columns come from the query result in loadRows instead.
    if (sql_.isEmpty()) {
        fields_ = connection_->columnInfos(table_);
        if (fields_.empty())
            throw DatabaseError(QStringLiteral("Table not found: %1").arg(table_));
    }
}

std::vector<FieldType> Dataset::fieldTypes() const
{
    std::vector<FieldType> types;
    types.reserve(fields_.size());
    for (const FieldInfo &f : fields_)
        types.push_back(f.type);
    return types;
}

void Dataset::loadRows()
{
    if (inMemory_)
        return;
    // The old rows are dropped using the column types known now; a query then replaces fields_
    // with the columns of its result.
    rows_.reset(fieldTypes());
    if (!sql_.isEmpty()) {
        fields_ = ReadQueryRows(*connection_, {sql_, params_}, table_, keyField_, rows_);
        return;
    }
    const SqlDialect &dialect = connection_->dialect();
    QStringList conditions;
    QVariantList params;
    if (master_) {
        const QVariant key = masterValue();
        // The rows stay empty, so a detail of an empty master shows nothing.
        if (IsNullValue(key))
            return;  // no master row: no detail rows
        if (!SqlDialect::isSafeIdentifier(detailField_))
            throw DatabaseError(QStringLiteral("Not a valid column name: %1").arg(detailField_));
        // The master condition goes first and its value is appended first, so the values keep the
        // order of the conditions they belong to.
        conditions << QStringLiteral("%1 = ?").arg(dialect.quoteIdentifier(detailField_));
        params << key;
    }
    if (!rowCondition_.isEmpty()) {
        conditions << QLatin1Char('(') + rowCondition_ + QLatin1Char(')');
        params << rowConditionParams_;
    }
    ReadTableRows(*connection_, SelectRowsSql(dialect, fields_, table_, conditions, params), fields_, rows_);
}

void Dataset::rebuildVisible()
{
    // Whoever hears of the new rows before the current row is placed again must still
    // find a current row that exists.
    struct ClampCurrent {
        // The destructor runs on every exit, a throw from filter or sort included. With 3 visible
        // rows a current of 5 becomes 2; with none it becomes -1.
        Dataset &ds;
        ~ClampCurrent()
        {
            if (ds.current_ >= int(ds.visible_.size()))
                ds.current_ = int(ds.visible_.size()) - 1;
        }
    } clamp{*this};
    visible_.clear();
    visible_.reserve(rows_.size());
    if (filter_.isEmpty()) {
        visible_.resize(rows_.size());
        std::iota(visible_.begin(), visible_.end(), 0);
    } else {
        int row = 0;
        // The filter asks for cells by column only; row holds the stored index being tested and is
        // set before each test.
        const std::function<QVariant(int)> value = [this, &row](int column) { return rows_.cell(row, column); };
        for (int i = 0; i < rows_.size(); ++i) {
            row = i;
            if (filter_.matches(value))
                visible_.push_back(i);
        }
    }
    // visible_ maps a display position to a stored row index. Sorting reorders only this index,
    // never the stored rows.
    SortRows(visible_, rows_.size(), orderColumns_, fields_, [this](int row, int column) { return rows_.cell(row, column); });
}

void Dataset::open()
{
    // Opening an open set changes nothing; use reopen to read again.
    if (isOpen())
        return;
    loadFields();
    loadRows();
    finishOpen();
}

void Dataset::openSharing(const Dataset &source)
{
    if (isOpen())
        return;
    // Rows are shared only when both sets read the whole of the same table under the same
    // condition, with no query, master or in-memory rows. The source must be browsing and its rows
    // must be shareable; otherwise this is a plain open.
    const bool same = source.isOpen() && source.state_ == State::Browse && !inMemory_ && !source.inMemory_
                      && sql_.isEmpty() && source.sql_.isEmpty() && !master_ && !source.master_
                      && !table_.isEmpty() && table_.compare(source.table_, Qt::CaseInsensitive) == 0
                      && rowCondition_ == source.rowCondition_ && rowConditionParams_ == source.rowConditionParams_
                      && source.rows_.shareable();
    if (!same) {
        open();
        return;
    }
    loadFields();
    // The columns are still read from the database. If their names (case-sensitive) or types
    // differ from the source's, the rows are read normally instead.
    const bool sameColumns = fields_.size() == source.fields_.size()
                             && std::equal(fields_.begin(), fields_.end(), source.fields_.begin(),
                                           [](const FieldInfo &a, const FieldInfo &b) {
                                               return a.name == b.name && a.type == b.type;
                                           });
    if (!sameColumns) {
        loadRows();
        finishOpen();
        return;
    }
    // The source's field list replaces the one just read, so both sets describe the shared rows
    // identically.
    fields_ = source.fields_;
    rows_.share(source.rows_);
    finishOpen();
}

void Dataset::finishOpen()
{
    state_ = State::Browse;
    // Order and filter may have been set before the columns were known.
    parseOrder();
    // The pending text is compiled against the columns known now. It is cleared while compiling
    // and restored only once compiling succeeds.
    const QString pending = filterText_;
    filterText_.clear();
    filter_ = FilterExpression::compile(pending, fields_);
    filterText_ = pending;
    rebuildVisible();
    emit opened();
    emit rowsReset();
    // The first visible row becomes current, or -1 with eof and bof set when there are none.
    moveCurrent(visible_.empty() ? -1 : 0);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // A pending edit is dropped without being written. The closed and rowsReset signals let a
    // detail following this set empty itself.
    rows_.clear();
    visible_.clear();
    buffer_.clear();
    modified_ = false;
    editRow_ = -1;
    state_ = State::Inactive;
    current_ = -1;
    eof_ = bof_ = true;
    emit closed();
    emit rowsReset();
}

void Dataset::reopen()
{
    if (!isOpen()) {
        open();
        return;
    }
    if (state_ != State::Browse)
        cancel();
    const int key = keyIndex();
    // The current row's key value is kept so that the same row can be found again after the
    // reload.
    QVariant keyValue = key >= 0 && current_ >= 0 ? rows_.cell(visible_[current_], key) : QVariant();
    const int oldRow = current_;
    // An in-memory set keeps its rows and only re-filters and re-sorts them.
    if (!inMemory_) {
        loadFields();
        parseOrder();
        filter_ = FilterExpression::compile(filterText_, fields_);
        loadRows();
    }
    rebuildVisible();
    int row = visible_.empty() ? -1 : 0;
    // With a key, the row with the same key becomes current, or the first row if it is gone.
    // Without a key, the same position is kept if it still exists. For example, position 4 with
    // only 3 rows left gives row 0.
    if (key >= 0 && !IsNullValue(keyValue)) {
        const int found = find(fields_[key].name, keyValue, false);
        if (found >= 0)
            row = found;
    } else if (oldRow >= 0 && oldRow < int(visible_.size())) {
        row = oldRow;
    }
    // The details that follow this data set read their rows for the right row at once.
    moveCurrent(row, false);
    emit rowsReset();
    // The second call emits currentChanged once views have taken the new rows.
    moveCurrent(row);
}

void Dataset::refreshRow(const QVariant &keyValue)
{
    const int key = keyIndex();
    // Anything but a plain keyed, open table read falls back to a full reopen, as does a null key.
    if (inMemory_ || !sql_.isEmpty() || master_ || key < 0 || !isOpen() || IsNullValue(keyValue)) {
        reopen();
        return;
    }
    if (state_ != State::Browse)
        cancel();
    const SqlDialect &dialect = connection_->dialect();
    const SqlStatement select =
        SelectRowByKeySql(dialect, fields_, table_, key, keyValue, rowCondition_, rowConditionParams_);
    QSqlQuery query = connection_->select(select.sql, select.params);
    std::vector<QVariant> values;
    // When no row comes back, values stays empty and the stored copy is removed below. Otherwise
    // the stored copy is overwritten, or appended if there was none.
    if (query.next()) {
        values.resize(fields_.size());
        for (int c = 0; c < int(fields_.size()); ++c)
            values[c] = dialect.fromDatabase(query.value(c), fields_[c].type);
    }
    const QVariant currentKey = current_ >= 0 ? rows_.cell(visible_[current_], key) : QVariant();
    int stored = -1;
    // The stored row is the first one whose non-null key equals keyValue.
    for (int i = 0; i < rows_.size() && stored < 0; ++i)
        if (!IsNullValue(rows_.cell(i, key)) && rows_.cell(i, key) == keyValue)
            stored = i;
    if (!values.empty()) {
        if (stored >= 0)
            rows_.write(stored, values, fieldTypes());
        else
            rows_.append(values, fieldTypes());
    } else if (stored >= 0) {
        rows_.erase(stored);
    }
    rebuildVisible();
    int row = visible_.empty() ? -1 : 0;
    // The current row is found again by its key; if it is gone, the first row becomes current.
    if (!IsNullValue(currentKey)) {
        const int found = find(fields_[key].name, currentKey, false);
        if (found >= 0)
            row = found;
    }
    moveCurrent(row, false);
    emit rowsReset();
    moveCurrent(row);
}

void Dataset::parseOrder()
{
    // Throws through requireField when the order names a column that does not exist.
    orderColumns_ = ParseOrder(order_, [this](const QString &name) { return requireField(name); });
}

void Dataset::setOrder(const QString &order)
{
    const QString previous = order_;
    order_ = order;
    // When closed, the text is only kept and is parsed at open.
    if (!isOpen())
        return;
    try {
        parseOrder();
    } catch (...) {
        // An unknown column restores the previous order text and rethrows.
        order_ = previous;
        throw;
    }
    // During an edit or insert only the parsed order changes; the rows are re-sorted at the next
    // rebuild.
    if (state_ == State::Browse) {
        // The bookmark keeps the same stored row current across the re-sort.
        const Bookmark mark = bookmark();
        rebuildVisible();
        emit rowsReset();
        const int row = rowOfBookmark(mark);
        moveCurrent(row >= 0 ? row : (visible_.empty() ? -1 : 0));
    }
}

void Dataset::setFilter(const QString &expression)
{
    if (!isOpen()) {
        filterText_ = expression;
        return;
    }
    // Compiling comes first, so an invalid expression throws with any pending edit still unposted.
    FilterExpression compiled = FilterExpression::compile(expression, fields_);
    if (state_ != State::Browse)
        post();
    filter_ = std::move(compiled);
    filterText_ = expression;
    const Bookmark mark = bookmark();
    rebuildVisible();
    emit rowsReset();
    const int row = rowOfBookmark(mark);
    // If the current row is filtered out, the first visible row becomes current.
    moveCurrent(row >= 0 ? row : (visible_.empty() ? -1 : 0));
}

void Dataset::moveCurrent(int row, bool notify)
{
    if (visible_.empty()) {
        current_ = -1;
        eof_ = bof_ = true;
    } else {
        // Out-of-range positions are clamped, so row 7 with 5 visible rows gives 4 and -1 gives 0.
        // Any move clears eof and bof.
        current_ = std::clamp(row, 0, int(visible_.size()) - 1);
        eof_ = bof_ = false;
    }
    if (notify)
        emit currentChanged(current_);
}

bool Dataset::setRecNo(int row)
{
    // An out-of-range position returns false without posting or moving.
    if (row < 0 || row >= int(visible_.size()))
        return false;
    if (state_ != State::Browse && state_ != State::Inactive)
        post();
    moveCurrent(row);
    return true;
}

void Dataset::first()
{
    if (isEditing())
        post();
    moveCurrent(0);
}

void Dataset::last()
{
    if (isEditing())
        post();
    moveCurrent(int(visible_.size()) - 1);
}

void Dataset::next()
{
    if (isEditing())
        post();
    // At the last row, current stays where it is, eof is set and no currentChanged is emitted,
    // which ends a while-not-eof loop.
    if (current_ + 1 < int(visible_.size())) {
        moveCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
    if (!visible_.empty())
        bof_ = false;
}

int Dataset::fieldIndex(const QString &name) const
{
    // The first case-insensitive match wins; -1 means not found.
    for (int i = 0; i < int(fields_.size()); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : fields_)
        names << f.name;
    return names;
}

int Dataset::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

int Dataset::keyIndex() const
{
    return keyField_.isEmpty() ? -1 : fieldIndex(keyField_);
}

QVariant Dataset::value(int column) const
{
    // A bad column throws. During an edit or insert the buffer is read, and with no current row
    // the result is null.
    if (column < 0 || column >= int(fields_.size()))
        throw DatabaseError(QStringLiteral("Field number %1 not found").arg(column));
    if (isEditing())
        return buffer_[column];
    if (current_ < 0)
        return QVariant();
    return rows_.cell(visible_[current_], column);
}

QVariant Dataset::value(const QString &field) const
{
    return value(requireField(field));
}

QString Dataset::text(const QString &field) const
{
    const int column = requireField(field);
    return FieldValueText(fields_[column], value(column));
}

QVariant Dataset::valueAt(int row, int column) const
{
    // Unlike value, an out-of-range position or column gives null instead of throwing.
    if (row < 0 || row >= int(visible_.size()) || column < 0 || column >= int(fields_.size()))
        return QVariant();
    if (row == current_ && (isEditing()))
        return buffer_[column];
    return rows_.cell(visible_[row], column);
}

// Numbers the visible rows so that rows with equal stored values share a code, in order of first
// appearance. For example, values A, B, A give 0, 1, 0.
std::vector<int> Dataset::valueCodes(int column) const
{
    std::vector<int> codes;
    if (column < 0 || column >= int(fields_.size()))
        return codes;
    codes.resize(visible_.size());
    // One table per kind of stored value (numbers, dates, shared texts, ...).
    std::unordered_map<std::uint64_t, int> known[8];
    int next = 0;
    const bool editing = isEditing();
    for (int i = 0; i < int(visible_.size()); ++i) {
        std::uint64_t key = 0;
        int kind = 0;
        // The row being edited, and any value valueKey cannot key, gets a code of its own.
        if ((editing && i == current_) || !rows_.valueKey(visible_[i], column, key, kind)) {
            codes[i] = next++;
            continue;
        }
        // kind is masked to 0–7 to choose one of the eight tables; try_emplace keeps the code of
        // the first row with that key.
        auto [it, added] = known[kind & 7].try_emplace(key, next);
        if (added)
            ++next;
        codes[i] = it->second;
    }
    return codes;
}

void Dataset::checkBrowse(const char *operation) const
{
    // Only a closed set is refused; an edit or insert in progress passes.
    if (state_ == State::Inactive)
        throw DatabaseError(QStringLiteral("Cannot %1: the data set is closed").arg(QLatin1String(operation)));
}

void Dataset::edit()
{
    checkBrowse("edit");
    // Editing while already in Edit or Insert changes nothing.
    if (isEditing())
        return;
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("Cannot edit: the data set has no rows"));
    // The stored row index is kept, so post writes back to the same stored row even if the visible
    // rows change.
    editRow_ = visible_[current_];
    buffer_ = rows_.cells(editRow_, int(fields_.size()));
    modified_ = false;
    state_ = State::Edit;
    emit stateChanged(state_);
}

void Dataset::append()
{
    checkBrowse("append");
    // A pending edit or insert is written before the new row starts.
    if (isEditing())
        post();
    buffer_.assign(fields_.size(), QVariant());
    if (master_) {
        const int detail = fieldIndex(detailField_);
        // A detail's new row takes the master's current key in its detail column.
        if (detail >= 0)
            buffer_[detail] = masterValue();
    }
    editRow_ = -1;
    modified_ = false;
    state_ = State::Insert;
    emit stateChanged(state_);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int column = requireField(field);
    // In Browse this starts an edit of the current row; that throws when there are no rows, and
    // checkBrowse throws when the set is closed.
    if (state_ == State::Browse)
        edit();
    checkBrowse("set a value");
    const QVariant converted = FieldInputValue(fields_[column], value, connection_ ? &connection_->dialect() : nullptr);
    buffer_[column] = converted;
    modified_ = true;
    // rowChanged is emitted only in Edit, because a row being inserted is not yet among the
    // visible rows.
    if (current_ >= 0 && state_ == State::Edit)
        emit rowChanged(current_);
}

// Equal for writing: both empty, or the same value.
static bool sameValue(const QVariant &a, const QVariant &b)
{
    return IsNullValue(a) == IsNullValue(b) && (IsNullValue(a) || a == b);
}

void Dataset::writeUpdate(const std::vector<QVariant> &old, std::vector<QVariant> &values)
{
    const SqlStatement update = UpdateRowSql(connection_->dialect(), table_, fields_, keyIndex(), old, values);
    // An empty statement writes nothing and logs nothing.
    if (update.isEmpty())
        return;
    std::vector<int> changed;
    for (int i = 0; i < int(fields_.size()); ++i)
        if (!sameValue(old[size_t(i)], values[size_t(i)]))
            changed.push_back(i);
    const bool checked = refuseStaleEdits_ && keyIndex() >= 0;
    // The check and the write are one transaction, so no other program writes between them.
    Transaction transaction(*connection_);
    if (checked)
        refuseIfChangedElsewhere(old, values, changed);
    RunUpdateHook(*this, old, values);
    QSqlQuery q = connection_->execute(update.sql, update.params);
    // The transaction is not committed when no row was updated.
    if (q.numRowsAffected() == 0)
        throw DatabaseError(QStringLiteral("The row could not be found for updating: another user may have changed or deleted it."));
    if (refuseStaleEdits_ && keyIndex() >= 0)
        readBackStored(values, changed);
    logChange(RowAction::Update, old, values);
    transaction.commit();
}

std::optional<std::vector<QVariant>> Dataset::storedColumns(const std::vector<QVariant> &row,
                                                           const std::vector<int> &columns, bool lock) const
{
    // The row is found by its key; the values come through the same conversion as the
    // snapshot's, so they compare with it.
    const SqlDialect &d = connection_->dialect();
    const int key = keyIndex();
    QStringList names;
    for (int c : columns)
        names << d.quoteIdentifier(fields_[size_t(c)].name);
    // The row lock clause is added only when lock is set; the key value goes through the same
    // conversion as a write.
    QSqlQuery q = connection_->select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                          .arg(names.join(QStringLiteral(", ")), d.quoteIdentifier(table_),
                                               d.quoteIdentifier(fields_[size_t(key)].name),
                                               lock ? d.rowLockClause() : QString()),
                                      {d.toDatabase(row[size_t(key)], fields_[size_t(key)].type)});
    // nullopt means no row with this key exists any more.
    if (!q.next())
        return std::nullopt;
    std::vector<QVariant> stored;
    for (int i = 0; i < int(columns.size()); ++i)
        stored.push_back(d.fromDatabase(q.value(i), fields_[size_t(columns[size_t(i)])].type));
    return stored;
}

void Dataset::readBackStored(std::vector<QVariant> &values, const std::vector<int> &changed)
{
    // The snapshot keeps what the database made of the values (a time without its
    // milliseconds, a number in the column's type), so that the next edit of the row
    // compares against what is really stored.
    const std::optional<std::vector<QVariant>> stored = storedColumns(values, changed, false);
    if (!stored)
        return;
    for (size_t i = 0; i < changed.size(); ++i)
        values[size_t(changed[i])] = (*stored)[i];
}

void Dataset::refuseIfChangedElsewhere(const std::vector<QVariant> &old, const std::vector<QVariant> &values,
                                       const std::vector<int> &changed)
{
    // Another program may have written the row since it was read. Only the columns this
    // edit changes are compared: an edit of other columns meanwhile is kept, a second
    // edit of the same column is refused instead of overwriting the first, unless it
    // stored the value this edit writes too (as the program's own lists do when a
    // command sets a gage through two of them).
    const std::optional<std::vector<QVariant>> stored = storedColumns(old, changed, true);
    // A missing row is left for the update itself, which then affects no rows and throws.
    if (!stored)
        return;  // gone: the update reports it
    for (size_t i = 0; i < changed.size(); ++i) {
        const size_t c = size_t(changed[i]);
        // For example, if this edit changes Status from 1 to 2, a stored 3 is refused, while a
        // stored 1 or 2 is accepted.
        if (!sameValue((*stored)[i], old[c]) && !sameValue((*stored)[i], values[c]))
            throw RowChangedError();
    }
}

void Dataset::writeInsert(std::vector<QVariant> &values)
{
    const int key = keyIndex();
    // A key is generated only for a Key-type key column left null; the database's new id is then
    // read back into values.
    const bool generatedKey = key >= 0 && fields_[key].type == FieldType::Key && IsNullValue(values[key]);
    const SqlStatement insert = InsertRowSql(connection_->dialect(), table_, fields_, key, values, generatedKey);
    // The row and the record of it are one unit.
    std::optional<Transaction> transaction;
    // A transaction is used only when the table has a change log.
    if (connection_->changeLogFor(table_))
        transaction.emplace(*connection_);
    QSqlQuery q = connection_->execute(insert.sql, insert.params);
    if (generatedKey)
        values[key] = connection_->dialect().fromDatabase(connection_->lastInsertId(table_, q), FieldType::Key);
    logChange(RowAction::Insert, {}, values);
    if (transaction)
        transaction->commit();
}

void Dataset::logChange(RowAction action, const std::vector<QVariant> &before, const std::vector<QVariant> &after)
{
    RowChangeLog *log = connection_->changeLogFor(table_);
    // Tables with no change log record nothing.
    if (!log)
        return;
    RowChange change{action, table_, fieldNames(), before, after};
    log->record(*connection_, change);
}

void Dataset::post()
{
    if (!isEditing())
        return;
    const bool writes = !inMemory_;
    if (writes && table_.isEmpty())
        throw DatabaseError(QStringLiteral("This list cannot be changed."));
    // The database is written before the stored row, so a failed write leaves the stored row, the
    // buffer and the Edit state as they were.
    if (state_ == State::Edit) {
        if (writes)
            writeUpdate(rows_.cells(editRow_, int(fields_.size())), buffer_);
        rows_.write(editRow_, buffer_, fieldTypes());
        state_ = State::Browse;
        modified_ = false;
        emit stateChanged(state_);
        emit rowChanged(current_);
        return;
    }
    std::vector<QVariant> values = buffer_;
    if (writes)
        writeInsert(values);
    else
        for (size_t i = 0; i < fields_.size() && i < values.size(); ++i)
            if (fields_[i].type == FieldType::Key && IsNullValue(values[i]))
                values[i] = ++lastMemoryKey_;
    rows_.append(values, fieldTypes());
    // A new row stays visible at the end until the data set is reopened, re-sorted or
    // re-filtered, so the user sees what was just added.
    visible_.push_back(rows_.size() - 1);
    state_ = State::Browse;
    modified_ = false;
    buffer_.clear();
    emit stateChanged(state_);
    emit rowInserted(int(visible_.size()) - 1);
    moveCurrent(int(visible_.size()) - 1);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    // The buffer is dropped, so a cancelled insert leaves no row. rowChanged lets views redraw the
    // stored values.
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    editRow_ = -1;
    emit stateChanged(state_);
    if (current_ >= 0)
        emit rowChanged(current_);
}

void Dataset::remove()
{
    checkBrowse("delete");
    // Deleting during an insert only drops the new row; during an edit the edit is discarded, and
    // the row is then deleted.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("Cannot delete: the data set has no rows"));
    const int index = visible_[current_];
    if (!inMemory_) {
        if (table_.isEmpty())
            throw DatabaseError(QStringLiteral("This list cannot be changed."));
        const std::vector<QVariant> old = rows_.cells(index, int(fields_.size()));
        const SqlStatement removal = DeleteRowSql(connection_->dialect(), table_, fields_, keyIndex(), old);
        std::optional<Transaction> transaction;
        if (connection_->changeLogFor(table_))
            transaction.emplace(*connection_);
        // The delete and its log record are one transaction when the table has a change log.
        connection_->execute(removal.sql, removal.params);
        logChange(RowAction::Delete, old, {});
        if (transaction)
            transaction->commit();
    }
    rows_.erase(index);
    const int removedRow = current_;
    visible_.erase(visible_.begin() + current_);
    // Stored rows after the erased one move down by one. For example, erasing stored row 3 from
    // visible [5, 3, 1] leaves [4, 1].
    for (int &v : visible_)
        if (v > index)
            --v;
    emit rowRemoved(removedRow);
    // The current position stays, or moves to the new last row; it becomes -1 when no rows remain.
    moveCurrent(std::min(removedRow, int(visible_.size()) - 1));
}

int Dataset::find(const QString &field, const QVariant &value, bool caseInsensitive) const
{
    const int column = requireField(field);
    const FieldInfo &f = fields_[column];
    // Rows are searched in display order, and the result is a visible position, not a stored
    // index.
    for (int row = 0; row < int(visible_.size()); ++row)
        if (SameFieldValue(rows_.cell(visible_[row], column), value, f, caseInsensitive))
            return row;
    return -1;
}

bool Dataset::locate(const QString &field, const QVariant &value, bool caseInsensitive)
{
    // A pending edit is posted only when a row is found.
    const int row = find(field, value, caseInsensitive);
    if (row < 0)
        return false;
    if (isEditing())
        post();
    moveCurrent(row);
    return true;
}

Dataset::Bookmark Dataset::bookmark() const
{
    return bookmarkAt(current_);
}

Dataset::Bookmark Dataset::bookmarkAt(int row) const
{
    if (row < 0 || row >= int(visible_.size()))
        return {};
    // A bookmark names a stored row by its serial, so it survives re-sorting and re-filtering;
    // with no current row it is invalid.
    return Bookmark{rows_.serial(visible_[row])};
}

int Dataset::rowOfBookmark(const Bookmark &bookmark) const
{
    if (!bookmark.isValid())
        return -1;
    // Found by a linear search; -1 means the row is filtered out or gone.
    for (int row = 0; row < int(visible_.size()); ++row)
        if (rows_.serial(visible_[row]) == bookmark.serial)
            return row;
    return -1;
}

bool Dataset::gotoBookmark(const Bookmark &bookmark)
{
    const int row = rowOfBookmark(bookmark);
    if (row < 0)
        return false;
    // As with locate, a pending edit is posted only when the bookmark still names a visible row.
    if (isEditing())
        post();
    moveCurrent(row);
    return true;
}

}  // namespace calvora
