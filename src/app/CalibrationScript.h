#pragma once

#include <QString>
#include <QStringList>

#include "script/DBasic.h"
#include "GageScriptFunctions.h"
#include "calibration/CalibrationSave.h"

namespace calvora {

// The program's script engine with the gage functions: one TDBasic (errors shown, no
// progress handler) linked against the 32 gage functions, and the script state that
// outlives runs (slots, script query, print list). Qt Core and SQL only: the window and
// a console runner wrap it with their own script host.
class CalibrationScript : public CalibrationScriptRunner {
public:
    // `host` shows the engine's messages and answers INPUT; nullptr shows nothing.
    explicit CalibrationScript(script::TScriptHost *host = nullptr);

    void setContext(const GageScriptContext &context) { functions_.setContext(context); }

    // Compiles a script against the gage functions and the built-ins. Returns 0, or
    // minus the failing line (-1 for a construct left open at the end); the compiler
    // has then shown "ERROR Line n: message" and the previously compiled script stays
    // loaded. Creates the print list. While a script runs, nothing is compiled: the
    // host is told and -1 returned.
    int compile(const QString &source) override;
    // Runs the loaded script with the print list as its output. Errors of the run
    // (EScriptError, DatabaseError) reach the caller; the engine is ready for the next
    // run afterwards. A run started from inside a running script (through doevents@)
    // throws EScriptError instead of disturbing the one under way.
    void run();
    void execute() override { run(); }
    bool isRunning() const { return running_; }

    QStringList printLines() const { return functions_.printLines(); }
    GageScriptFunctions &functions() { return functions_; }
    script::TDBasic &basic() { return basic_; }

private:
    script::TScriptHost *host_;
    GageScriptFunctions functions_;
    script::TDBasic basic_;
    bool running_ = false;
};

}  // namespace calvora
