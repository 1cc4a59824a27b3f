#include "gages/GageCopy.h"

#include <QSqlQuery>
#include <QStringList>
#include <vector>

#include "common/Prompter.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/RecordedWrites.h"
#include "db/Transaction.h"
#include "gages/SerialNumbers.h"

namespace calvora {

namespace {

struct RowValues {
    QStringList columns;
    QVariantList values;
};

// Every column but the first, which is the table's key.
RowValues currentRowWithoutKey(const Dataset &table)
{
    RowValues row;
    const QStringList names = table.fieldNames();
    for (int c = 1; c < names.size(); ++c) {
        row.columns << names[c];
        row.values << table.value(c);
    }
    return row;
}

std::vector<RowValues> visibleRowsWithoutKey(const Dataset &table)
{
    std::vector<RowValues> rows;
    const QStringList names = table.fieldNames();
    for (int r = 0; r < table.recordCount(); ++r) {
        RowValues row;
        for (int c = 1; c < names.size(); ++c) {
            row.columns << names[c];
            row.values << QVariant(table.valueAt(r, c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int columnIndex(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Inserts the row (recorded in the audit trail); returns the key the table gave it.
QVariant insertRow(GageConnection &connection, const QString &table, const QString &keyColumn, const RowValues &row)
{
    ColumnValues values;
    for (int i = 0; i < row.columns.size(); ++i)
        values.emplace_back(row.columns[i], row.values[i]);
    return InsertRecorded(connection, table, keyColumn, values);
}

// The suffix the copy gets: the highest suffix under the serial number plus one. An
// empty highest keeps the copied suffix; one that is not a number is reported and keeps
// it as well.
QVariant nextSuffix(GageConnection &connection, const QString &serialNumber, const QVariant &copiedSuffix,
                    int digits, Prompter &prompter)
{
    QString highest;
    QSqlQuery q = connection.select(QStringLiteral("SELECT MAX(suffix) AS max_num FROM gagemaster WHERE gagesn = ?"),
                                    {serialNumber});
    if (q.next() && !q.value(0).isNull())
        highest = q.value(0).toString();
    if (highest.isEmpty())
        return copiedSuffix;
    if (!IsDecimalNumber(highest)) {
        prompter.ShowMessageDialog(QStringLiteral("Bad Suffix Number in ") + highest, QString(), 0);
        return copiedSuffix;
    }
    return NextNumberText(highest, digits);
}

}  // namespace

QVariant CopyToNewGage(Dataset &gages, Dataset &testPoints, GageConnection &connection, const CopyOptions &options,
                       Prompter &prompter, const std::function<void(const QVariant &newGageId)> &showNewGage)
{
    if (!gages.isOpen() || gages.isEmpty())
        return {};
    // 1. Snapshots of the gage and its test points.
    RowValues gage = currentRowWithoutKey(gages);
    const std::vector<RowValues> points = testPoints.isOpen() ? visibleRowsWithoutKey(testPoints)
                                                              : std::vector<RowValues>{};
    const int serialColumn = columnIndex(gage.columns, QStringLiteral("gagesn"));
    const int suffixColumn = columnIndex(gage.columns, QStringLiteral("suffix"));
    const QString copiedSuffix = suffixColumn >= 0 ? gage.values[suffixColumn].toString() : QString();
    const bool incrementing = options.incrementSuffix && !copiedSuffix.isEmpty();

    // 2-4. Serial number and suffix. The next suffix is found before anything is
    // written, so a suffix too large to count on stops the copy with nothing stored.
    if (incrementing) {
        gage.values[suffixColumn] = nextSuffix(connection, gage.values[serialColumn].toString(),
                                               gage.values[suffixColumn], options.suffixDigits, prompter);
    } else {
        for (int column : {serialColumn, suffixColumn})
            if (column >= 0)
                gage.values[column] = QVariant();
    }
    // 5. The copy is active.
    const int activeColumn = columnIndex(gage.columns, QStringLiteral("active"));
    if (activeColumn >= 0)
        gage.values[activeColumn] = true;

    // 6 and 8. The gage and its test points as one unit.
    QVariant newId;
    {
        Transaction transaction(connection);
        newId = insertRow(connection, QStringLiteral("gagemaster"), QStringLiteral("gage_id"), gage);
        for (RowValues point : points) {
            const int gageColumn = columnIndex(point.columns, QStringLiteral("gage_id"));
            if (gageColumn >= 0)
                point.values[gageColumn] = newId;
            insertRow(connection, QStringLiteral("testpoints"), QStringLiteral("testpoint_id"), point);
        }
        transaction.commit();
    }
    // 7. The lists show the new gage; 9. the user is told.
    if (showNewGage)
        showNewGage(newId);
    prompter.ShowMessageDialog(QStringLiteral("Gage data has been copied to this new gage"), QString(), 0);
    return newId;
}

}  // namespace calvora
