// Stack virtual machine that runs linked assembly text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Opcodes.h"
#include "Program.h"
#include "ScriptHost.h"
#include "ScriptText.h"
#include "StringMemory.h"

namespace calvora::script {

class TExecutive {
 public:
  static constexpr int kStackEntries = script::kStackEntries;
  static constexpr int kStackLimit = script::kStackLimit;
  static constexpr int kDataEntries = script::kDataEntries;

  using TPrintProc = std::function<void(const std::u16string* text)>;  // nullptr: CLS
  using TProgressProc = std::function<void()>;

  TExecutive();

  void SetHost(TScriptHost* host) { host_ = host ? host : &nullHost_; }
  TScriptHost& Host() const { return *host_; }

  // Numeric and pointer variables to 0, empty stack, start at instruction 0.
  // String variables keep their text.
  void Clear();
  // Loads linked assembly text (see TAsmLoader); CALLEX handles index
  // `functions`.
  void LoadSource(const TStringList& lines, const THostFunctionList& functions);
  // Runs the loaded program from its first instruction. Does nothing when no
  // program was ever loaded. Floating-point faults and failing host functions
  // throw (EScriptError or the callback's exception) and end the run. A run
  // that needs more string memory than maxRunMemory throws
  // EScriptOutOfMemory and gives back its strings, variables included.
  void Execute(const TPrintProc& print, const TProgressProc& progress = {});
  // Ends the run after the instruction being run.
  void Stop() { ended_ = true; }

  bool Loaded() const { return loaded_; }
  // True when the last run was ended by a run-time message (stack faults,
  // ERR lines, PRINT faults).
  bool StoppedByError() const { return stoppedByError_; }
  // Source line of the last line marker run (0 after END).
  int LastLine() const { return lastLine_; }
  // Where a run stopped (or stands, seen from a host function): the line
  // of the record being run, the stack top and the frame base (basep).
  int CurrentLine() const { return currentLine_; }
  int StackTop() const { return stackTop_; }
  int FrameBase() const { return frameBase_; }
  std::size_t InstructionCount() const { return program_.code.size() / 2; }

  double NumVar(int index) const { return varNumbers_[static_cast<std::size_t>(index)]; }
  const std::u16string& StrVar(int index) const { return strings_.Variable(index); }
  std::intptr_t PtrVar(int index) const { return varPointers_[static_cast<std::size_t>(index)]; }

  // Text kept outside the machine for the rest of the run (the PRINT lines
  // TDBasic collects) counts against the run's string memory; raises
  // "Out of memory" when it does not fit. Release gives it back (CLS).
  void Retain(std::size_t units) { strings_.Retain(units); }
  void Release(std::size_t units) { strings_.Release(units); }

  // The value of this#, the object the script runs for.
  std::intptr_t thisObject = 0;
  // Whether LoadSource replaces frequent instruction sequences by fused
  // records. A fused program behaves exactly like the unfused one; switching
  // it off lets tests and the fuzzer check that.
  bool fuse = true;
  // Longest string a run may build; longer results raise "Out of memory".
  std::size_t maxStringLength = std::size_t{1} << 27;
  // String memory one run may hold in all, in bytes: variables, stack entries,
  // temporaries and retained PRINT lines (500 variables at the longest string
  // each would ask for over 100 GiB). A run that would go beyond it raises
  // "Out of memory" and gives its strings back.
  static constexpr std::size_t kMaxRunMemory = std::size_t{512} << 20;
  std::size_t maxRunMemory = kMaxRunMemory;

 private:
  // What a stack entry holds, and so where its value is. One byte per
  // entry, as the loop reads and writes it on nearly every instruction.
  enum class SlotType : std::uint8_t {
    Number,   // a number, the language's plain value (stackNumbers_)
    Pointer,  // an intptr_t (stackPointers_): a # value (host object), a return line or a saved basep
    String,   // a string (strings_.Stack())
  };

  template <bool kProgress>
  void Run(const TPrintProc& print, const TProgressProc& progress);
  // The arithmetic of fused expression records (an ArithOp), with the
  // single instructions' fault rules.
  static double Arith(std::uint8_t op, double a, double b);
  void Fault(const std::u16string& text);
  void Message(const std::u16string& text);

  TScriptHost* host_;
  TNullHost nullHost_;
  TProgram program_;
  std::vector<THostCallback> callbacks_;
  bool loaded_ = false;
  bool ended_ = false;
  bool stoppedByError_ = false;
  int stackTop_ = 0;
  int currentLine_ = 0;
  int frameBase_ = 0;
  int lastLine_ = 0;

  std::array<double, kDataEntries> varNumbers_{};
  std::array<std::intptr_t, kDataEntries> varPointers_{};

  std::array<double, kStackEntries> stackNumbers_{};
  std::array<std::intptr_t, kStackEntries> stackPointers_{};
  std::array<SlotType, kStackEntries> stackTypes_{};
  // The strings of the variables and the stack entries.
  TStringMemory strings_;

  TParamArea params_{};
};

}  // namespace calvora::script
