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

  TPreResult result = prok;
  int errorLine = 0;  // after linking: source line of the failure
  // Text of the last link error of kind prmemory.
  std::u16string memoryMessage;

 private:
  struct UserFunc {
    std::u16string name;
    int line;
  };

  void Fail(TPreResult r, int line) {
    result = r;
    errorLine = line;
  }
  void SetLine(std::size_t i, std::u16string text) { (*lines_)[i] = std::move(text); }
  std::u16string FirstWord(std::size_t i);
  std::u16string SecondWord(std::size_t i, TAsmToken* kind = nullptr, double* value = nullptr);
  std::size_t Last() const { return lines_->size() - 1; }

  void AssignCommas();
  void AssignVariables();
  void AssignLabels();
  void AssignOneLineIfs();
  void AssignIf();
  void AssignBreak();
  void AssignContinue();
  void AssignRepeat();
  void AssignWhile();
  void AssignFunctions(const THostFunctionList& funcs);
  void SkipFunctionBodies();
  // Turns errorLine from a line of the assembly text into the source line,
  // by the line markers up to it.
  void ToSourceErrorLine();
  std::vector<std::size_t> LoopEnds() const;
  std::vector<std::pair<std::size_t, std::size_t>> MatchBlocks(TAsmToken opener, TAsmToken closer) const;

  TStringList* lines_ = nullptr;
  std::vector<TAsmToken> kinds_;  // kind of each line's first word
  std::vector<UserFunc> userFunctions_;
  TAsmParser reader_;
};

}  // namespace calvora::script
