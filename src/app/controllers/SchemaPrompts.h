#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>

#include "db/SchemaMaintenance.h"

namespace calvora {

class GageConnection;
class Prompter;

// Schema maintenance as the user meets it on the settings page: SchemaMaintenance does
// the work, this class shows how each command ended and asks Clean Database's
// questions. Widget-free, so tests drive it with a scripted Prompter.
class SchemaPrompts {
    Q_DECLARE_TR_FUNCTIONS(SchemaPrompts)
public:
    struct Hooks {
        std::function<void(bool on)> busy;                // the busy cursor
        std::function<void(SchemaTable table)> refresh;   // after ALTER TABLE: reopen and rebuild the editors
        std::function<void(const QString &text)> status; // the status bar's first panel
    };

    SchemaPrompts(GageConnection &connection, Prompter &prompter, Hooks hooks = {});

    SchemaOutcome addField(SchemaTable table, const QString &name, const QString &typeOption);
    SchemaOutcome dropField(SchemaTable table, const QString &name);
    // Cleans and shows the counts; counts, when given, receives them as well.
    SchemaOutcome cleanDatabase(CleanCounts *counts = nullptr);

    // The settings page's "Clean Database" command: the question, the cleaning, then the
    // compaction question where the database asks for it (also after "No").
    // closeFileMenu runs when the user goes on. A refusal or a database error ends the
    // command without the compaction question.
    struct CleanCommandResult {
        SchemaOutcome outcome;
        bool compact = false;  // the user wants the file compacted
    };
    CleanCommandResult cleanDatabaseCommand(const std::function<void()> &closeFileMenu = {});

private:
    // Shows the outcome's message, if it has one, and hands the outcome on.
    SchemaOutcome shown(const SchemaOutcome &outcome);

    Prompter &prompter_;
    Hooks hooks_;
    SchemaMaintenance maintenance_;
};

}  // namespace calvora
