#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "db/SchemaMaintenance.h"

namespace calvora {

class Prompter;

// A message dialog's two texts.
struct SchemaMessage {
    QString instruction;
    QString content;
};

// The table as the messages name it ("gagemaster", "CalibrationHeader").
QString SchemaTableCaption(SchemaTable table);

// What the settings page tells the user when a schema command ends (calvora-admin prints
// the same two lines). None for a database error: that goes to the program's error
// reporter with the database's own text.
std::optional<SchemaMessage> SchemaOutcomeMessage(const SchemaOutcome &outcome);

// "N dead links removed from TABLE" for each pass of Clean Database that removed rows,
// in the order of the passes: the texts of the status bar's first panel.
QStringList CleanStatusTexts(const SchemaOutcome &outcome);

// The compaction tool's lines: "Database compacted", or "Compaction failed" with its
// output and why it did not finish.
SchemaMessage CompactionMessage(const CompactionResult &result);
void ShowCompactionResult(Prompter &prompter, const CompactionResult &result);

}  // namespace calvora
