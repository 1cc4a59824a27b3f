// Loader of the script machine: reads linked assembly text into the records
// the machine runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "AsmParser.h"
#include "Opcodes.h"
#include "Program.h"
#include "ScriptHost.h"
#include "ScriptText.h"

namespace calvora::script {

class TAsmLoader {
 public:
  // `callbacks` are the host functions that CALLEX handles index; `host`
  // is told of lines that hold no instruction.
  TAsmLoader(const std::vector<THostCallback>& callbacks, TScriptHost& host);

  // Reads `lines` into `program`, replacing what it held: a record per line
  // and an END record after the last, then (with `fuse`) the fused records
  // over them (see Fuse.h). A line that would make the machine reach outside
  // its memory (a variable, jump target, frame size or host function out of
  // range) becomes a Fault record that shows why when it runs. A line that
  // is no instruction shows "Script Unknown asm instruction" now and does
  // nothing when run.
  void Load(const TStringList& lines, bool fuse, TProgram& program);

 private:
  Instr ReadLine(std::u16string_view line);
  static void SetJumpDistances(std::vector<Instr>& code);

  const std::vector<THostCallback>& callbacks_;
  TScriptHost& host_;
  TProgram* program_ = nullptr;  // the program being loaded
  std::size_t lineCount_ = 0;
  std::int32_t emptyString_ = 0;  // pool index of ""
  TAsmParser parser_;
  std::u16string word1_, word2_;
};

}  // namespace calvora::script
