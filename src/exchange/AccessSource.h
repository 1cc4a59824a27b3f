#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace calvora {

// What an Access column holds, as far as the copy into SQLite cares.
enum class AccessKind { Text, Memo, Integer, Real, Decimal, DateTime, Boolean, Binary };

struct AccessColumn {
    QString name;
    AccessKind kind = AccessKind::Text;
    int size = 0;  // characters of a Text column
};

struct AccessTable {
    QString name;
    std::vector<AccessColumn> columns;
    qint64 rowCount = 0;  // as the table's definition says
};

// The tables of an Access database and their rows. Values per column: QString for
// Text, Memo and Decimal (Currency and Numeric as exact decimal text, never a double),
// qint64, double, QDateTime, bool, QByteArray for Binary; a null QVariant for NULL.
class AccessSource {
public:
    virtual ~AccessSource() = default;
    virtual std::vector<AccessTable> tables() = 0;
    // Calls row for every row of the table; returns why the rows could not all be read
    // (a damaged file), empty when they were.
    virtual QString readRows(const AccessTable &table, const std::function<void(const std::vector<QVariant> &)> &row) = 0;
};

}  // namespace calvora
