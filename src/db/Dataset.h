#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "db/DatasetRows.h"
#include "db/FieldType.h"
#include "db/FilterExpression.h"
#include "db/RowChangeLog.h"
#include "db/RowOrder.h"

namespace calvora {

class GageConnection;

// A snapshot of rows from a table, a query or memory, with a current row.
//
// Rows are read when the data set is opened and again only when it is reopened; the
// filter and the order work on the snapshot. Edits write through to the database by the
// key column (UPDATE/INSERT/DELETE ... WHERE key = ?), and the snapshot keeps the values
// written. A detail data set follows the current row of its master.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // Identifies a row across filter and order changes; invalid after a reopen.
    struct Bookmark {
        qint64 serial = -1;
        bool isValid() const { return serial >= 0; }
    };

    explicit Dataset(GageConnection *connection = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    // Sources. A table data set writes through by its key column (the first key column
    // of the table when keyField is empty). A query data set is read-only unless an
    // update table and key are given.
    void setTable(const QString &table, const QString &keyField = {});
    void setQuery(const QString &sql, const QVariantList &params = {});
    void setUpdateTable(const QString &table, const QString &keyField);
    // An in-memory data set with declared columns (opens empty). A Key column is
    // counted up: each new row left without a value there gets the next number.
    void defineFields(const std::vector<FieldInfo> &fields);
    // Follows master's current row: rows whose detailField equals masterField's value.
    void setMaster(Dataset *master, const QString &masterField, const QString &detailField);

    // Restricts which rows of a table are read at all: an SQL condition with bound
    // values, applied when the rows are (re)read. Keeps large tables such as the test
    // point results out of memory; the client-side filter still applies on top.
    void setRowCondition(const QString &condition, const QVariantList &params = {});

    QString tableName() const { return table_; }
    QString keyField() const { return keyField_; }

    void open();
    // Opens with the rows that source holds now instead of reading them: the lists over
    // one table opened together share one snapshot. Each keeps its own filter, order,
    // current row and edits (a row this data set changes is copied first, so the other
    // lists keep showing what was read until they are reopened). Falls back to open()
    // when source is not an open, unchanged snapshot of the same table and columns.
    void openSharing(const Dataset &source);
    void close();
    // Reads the rows again, keeping filter and order; the current row is kept by key
    // when it still exists, else the first row.
    void reopen();
    // Reads one row of a table again by its key, keeping the rest of the snapshot: the
    // row changes, leaves the visible rows when it no longer passes the filter, comes in
    // when it now does, or goes when the database no longer has it. The current row is
    // kept by its key. Much cheaper than reopen() when one gage changed in a long list;
    // other data sets (queries, details, in-memory) are reopened.
    void refreshRow(const QVariant &keyValue);

    // While on, post() refuses (RowChangedError) to write a column that another program
    // changed since the row was read, instead of overwriting that change. Off by
    // default: the program's own lists over one table are not refreshed after each of
    // its writes, and their commands write the values they mean to.
    void setRefuseStaleEdits(bool refuse) { refuseStaleEdits_ = refuse; }
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // Order: field names separated by ';' or ',', each optionally followed by DESC.
    void setOrder(const QString &order);
    QString order() const { return order_; }
    // Filter expression (see FilterExpression); throws DatabaseError on a bad
    // expression and keeps the previous filter then.
    void setFilter(const QString &expression);
    void clearFilter() { setFilter(QString()); }
    QString filter() const { return filterText_; }

    // Navigation over the visible rows (after filter and order).
    int recordCount() const { return int(visible_.size()); }
    int recNo() const { return current_; }  // 0-based; -1 when there are no rows
    bool setRecNo(int row);
    void first();
    void last();
    void next();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return visible_.empty(); }

    // Fields.
    const std::vector<FieldInfo> &fields() const { return fields_; }
    int fieldIndex(const QString &name) const;  // -1 when unknown; without regard to case
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;

    // Values of the current row (the edit buffer while editing). Unknown names throw
    // DatabaseError; a data set without rows gives null values.
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    QString text(const QString &field) const;
    // Value at a visible row, for grids; a null value for a row or column out of range.
    QVariant valueAt(int row, int column) const;
    // One code per visible row for a column's values, numbered from 0 in the order of
    // first appearance: rows with the same code hold the same value (rows with equal
    // values may still differ in code where the value is stored per row). Lets a grid
    // work on each distinct value once instead of once per row. Empty for a column out
    // of range.
    std::vector<int> valueCodes(int column) const;

    // Editing. setValue starts an edit when browsing.
    void edit();
    void append();
    void setValue(const QString &field, const QVariant &value);
    void post();
    void cancel();
    void remove();
    bool isModified() const { return modified_; }

    // Moves to the first visible row whose field equals value (text compared without
    // regard to case when caseInsensitive); returns false and stays when none.
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = true);
    // Visible row index of the first match, or -1.
    int find(const QString &field, const QVariant &value, bool caseInsensitive = true) const;

    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &bookmark);
    // Visible row index of a bookmark, or -1 when filtered out or gone.
    int rowOfBookmark(const Bookmark &bookmark) const;
    Bookmark bookmarkAt(int row) const;

signals:
    void opened();
    void closed();
    // The visible rows changed as a whole (open, reopen, filter, order).
    void rowsReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(calvora::Dataset::State state);

private:
    void loadRows();
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    // The part of opening that follows reading the rows.
    void finishOpen();
    std::vector<FieldType> fieldTypes() const;
    // Resolves order_ to columns without re-sorting or signalling.
    void parseOrder();
    void loadFields();
    void rebuildVisible();
    void moveCurrent(int row, bool notify = true);
    void followMaster();
    void checkBrowse(const char *operation) const;
    int requireField(const QString &name) const;
    QVariant masterValue() const;
    void writeInsert(std::vector<QVariant> &values);
    // Tells the connection's change log (when it records this table) of a row written.
    void logChange(RowAction action, const std::vector<QVariant> &before, const std::vector<QVariant> &after);
    // Writes the changed columns of a row, refusing (RowChangedError) when another program
    // changed one of them since the row was read; `values` then holds what was stored.
    void writeUpdate(const std::vector<QVariant> &old, std::vector<QVariant> &values);
    void refuseIfChangedElsewhere(const std::vector<QVariant> &old, const std::vector<QVariant> &values,
                                  const std::vector<int> &changed);
    void readBackStored(std::vector<QVariant> &values, const std::vector<int> &changed);
    // The columns of the stored row with row's key (held to the end of the transaction
    // when lock is set); nullopt when the row is gone.
    std::optional<std::vector<QVariant>> storedColumns(const std::vector<QVariant> &row, const std::vector<int> &columns,
                                                       bool lock) const;
    int keyIndex() const;

    GageConnection *connection_ = nullptr;
    bool refuseStaleEdits_ = false;
    QString table_;
    QString keyField_;
    QString sql_;
    QVariantList params_;
    QString rowCondition_;
    QVariantList rowConditionParams_;
    bool inMemory_ = false;
    // The last key an in-memory data set gave a new row: its Key columns count up like
    // an auto-increment column, and keep counting when rows are removed.
    qint64 lastMemoryKey_ = 0;

    QPointer<Dataset> master_;
    QString masterField_;
    QString detailField_;

    std::vector<FieldInfo> fields_;
    DatasetRows rows_;
    std::vector<int> visible_;  // indexes into rows_

    QString order_;
    std::vector<OrderColumn> orderColumns_;
    QString filterText_;
    FilterExpression filter_;

    State state_ = State::Inactive;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<QVariant> buffer_;
    bool modified_ = false;
    int editRow_ = -1;  // rows_ index being edited
};

}  // namespace calvora
