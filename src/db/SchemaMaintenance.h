#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace calvora {

class GageConnection;
class Prompter;
class SqlDialect;

// The two tables that take user columns.
enum class SchemaTable { Gage, Calibration };

// The table's name in messages ("gagemaster", "CalibrationHeader") and in SQL.
QString SchemaTableCaption(SchemaTable table);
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
    Done,     // ran; its messages were shown
    Refused,  // refused before any SQL ran, or the change did not show; the message was shown
    Failed,   // the database reported an error (error); nothing was changed
};

struct SchemaOutcome {
    SchemaStatus status = SchemaStatus::Done;
    QString error;  // the database's error, for the program's error reporter
    bool ok() const { return status == SchemaStatus::Done; }
};

// Counters of Clean Database over its three passes.
struct CleanCounts {
    qint64 checked = 0;  // child rows visited
    qint64 removed = 0;  // child rows whose parent was missing
};

// What the window does around a schema command. Every hook may be empty.
struct SchemaHooks {
    std::function<void(bool on)> busy;                // the busy cursor
    std::function<void(SchemaTable table)> refresh;   // after ALTER TABLE: reopen and rebuild the editors
    std::function<void(const QString &text)> status; // the status bar's first panel
};

// Adding and dropping user columns of the gage and calibration tables, and removing
// dead links, with the messages of the settings page shown through the Prompter.
// Widget-free: the settings page and calvora-admin both run it.
class SchemaMaintenance {
public:
    SchemaMaintenance(GageConnection &connection, Prompter &prompter, SchemaHooks hooks = {});

    // "Add Field": ALTER TABLE ... ADD with the dialect's type of the option. The name
    // is checked first and quoted in the statement.
    SchemaOutcome addField(SchemaTable table, const QString &name, const QString &typeOption);
    // "Delete Field": ALTER TABLE ... DROP COLUMN of an existing column; no question.
    SchemaOutcome dropField(SchemaTable table, const QString &name);
    // Removes calibrations and test points without a gage and test point results
    // without a test point, in one transaction, and shows the counts. Without a
    // connection: "No database connected" (Refused).
    SchemaOutcome cleanDatabase(CleanCounts *counts = nullptr);

    // The settings page's "Clean Database" command: the question, the cleaning, then the
    // compaction question where the database kind asks for it (also after "No").
    // closeFileMenu runs when the user goes on. A database error ends the command
    // without the compaction question.
    struct CleanCommandResult {
        SchemaOutcome outcome;
        bool compact = false;  // the user wants the file compacted
    };
    CleanCommandResult cleanDatabaseCommand(const std::function<void()> &closeFileMenu = {});

private:
    bool refusedBeforeStart(const QString &name);
    // Runs an ALTER TABLE; the error text, or empty with the table's columns afterwards.
    QString alterTable(const QString &sql, SchemaTable table, QStringList *columnsAfter);
    void busy(bool on) const;

    GageConnection &connection_;
    Prompter &prompter_;
    SchemaHooks hooks_;
};

// What the compaction tool did.
struct CompactionResult {
    bool started = false;    // the tool ran to its end
    bool compacted = false;  // it reported the renamed copy as its last step
    QStringList lines;       // its output, or why it could not run
};

// Runs the compaction tool on the database file as a child process (no shell), waits for
// it and collects its output lines. The caller has closed its connection first.
CompactionResult RunCompactionTool(const QString &program, const QString &databaseFile, int timeoutMs = 600000);
// Shows the tool's lines: "Database compacted" or "Compaction failed" with its output.
void ShowCompactionResult(Prompter &prompter, const CompactionResult &result);

}  // namespace calvora
