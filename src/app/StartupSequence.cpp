#include "StartupSequence.h"

#include <QCoreApplication>

#include "db/DatabaseError.h"
#include "common/Prompter.h"

namespace calvora {

namespace {

// The text of an error that ends a start-up step.
QString errorMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DatabaseError *>(&e))
        return db->message();
    return QString::fromLocal8Bit(e.what());
}

QString loginFailureMessage(const QString &error)
{
    const bool busy = error.contains(QLatin1String("locked"), Qt::CaseInsensitive)
        || error.contains(QLatin1String("busy"), Qt::CaseInsensitive);
    QString text = busy ? QCoreApplication::translate("StartupSequence",
                                                      "The database is locked: another program has been writing to "
                                                      "it for longer than Calvora waits, so the login could not be "
                                                      "recorded.")
                        : QCoreApplication::translate("StartupSequence", "The login could not be recorded in the database.");
    return text + QLatin1Char('\n') + QCoreApplication::translate("StartupSequence", "Calvora ends now; start it again in a moment.")
           + QStringLiteral("\n\n") + error;
}

}  // namespace

bool StartupSequence::run()
{
    host_.markRunning();
    host_.readSettings();
    if (!connectDatabase() || !openDatabaseViews())
        return true;
    // The Find Gage grid's "Label" column and the Calibration page's patch.
    host_.showColourLabels();
    if (!logIn())
        return false;
    host_.startScriptEngine();
    host_.applyChosenLanguage();
    host_.fillCustomReportList();
    host_.showFirstPage();
    return true;
}

bool StartupSequence::connectDatabase()
{
    const ConnectResult result = host_.connectDatabase();
    if (result.status == ConnectStatus::DatabaseReadOnly) {
        prompter_.showMessage(result.content);
        return false;
    }
    if (!result.ok()) {
        prompter_.ShowMessageDialog(result.instruction, result.content, 0);
        // The embedded database missing leaves the pages inactive; a failed ODBC
        // connection shows the Overdue page without data.
        if (result.status != ConnectStatus::DatabaseNotFound)
            host_.showFirstPage();
        return false;
    }
    if (!result.warning.isEmpty())
        prompter_.ShowMessageDialog(QCoreApplication::translate("StartupSequence", "Shared Database File"), result.warning, 0);
    return true;
}

bool StartupSequence::openDatabaseViews()
{
    // Runs before the event loop, outside the general error handler: a database that
    // lacks a table, is damaged or stays locked is reported here instead of aborting.
    try {
        host_.openDatabaseViews();
        return true;
    } catch (const std::exception &e) {
        // As with a database that cannot be opened: the embedded database leaves the
        // pages inactive, a database server shows the Overdue page without data.
        const bool server = host_.usesDatabaseServer();
        prompter_.showMessage(errorMessage(e));
        host_.closeDatabase();
        if (server)
            host_.showFirstPage();
        return false;
    }
}

bool StartupSequence::logIn()
{
    try {
        return host_.logIn();
    } catch (const std::exception &e) {
        // Nobody can work without a recorded login: the program ends.
        prompter_.showMessage(loginFailureMessage(errorMessage(e)));
        host_.closeDatabase();
        return false;
    }
}

}  // namespace calvora
