#pragma once

#include <QApplication>
#include <QLockFile>
#include <functional>
#include <memory>

namespace calvora {

// The application object. Its event dispatch is the program's general error handler:
// a database or conversion error that a command does not expect ends that command, is
// shown to the user, and the program keeps running.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an error; the default shows a message box captioned with the program name.
    void setErrorReporter(std::function<void(const QString &)> reporter) { reporter_ = std::move(reporter); }
    void reportError(const QString &message);

private:
    std::function<void(const QString &)> reporter_;
};

// A marker in the runtime folder that the program runs; a second copy still starts
// normally. Null without a runtime folder.
std::unique_ptr<QLockFile> MarkProgramRunning(const QString &runtimeFolder);

// Hands an error to the running Application's error reporter; without one (programs
// and tests on a plain QApplication) the error is dropped.
void ReportProgramError(const QString &message);

}  // namespace calvora
