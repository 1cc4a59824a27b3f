#include "gages/SerialNumberLock.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"

namespace calvora {

namespace {

const QString kLockTable = QStringLiteral("serialnumberlock");

// The embedded driver begins write transactions with BEGIN IMMEDIATE, which already
// serializes writers; everything reached through ODBC needs the lock row.
bool writersAlreadySerialized(GageConnection &connection)
{
    return connection.database().driverName() == QLatin1String("QSQLITE");
}

bool lockRowExists(GageConnection &connection)
{
    QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM %1 WHERE lock_id = 1").arg(kLockTable));
    return q.next() && q.value(0).toInt() > 0;
}

}  // namespace

void PrepareSerialNumberLock(GageConnection &connection)
{
    if (writersAlreadySerialized(connection))
        return;
    // Another program may create the table or its row at the same moment: a failed
    // statement is fine when what it was to make is there afterwards.
    if (connection.columnNames(kLockTable).isEmpty()) {
        try {
            connection.execute(QStringLiteral("CREATE TABLE %1 (lock_id INTEGER NOT NULL PRIMARY KEY, taken INTEGER)")
                                   .arg(kLockTable));
        } catch (const DatabaseError &) {
            if (connection.columnNames(kLockTable).isEmpty())
                throw;
        }
    }
    if (lockRowExists(connection))
        return;
    try {
        connection.execute(QStringLiteral("INSERT INTO %1 (lock_id, taken) VALUES (1, 0)").arg(kLockTable));
    } catch (const DatabaseError &) {
        if (!lockRowExists(connection))
            throw;
    }
}

void TakeSerialNumberLock(GageConnection &connection)
{
    if (writersAlreadySerialized(connection))
        return;
    // An update holds its row lock to the end of the transaction on every server, and is
    // a current read, so the snapshot of a MariaDB transaction starts after the wait.
    QSqlQuery q = connection.execute(QStringLiteral("UPDATE %1 SET taken = taken + 1 WHERE lock_id = 1").arg(kLockTable));
    if (q.numRowsAffected() == 0)
        throw DatabaseError(QStringLiteral("The serial number lock row is missing from %1.").arg(kLockTable));
}

}  // namespace calvora
