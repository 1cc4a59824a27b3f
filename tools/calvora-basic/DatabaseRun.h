#pragma once

// The gage functions of calvora-basic: a script run against a gage database without a
// window. The program's data sets (gage table, overdue and check-out lists) stand in
// for its pages.
#include <functional>
#include <memory>
#include <string>

#include "script/ScriptHost.h"

namespace calvora::script {
class TDBasic;
}

namespace calvora::basic {

struct DatabaseRunOptions {
    std::string database;    // an embedded database file, or a file DSN (*.dsn)
    std::string dataFolder;  // empty: the one the program finds
    std::string scan;        // what scan$@ gives
    bool hasScan = false;
    std::string user;        // the audit trail's login name; empty: the system user
};

// One connection, the data sets and a script engine with the gage functions.
class DatabaseSession {
public:
    explicit DatabaseSession(script::TScriptHost &host);
    ~DatabaseSession();

    // Connects and opens the data sets; false after a message on standard error.
    bool open(const DatabaseRunOptions &options);
    // 0, or minus the failing line after the compiler's message.
    int compile(const std::u16string &source);
    // Runs the compiled script; errors of the run are thrown.
    void run();
    script::TDBasic &basic();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace calvora::basic
