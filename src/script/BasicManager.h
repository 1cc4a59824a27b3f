// Compiler of the script language: tokens to assembly text, then linked.
#pragma once

#include <string>
#include <string_view>

#include "BasicParser.h"
#include "Executive.h"
#include "ScriptHost.h"
#include "ScriptText.h"

namespace calvora::script {

enum Tbasicstatus { BasReady, BasRunning, BasTerminated };

class TBasicManager {
 public:
  TBasicManager();

  // Compiles `rein` into `reout` (cleared first) and links it against the
  // caller's functions followed by the built-ins. `redebug`, when given,
  // receives the unlinked text. Returns 0, minus the source line of the
  // error, or -1 for a construct left open at the end of the text. With
  // `showerrors` the error goes to the host's message box.
  int Compile(std::u16string_view rein, TStringList* redebug, TStringList& reout,
              const THostFunctionList* funcs, bool showerrors);

  bool Errore() const { return ferrore > 0; }
  void SetHost(TScriptHost* host);
  // Function list of the last successful link (CALLEX handles index it).
  const THostFunctionList& LinkedFunctions() const { return linked_; }
  // Message-box text of the last failed compile ("ERROR Line 3: Syntax").
  const std::u16string& ErrorText() const { return errorText_; }

  TExecutive exec;
  TBasicParser pars;
  int forcnt = 0, ifcnt = 0, whilecnt = 0, repeatcnt = 0;
  int ferrore = 0;
  bool infunc = false;
  TBasToken lastfunc = btkNumFunction;
  Tbasicstatus status = BasReady;
  int errpos = 0;
  std::u16string lasterr;

 private:
  enum class Kind { Numeric, String, Pointer };
  struct Abort {};     // the statement failed; its error is set
  struct Overflow {};  // nesting too deep while compiling an expression

  void Reset();
  void NextInstruction();
  void Statement();
  void Writeline(const std::u16string& s);
  void SetErrore(const std::u16string& err);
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

  TStringList* routput_ = nullptr;
  TScriptHost* host_ = nullptr;
  TNullHost nullHost_;
  THostFunctionList linked_;
  std::u16string errorText_;
  std::u16string_view source_;
  int depth_ = 0;
};

}  // namespace calvora::script
