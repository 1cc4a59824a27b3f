/*
 * Turns schema-command outcomes and compaction results into the two texts of a message dialog.
 * SchemaOutcomeMessage maps each outcome event to a heading and a body, naming the table through
 * SchemaTableCaption. A database failure gets no message, so callers leave it to the error
 * reporter. CleanStatusTexts gives one status-bar line per table entry of a clean.
 * CompactionMessage adds to the tool's output a line saying why it did not finish. Every text is
 * translated in the SchemaMessages context.
 */
#include "app/controllers/SchemaMessages.h"

#include <QCoreApplication>

#include "common/Prompter.h"

namespace calvora {

QString SchemaTableCaption(SchemaTable table)
{
    // Any table other than Gage is captioned as CalibrationHeader.
    return table == SchemaTable::Gage ? QStringLiteral("gagemaster") : QStringLiteral("CalibrationHeader");
}

std::optional<SchemaMessage> SchemaOutcomeMessage(const SchemaOutcome &o)
{
    // The caption is worked out for every event, though only some of the messages use it.
    const QString caption = SchemaTableCaption(o.table);
    switch (o.event) {
    case SchemaEvent::FieldAdded:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "New Field Created"),
                             QCoreApplication::translate("SchemaMessages", "\"%1\", type = %2").arg(o.name, o.sqlType)};
    case SchemaEvent::FieldDropped:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Deleted Field"), QCoreApplication::translate("SchemaMessages", "\"%1\" in %2").arg(o.name, caption)};
    case SchemaEvent::Cleaned:
        // Clean reports two numbers: counts of 3 removed and 120 checked give the heading "3 dead
        // links removed" over "120 records checked".
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "%1 dead links removed").arg(o.counts.removed),
                             QCoreApplication::translate("SchemaMessages", "%1 records checked").arg(o.counts.checked)};
    case SchemaEvent::NoFieldName:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Need Field Name"), QString()};
    case SchemaEvent::NotConnected:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "No database connected"), QString()};
    case SchemaEvent::InvalidFieldName:
        // The reason comes from the outcome as it is and is not translated here, so the body reads
        // "name: reason".
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Invalid field name"), o.name + QStringLiteral(": ") + o.reason};
    case SchemaEvent::UnknownFieldType:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Unknown field type"),
                             QCoreApplication::translate("SchemaMessages", "%1 (one of %2)").arg(o.typeOption, AddFieldTypeOptions().join(QStringLiteral(", ")))};
    case SchemaEvent::FieldExists:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Field already exists"),
                             QCoreApplication::translate("SchemaMessages", "%1 is already a field of table %2").arg(o.name, caption)};
    case SchemaEvent::FieldNotFound:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Field not found in table %1").arg(caption), o.name};
    case SchemaEvent::FieldRequired:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Field cannot be deleted"),
                             QCoreApplication::translate("SchemaMessages", "%1 in %2 is a field Calvora needs; only fields added to the table can be deleted.")
                                 .arg(o.column, caption)};
    case SchemaEvent::FieldNotAdded:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Failed to create field "), QCoreApplication::translate("SchemaMessages", "%1, type = %2").arg(o.name, o.sqlType)};
    case SchemaEvent::FieldNotDropped:
        return SchemaMessage{QCoreApplication::translate("SchemaMessages", "Failed to Delete"), QCoreApplication::translate("SchemaMessages", "%1 in %2").arg(o.name, caption)};
    // Breaking out of the switch leads to nullopt, so no dialog is shown for a database failure.
    case SchemaEvent::DatabaseFailed:
        break;
    }
    return std::nullopt;
}

QStringList CleanStatusTexts(const SchemaOutcome &outcome)
{
    QStringList texts;
    // One line per entry of removedByTable, in the order of the entries; with no entries the list
    // is empty.
    for (const CleanPassCount &pass : outcome.removedByTable)
        texts << QCoreApplication::translate("SchemaMessages", "%1 dead links removed from %2").arg(pass.removed).arg(pass.table);
    return texts;
}

SchemaMessage CompactionMessage(const CompactionResult &result)
{
    // The tool's own output comes first, then at most one line giving the failure.
    QStringList lines = result.lines;
    switch (result.failure) {
    case CompactionFailure::None:
        break;
    case CompactionFailure::NotFound:
        lines << QCoreApplication::translate("SchemaMessages", "The compaction program %1 was not found.").arg(result.program);
        break;
    case CompactionFailure::NotStarted:
        lines << QCoreApplication::translate("SchemaMessages", "The compaction program %1 could not be started: %2").arg(result.program, result.startError);
        break;
    case CompactionFailure::TimedOut:
        lines << QCoreApplication::translate("SchemaMessages", "The compaction program did not finish and was stopped.");
        break;
    case CompactionFailure::Crashed:
        lines << QCoreApplication::translate("SchemaMessages", "The compaction program ended abnormally.");
        break;
    }
    // The heading depends only on compacted, so a run that ends with failure None but compacted
    // false still reads "Compaction failed", with only the tool's output under it.
    return {result.compacted ? QCoreApplication::translate("SchemaMessages", "Database compacted") : QCoreApplication::translate("SchemaMessages", "Compaction failed"),
            lines.join(QLatin1Char('\n'))};
}

void ShowCompactionResult(Prompter &prompter, const CompactionResult &result)
{
    const SchemaMessage message = CompactionMessage(result);
    prompter.ShowMessageDialog(message.instruction, message.content, 0);
}

}  // namespace calvora
