/*
 * Wires the Tables settings page's add-field, delete-field and clean-database requests to
 * SchemaPrompts and refreshes the program's views after each one. Each command builds a
 * short-lived SchemaPrompts on the current connection, with the busy hook and either a refresh
 * callback or the status hook. Its outcome then goes to report(), which passes on failures only. A
 * gage-table change refreshes both gage lists, and after a drop it also reopens the gage table on
 * its current row. A calibration change refreshes the Calibration grid, and rebuildEditors runs
 * after either kind. Cleaning may end in compact(), which closes every data set before running the
 * compaction tool on the database file.
 */
#include "SchemaCommands.h"

#include <QCoreApplication>

#include "app/Application.h"
#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/controllers/SchemaMessages.h"
#include "app/controllers/SchemaPrompts.h"
#include "db/Dataset.h"
#include "settings/Settings.h"
#include "app/settings/TablesSettingsPage.h"
#include "common/Prompter.h"

namespace calvora {

SchemaCommands::SchemaCommands(DataModule &data, PageController &pages, Prompter &prompter, TablesSettingsPage &tablesPage,
                               const Settings &settings, Hooks hooks, QObject *parent)
    : QObject(parent), data_(data), pages_(pages), prompter_(prompter), tablesPage_(tablesPage), settings_(settings),
      hooks_(std::move(hooks))
{
    // Each of the page's three requests runs one command here.
    connect(&tablesPage_, &TablesSettingsPage::addFieldRequested, this, &SchemaCommands::addField);
    connect(&tablesPage_, &TablesSettingsPage::deleteFieldRequested, this, &SchemaCommands::deleteField);
    connect(&tablesPage_, &TablesSettingsPage::cleanDatabaseRequested, this, &SchemaCommands::cleanDatabase);
}

QString SchemaCommands::compactionProgram() const
{
    // A path set through setCompactionProgram takes priority; otherwise the tool is looked for
    // beside the executable, so a program in folder X gives X/Shrinkwell.
    if (!compactionProgram_.isEmpty())
        return compactionProgram_;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Shrinkwell");
}

SchemaTable SchemaCommands::chosenTable() const
{
    // Any choice other than CalibrationData means the gage table.
    return tablesPage_.tableChoice() == TablesSettingsPage::TableChoice::CalibrationData ? SchemaTable::Calibration
                                                                            : SchemaTable::Gage;
}

void SchemaCommands::refresh(SchemaTable table, bool reopenGageTable)
{
    if (table == SchemaTable::Gage) {
        if (reopenGageTable) {
            // Read with the new columns; the current gage stays current.
            Dataset &gages = data_.gageTable();
            // An empty table has no current row, so there is no gage id to return to after
            // reopening.
            const QVariant current = gages.isEmpty() ? QVariant() : gages.value(QStringLiteral("gage_id"));
            gages.close();
            gages.open();
            // An invalid value means the table was empty before, so no locate is tried.
            if (current.isValid())
                gages.locate(QStringLiteral("gage_id"), current);
        }
        // Both gage lists read the table again, so that no snapshot still names a
        // dropped column when a row of it is posted.
        pages_.RefreshGrid(PageFindGage, false);
        pages_.RefreshGrid(PageOverdue, false);
    } else {
        pages_.RefreshGrid(PageCalibration, false);
    }
    if (hooks_.rebuildEditors)
        hooks_.rebuildEditors();
}

void SchemaCommands::report(const SchemaOutcome &outcome)
{
    // Only Failed outcomes are handled here; SchemaPrompts has already shown the message of any
    // other outcome that has one.
    if (outcome.status != SchemaStatus::Failed)
        return;
    // The application's error reporter is used when the running instance is an Application;
    // otherwise the error text goes to the prompter.
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance()))
        app->reportError(outcome.error);
    else
        prompter_.showMessage(outcome.error);
}

void SchemaCommands::addField()
{
    SchemaPrompts::Hooks hooks;
    hooks.busy = hooks_.busy;
    // Adding a column refreshes without reopening the gage table, unlike deleteField.
    hooks.refresh = [this](SchemaTable t) { refresh(t, false); };
    // The page's option index picks the type name from AddFieldTypeOptions; an index outside the
    // list gives an empty string, which is passed on as it is.
    const QString type = AddFieldTypeOptions().value(tablesPage_.fieldTypeOption());
    report(SchemaPrompts(data_.connection(), prompter_, hooks).addField(chosenTable(), tablesPage_.fieldNameText(), type));
}

void SchemaCommands::deleteField()
{
    SchemaPrompts::Hooks hooks;
    hooks.busy = hooks_.busy;
    // true reopens the gage table, so its fields no longer include the dropped column.
    hooks.refresh = [this](SchemaTable t) { refresh(t, true); };
    report(SchemaPrompts(data_.connection(), prompter_, hooks).dropField(chosenTable(), tablesPage_.fieldNameText()));
}

void SchemaCommands::cleanDatabase()
{
    SchemaPrompts::Hooks hooks;
    hooks.busy = hooks_.busy;
    hooks.status = hooks_.status;
    const auto result = SchemaPrompts(data_.connection(), prompter_, hooks).cleanDatabaseCommand(hooks_.closeFileMenu);
    report(result.outcome);
    // Only a Done outcome refreshes the four lists; any other outcome leaves them as they were.
    if (result.outcome.status == SchemaStatus::Done) {
        // The lists no longer show rows that were removed.
        for (int page : {PageOverdue, PageFindGage, PageCalibration, PageCheckIn})
            pages_.RefreshGrid(page, false);
    }
    // compact follows the user's answer to the compaction question, which SchemaPrompts also asks
    // after a No to the cleaning.
    if (result.compact)
        compact();
}

void SchemaCommands::compact()
{
    // An ODBC source of the unrecognised kind gets the embedded file named in the settings.
    const QString file = data_.connection().databaseType() == DatabaseType::Access ? data_.connection().databaseFile()
                                                               : settings_.dataBase;
    // Closing the connection releases the program's lock on the file; the program stays
    // unconnected until it is started again.
    data_.closeAll();
    // The busy hook is optional, so each call to it is guarded.
    if (hooks_.busy)
        hooks_.busy(true);
    const CompactionResult result = RunCompactionTool(compactionProgram(), file);
    if (hooks_.busy)
        hooks_.busy(false);
    ShowCompactionResult(prompter_, result);
}

}  // namespace calvora
