#include "app/controllers/SchemaMessages.h"

#include "common/Prompter.h"

namespace calvora {

QString SchemaTableCaption(SchemaTable table)
{
    return table == SchemaTable::Gage ? QStringLiteral("gagemaster") : QStringLiteral("CalibrationHeader");
}

std::optional<SchemaMessage> SchemaOutcomeMessage(const SchemaOutcome &o)
{
    const QString caption = SchemaTableCaption(o.table);
    switch (o.event) {
    case SchemaEvent::FieldAdded:
        return SchemaMessage{QStringLiteral("New Field Created"),
                             QLatin1Char('"') + o.name + QStringLiteral("\", type = ") + o.sqlType};
    case SchemaEvent::FieldDropped:
        return SchemaMessage{QStringLiteral("Deleted Field"), QLatin1Char('"') + o.name + QStringLiteral("\" in ") + caption};
    case SchemaEvent::Cleaned:
        return SchemaMessage{QString::number(o.counts.removed) + QStringLiteral(" dead links removed"),
                             QString::number(o.counts.checked) + QStringLiteral(" records checked")};
    case SchemaEvent::NoFieldName:
        return SchemaMessage{QStringLiteral("Need Field Name"), QString()};
    case SchemaEvent::NotConnected:
        return SchemaMessage{QStringLiteral("No database connected"), QString()};
    case SchemaEvent::InvalidFieldName:
        return SchemaMessage{QStringLiteral("Invalid field name"), o.name + QStringLiteral(": ") + o.reason};
    case SchemaEvent::UnknownFieldType:
        return SchemaMessage{QStringLiteral("Unknown field type"),
                             o.typeOption + QStringLiteral(" (one of ") + AddFieldTypeOptions().join(QStringLiteral(", "))
                                 + QLatin1Char(')')};
    case SchemaEvent::FieldExists:
        return SchemaMessage{QStringLiteral("Field already exists"),
                             o.name + QStringLiteral(" is already a field of table ") + caption};
    case SchemaEvent::FieldNotFound:
        return SchemaMessage{QStringLiteral("Field not found in table ") + caption, o.name};
    case SchemaEvent::FieldRequired:
        return SchemaMessage{QStringLiteral("Field cannot be deleted"),
                             o.column + QStringLiteral(" in ") + caption
                                 + QStringLiteral(" is a field Calvora needs; only fields added to the table can be deleted.")};
    case SchemaEvent::FieldNotAdded:
        return SchemaMessage{QStringLiteral("Failed to create field "), o.name + QStringLiteral(", type = ") + o.sqlType};
    case SchemaEvent::FieldNotDropped:
        return SchemaMessage{QStringLiteral("Failed to Delete"), o.name + QStringLiteral(" in ") + caption};
    case SchemaEvent::DatabaseFailed:
        break;
    }
    return std::nullopt;
}

QStringList CleanStatusTexts(const SchemaOutcome &outcome)
{
    QStringList texts;
    for (const CleanPassCount &pass : outcome.removedByTable)
        texts << QStringLiteral("%1 dead links removed from %2").arg(pass.removed).arg(pass.table);
    return texts;
}

SchemaMessage CompactionMessage(const CompactionResult &result)
{
    QStringList lines = result.lines;
    switch (result.failure) {
    case CompactionFailure::None:
        break;
    case CompactionFailure::NotFound:
        lines << QStringLiteral("The compaction program %1 was not found.").arg(result.program);
        break;
    case CompactionFailure::NotStarted:
        lines << QStringLiteral("The compaction program %1 could not be started: %2").arg(result.program, result.startError);
        break;
    case CompactionFailure::TimedOut:
        lines << QStringLiteral("The compaction program did not finish and was stopped.");
        break;
    case CompactionFailure::Crashed:
        lines << QStringLiteral("The compaction program ended abnormally.");
        break;
    }
    return {result.compacted ? QStringLiteral("Database compacted") : QStringLiteral("Compaction failed"),
            lines.join(QLatin1Char('\n'))};
}

void ShowCompactionResult(Prompter &prompter, const CompactionResult &result)
{
    const SchemaMessage message = CompactionMessage(result);
    prompter.ShowMessageDialog(message.instruction, message.content, 0);
}

}  // namespace calvora
