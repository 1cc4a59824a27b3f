/*
 * Adds the user's side to schema maintenance. Each command runs on a SchemaMaintenance built over
 * the connection with the busy and refresh hooks. Its outcome then passes through shown(), which
 * displays the outcome's message if there is one and returns the outcome unchanged. Clean Database
 * also sends per-table texts to the status hook. It wraps the cleaning in a confirmation question
 * and an optional compaction question.
 */
#include "app/controllers/SchemaPrompts.h"

#include "app/controllers/SchemaMessages.h"
#include "common/Prompter.h"

namespace calvora {

SchemaPrompts::SchemaPrompts(GageConnection &connection, Prompter &prompter, Hooks hooks)
    : prompter_(prompter), hooks_(std::move(hooks)), maintenance_(connection, SchemaHooks{hooks_.busy, hooks_.refresh})
{
}

SchemaOutcome SchemaPrompts::shown(const SchemaOutcome &outcome)
{
    if (const auto message = SchemaOutcomeMessage(outcome))
        prompter_.ShowMessageDialog(message->instruction, message->content, 0);
    return outcome;
}

SchemaOutcome SchemaPrompts::addField(SchemaTable table, const QString &name, const QString &typeOption)
{
    return shown(maintenance_.addField(table, name, typeOption));
}

SchemaOutcome SchemaPrompts::dropField(SchemaTable table, const QString &name)
{
    return shown(maintenance_.dropField(table, name));
}

SchemaOutcome SchemaPrompts::cleanDatabase(CleanCounts *counts)
{
    const SchemaOutcome outcome = maintenance_.cleanDatabase();
    // The status hook is optional; its texts are sent before the outcome's dialog is shown.
    if (hooks_.status)
        for (const QString &text : CleanStatusTexts(outcome))
            hooks_.status(text);
    // counts is written only for a successful outcome, so the caller's value stays untouched on
    // failure.
    if (counts && outcome.ok())
        *counts = outcome.counts;
    return shown(outcome);
}

SchemaPrompts::CleanCommandResult SchemaPrompts::cleanDatabaseCommand(const std::function<void()> &closeFileMenu)
{
    CleanCommandResult result;
    if (prompter_.ShowMessageDialog(tr("Clean Database. Continue?"),
                                    tr("Database should be backed up first"), 2) == DialogButton::Yes) {
        if (closeFileMenu)
            closeFileMenu();
        result.outcome = cleanDatabase();
        if (!result.outcome.ok())
            return result;  // no connection or a database error: no compaction question
    }
    // After a No the outcome stays default-constructed, and the command still reaches the
    // compaction question.
    if (!maintenance_.offersCompaction())
        return result;
    result.compact = prompter_.ShowMessageDialog(
                         tr("Do you want to Compact Database?"),
                         tr("Access Database. You will need to restart program after to reconnect to database"),
                         2) == DialogButton::Yes;
    return result;
}

}  // namespace calvora
