#include "app/workbench/ScriptProcess.h"

#include <QTimer>

namespace calvora {

namespace {

// How long a stopped run may take to end on SIGTERM before it is killed.
constexpr int kStopGraceMs = 1000;

}  // namespace

ScriptProcess::ScriptProcess(QObject *parent) : QObject(parent)
{
    connect(&process_, &QProcess::readyReadStandardOutput, this,
            [this] { readLines(QProcess::StandardOutput, false); });
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { readLines(QProcess::StandardError, false); });
    connect(&process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        readLines(QProcess::StandardOutput, true);
        readLines(QProcess::StandardError, true);
        const bool stopped = stopping_;
        stopping_ = false;
        emit finished(status == QProcess::NormalExit ? exitCode : -1, clock_.elapsed(), stopped);
    });
}

ScriptProcess::~ScriptProcess()
{
    // A window closed during a run takes the run with it.
    if (process_.state() != QProcess::NotRunning) {
        process_.blockSignals(true);
        process_.kill();
        process_.waitForFinished(kStopGraceMs);
    }
}

bool ScriptProcess::start(const ScriptRunPlan &plan, QString *error)
{
    if (running())
        return false;
    partial_[0].clear();
    partial_[1].clear();
    stopping_ = false;
    process_.setProgram(plan.program);
    process_.setArguments(plan.arguments);
    // INPUT in a script reads standard input: closed, it reads as cancelled instead of
    // waiting for a line nobody can type.
    process_.setInputChannelMode(QProcess::ManagedInputChannel);
    clock_.start();
    process_.start();
    if (!process_.waitForStarted()) {
        if (error)
            *error = tr("The script runner \"%1\" could not be started: %2")
                         .arg(plan.program, process_.errorString());
        return false;
    }
    process_.closeWriteChannel();
    return true;
}

void ScriptProcess::stop()
{
    if (!running())
        return;
    stopping_ = true;
    process_.terminate();
    QTimer::singleShot(kStopGraceMs, this, [this] {
        if (running())
            process_.kill();
    });
}

bool ScriptProcess::running() const
{
    return process_.state() != QProcess::NotRunning;
}

void ScriptProcess::readLines(QProcess::ProcessChannel channel, bool flush)
{
    const bool message = channel == QProcess::StandardError;
    QByteArray &buffer = partial_[message ? 1 : 0];
    process_.setReadChannel(channel);
    buffer += process_.readAll();
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        QByteArray line = buffer.left(end);
        buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // The bell of beep@ has no line to show.
        line.removeIf([](char c) { return c == '\a'; });
        emit outputLine(QString::fromUtf8(line), message);
    }
    if (flush && !buffer.isEmpty()) {
        emit outputLine(QString::fromUtf8(buffer), message);
        buffer.clear();
    }
}

}  // namespace calvora
