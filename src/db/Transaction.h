#pragma once

namespace calvora {

class GageConnection;

// One unit of writes: either all of it is stored or none. Rolls back unless commit()
// was called. On SQLite the write lock is taken at the start (BEGIN IMMEDIATE), so two
// copies of the program never deadlock halfway through a unit.
class Transaction {
public:
    explicit Transaction(GageConnection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    GageConnection &connection_;
    bool open_ = false;
};

}  // namespace calvora
