#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "calibration/CalibrationSave.h"

namespace calvora {

class CalibrationScript;
class Prompter;
struct GageScriptContext;

namespace script {
class TDBasic;
}

// The program's one script engine, alive from login to exit. Messages, INPUT and the
// clipboard of running scripts go through the Prompter and Qt; the 32 gage-database
// functions are always linked, and reach the database and the window once a context
// is set (setContext).
class ScriptEngine : public CalibrationScriptRunner {
public:
    explicit ScriptEngine(Prompter &prompter);
    // The engine with its gage functions connected; a context without a prompter gets
    // this engine's prompter.
    ScriptEngine(Prompter &prompter, const GageScriptContext &context);
    ~ScriptEngine() override;

    void setContext(const GageScriptContext &context);

    // Compiles a script against the gage functions and the built-ins; 0 on success,
    // else minus the failing line (the compiler has shown its own message, and the
    // previously compiled script stays loaded).
    int compile(const QString &text) override;
    // Runs the compiled script; PRINT output is added to the print list. Errors of the
    // run reach the caller (the program's general error handler shows them).
    void run();
    void execute() override { run(); }

    // PRINT output of all runs since the last clearprint@ (or CLS).
    QStringList printLines() const;

    // The names scripts call the built-ins and the gage functions by ("getfield$").
    QStringList functionNames();

    CalibrationScript &script();
    script::TDBasic &basic();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace calvora
