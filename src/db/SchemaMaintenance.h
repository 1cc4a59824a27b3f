#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace calvora {

class GageConnection;
class SqlDialect;

// The two tables that take user columns.
enum class SchemaTable { Gage, Calibration };

// The table's name in SQL.
QString SchemaTableSqlName(SchemaTable table);
// The six "Add Field" type options, in the order of the settings page.
QStringList AddFieldTypeOptions();

// Why a name cannot become a new column on this engine; empty when it can. A usable
// name is a plain identifier: a letter (of any script) or '_', then letters, the digits
// 0-9 or '_', within the engine's length limit, and not one of its reserved words.
QString FieldNameProblem(const SqlDialect &dialect, const QString &name);

// True for the columns the program itself needs in the table (keys, links, status,
// due date, interval, serial number...): a database without one of them is refused at
// start-up, so "Delete Field" refuses to drop them.
bool IsRequiredColumn(SchemaTable table, const QString &column);

// How a schema command ended.
enum class SchemaStatus {
    Done,     // ran
    Refused,  // refused before any SQL ran, or the change did not show
    Failed,   // the database reported an error (error); nothing was changed
};

// What exactly happened. This layer only says what; the commands above choose the
// words the user reads (app/controllers/SchemaMessages.h).
enum class SchemaEvent {
    FieldAdded,        // Done: name, sqlType
    FieldDropped,      // Done: name
    Cleaned,           // Done: counts, removedByTable
    NoFieldName,       // Refused: the name was empty
    NotConnected,      // Refused: no database to change
    InvalidFieldName,  // Refused: name, reason
    UnknownFieldType,  // Refused: typeOption
    FieldExists,       // Refused: name
    FieldNotFound,     // Refused: name
    FieldRequired,     // Refused: column, one the program needs
    FieldNotAdded,     // Refused: the statement ran but the column is not there; name, sqlType
    FieldNotDropped,   // Refused: the statement ran but the column is still there; name
    DatabaseFailed,    // Failed: error
};

// Counters of Clean Database over its three passes.
struct CleanCounts {
    qint64 checked = 0;  // child rows visited
    qint64 removed = 0;  // child rows whose parent was missing
};

// A pass of Clean Database that removed rows.
struct CleanPassCount {
    QString table;  // the child table, as in SQL
    qint64 removed = 0;
};

struct SchemaOutcome {
    SchemaStatus status = SchemaStatus::Done;
    SchemaEvent event = SchemaEvent::FieldAdded;
    SchemaTable table = SchemaTable::Gage;
    QString name;        // the field name as given
    QString column;      // FieldRequired: the column as the database spells it
    QString typeOption;  // UnknownFieldType: the "Add Field" option asked for
    QString sqlType;     // FieldAdded, FieldNotAdded: the column type of the statement
    QString reason;      // InvalidFieldName: FieldNameProblem's reason
    QString error;       // DatabaseFailed: the database's error, for the program's error reporter
    CleanCounts counts;  // Cleaned
    std::vector<CleanPassCount> removedByTable;  // Cleaned: in the order of the passes
    bool ok() const { return status == SchemaStatus::Done; }
};

// What the caller does around a schema command. Every hook may be empty.
struct SchemaHooks {
    std::function<void(bool on)> busy;               // the busy cursor
    std::function<void(SchemaTable table)> refresh;  // after ALTER TABLE: reopen and rebuild the editors
};

// Adding and dropping user columns of the gage and calibration tables, and removing
// dead links. Says what happened in the SchemaOutcome it returns and asks nothing, so the
// settings page and calvora-admin each tell the user in their own way.
class SchemaMaintenance {
public:
    explicit SchemaMaintenance(GageConnection &connection, SchemaHooks hooks = {});

    // "Add Field": ALTER TABLE ... ADD with the dialect's type of the option. The name
    // is checked first and quoted in the statement.
    SchemaOutcome addField(SchemaTable table, const QString &name, const QString &typeOption);
    // "Delete Field": ALTER TABLE ... DROP COLUMN of an existing column.
    SchemaOutcome dropField(SchemaTable table, const QString &name);
    // Removes calibrations and test points without a gage and test point results
    // without a test point, in one transaction. Without a connection: NotConnected.
    SchemaOutcome cleanDatabase();

    // Whether Clean Database goes on to offer compaction: only a connected database of
    // the Access kind, the one kind whose file the compaction tool works on (without a
    // connection there is nothing this program could release for the tool).
    bool offersCompaction() const;

private:
    // Runs an ALTER TABLE; the error text, or empty with the table's columns afterwards.
    QString alterTable(const QString &sql, SchemaTable table, QStringList *columnsAfter);
    void busy(bool on) const;

    GageConnection &connection_;
    SchemaHooks hooks_;
};

// Why the compaction tool did not run to its end.
enum class CompactionFailure { None, NotFound, NotStarted, TimedOut, Crashed };

// What the compaction tool did.
struct CompactionResult {
    bool started = false;    // the tool ran to its end
    bool compacted = false;  // it reported the renamed copy as its last step
    QStringList lines;       // its output
    CompactionFailure failure = CompactionFailure::None;
    QString program;         // the tool's path
    QString startError;      // NotStarted: the system's reason
};

// Runs the compaction tool on the database file as a child process (no shell), waits for
// it and collects its output lines. The caller has closed its connection first.
CompactionResult RunCompactionTool(const QString &program, const QString &databaseFile, int timeoutMs = 600000);

}  // namespace calvora
