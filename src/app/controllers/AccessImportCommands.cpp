/*
 * Runs the Access import for Settings - Database: the page's request signal starts it, two file
 * choosers pick the source and the new file, a window-modal progress dialog follows the copy table
 * by table, and on success the page is pointed at the new file. folder_ starts at the given folder
 * and moves to the target's folder after each successful import, so the next choosers open there.
 * Any cancelled chooser or failed import returns false and leaves folder_ and the page as they
 * were.
 */
#include "AccessImportCommands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include "app/settings/DatabaseSettingsPage.h"
#include "common/Prompter.h"
#include "calibration/MeasurementTables.h"
#include "calibration/SignatureTables.h"
#include "exchange/AccessImport.h"
#include "ui/FileFilter.h"
#include "security/PasswordStorage.h"

namespace calvora {

AccessImportCommands::AccessImportCommands(Prompter &prompter, DatabaseSettingsPage &page, QString startFolder,
                                           QWidget *dialogParent, QObject *parent)
    : QObject(parent), prompter_(prompter), page_(page), folder_(std::move(startFolder)), dialogParent_(dialogParent)
{
    connect(&page_, &DatabaseSettingsPage::importAccessRequested, this, [this] { importAccessDatabase(); });
}

bool AccessImportCommands::importAccessDatabase()
{
    const QString source = prompter_.chooseOpenFile(tr("Import Access Database"), folder_,
                                                    QString::fromLatin1(kAccessSourceFilter));
    if (source.isEmpty())
        return false;
    // Suggests a name in folder_, not the source's folder: a source of Lab.accdb gives
    // folder_/Lab-calvora.mdb.
    const QString suggested = QDir(folder_).filePath(QFileInfo(source).completeBaseName() + QStringLiteral("-calvora.mdb"));
    const QString target = prompter_.chooseSaveFile(tr("New Calvora Database"), suggested,
                                                    QString::fromLatin1(kAccessDatabaseFilter));
    if (target.isEmpty())
        return false;

    // A null cancel text shows no Cancel button, so the copy cannot be stopped from this dialog.
    QProgressDialog progress(tr("Copying the Access database…"), QString(), 0, 100, dialogParent_);
    progress.setObjectName(QStringLiteral("AccessImportProgress"));
    progress.setWindowTitle(tr("Import Access Database"));
    progress.setAccessibleName(tr("Import Access Database"));
    progress.setWindowModality(Qt::WindowModal);
    // A minimum duration of 0 shows the dialog at once rather than after Qt's default delay.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    AccessImportOptions options;
    options.progress = [&progress](const QString &table, qint64 done, qint64 total) {
        progress.setLabelText(tr("Copying %1: %2 of %3 rows").arg(table).arg(done).arg(total));
        // The percentage of the current table: 250 of 1000 rows gives 25; a table reported with 0
        // rows shows 100 instead of dividing by zero.
        progress.setValue(total > 0 ? int(done * 100 / total) : 100);
        // Lets the dialog repaint during the copy while keeping clicks and keys out.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The import passes the connection in; this adds the measurement, signature and password
    // tables to it.
    options.completeSchema = [](GageConnection &c) {
        EnsureMeasurementTables(c);
        EnsureSignatureTables(c);
        EnsurePasswordTables(c);  // no storage choice: the legacy form an imported database had
    };
    const AccessImportResult result = ImportAccessDatabase(source, target, options);
    progress.setValue(100);
    if (!result.ok()) {
        prompter_.ShowMessageDialog(tr("The Access database was not imported"), result.detail, 0);
        return false;
    }
    // Only a successful import moves the starting folder.
    folder_ = QFileInfo(target).absolutePath();
    page_.useDatabaseFile(target);
    prompter_.showMessage(tr("%1 tables of %2 were copied into %3. Save and Close, then start Calvora "
                             "again to work in the new database.")
                              .arg(result.tables.size())
                              .arg(QFileInfo(source).fileName(), target));
    return true;
}

}  // namespace calvora
