#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace calvora {

class GageConnection;

enum class RowAction { Insert, Update, Delete };

// A row the program is writing, told to the change log inside the writing transaction.
// columns name the row's columns; before holds the row as it was (empty for an insert),
// after as it is written (empty for a delete). An update gives the whole row both times,
// so that the log finds the row's key and owner and picks out the changed columns itself.
struct RowChange {
    RowAction action = RowAction::Update;
    QString table;
    QStringList columns;
    std::vector<QVariant> before;
    std::vector<QVariant> after;
};

// Told of every row a command inserts, updates or deletes, so that a trail of the
// changes is written in the same transaction as the change itself. The data set layer
// and the services that write with their own SQL both report here; what is kept, and
// how, is the log's business (see audit/AuditTrail.h).
class RowChangeLog {
public:
    virtual ~RowChangeLog() = default;
    // Whether changes of table's rows are recorded at all; callers skip the work of
    // describing a change when not.
    virtual bool records(const QString &table) const = 0;
    // Called after the row was written, inside the transaction that wrote it. Throws
    // DatabaseError when the record cannot be written: the change must then not stay.
    virtual void record(GageConnection &connection, const RowChange &change) = 0;
    // A column added to a table (type is its SQL type) or dropped (type empty).
    virtual void recordColumn(GageConnection &connection, const QString &table, const QString &column,
                              const QString &type) = 0;
};

}  // namespace calvora
