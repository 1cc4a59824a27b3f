#include "db/Dataset.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "db/DatabaseError.h"
#include "db/DateNumber.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SqliteRowReader.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool sameValue(const QVariant &a, const QVariant &b, const FieldInfo &field, bool caseInsensitive)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (field.isNumeric() || field.isDateLike()) {
        bool ok = false;
        if (field.isDateLike())
            return std::floor(toDateNumber(a)) == std::floor(toDateNumber(b))
                   && (field.type == FieldType::Date || toDateNumber(a) == toDateNumber(b));
        const double y = b.metaType().id() == QMetaType::Bool ? (b.toBool() ? 1 : 0) : b.toDouble(&ok);
        if (b.metaType().id() != QMetaType::Bool && !ok)
            return false;
        const double x = a.metaType().id() == QMetaType::Bool ? (a.toBool() ? 1 : 0) : a.toDouble();
        return x == y;
    }
    return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

const ColumnDef *knownColumn(const QString &name, const QString &preferredTable)
{
    const ColumnDef *found = nullptr;
    for (const TableDef &t : GageSchema()) {
        for (const ColumnDef &c : t.columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (t.name.compare(preferredTable, Qt::CaseInsensitive) == 0)
                return &c;
            if (!found)
                found = &c;
        }
    }
    return found;
}

}  // namespace

Dataset::Dataset(GageConnection *connection, QObject *parent) : QObject(parent), connection_(connection) {}

Dataset::~Dataset() = default;

void Dataset::setTable(const QString &table, const QString &keyField)
{
    if (!SqlDialect::isSafeIdentifier(table))
        throw DatabaseError(QStringLiteral("Not a valid table name: %1").arg(table));
    close();
    table_ = table;
    keyField_ = keyField;
    if (keyField_.isEmpty()) {
        for (const TableDef &t : GageSchema())
            if (t.name.compare(table, Qt::CaseInsensitive) == 0)
                keyField_ = t.key;
    }
    sql_.clear();
    params_.clear();
    inMemory_ = false;
}

void Dataset::setRowCondition(const QString &condition, const QVariantList &params)
{
    rowCondition_ = condition;
    rowConditionParams_ = params;
    if (isOpen())
        reopen();
}

void Dataset::setQuery(const QString &sql, const QVariantList &params)
{
    close();
    sql_ = sql;
    params_ = params;
    inMemory_ = false;
}

void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    if (!SqlDialect::isSafeIdentifier(table) || !SqlDialect::isSafeIdentifier(keyField))
        throw DatabaseError(QStringLiteral("Not a valid table or key name: %1.%2").arg(table, keyField));
    table_ = table;
    keyField_ = keyField;
}

void Dataset::defineFields(const std::vector<FieldInfo> &fields)
{
    close();
    fields_ = fields;
    table_.clear();
    sql_.clear();
    inMemory_ = true;
}

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (master_) {
        connect(master_, &Dataset::currentChanged, this, [this] { followMaster(); });
        connect(master_, &Dataset::rowsReset, this, [this] { followMaster(); });
        connect(master_, &Dataset::closed, this, [this] { followMaster(); });
    }
}

QVariant Dataset::masterValue() const
{
    if (!master_ || !master_->isOpen() || master_->isEmpty())
        return QVariant();
    const int column = master_->fieldIndex(masterField_);
    return column < 0 ? QVariant() : master_->value(column);
}

void Dataset::followMaster()
{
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

void Dataset::resetStore()
{
    rows_.clear();
    store_ = std::make_shared<RowStore>(fieldTypes());
    ownStore_.reset();
}

std::vector<QVariant> Dataset::cells(const Row &row) const
{
    std::vector<QVariant> values(fields_.size());
    for (int c = 0; c < int(values.size()); ++c)
        values[c] = cell(row, c);
    return values;
}

Dataset::Row Dataset::newRow(const std::vector<QVariant> &values)
{
    if (!ownStore_ || ownStore_->columns() != int(fields_.size()))
        ownStore_ = std::make_unique<RowStore>(fieldTypes());
    Row row{nextSerial_++, ownStore_->appendRow(), true};
    for (int c = 0; c < int(values.size()); ++c)
        ownStore_->set(row.index, c, values[c]);
    return row;
}

void Dataset::writeRow(int index, const std::vector<QVariant> &values)
{
    Row &row = rows_[index];
    if (!row.own && store_.use_count() > 1) {
        // Other lists share the snapshot: this list's change goes to a copy of the row.
        const qint64 serial = row.serial;
        row = newRow(values);
        row.serial = serial;
        --nextSerial_;
        return;
    }
    RowStore &store = row.own ? *ownStore_ : *store_;
    for (int c = 0; c < int(values.size()); ++c)
        store.set(row.index, c, values[c]);
}

void Dataset::loadRows()
{
    if (inMemory_)
        return;
    resetStore();
    const SqlDialect &dialect = connection_->dialect();
    QString sql;
    QVariantList params;
    if (sql_.isEmpty()) {
        QStringList columns;
        for (const FieldInfo &f : fields_)
            columns << dialect.quoteIdentifier(f.name);
        sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), dialect.quoteIdentifier(table_));
        QStringList conditions;
        if (master_) {
            const QVariant key = masterValue();
            if (isNull(key))
                return;  // no master row: no detail rows
            if (!SqlDialect::isSafeIdentifier(detailField_))
                throw DatabaseError(QStringLiteral("Not a valid column name: %1").arg(detailField_));
            conditions << QStringLiteral("%1 = ?").arg(dialect.quoteIdentifier(detailField_));
            params << key;
        }
        if (!rowCondition_.isEmpty()) {
            conditions << QLatin1Char('(') + rowCondition_ + QLatin1Char(')');
            params << rowConditionParams_;
        }
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    } else {
        sql = sql_;
        params = params_;
    }
    if (sql_.isEmpty()) {
        const std::vector<FieldType> types = fieldTypes();
        if (ReadSqliteRows(connection_->database(), sql, params, types, *store_)) {
            RowStore &store = *store_;
            rows_.reserve(std::size_t(store.rows()));
            for (int r = 0; r < store.rows(); ++r)
                rows_.push_back(Row{nextSerial_++, r, false});
            // Values stored in a form other than the column's (text in a date column)
            // get the dialect's conversion.
            for (int c = 0; c < int(types.size()); ++c) {
                if (types[c] == FieldType::Text || types[c] == FieldType::Memo)
                    continue;
                for (int r = 0; r < store.rows(); ++r)
                    if (store.holdsText(r, c))
                        store.set(r, c, dialect.fromDatabase(store.value(r, c), types[c]));
            }
            return;
        }
    }
    QSqlQuery query = connection_->select(sql, params);
    if (!sql_.isEmpty()) {
        // Query columns: the types the program knows for these names, else the driver's.
        const QSqlRecord record = query.record();
        fields_.clear();
        for (int i = 0; i < record.count(); ++i) {
            FieldInfo f;
            f.name = record.fieldName(i);
            if (const ColumnDef *c = knownColumn(f.name, table_)) {
                f.type = c->type == FieldType::Key && f.name.compare(keyField_, Qt::CaseInsensitive) != 0
                             ? FieldType::Integer
                             : c->type;
                f.size = c->size;
            } else {
                switch (record.field(i).metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short: f.type = FieldType::Integer; break;
                case QMetaType::Double: f.type = FieldType::Float; break;
                case QMetaType::Bool: f.type = FieldType::Boolean; break;
                case QMetaType::QDate: f.type = FieldType::Date; break;
                case QMetaType::QDateTime: f.type = FieldType::DateTime; break;
                case QMetaType::QTime: f.type = FieldType::Time; break;
                case QMetaType::QByteArray: f.type = FieldType::Blob; break;
                default: f.type = FieldType::Text; break;
                }
            }
            fields_.push_back(f);
        }
    }
    const int columns = int(fields_.size());
    std::vector<FieldType> types(columns);
    for (int c = 0; c < columns; ++c)
        types[c] = fields_[c].type;
    // Query columns are known only now.
    resetStore();
    while (query.next()) {
        const Row row{nextSerial_++, store_->appendRow(), false};
        for (int c = 0; c < columns; ++c)
            store_->set(row.index, c, dialect.fromDatabase(query.value(c), types[c]));
        rows_.push_back(row);
    }
}

void Dataset::rebuildVisible()
{
    // Whoever hears of the new rows before the current row is placed again must still
    // find a current row that exists.
    struct ClampCurrent {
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
        const Row *row = nullptr;
        const std::function<QVariant(int)> value = [this, &row](int column) { return cell(*row, column); };
        for (int i = 0; i < int(rows_.size()); ++i) {
            row = &rows_[i];
            if (filter_.matches(value))
                visible_.push_back(i);
        }
    }
    if (orderColumns_.empty())
        return;
    // Sort keys are computed once per row, not once per comparison: numbers and dates as
    // doubles (nulls first), text folded to lower case.
    struct Key {
        bool numeric = false;
        bool descending = false;
        std::vector<double> numbers;
        std::vector<QString> texts;
    };
    std::vector<Key> keys;
    for (const auto &[column, descending] : orderColumns_) {
        Key key;
        key.descending = descending;
        const FieldInfo &f = fields_[column];
        key.numeric = f.isNumeric() || f.isDateLike();
        if (key.numeric)
            key.numbers.resize(rows_.size());
        else
            key.texts.resize(rows_.size());
        for (int i : visible_) {
            const QVariant v = cell(rows_[i], column);
            if (key.numeric)
                key.numbers[i] = isNull(v) ? -std::numeric_limits<double>::infinity()
                                           : (f.isDateLike() ? toDateNumber(v) : v.toDouble());
            else if (!isNull(v))
                key.texts[i] = v.toString().toCaseFolded();
        }
        keys.push_back(std::move(key));
    }
    std::stable_sort(visible_.begin(), visible_.end(), [&keys](int a, int b) {
        for (const Key &key : keys) {
            int c = 0;
            if (key.numeric) {
                const double x = key.numbers[a], y = key.numbers[b];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                c = QString::compare(key.texts[a], key.texts[b], Qt::CaseSensitive);
            }
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void Dataset::open()
{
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
    const bool same = source.isOpen() && source.state_ == State::Browse && !inMemory_ && !source.inMemory_
                      && sql_.isEmpty() && source.sql_.isEmpty() && !master_ && !source.master_
                      && !table_.isEmpty() && table_.compare(source.table_, Qt::CaseInsensitive) == 0
                      && rowCondition_ == source.rowCondition_ && rowConditionParams_ == source.rowConditionParams_
                      && !source.ownStore_ && source.store_;
    if (!same) {
        open();
        return;
    }
    loadFields();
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
    fields_ = source.fields_;
    store_ = source.store_;
    ownStore_.reset();
    rows_ = source.rows_;
    nextSerial_ = std::max(nextSerial_, source.nextSerial_);
    finishOpen();
}

void Dataset::finishOpen()
{
    state_ = State::Browse;
    // Order and filter may have been set before the columns were known.
    parseOrder();
    const QString pending = filterText_;
    filterText_.clear();
    filter_ = FilterExpression::compile(pending, fields_);
    filterText_ = pending;
    rebuildVisible();
    emit opened();
    emit rowsReset();
    moveCurrent(visible_.empty() ? -1 : 0);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    rows_.clear();
    store_.reset();
    ownStore_.reset();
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
    QVariant keyValue = key >= 0 && current_ >= 0 ? cell(rows_[visible_[current_]], key) : QVariant();
    const int oldRow = current_;
    if (!inMemory_) {
        loadFields();
        parseOrder();
        filter_ = FilterExpression::compile(filterText_, fields_);
        loadRows();
    }
    rebuildVisible();
    int row = visible_.empty() ? -1 : 0;
    if (key >= 0 && !isNull(keyValue)) {
        const int found = find(fields_[key].name, keyValue, false);
        if (found >= 0)
            row = found;
    } else if (oldRow >= 0 && oldRow < int(visible_.size())) {
        row = oldRow;
    }
    // The details that follow this data set read their rows for the right row at once.
    moveCurrent(row, false);
    emit rowsReset();
    moveCurrent(row);
}

void Dataset::refreshRow(const QVariant &keyValue)
{
    const int key = keyIndex();
    if (inMemory_ || !sql_.isEmpty() || master_ || key < 0 || !isOpen() || isNull(keyValue)) {
        reopen();
        return;
    }
    if (state_ != State::Browse)
        cancel();
    const SqlDialect &dialect = connection_->dialect();
    QStringList columns;
    for (const FieldInfo &f : fields_)
        columns << dialect.quoteIdentifier(f.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(columns.join(QStringLiteral(", ")), dialect.quoteIdentifier(table_),
                           dialect.quoteIdentifier(fields_[key].name));
    QVariantList params{dialect.toDatabase(keyValue, fields_[key].type)};
    if (!rowCondition_.isEmpty()) {
        sql += QStringLiteral(" AND (") + rowCondition_ + QLatin1Char(')');
        params << rowConditionParams_;
    }
    QSqlQuery query = connection_->select(sql, params);
    std::vector<QVariant> values;
    if (query.next()) {
        values.resize(fields_.size());
        for (int c = 0; c < int(fields_.size()); ++c)
            values[c] = dialect.fromDatabase(query.value(c), fields_[c].type);
    }
    const QVariant currentKey = current_ >= 0 ? cell(rows_[visible_[current_]], key) : QVariant();
    int stored = -1;
    for (int i = 0; i < int(rows_.size()) && stored < 0; ++i)
        if (!isNull(cell(rows_[i], key)) && cell(rows_[i], key) == keyValue)
            stored = i;
    if (!values.empty()) {
        if (stored >= 0)
            writeRow(stored, values);
        else
            rows_.push_back(newRow(values));
    } else if (stored >= 0) {
        rows_.erase(rows_.begin() + stored);
    }
    rebuildVisible();
    int row = visible_.empty() ? -1 : 0;
    if (!isNull(currentKey)) {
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
    std::vector<std::pair<int, bool>> columns;
    const QStringList parts = QString(order_).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        const int column = requireField(words[0]);
        const bool descending = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        columns.emplace_back(column, descending);
    }
    orderColumns_ = columns;
}

void Dataset::setOrder(const QString &order)
{
    const QString previous = order_;
    order_ = order;
    if (!isOpen())
        return;
    try {
        parseOrder();
    } catch (...) {
        order_ = previous;
        throw;
    }
    if (state_ == State::Browse) {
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
    FilterExpression compiled = FilterExpression::compile(expression, fields_);
    if (state_ != State::Browse)
        post();
    filter_ = std::move(compiled);
    filterText_ = expression;
    const Bookmark mark = bookmark();
    rebuildVisible();
    emit rowsReset();
    const int row = rowOfBookmark(mark);
    moveCurrent(row >= 0 ? row : (visible_.empty() ? -1 : 0));
}

void Dataset::moveCurrent(int row, bool notify)
{
    if (visible_.empty()) {
        current_ = -1;
        eof_ = bof_ = true;
    } else {
        current_ = std::clamp(row, 0, int(visible_.size()) - 1);
        eof_ = bof_ = false;
    }
    if (notify)
        emit currentChanged(current_);
}

bool Dataset::setRecNo(int row)
{
    if (row < 0 || row >= int(visible_.size()))
        return false;
    if (state_ != State::Browse && state_ != State::Inactive)
        post();
    moveCurrent(row);
    return true;
}

void Dataset::first()
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    moveCurrent(0);
}

void Dataset::last()
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    moveCurrent(int(visible_.size()) - 1);
}

void Dataset::next()
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    if (current_ + 1 < int(visible_.size())) {
        moveCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
    if (!visible_.empty())
        bof_ = false;
}

void Dataset::prior()
{
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    if (current_ > 0) {
        moveCurrent(current_ - 1);
    } else {
        bof_ = true;
    }
    if (!visible_.empty())
        eof_ = false;
}

int Dataset::fieldIndex(const QString &name) const
{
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
    if (column < 0 || column >= int(fields_.size()))
        throw DatabaseError(QStringLiteral("Field number %1 not found").arg(column));
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_[column];
    if (current_ < 0)
        return QVariant();
    return cell(rows_[visible_[current_]], column);
}

QVariant Dataset::value(const QString &field) const
{
    return value(requireField(field));
}

QString Dataset::text(const QString &field) const
{
    const int column = requireField(field);
    const QVariant v = value(column);
    if (isNull(v))
        return QString();
    if (fields_[column].type == FieldType::Date)
        return FormatShortDate(v.toDate());
    if (fields_[column].type == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= int(visible_.size()) || column < 0 || column >= int(fields_.size()))
        return QVariant();
    if (row == current_ && (state_ == State::Edit || state_ == State::Insert))
        return buffer_[column];
    return cell(rows_[visible_[row]], column);
}

std::vector<int> Dataset::valueCodes(int column) const
{
    std::vector<int> codes;
    if (column < 0 || column >= int(fields_.size()))
        return codes;
    codes.resize(visible_.size());
    // One table per kind of stored value (numbers, dates, shared texts, ...).
    std::unordered_map<std::uint64_t, int> known[8];
    int next = 0;
    const bool editing = state_ == State::Edit || state_ == State::Insert;
    for (int i = 0; i < int(visible_.size()); ++i) {
        const Row &row = rows_[visible_[i]];
        std::uint64_t key = 0;
        if ((editing && i == current_) || row.own || !store_->valueKey(row.index, column, key)) {
            codes[i] = next++;
            continue;
        }
        auto [it, added] = known[store_->valueKind(row.index, column) & 7].try_emplace(key, next);
        if (added)
            ++next;
        codes[i] = it->second;
    }
    return codes;
}

void Dataset::checkBrowse(const char *operation) const
{
    if (state_ == State::Inactive)
        throw DatabaseError(QStringLiteral("Cannot %1: the data set is closed").arg(QLatin1String(operation)));
}

void Dataset::edit()
{
    checkBrowse("edit");
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("Cannot edit: the data set has no rows"));
    editRow_ = visible_[current_];
    buffer_ = cells(rows_[editRow_]);
    modified_ = false;
    state_ = State::Edit;
    emit stateChanged(state_);
}

void Dataset::append()
{
    checkBrowse("append");
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    buffer_.assign(fields_.size(), QVariant());
    if (master_) {
        const int detail = fieldIndex(detailField_);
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
    if (state_ == State::Browse)
        edit();
    checkBrowse("set a value");
    const FieldInfo &f = fields_[column];
    QVariant converted = value;
    if (!isNull(value)) {
        if (f.type == FieldType::Date && value.metaType().id() == QMetaType::QString) {
            const QDate d = ParseDate(value.toString());
            if (!d.isValid())
                throw DatabaseError(QStringLiteral("'%1' is not a valid date").arg(value.toString()));
            converted = d;
        } else if ((f.type == FieldType::Integer || f.type == FieldType::Key || f.type == FieldType::Float)
                   && value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty()) {
                converted = QVariant();
            } else {
                bool ok = false;
                const double d = t.toDouble(&ok);
                if (!ok)
                    throw DatabaseError(QStringLiteral("'%1' is not a valid number").arg(value.toString()));
                converted = f.type == FieldType::Float ? QVariant(d) : QVariant(qlonglong(std::llround(d)));
            }
        } else {
            converted = connection_ ? connection_->dialect().fromDatabase(value, f.type) : value;
        }
    }
    buffer_[column] = converted;
    modified_ = true;
    if (current_ >= 0 && state_ == State::Edit)
        emit rowChanged(current_);
}

static QString keyWhere(const SqlDialect &d, const std::vector<FieldInfo> &fields, int key, const QVariant *values,
                 QVariantList &params)
{
    if (key >= 0) {
        params << d.toDatabase(values[key], fields[key].type);
        return d.quoteIdentifier(fields[key].name) + QStringLiteral(" = ?");
    }
    // Tables without a key column are matched on every comparable column.
    QStringList terms;
    for (int i = 0; i < int(fields.size()); ++i) {
        if (fields[i].type == FieldType::Memo || fields[i].type == FieldType::Blob)
            continue;
        if (isNull(values[i])) {
            terms << d.quoteIdentifier(fields[i].name) + QStringLiteral(" IS NULL");
        } else {
            terms << d.quoteIdentifier(fields[i].name) + QStringLiteral(" = ?");
            params << d.toDatabase(values[i], fields[i].type);
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

// Equal for writing: both empty, or the same value.
static bool sameValue(const QVariant &a, const QVariant &b)
{
    return isNull(a) == isNull(b) && (isNull(a) || a == b);
}

void Dataset::writeUpdate(const std::vector<QVariant> &old, std::vector<QVariant> &values)
{
    const SqlDialect &d = connection_->dialect();
    QStringList sets;
    QVariantList params;
    std::vector<int> changed;
    for (int i = 0; i < int(fields_.size()); ++i) {
        if (sameValue(old[i], values[i]))
            continue;
        changed.push_back(i);
        sets << d.quoteIdentifier(fields_[i].name) + QStringLiteral(" = ?");
        params << d.toDatabase(values[i], fields_[i].type);
    }
    if (sets.isEmpty())
        return;
    const QString where = keyWhere(d, fields_, keyIndex(), old.data(), params);
    // The check and the write are one transaction, so no other program writes between them.
    Transaction transaction(*connection_);
    if (refuseStaleEdits_ && keyIndex() >= 0)
        refuseIfChangedElsewhere(old, values, changed);
    QSqlQuery q = connection_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(d.quoteIdentifier(table_), sets.join(QStringLiteral(", ")), where),
                                       params);
    if (q.numRowsAffected() == 0)
        throw DatabaseError(QStringLiteral("The row could not be found for updating: another user may have changed or deleted it."));
    if (refuseStaleEdits_ && keyIndex() >= 0)
        readBackStored(values, changed);
    transaction.commit();
}

void Dataset::readBackStored(std::vector<QVariant> &values, const std::vector<int> &changed)
{
    // The snapshot keeps what the database made of the values (a time without its
    // milliseconds, a number in the column's type), so that the next edit of the row
    // compares against what is really stored.
    const SqlDialect &d = connection_->dialect();
    QStringList columns;
    for (int c : changed)
        columns << d.quoteIdentifier(fields_[size_t(c)].name);
    QVariantList params;
    const QString where = keyWhere(d, fields_, keyIndex(), values.data(), params);
    QSqlQuery q = connection_->select(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), d.quoteIdentifier(table_), where),
        params);
    if (!q.next())
        return;
    for (int i = 0; i < int(changed.size()); ++i) {
        const int c = changed[size_t(i)];
        values[size_t(c)] = d.fromDatabase(q.value(i), fields_[size_t(c)].type);
    }
}

void Dataset::refuseIfChangedElsewhere(const std::vector<QVariant> &old, const std::vector<QVariant> &values,
                                       const std::vector<int> &changed)
{
    // Another program may have written the row since it was read. Only the columns this
    // edit changes are compared, read back through the same conversion as the snapshot:
    // an edit of other columns meanwhile is kept, a second edit of the same column is
    // refused instead of overwriting the first, unless it stored the value this edit
    // writes too (as the program's own lists do when a command sets a gage through two
    // of them).
    const SqlDialect &d = connection_->dialect();
    QStringList columns;
    for (int c : changed)
        columns << d.quoteIdentifier(fields_[size_t(c)].name);
    QVariantList params;
    const QString where = keyWhere(d, fields_, keyIndex(), old.data(), params);
    QSqlQuery q = connection_->select(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                                          .arg(columns.join(QStringLiteral(", ")), d.quoteIdentifier(table_), where,
                                               d.rowLockClause()),
                                      params);
    if (!q.next())
        return;  // gone: the update below reports it
    for (int i = 0; i < int(changed.size()); ++i) {
        const int c = changed[size_t(i)];
        const QVariant stored = d.fromDatabase(q.value(i), fields_[size_t(c)].type);
        if (!sameValue(stored, old[size_t(c)]) && !sameValue(stored, values[size_t(c)]))
            throw RowChangedError();
    }
}

void Dataset::writeInsert(std::vector<QVariant> &values)
{
    const SqlDialect &d = connection_->dialect();
    const int key = keyIndex();
    const bool generatedKey = key >= 0 && fields_[key].type == FieldType::Key && isNull(values[key]);
    QStringList columns, marks;
    QVariantList params;
    for (int i = 0; i < int(fields_.size()); ++i) {
        if (isNull(values[i]) && !(columns.isEmpty() && i == int(fields_.size()) - 1))
            continue;
        if (i == key && generatedKey)
            continue;
        columns << d.quoteIdentifier(fields_[i].name);
        marks << QStringLiteral("?");
        params << d.toDatabase(values[i], fields_[i].type);
    }
    if (columns.isEmpty()) {
        // Only a generated key: name one other column so every engine accepts the statement.
        for (int i = 0; i < int(fields_.size()); ++i) {
            if (i == key) continue;
            columns << d.quoteIdentifier(fields_[i].name);
            marks << QStringLiteral("?");
            params << QVariant();
            break;
        }
    }
    QSqlQuery q = connection_->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(d.quoteIdentifier(table_), columns.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", "))),
                                       params);
    if (generatedKey)
        values[key] = d.fromDatabase(connection_->lastInsertId(table_, q), FieldType::Key);
}

void Dataset::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    const bool writes = !inMemory_;
    if (writes && table_.isEmpty())
        throw DatabaseError(QStringLiteral("This list cannot be changed."));
    if (state_ == State::Edit) {
        if (writes)
            writeUpdate(cells(rows_[editRow_]), buffer_);
        writeRow(editRow_, buffer_);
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
            if (fields_[i].type == FieldType::Key && isNull(values[i]))
                values[i] = ++lastMemoryKey_;
    rows_.push_back(newRow(values));
    // A new row stays visible at the end until the data set is reopened, re-sorted or
    // re-filtered, so the user sees what was just added.
    visible_.push_back(int(rows_.size()) - 1);
    state_ = State::Browse;
    modified_ = false;
    buffer_.clear();
    emit stateChanged(state_);
    emit rowInserted(int(visible_.size()) - 1);
    moveCurrent(int(visible_.size()) - 1);
}

void Dataset::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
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
        const SqlDialect &d = connection_->dialect();
        QVariantList params;
        const std::vector<QVariant> old = cells(rows_[index]);
        const QString where = keyWhere(d, fields_, keyIndex(), old.data(), params);
        connection_->execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.quoteIdentifier(table_), where), params);
    }
    rows_.erase(rows_.begin() + index);
    const int removedRow = current_;
    visible_.erase(visible_.begin() + current_);
    for (int &v : visible_)
        if (v > index)
            --v;
    emit rowRemoved(removedRow);
    moveCurrent(std::min(removedRow, int(visible_.size()) - 1));
}

int Dataset::find(const QString &field, const QVariant &value, bool caseInsensitive) const
{
    const int column = requireField(field);
    const FieldInfo &f = fields_[column];
    for (int row = 0; row < int(visible_.size()); ++row)
        if (sameValue(cell(rows_[visible_[row]], column), value, f, caseInsensitive))
            return row;
    return -1;
}

bool Dataset::locate(const QString &field, const QVariant &value, bool caseInsensitive)
{
    const int row = find(field, value, caseInsensitive);
    if (row < 0)
        return false;
    if (state_ == State::Edit || state_ == State::Insert)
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
    return Bookmark{rows_[visible_[row]].serial};
}

int Dataset::rowOfBookmark(const Bookmark &bookmark) const
{
    if (!bookmark.isValid())
        return -1;
    for (int row = 0; row < int(visible_.size()); ++row)
        if (rows_[visible_[row]].serial == bookmark.serial)
            return row;
    return -1;
}

bool Dataset::gotoBookmark(const Bookmark &bookmark)
{
    const int row = rowOfBookmark(bookmark);
    if (row < 0)
        return false;
    if (state_ == State::Edit || state_ == State::Insert)
        post();
    moveCurrent(row);
    return true;
}

}  // namespace calvora
