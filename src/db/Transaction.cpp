/*
 * Begins a transaction on construction and rolls it back on destruction unless commit succeeded.
 */
#include "db/Transaction.h"

#include "db/GageConnection.h"

namespace calvora {

Transaction::Transaction(GageConnection &connection) : connection_(connection)
{
    connection_.beginTransaction();
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        connection_.rollbackTransaction();
}

void Transaction::commit()
{
    connection_.commitTransaction();
    // Cleared only after commitTransaction returns; if that throws, the destructor still rolls
    // back.
    open_ = false;
}

}  // namespace calvora
