/*
 * Keeps the reference standards chosen for one calibration, in the order they were added. `add`
 * looks a serial up through the gage connection, refuses an unknown or repeated standard with a
 * message and appends the rest. `remove` drops a row by index, and `ids` and `lines` read the list
 * back, one entry per standard.
 */
#include "StandardsUsedCommands.h"

#include "calibration/MeasurementTables.h"
#include "common/Prompter.h"
#include "db/GageConnection.h"

namespace calvora {

StandardsUsedCommands::StandardsUsedCommands(GageConnection &connection, Prompter &prompter)
    : connection_(connection), prompter_(prompter)
{
}

bool StandardsUsedCommands::add(const QString &serial)
{
    // The measurement tables are made sure of before `FindStandard` reads them.
    EnsureMeasurementTables(connection_);
    const StandardLookup found = FindStandard(connection_, serial);
    if (!found.standard) {
        prompter_.ShowMessageDialog(found.problem, QString(), 0);
        return false;
    }
    // Repeats are judged by gage id, not by the typed serial, so two spellings that find the same
    // standard are both refused.
    for (const StandardSnapshot &s : chosen_)
        if (s.gageId == found.standard->gageId) {
            prompter_.ShowMessageDialog(QStringLiteral("The standard %1 is on the list already.").arg(s.displayName()),
                                        QString(), 0);
            return false;
        }
    chosen_.push_back(*found.standard);
    return true;
}

void StandardsUsedCommands::remove(int row)
{
    // Rows out of range, negative ones included, are ignored.
    if (row >= 0 && size_t(row) < chosen_.size())
        chosen_.erase(chosen_.begin() + row);
}

std::vector<qlonglong> StandardsUsedCommands::ids() const
{
    std::vector<qlonglong> ids;
    for (const StandardSnapshot &s : chosen_)
        ids.push_back(s.gageId);
    return ids;
}

QStringList StandardsUsedCommands::lines() const
{
    QStringList lines;
    for (const StandardSnapshot &s : chosen_) {
        // A standard with no valid last calibration date shows "never calibrated", and one with no
        // valid due date shows "(none)".
        const QString last = s.lastCalibration.isValid()
                                 ? QStringLiteral("calibrated %1 (certificate %2)")
                                       .arg(s.lastCalibration.toString(Qt::ISODate), s.certificate.toString())
                                 : QStringLiteral("never calibrated");
        lines << QStringLiteral("%1 - %2, due %3")
                     .arg(s.displayName(), last,
                          s.dueDate.isValid() ? s.dueDate.toString(Qt::ISODate) : QStringLiteral("(none)"));
    }
    return lines;
}

}  // namespace calvora
