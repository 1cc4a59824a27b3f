#pragma once

namespace calvora {

class GageConnection;

// Serial numbers are handed out as "highest number in use plus one". Two programs doing
// that at once on a database server both read the same highest number under
// read-committed (or snapshot) isolation, so the read and the write must follow a lock
// held to the end of the write transaction.
//
// Creates the one-row table `serialnumberlock` when the database has none yet. Call
// before the transaction that takes the number: creating a table ends an open
// transaction on MariaDB. Throws DatabaseError when the table cannot be made.
void PrepareSerialNumberLock(GageConnection &connection);

// Inside the write transaction, before reading the highest number: locks the row until
// the transaction ends, so a second program waits here and then reads the number the
// first one stored. On the embedded database a write transaction already shuts out
// every other writer and this does nothing.
void TakeSerialNumberLock(GageConnection &connection);

}  // namespace calvora
