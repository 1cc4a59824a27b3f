#pragma once
// Writes of services that run their own SQL, told to the connection's change log (the
// audit trail) in the same transaction. Without a log, or for a table it does not
// record, they are the plain statements. Each runs in a transaction of its own unless
// the caller's is open, so that a row is never written without its record.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

namespace calvora {

class GageConnection;

using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// INSERT INTO table (columns) VALUES (...). keyColumn names the table's generated key
// column (empty for a table without one): when values leave it out, the key the
// database gave the row is read back and returned; else the result is null.
QVariant InsertRecorded(GageConnection &connection, const QString &table, const QString &keyColumn,
                        const ColumnValues &values);

// UPDATE table SET columns WHERE condition; returns the number of rows changed.
int UpdateRecorded(GageConnection &connection, const QString &table, const ColumnValues &values,
                   const QString &condition, const QVariantList &params = {});

// DELETE FROM table WHERE condition; returns the number of rows deleted.
int DeleteRecorded(GageConnection &connection, const QString &table, const QString &condition,
                   const QVariantList &params = {});

}  // namespace calvora
