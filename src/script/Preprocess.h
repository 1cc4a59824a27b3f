// Linker: turns the compiler's assembly text into the text the virtual
// machine loads (variable indexes, jumps, function bindings).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AsmParser.h"
#include "ScriptHost.h"
#include "ScriptText.h"

namespace calvora::script {

// Outcome of a link. prmemory (too many globals or locals) is this build's
// addition: such programs would address memory outside the machine.
enum TPreResult { prok, prlabel, prvariable, prfunction, prparams, prmemory };

class TPreprocess {
 public:
  // Size of the machine's data memory and the local-index encoding limit.
  static constexpr int kMaxGlobals = 501;
  static constexpr int kMaxLocals = 99;

  // Links `source` in place against `funcs` (host functions, then built-ins).
  TPreResult PreProcessing(TStringList& source, const THostFunctionList& funcs);

  // Shows a message while linking (the frame-size warning "256").
  std::function<void(const std::u16string&)> showMessage;

  TPreResult preresult = prok;
  int errline = 0;  // after linking: source line of the failure
  // Text of the last link error of kind prmemory.
  std::u16string memoryMessage;

 private:
  struct UserFunc {
    std::u16string name;
    int line;
  };

  void Fail(TPreResult r, int line) {
    preresult = r;
    errline = line;
  }
  void SetLine(std::size_t i, std::u16string text) { (*ls_)[i] = std::move(text); }
  std::u16string FirstWord(std::size_t i);
  std::u16string SecondWord(std::size_t i, TAsmToken* kind = nullptr, double* value = nullptr);
  std::size_t Last() const { return ls_->size() - 1; }

  void AssignCommas();
  void EnumVars();
  void AssignLabels();
  void AssignIfcrlf();
  void AssignIf();
  void AssignBreak();
  void AssignContinue();
  void AssignRepeat();
  void AssignWhile();
  void AssignFuncs(const THostFunctionList& funcs);
  void SkipFuncs();
  void FindErrline();
  std::vector<std::size_t> LoopEnds() const;
  std::vector<std::pair<std::size_t, std::size_t>> MatchBlocks(TAsmToken opener, TAsmToken closer) const;

  TStringList* ls_ = nullptr;
  std::vector<TAsmToken> toks_;
  std::vector<UserFunc> userfuncs_;
  TAsmParser apars_;
};

}  // namespace calvora::script
