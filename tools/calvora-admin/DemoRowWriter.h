#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

namespace calvora {

class GageConnection;

// The tables the demo data fills, each with the columns the generator gives (the key
// column aside).
enum class DemoTable { Gage, TestPoint, Calibration, Result };

// Where the generated rows go. add() returns the key of the row, which later rows
// refer to; finish() writes what is still held back. Throws DatabaseError.
class DemoRowWriter {
public:
    virtual ~DemoRowWriter() = default;
    virtual qlonglong add(DemoTable table, const QVariantList &values) = 0;
    virtual void finish() = 0;

    // Batched where the engine takes multi-row INSERTs (SqlDialect::multiRowInsertValues),
    // else row by row.
    static std::unique_ptr<DemoRowWriter> create(GageConnection &connection);
};

// One prepared INSERT per row, the key read back as the engine reports it.
std::unique_ptr<DemoRowWriter> MakeRowByRowWriter(GageConnection &connection);
// Keys counted up from the largest in each table; rows held back and written as
// multi-row INSERTs of a prepared statement, valuesPerStatement bound values at most.
// The caller holds the transaction: other writers to the tables meanwhile would take
// the same keys.
std::unique_ptr<DemoRowWriter> MakeBatchedWriter(GageConnection &connection, int valuesPerStatement);

}  // namespace calvora
