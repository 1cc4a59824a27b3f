#pragma once
// What the Scripts workbench needs besides its widgets: how a script file is run
// against the open database, whether a script can change gage records, where the
// compiler stops, and how a run's time reads. A run is a child process (the console
// runner with the gage functions), so the window stays live and Stop can end it.

#include <QString>
#include <QStringList>

#include "settings/DatabaseType.h"

namespace calvora {

class ScriptEngine;

// The runner program and its arguments for one script file.
struct ScriptRunPlan {
    QString program;
    QStringList arguments;
};

// `database` is the embedded database file or the file DSN of the open database;
// `dataFolder` the user data folder, whose settings and files the script sees.
ScriptRunPlan PlanScriptRun(const QString &programFolder, const QString &database, const QString &dataFolder,
                            const QString &scriptFile);

// The database argument of a run: the embedded database file, or the file DSN the
// settings name (resolved against the user data folder as the connection does).
QString ScriptDatabaseArgument(DatabaseType type, const QString &databaseFile, const QString &dsnSetting,
                               const QString &userDataFolder);

// True when the script calls a gage function that writes (setfield, setdatefield,
// setnumfield, dosql, setselect, executefile): the workbench asks before its first run.
bool ScriptCanChangeData(const QString &text);

// The compiler's verdict: line 0 and no message when the script compiles.
struct ScriptCheck {
    int line = 0;      // 1-based source line of the error; 0 when none is known
    QString message;
    bool ok() const { return message.isEmpty(); }
};

// Compiles `text` against the built-ins and the gage functions without running it or
// showing a message.
ScriptCheck CheckScript(ScriptEngine &engine, const QString &text);

// "Run time: 0.42 s"
QString RunTimeText(qint64 milliseconds);

// "Script stopped after 1.5 s": the console runner's words for a run it ended.
QString StoppedText(qint64 milliseconds);

// The data folder's script files (*.bas), by name.
QStringList ScriptFiles(const QString &dataFolder);

}  // namespace calvora
