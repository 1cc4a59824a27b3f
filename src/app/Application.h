#pragma once

#include <QApplication>
#include <functional>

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

}  // namespace calvora
