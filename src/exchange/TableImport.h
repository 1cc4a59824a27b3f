#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace calvora {

class GageConnection;

struct TableImportOptions {
    QString table;       // gagemaster, testpoints or calibrationheader
    QStringList key;     // the columns a row is matched on; empty: DefaultImportKey(table)
    bool dryRun = false;   // count and check, write nothing
    bool skipBad = false;  // write the good lines even when some are refused
    // Other names of columns, without regard to case: the captions a grid's export puts
    // in the header ("Serial Number" for gagesn), so that its file imports again.
    QHash<QString, QString> headerAliases;
};

// One refused line (or, on line 1, a column of the header).
struct ImportProblem {
    int line = 0;
    QString column;
    QString reason;
};

enum class ImportStatus {
    Written,       // the changes are stored (with skipBad: those of the good lines)
    Checked,       // a dry run: nothing written, the counts say what an import would do
    Refused,       // lines were refused and skipBad was not set: nothing written
    NotImported,   // the file or the options cannot be used at all: see error
};

struct TableImportResult {
    ImportStatus status = ImportStatus::NotImported;
    QString error;  // why nothing could be imported (NotImported)
    int inserted = 0;
    int updated = 0;
    int unchanged = 0;
    int refused = 0;                     // lines refused
    std::vector<ImportProblem> problems;  // in line order
    QStringList ignoredColumns;           // key columns the database assigns
};

// The tables a file can be imported into.
const QStringList &ImportableTables();
// gagesn,suffix for gages; test points add test_point, calibrations calibrationdate.
QStringList DefaultImportKey(const QString &table);

// Imports CSV text (a header line of column names, then rows) into a table. A row whose
// key matches a stored row updates the columns the file has; a new key inserts a row.
// Test points and calibrations find their gage by the gagesn and suffix columns of the
// file. All writes are one transaction. A DatabaseError from the writes passes through
// (and nothing is stored).
TableImportResult ImportCsvTable(GageConnection &connection, const QByteArray &csv, const TableImportOptions &options);

}  // namespace calvora
