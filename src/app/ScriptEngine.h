#pragma once

#include <QString>
#include <memory>

namespace calvora {

class Prompter;

namespace script {
class TDBasic;
}

// The program's one script engine, alive from login to exit. Messages, INPUT and the
// clipboard of running scripts go through the Prompter and Qt; the gage-database
// functions plug into its host function list.
class ScriptEngine {
public:
    explicit ScriptEngine(Prompter &prompter);
    ~ScriptEngine();

    // Compiles a script against the built-ins and the host functions; 0 on success,
    // else minus the failing line (the compiler has shown its own message).
    int compile(const QString &text);
    script::TDBasic &basic();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace calvora
