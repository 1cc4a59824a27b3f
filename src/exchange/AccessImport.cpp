/*
 * Copies the tables of an Access database into a new SQLite database file, or only reads them
 * through to check them. ImportAccessDatabase opens the source file and maps its opening status,
 * ImportAccessSource refuses an existing target, and a Copier does the work. The Copier checks the
 * requested table names, writes every chosen table into a side file named after the target plus
 * .importing inside one transaction, and renames that file to the target only when all rows are
 * in. Tables the program knows keep their definitions and gain any extra source columns; other
 * tables are created from the Access column types.
 */
#include "exchange/AccessImport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "exchange/AccessSource.h"
#include "exchange/MdbFile.h"

namespace calvora {

namespace {

// Access allows names SQLite must quote: spaces, hyphens, keywords.
QString quoted(const QString &name)
{
    // Embedded double quotes are doubled: a name my"col becomes "my""col".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The SQLite type of an Access column of a table the program does not know.
QString declaredType(const AccessColumn &c)
{
    switch (c.kind) {
    // A size of zero or less gives VARCHAR(255).
    case AccessKind::Text: return c.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.size) : QStringLiteral("VARCHAR(255)");
    case AccessKind::Memo: return QStringLiteral("LONGTEXT");
    case AccessKind::Integer: return QStringLiteral("INTEGER");
    case AccessKind::Real: return QStringLiteral("REAL");
    // Text affinity keeps every digit (NUMERIC would turn 922337203685477.5807 into a
    // rounded double); the program reads "DECIMAL" as a number.
    case AccessKind::Decimal: return QStringLiteral("DECIMAL TEXT");
    case AccessKind::DateTime: return QStringLiteral("DATETIME");
    case AccessKind::Boolean: return QStringLiteral("BOOLEAN");
    case AccessKind::Binary: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// The logical type the program gives a column of that kind.
FieldType fieldTypeOf(AccessKind kind)
{
    switch (kind) {
    case AccessKind::Text: return FieldType::Text;
    case AccessKind::Memo: return FieldType::Memo;
    case AccessKind::Integer: return FieldType::Integer;
    case AccessKind::Real: return FieldType::Float;
    // Decimal stays text, so its digits reach the database unconverted.
    case AccessKind::Decimal: return FieldType::Text;  // stored as its exact text
    case AccessKind::DateTime: return FieldType::DateTime;
    case AccessKind::Boolean: return FieldType::Boolean;
    case AccessKind::Binary: return FieldType::Blob;
    }
    return FieldType::Text;
}

// Matches the program's schema case-insensitively, so an Access name that differs only in letter
// case still finds the program's table.
const TableDef *programTable(const QString &name)
{
    for (const TableDef &t : GageSchema())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Where one source column goes: the target column name, and the field type used to convert its
// values.
struct ColumnPlan {
    QString targetName;
    FieldType type;
};

// Removes a file and the lock file the connection leaves beside it.
void removeDatabaseFile(const QString &path)
{
    // The -journal file goes too, so nothing of a failed attempt remains beside the path.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lock"));
    QFile::remove(path + QStringLiteral("-journal"));
}

class Copier {
public:
    Copier(AccessSource &source, const AccessImportOptions &options) : source_(source), options_(options) {}

    AccessImportResult run(const QString &targetPath)
    {
        AccessImportResult result;
        std::vector<AccessTable> chosen;
        const std::vector<AccessTable> all = source_.tables();
        // Every requested name is checked before anything is read or written; the first unknown
        // name ends the import.
        for (const QString &wanted : options_.tables) {
            bool found = false;
            for (const AccessTable &t : all)
                found = found || t.name.compare(wanted, Qt::CaseInsensitive) == 0;
            if (!found) {
                result.status = AccessImportStatus::UnknownTable;
                result.detail = QStringLiteral("The Access database has no table %1.").arg(wanted);
                return result;
            }
        }
        // Chosen tables keep the source's order, not the order of the request; an empty request
        // takes every table.
        for (const AccessTable &t : all)
            if (options_.tables.isEmpty() || options_.tables.contains(t.name, Qt::CaseInsensitive))
                chosen.push_back(t);

        // A dry run reads every row of each chosen table, so damage anywhere is found, but it
        // writes no file.
        if (options_.dryRun) {
            for (const AccessTable &t : chosen) {
                qint64 rows = 0;
                const QString problem = source_.readRows(t, [&](const std::vector<QVariant> &) { progress(t, ++rows); });
                if (!problem.isEmpty())
                    return damaged(problem);
                result.tables.push_back({t.name, rows, programTable(t.name) != nullptr});
            }
            result.status = AccessImportStatus::Checked;
            return result;
        }

        // Writing goes to a side file so the target path never holds a half-made database;
        // leftovers of an earlier attempt are removed first.
        const QString partial = targetPath + QStringLiteral(".importing");
        removeDatabaseFile(partial);
        QString problem;
        try {
            GageConnection target;
            const ConnectResult r = target.openEmbedded(partial, true);
            if (!r.ok()) {
                removeDatabaseFile(partial);
                result.status = AccessImportStatus::Failed;
                result.detail = r.content;
                return result;
            }
            // One transaction covers all tables: when a table fails, the destructor rolls back
            // everything written so far.
            Transaction transaction(target);
            for (const AccessTable &t : chosen) {
                AccessTableCopy copy;
                problem = copyTable(target, t, copy);
                // A source problem stops the copy; the uncommitted transaction is rolled back when
                // the block ends.
                if (!problem.isEmpty())
                    break;
                result.tables.push_back(copy);
            }
            if (problem.isEmpty()) {
                transaction.commit();
                // completeSchema runs after the commit, outside the import's transaction.
                if (options_.completeSchema)
                    options_.completeSchema(target);
            }
        } catch (const DatabaseError &e) {
            removeDatabaseFile(partial);
            result.status = AccessImportStatus::Failed;
            result.detail = e.message();
            result.tables.clear();
            return result;
        }
        if (!problem.isEmpty()) {
            removeDatabaseFile(partial);
            return damaged(problem);
        }
        // The lock file is dropped before the rename so it does not stay behind under the side
        // file's name.
        QFile::remove(partial + QStringLiteral(".lock"));
        // The target is checked again because it may have appeared during the copy; the status is
        // TargetExists if it now exists, and Failed if only the rename failed.
        if (QFileInfo::exists(targetPath) || !QFile::rename(partial, targetPath)) {
            const bool exists = QFileInfo::exists(targetPath);
            removeDatabaseFile(partial);
            result.status = exists ? AccessImportStatus::TargetExists : AccessImportStatus::Failed;
            result.detail = QStringLiteral("%1 cannot be written.").arg(targetPath);
            return result;
        }
        result.status = AccessImportStatus::Imported;
        return result;
    }

private:
    // Builds a fresh result, so tables counted or copied before the damage are not reported.
    AccessImportResult damaged(const QString &problem)
    {
        AccessImportResult r;
        r.status = AccessImportStatus::SourceDamaged;
        r.detail = QStringLiteral("The Access database is damaged: %1.").arg(problem);
        return r;
    }

    void progress(const AccessTable &t, qint64 done)
    {
        // Reports every thousandth row and the last one: with 2500 rows, calls come at 1000, 2000
        // and 2500.
        if (options_.progress && (done % 1000 == 0 || done == t.rowCount))
            options_.progress(t.name, done, t.rowCount);
    }

    QString copyTable(GageConnection &target, const AccessTable &t, AccessTableCopy &copy)
    {
        copy.name = t.name;
        const TableDef *known = programTable(t.name);
        copy.programTable = known != nullptr;
        QString tableName = t.name;
        std::vector<ColumnPlan> plan;
        if (known) {
            // The program's table is there already, with its keys and indexes: its
            // default rows give way to the source's, the source's other columns are added.
            tableName = known->name;
            target.execute(QStringLiteral("DELETE FROM %1").arg(quoted(tableName)));
            for (const AccessColumn &c : t.columns) {
                const ColumnDef *def = nullptr;
                for (const ColumnDef &k : known->columns)
                    if (k.name.compare(c.name, Qt::CaseInsensitive) == 0)
                        def = &k;
                if (def) {
                    // A Key column is converted as a plain Integer, so the source's own key values
                    // are written as they are.
                    plan.push_back({def->name, def->type == FieldType::Key ? FieldType::Integer : def->type});
                } else {
                    // A source column that the program's table lacks is added with the type an
                    // unknown table would give it.
                    target.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                       .arg(quoted(tableName), quoted(c.name), declaredType(c)));
                    plan.push_back({c.name, fieldTypeOf(c.kind)});
                }
            }
        } else {
            QStringList columns;
            for (const AccessColumn &c : t.columns) {
                columns << quoted(c.name) + QLatin1Char(' ') + declaredType(c);
                plan.push_back({c.name, fieldTypeOf(c.kind)});
            }
            // An unknown table is created with exactly the source's columns, their names kept as
            // in Access.
            target.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tableName), columns.join(QStringLiteral(", "))));
        }
        QStringList names, marks;
        for (const ColumnPlan &p : plan) {
            names << quoted(p.targetName);
            marks << QStringLiteral("?");
        }
        // One prepared INSERT, with a placeholder per planned column, serves every row of the
        // table.
        QSqlQuery insert(target.database());
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(tableName), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            throw DatabaseError(insert.lastError().text());
        const SqlDialect &d = target.dialect();
        QString failure;
        const QString problem = source_.readRows(t, [&](const std::vector<QVariant> &values) {
            // After the first failed insert, the remaining rows are still read but no longer
            // written.
            if (!failure.isEmpty())
                return;
            for (size_t i = 0; i < plan.size() && i < values.size(); ++i)
                insert.bindValue(int(i), values[i].isNull() ? QVariant() : d.toDatabase(values[i], plan[i].type));
            if (!insert.exec())
                failure = insert.lastError().text();
            ++copy.rows;
            progress(t, copy.rows);
        });
        // An insert failure becomes a DatabaseError naming the table, which run turns into Failed;
        // a source problem is returned instead and becomes SourceDamaged.
        if (!failure.isEmpty())
            throw DatabaseError(QStringLiteral("%1: %2").arg(t.name, failure));
        return problem;
    }

    AccessSource &source_;
    const AccessImportOptions &options_;
};

}  // namespace

AccessImportResult ImportAccessSource(AccessSource &source, const QString &targetPath, const AccessImportOptions &options)
{
    // Checked before any source table is read, so an existing file is never touched.
    if (QFileInfo::exists(targetPath)) {
        AccessImportResult r;
        r.status = AccessImportStatus::TargetExists;
        r.detail = QStringLiteral("%1 exists already; choose a new file name (nothing is overwritten).").arg(targetPath);
        return r;
    }
    return Copier(source, options).run(targetPath);
}

AccessImportResult ImportAccessDatabase(const QString &sourcePath, const QString &targetPath,
                                        const AccessImportOptions &options)
{
    AccessImportResult r;
    if (QFileInfo::exists(targetPath)) {
        r.status = AccessImportStatus::TargetExists;
        r.detail = QStringLiteral("%1 exists already; choose a new file name (nothing is overwritten).").arg(targetPath);
        return r;
    }
    MdbFile::Opening opening = MdbFile::open(sourcePath);
    switch (opening.status) {
    // Only an opened file goes on to the import; every other status returns with the opener's
    // detail, prefixed by the source path.
    case MdbOpenStatus::Opened: return ImportAccessSource(*opening.file, targetPath, options);
    case MdbOpenStatus::Missing: r.status = AccessImportStatus::SourceMissing; break;
    case MdbOpenStatus::NotAccess: r.status = AccessImportStatus::SourceNotAccess; break;
    case MdbOpenStatus::Encrypted: r.status = AccessImportStatus::SourceEncrypted; break;
    case MdbOpenStatus::Damaged: r.status = AccessImportStatus::SourceDamaged; break;
    }
    r.detail = QStringLiteral("%1: %2").arg(sourcePath, opening.detail);
    return r;
}

}  // namespace calvora
