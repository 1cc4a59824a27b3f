// Compiler of the script language: tokens to assembly text, then linked.
#pragma once

#include <string>
#include <string_view>

#include "BasicParser.h"
#include "Executive.h"
#include "ScriptHost.h"
#include "ScriptText.h"

namespace calvora::script {

class TBasicManager {
 public:
  TBasicManager();

  // Compiles `text` into `assembly` (cleared first) and links it against
  // the caller's functions followed by the built-ins. `unlinked`, when
  // given, receives the unlinked text. Returns 0, minus the source line of
  // the error, or -1 for a construct left open at the end of the text. With
  // `showErrors` the error goes to the host's message box.
  int Compile(std::u16string_view text, TStringList* unlinked, TStringList& assembly,
              const THostFunctionList* funcs, bool showErrors);

  void SetHost(TScriptHost* host);
  // Function list of the last successful link (CALLEX handles index it).
  const THostFunctionList& LinkedFunctions() const { return linked_; }
  // Message-box text of the last failed compile ("ERROR Line 3: Syntax").
  const std::u16string& ErrorText() const { return errorText_; }

  TExecutive exec;

 private:
  enum class TCompileState { Ready, Running, Finished };
  enum class Kind { Numeric, String, Pointer };
  struct Abort {};     // the statement failed; its error is set
  struct Overflow {};  // nesting too deep while compiling an expression

  void Reset();
  void NextInstruction();
  void Statement();
  void WriteLine(const std::u16string& s);
  // Sets the statement's error; the compile stops after the statement.
  void SetError(const std::u16string& err);
  // Takes back an error set in advance (FOR sets one until it completes).
  void WithdrawError();
  bool HasError() const { return errorCount_ > 0; }
  [[noreturn]] void Fail(const std::u16string& err);
  void Enter();
  void BalanceCheck();

  static Kind KindOf(TBasToken t);
  void Expression(Kind k);
  void Condition();
  void AndTerm();
  void Relation();
  void Sum();
  void Term();
  void Power();
  void Primary();
  void StrExpr();
  void StrPrimary();
  void PtrExpr();
  void Call(TBasToken kind);
  void ForStatement();
  void FunctionStatement();
  void PrintStatement();
  void InputStatement();

  TBasicParser tokens_;
  // Blocks opened and not yet closed.
  int openFors_ = 0, openIfs_ = 0, openWhiles_ = 0, openRepeats_ = 0;
  int errorCount_ = 0;  // errors set and not withdrawn
  bool inFunction_ = false;
  TBasToken functionKind_ = btkNumFunction;  // result kind of the function being compiled
  TCompileState state_ = TCompileState::Ready;
  int errorPos_ = 0;  // source position of the last error
  std::u16string lastError_;

  TStringList* output_ = nullptr;  // the assembly text being written
  TScriptHost* host_ = nullptr;
  TNullHost nullHost_;
  THostFunctionList linked_;
  std::u16string errorText_;
  std::u16string_view source_;
  int depth_ = 0;
};

}  // namespace calvora::script
