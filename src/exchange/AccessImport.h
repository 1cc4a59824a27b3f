#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace calvora {

class GageConnection;

class AccessSource;

struct AccessImportOptions {
    QStringList tables;  // empty: every table
    bool dryRun = false;  // read everything, write nothing
    // Called now and then with the table being copied, its rows done and its rows.
    std::function<void(const QString &table, qint64 done, qint64 total)> progress;
    // Called with the new database once its rows are in: the tables that layers above
    // this one keep (the measurement tables) are made there, so the file is whole.
    std::function<void(GageConnection &)> completeSchema;
};

enum class AccessImportStatus {
    Imported,
    Checked,          // a dry run read every row
    TargetExists,     // nothing is overwritten
    SourceMissing,
    SourceNotAccess,
    SourceEncrypted,
    SourceDamaged,
    UnknownTable,     // a table named in the options is not in the source
    Failed,           // writing the target failed (detail: the database's error)
};

struct AccessTableCopy {
    QString name;
    qint64 rows = 0;
    bool programTable = false;  // one of Calvora's tables: it got the program's keys
};

struct AccessImportResult {
    AccessImportStatus status = AccessImportStatus::Failed;
    QString detail;  // why, for every status but Imported and Checked
    std::vector<AccessTableCopy> tables;
    bool ok() const { return status == AccessImportStatus::Imported || status == AccessImportStatus::Checked; }
};

// Copies an Access database into a NEW Calvora database file (SQLite). The target gets
// every table of the program; a source table of the same name (without regard to case)
// fills it, keeping its keys and adding its other columns; every other table is copied
// with its column names as they are. Types: Text and Memo as text, whole numbers as
// INTEGER, Single and Double as REAL, Currency and Numeric as exact decimal text,
// DateTime in the program's date form, Boolean as the program's Boolean, OLE as BLOB;
// NULLs stay NULL. All rows go in in one transaction into a file beside the target that
// is renamed only when everything is in: on any failure no target is left behind.
AccessImportResult ImportAccessDatabase(const QString &sourcePath, const QString &targetPath,
                                        const AccessImportOptions &options);
// The same from any source (tests feed one from memory).
AccessImportResult ImportAccessSource(AccessSource &source, const QString &targetPath,
                                      const AccessImportOptions &options);

}  // namespace calvora
