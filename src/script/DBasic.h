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
  void SetHost(TScriptHost* host) { bm.SetHost(host); }

  // Compiles the lines of `source` (joined with CR LF) with the caller's
  // host functions `funcs` (may be nullptr). Returns 0, minus the error's
  // source line, or -1. On 0 the program is loaded into the machine; a failed
  // compile leaves the previous program loaded.
  int Compile(const TStringList& source, const THostFunctionList* funcs);
  int CompilePchar(std::u16string_view source, const THostFunctionList* funcs);

  // Runs the loaded program; PRINT lines are added to `os` (CLS clears it)
  // and handed to the host. Errors of the run propagate to the caller.
  void Execute(TStringList* os);
  void Stop() { bm.exec.Stop(); }

  TExecutive& Exec() { return bm.exec; }
  const TStringList& AsmSource() const { return asmsource; }
  // Unlinked assembly text of the last compile that reached the linker.
  const TStringList& DebugSource() const { return debugsource; }
  const std::u16string& ErrorText() const { return bm.ErrorText(); }

  TBasicManager bm;
  TStringList* output = nullptr;
  TStringList asmsource;
  TStringList debugsource;
  std::function<void(TDBasic&)> OnProgress;
  std::intptr_t This = 0;
  bool ShowErrors = true;
};

}  // namespace calvora::script
