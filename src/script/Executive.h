// Stack virtual machine that runs linked assembly text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AsmParser.h"
#include "ScriptHost.h"
#include "ScriptText.h"

namespace calvora::script {

class TExecutive {
 public:
  static constexpr int kStackEntries = 201;  // entries 0..200; entry 0 is never used
  static constexpr int kStackLimit = 200;    // last usable entry; a push beyond it is a stack overflow
  static constexpr int kDataEntries = 501;   // global variables 0..500

  using TPrintProc = std::function<void(const std::u16string* text)>;  // nullptr: CLS
  using TProgressProc = std::function<void()>;

  TExecutive();

  void SetHost(TScriptHost* host) { host_ = host ? host : &nullHost_; }
  TScriptHost& Host() const { return *host_; }

  // Numeric and pointer variables to 0, empty stack, start at instruction 0.
  // String variables keep their text.
  void Clear();
  // Decodes linked assembly text; CALLEX handles index `funcs`.
  void LoadSource(const TStringList& ls, const THostFunctionList& funcs);
  // Runs the loaded program from its first instruction. Does nothing when no
  // program was ever loaded. Floating-point faults and failing host functions
  // throw (EScriptError or the callback's exception) and end the run. A run
  // that needs more string memory than maxRunMemory throws
  // EScriptOutOfMemory and gives back its strings, variables included.
  void Execute(const TPrintProc& pproc, const TProgressProc& progress = {});
  // Ends the run after the instruction being run.
  void Stop() { ended_ = true; }

  bool Loaded() const { return loaded_; }
  // True when the last run was ended by a run-time message (stack faults,
  // ERR lines, PRINT faults).
  bool StoppedByError() const { return stoppedByError_; }
  int lastline() const { return lastline_; }
  int stkp() const { return stkp_; }
  int basep() const { return basep_; }
  std::size_t InstructionCount() const { return prog_.size() / 2; }

  double NumVar(int index) const { return gnum_[static_cast<std::size_t>(index)]; }
  const std::u16string& StrVar(int index) const { return gstr_[static_cast<std::size_t>(index)]; }
  std::intptr_t PtrVar(int index) const { return gptr_[static_cast<std::size_t>(index)]; }

  // Text kept outside the machine for the rest of the run (the PRINT lines
  // TDBasic collects) counts against the run's string memory; raises
  // "Out of memory" when it does not fit. Release gives it back (CLS).
  void Retain(std::size_t units);
  void Release(std::size_t units) { heldUnits_ -= units < heldUnits_ ? units : heldUnits_; }

  std::intptr_t tagobject = 0;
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
  // The instructions of the machine, listed once for the enumeration and
  // for the interpreter's table of handlers.
#define CALVORA_SCRIPT_OPS(X)                                                                            \
  X(Nop) X(Mark) X(PushC) X(PushCS) X(PushG) X(PushL) X(PushSG) X(PushSL) X(PushIG) X(PushIL) X(PushITag) \
  X(PopStoreG) X(PopStoreL) X(PopStoreSG) X(PopStoreSL) X(PopStoreIG) X(PopStoreIL) X(Pop)                \
  X(Add) X(Sub) X(Mul) X(Div) X(Mod) X(Pow) X(Min) X(Max) X(Inv) X(Not)                                   \
  X(Eq) X(Ne) X(Gt) X(Ge) X(Lt) X(Le) X(EqS) X(NeS) X(GtS) X(GeS) X(LtS) X(LeS)                           \
  X(AddS) X(AddCrlfS) X(SubS) X(Jump) X(PopNJump) X(Call) X(Return) X(InitFunc) X(RetFunc)                \
  X(ForCycleG) X(ForCycleL) X(CallEx) X(CallExS) X(CallExI) X(Print) X(Input) X(InputS) X(Cls)           \
  X(End) X(Err) X(Fault)                                                                                  \
  /* Fused sequences of the instructions above (see Fuse()). Each ...M form follows its plain  */       \
  /* form and starts with a line marker; both have a fixed length, so moving past them does   */        \
  /* not wait for a load. */                                                                             \
  X(FMarkJump) X(FCallEx) X(FCallExS) X(FCallExI)                                                         \
  X(FAssign1) X(FAssign1M) X(FAssignAdd) X(FAssignAddM) X(FAssignSub) X(FAssignSubM)                      \
  X(FAssignMul) X(FAssignMulM) X(FAssignDiv) X(FAssignDivM)                                               \
  X(FCmpEq) X(FCmpEqM) X(FCmpNe) X(FCmpNeM) X(FCmpGt) X(FCmpGtM) X(FCmpGe) X(FCmpGeM)                     \
  X(FCmpLt) X(FCmpLtM) X(FCmpLe) X(FCmpLeM) X(FForLoop) X(FForLoopM) X(FAppendS) X(FAppendSM)           \
  X(FNext) X(FNextM) X(FBin) X(FBinM) X(FExprL) X(FExprLM) X(FExprR) X(FExprRM)                       \
  X(FTopEq) X(FTopEqM) X(FTopNe) X(FTopNeM) X(FTopGt) X(FTopGtM) X(FTopGe) X(FTopGeM)                     \
  X(FTopLt) X(FTopLtM) X(FTopLe) X(FTopLeM)
#define CALVORA_SCRIPT_OP_ENUM(name) name,
  enum class Op : std::uint8_t { CALVORA_SCRIPT_OPS(CALVORA_SCRIPT_OP_ENUM) };
#undef CALVORA_SCRIPT_OP_ENUM
  // Operand of a fused instruction: a constant (in consts_), a global or a
  // frame slot. The value is bases[kind][index] (see Run()).
  enum OperandKind : std::uint8_t { kConst, kGlobal, kLocal };

  // What is known of a string slot: whether its text holds a NUL. A host
  // function sees a string argument up to its first NUL; knowing that there
  // is none spares the scan. Every write to a string slot sets its mark.
  enum NulMark : std::uint8_t { kNulUnknown, kNulFree, kNulInside };

  // One argument that a fused host call reads straight from its source
  // instead of from a pushed copy.
  struct ArgSource {
    enum Kind : std::uint8_t { Num, Str, Ptr, Tag } kind = Num;
    std::uint8_t base = kConst;  // OperandKind; for Str: kConst = pool entry
    std::int32_t index = 0;
  };

  // Arithmetic of fused expression records (FBin, FExprL, FExprR).
  enum ArithOp : std::uint8_t { kAdd, kSub, kMul, kDiv, kMod };

  // 64 bytes: moving by a number of records is a shift.
  struct alignas(64) Instr {
    Op op = Op::Nop;
    std::uint8_t x = 0, y = 0, z = 0;  // fused: operand kinds
    std::uint8_t w = 0;                // fused: kind of a third operand
    std::uint8_t o1 = 0, o2 = 0;       // fused: ArithOp of expression records
    std::int32_t i = 0, j = 0, k = 0;
    std::int32_t l = 0;  // fused: index of a third operand; loop body line of FNext
    std::int32_t mark = -1;  // fused: line marker run first (-1 none)
    std::int32_t len = 1;    // number of instructions this record stands for
    // fused: the frame slots its operands use, basep + lowest .. basep +
    // highest offset, must lie in 1..kStackLimit for the record to run fused:
    // frame = lowest - 1, span = kStackLimit - 1 - (highest - lowest), and the
    // test is 0 <= basep + frame <= span. Without frame slots it always holds.
    std::int32_t frame = 0, span = kStackLimit;
    std::int32_t push = 0;  // fused host call: stack entries the single instructions would use
    // Jumps: records from this one to the jump target (the unfused records
    // too jump into the fused ones).
    std::int32_t to = 0;
    double n = 0;
  };

  template <bool kProgress>
  void Run(const TPrintProc& pproc, const TProgressProc& progress);
  void Fuse();
  // The arithmetic of fused expression records (an ArithOp), with the
  // single instructions' fault rules.
  static double Arith(std::uint8_t op, double a, double b);
  // Text of a string slot as a host function sees it: up to its first NUL.
  static std::u16string_view ArgText(const std::u16string& s, std::uint8_t& mark);
  static std::uint8_t MarkOf(const std::u16string& s);
  // String memory accounting, in code units of buffer capacity. Only string
  // operations touch it; the numeric instructions never do.
  void StartAccounting();
  void ReleaseStrings(bool variablesToo);
  // Gives `s` (a variable or stack entry) room for `size` code units;
  // "Out of memory" beyond maxStringLength, whatever room `s` already has.
  void MakeRoom(std::u16string& s, std::size_t size);
  // to := from, counting a larger buffer.
  void CopyString(std::u16string& to, const std::u16string& from);
  // Moves a string built outside the machine into `slot`.
  void Adopt(std::u16string& slot, std::u16string& fresh);

  void Fault(const std::u16string& text);
  void Message(const std::u16string& text);
  std::int32_t Pool(const std::u16string& s);

  TScriptHost* host_;
  TNullHost nullHost_;
  // The records of the loaded program: one per line plus the END record
  // after the last line, fused (see Fuse()), then the same lines unfused.
  std::vector<Instr> prog_;
  std::vector<Instr> orig_;  // the unfused records while Fuse() runs
  std::vector<std::u16string> pool_;
  std::vector<std::uint8_t> poolNul_;  // NulMark of each pool entry
  std::vector<double> consts_;         // numeric operands of fused records
  std::vector<ArgSource> args_;        // argument sources of fused host calls
  std::vector<THostCallback> callbacks_;
  bool loaded_ = false;
  bool ended_ = false;
  bool stoppedByError_ = false;
  int stkp_ = 0;
  int prgc_ = 0;
  int basep_ = 0;
  int lastline_ = 0;
  std::size_t heldUnits_ = 0;   // capacity of all variable and stack strings, plus retained text
  std::size_t limitUnits_ = 0;  // maxRunMemory in code units

  std::array<double, kDataEntries> gnum_{};
  std::array<std::intptr_t, kDataEntries> gptr_{};
  std::array<std::u16string, kDataEntries> gstr_{};
  std::array<std::uint8_t, kDataEntries> gnul_{};  // NulMark of gstr_

  std::array<double, kStackEntries> snum_{};
  std::array<std::intptr_t, kStackEntries> sptr_{};
  std::array<std::uint8_t, kStackEntries> styp_{};
  std::array<std::u16string, kStackEntries> sstr_{};
  std::array<std::uint8_t, kStackEntries> snul_{};  // NulMark of sstr_

  TParamArea params_{};
};

}  // namespace calvora::script
