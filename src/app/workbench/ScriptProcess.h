#pragma once
// One script run in a child process: its standard output and error arrive line by
// line while the window stays live; stop() ends it, first politely, then for good.

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>

#include "app/workbench/ScriptRun.h"

namespace calvora {

class ScriptProcess : public QObject {
    Q_OBJECT
public:
    explicit ScriptProcess(QObject *parent = nullptr);
    ~ScriptProcess() override;

    // False (with `error` set) when the runner could not be started.
    bool start(const ScriptRunPlan &plan, QString *error);
    void stop();
    bool running() const;

signals:
    // One line of PRINT output (standard output) or of the runner's messages.
    void outputLine(const QString &line, bool message);
    // The run is over: its exit status, its time, and whether Stop ended it.
    void finished(int exitCode, qint64 milliseconds, bool stopped);

private:
    void readLines(QProcess::ProcessChannel channel, bool flush);

    QProcess process_;
    QElapsedTimer clock_;
    QByteArray partial_[2];
    bool stopping_ = false;
};

}  // namespace calvora
