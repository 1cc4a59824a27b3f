// Facade of the script engine: compile a text against host functions, run it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "BasicManager.h"
#include "Builtins.h"
#include "Executive.h"
#include "ScriptHost.h"
#include "ScriptText.h"

namespace calvora::script {

class TDBasic {
 public:
  TDBasic();

  // The platform for messages, INPUT, clipboard, ... (nullptr: shows nothing).
  void SetHost(TScriptHost* host) { compiler_.SetHost(host); }

  // Compiles the lines of `source` (joined with CR LF) with the caller's
  // host functions `funcs` (may be nullptr). Returns 0, minus the error's
  // source line, or -1. On 0 the program is loaded into the machine; a failed
  // compile leaves the previous program loaded.
  int Compile(const TStringList& source, const THostFunctionList* funcs);
  // The same for one text; it ends at its first NUL.
  int CompileText(std::u16string_view source, const THostFunctionList* funcs);

  // Runs the loaded program; PRINT lines are added to `os` (CLS clears it)
  // and handed to the host. Errors of the run propagate to the caller.
  void Execute(TStringList* os);
  void Stop() { compiler_.exec.Stop(); }

  TExecutive& Exec() { return compiler_.exec; }
  // Linked assembly text of the last successful compile.
  const TStringList& AsmSource() const { return assembly_; }
  // Unlinked assembly text of the last compile that reached the linker.
  const TStringList& DebugSource() const { return unlinked_; }
  const std::u16string& ErrorText() const { return compiler_.ErrorText(); }

  std::function<void(TDBasic&)> OnProgress;
  // The value of this# in the scripts this runs.
  std::intptr_t thisObject = 0;
  // Whether a failed compile shows its error in the host's message box.
  bool ShowErrors = true;

 private:
  TBasicManager compiler_;
  TStringList* output_ = nullptr;
  TStringList assembly_;
  TStringList unlinked_;
};

}  // namespace calvora::script
