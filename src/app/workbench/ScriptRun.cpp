/*
 * Stateless helpers for the Scripts workbench. They build the runner's command line, pick the
 * database argument, scan a script's text for calls that write, compile it quietly to find the
 * error line, and format run times and the data folder's script list. The workbench calls
 * CheckScript and ScriptCanChangeData before PlanScriptRun, and calls the time texts after a run
 * ends.
 */
#include "app/workbench/ScriptRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include "app/ScriptEngine.h"
#include "db/FileDsn.h"
#include "script/DBasic.h"

namespace calvora {

ScriptRunPlan PlanScriptRun(const QString &programFolder, const QString &database, const QString &dataFolder,
                            const QString &scriptFile)
{
    // A separator is added only when one is missing, so "/opt/calvora" gives
    // "/opt/calvora/calvora-basic"; an empty folder leaves the runner's bare name.
    QString folder = programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // PRINT lines reach the output pane as they are printed. Every value is its own argument: paths with blanks or quotes reach the runner
    // as they are, never through a shell.
    return {folder + QStringLiteral("calvora-basic"),
            {QStringLiteral("--line-buffered"), QStringLiteral("--database"), database, QStringLiteral("--data-folder"),
             dataFolder, scriptFile}};
}

QString ScriptDatabaseArgument(DatabaseType type, const QString &databaseFile, const QString &dsnSetting,
                               const QString &userDataFolder)
{
    // Only the Access type passes the database file itself; every other type passes the file DSN
    // resolved against the user data folder.
    return type == DatabaseType::Access ? databaseFile : ResolveFileDsn(dsnSetting, userDataFolder);
}

bool ScriptCanChangeData(const QString &text)
{
    // A call is the name followed by an opening parenthesis; REM lines and quoted
    // texts do not count.
    static const QRegularExpression writer(
        QStringLiteral(R"(\b(setfield|setdatefield|setnumfield|dosql|setselect|executefile)\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quoted(QStringLiteral(R"("[^"]*")"));
    static const QRegularExpression remark(QStringLiteral(R"(^\s*(\d+\s+)?REM\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Lines are tested one at a time. A REM line is skipped whole, and quoted text is cut out
    // before the search, so PRINT "dosql(" does not count as a call.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (remark.match(line).hasMatch())
            continue;
        line.remove(quoted);
        if (writer.match(line).hasMatch())
            return true;
    }
    return false;
}

ScriptCheck CheckScript(ScriptEngine &engine, const QString &text)
{
    script::TDBasic &basic = engine.basic();
    const bool showErrors = basic.ShowErrors;
    basic.ShowErrors = false;
    // ShowErrors is turned off only around the compile and then restored, so the check shows no
    // dialog and the engine's setting stays as it was.
    const int result = engine.compile(text);
    basic.ShowErrors = showErrors;
    if (result == 0)
        return {};
    ScriptCheck check;
    check.line = result < -1 ? -result : 0;
    check.message = QString::fromStdU16String(basic.ErrorText());
    // An empty compiler text still needs a message, because ok() tests only whether the message is
    // empty.
    if (check.message.isEmpty())
        check.message = QCoreApplication::translate("ScriptRun", "The script does not compile.");
    return check;
}

QString RunTimeText(qint64 milliseconds)
{
    // Two decimals: 420 ms reads "Run time: 0.42 s".
    return QCoreApplication::translate("ScriptRun", "Run time: %1 s").arg(double(milliseconds) / 1000.0, 0, 'f', 2);
}

QString StoppedText(qint64 milliseconds)
{
    // One decimal: 1500 ms reads "Script stopped after 1.5 s".
    return QCoreApplication::translate("ScriptRun", "Script stopped after %1 s").arg(double(milliseconds) / 1000.0, 0, 'f', 1);
}

QStringList ScriptFiles(const QString &dataFolder)
{
    // Only plain files matching *.bas are listed, sorted by name without regard to case.
    return QDir(dataFolder).entryList({QStringLiteral("*.bas")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace calvora
