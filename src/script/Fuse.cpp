#include "Fuse.h"

#include <cmath>

#include "ScriptHost.h"

namespace calvora::script {

namespace {

// Most arguments a fused host call may have: the parameter area's room for
// each of the three types.
constexpr std::size_t kMaxFusedArgs = 3 * kParamAreaSize;

Op AssignOp(Op op) {
  switch (op) {
    case Op::Add: return Op::FAssignAdd;
    case Op::Sub: return Op::FAssignSub;
    case Op::Mul: return Op::FAssignMul;
    case Op::Div: return Op::FAssignDiv;
    default: return Op::Nop;
  }
}

Op CompareOp(Op op) {
  switch (op) {
    case Op::Eq: return Op::FCmpEq;
    case Op::Ne: return Op::FCmpNe;
    case Op::Gt: return Op::FCmpGt;
    case Op::Ge: return Op::FCmpGe;
    case Op::Lt: return Op::FCmpLt;
    case Op::Le: return Op::FCmpLe;
    default: return Op::Nop;
  }
}

// Only called for an operation CompareOp takes.
Op TopCompareOp(Op op) {
  switch (op) {
    case Op::Eq: return Op::FTopEq;
    case Op::Ne: return Op::FTopNe;
    case Op::Gt: return Op::FTopGt;
    case Op::Ge: return Op::FTopGe;
    case Op::Lt: return Op::FTopLt;
    default: return Op::FTopLe;
  }
}

// The ArithOp of an arithmetic instruction, set into `code`; false for others.
bool ArithOf(Op op, std::uint8_t& code) {
  switch (op) {
    case Op::Add: code = kAdd; return true;
    case Op::Sub: code = kSub; return true;
    case Op::Mul: code = kMul; return true;
    case Op::Div: code = kDiv; return true;
    case Op::Mod: code = kMod; return true;
    default: return false;
  }
}

// Where fusing may start: line `at`, an optional line marker there, and the
// statement's body from line `body`.
struct TStatement {
  std::size_t at = 0;
  std::size_t body = 0;
  std::size_t head = 0;  // body - at: 1 with a marker
  std::int32_t mark = -1;
};

// Each pattern below tries one kind of fused record for a statement. It
// fills the record and returns true when the statement starts with its
// sequence. The patterns are tried in a fixed order, the first that fits
// wins; a pattern that does not fit may have set the record's o1 and o2
// while testing, which the record then keeps (only expression records read
// them).
class TFuser {
 public:
  TFuser(const std::vector<Instr>& single, TProgram& program)
      : single_(single), program_(program), n_(single.size()), target_(n_ + 1, 0) {
    target_[0] = 1;
    for (std::size_t i = 0; i < n_; ++i) {
      const Op op = single_[i].op;
      if (op == Op::Jump || op == Op::PopNJump || op == Op::Call) target_[static_cast<std::size_t>(single_[i].i)] = 1;
      if (op == Op::Call) target_[i + 1] = 1;
    }
  }

  void FuseStatements();
  // NEXT: the jump back to a fused FOR loop head takes the loop's step and
  // test itself and goes on to the loop body or past the loop.
  void FuseNextJumps();

 private:
  bool IsOperand(std::size_t i) const {
    const Op op = single_[i].op;
    return op == Op::PushC || op == Op::PushG || op == Op::PushL;
  }
  bool IsPopStore(std::size_t i) const { return single_[i].op == Op::PopStoreG || single_[i].op == Op::PopStoreL; }
  // No jump target in (from, from + count), all of it inside the program.
  bool NoTargetInside(std::size_t from, std::size_t count) const {
    if (from + count > n_) return false;
    for (std::size_t k = from + 1; k < from + count; ++k)
      if (target_[k]) return false;
    return true;
  }
  // Whether the statement's body has `count` instructions that can be fused.
  bool Fits(const TStatement& st, std::size_t count) const {
    return NoTargetInside(st.at, st.head + count) && st.body + count <= n_;
  }
  std::int32_t AddConst(double v) {
    program_.consts.push_back(v);
    return static_cast<std::int32_t>(program_.consts.size() - 1);
  }
  void UseLocal(std::int32_t offset) {
    if (offset < lowest_) lowest_ = offset;
    if (offset > highest_) highest_ = offset;
  }
  void Operand(std::size_t i, std::uint8_t& kind, std::int32_t& idx);
  void Destination(Instr& f, std::size_t i);
  bool ArgSourceOf(std::size_t i, ArgSource& a);

  bool MarkJump(const TStatement& st, Instr& f);
  bool ForLoop(const TStatement& st, Instr& f);
  bool ExprRight(const TStatement& st, Instr& f);
  bool ExprLeft(const TStatement& st, Instr& f);
  bool Assign(const TStatement& st, Instr& f);
  bool Compare(const TStatement& st, Instr& f);
  bool AppendString(const TStatement& st, Instr& f);
  bool Binary(const TStatement& st, Instr& f);
  bool TopCompare(const TStatement& st, Instr& f);
  bool Assign1(const TStatement& st, Instr& f);
  bool HostCall(const TStatement& st, Instr& f);

  const std::vector<Instr>& single_;
  TProgram& program_;
  const std::size_t n_;
  std::vector<char> target_;  // lines a jump, a call or a return lands on
  // Frame offsets used by the record being built (none yet: lowest > highest).
  std::int64_t lowest_ = 1, highest_ = 0;
};

// Numeric operand from a PUSHC, PUSH of a global or PUSH of a frame slot.
void TFuser::Operand(std::size_t i, std::uint8_t& kind, std::int32_t& idx) {
  const Instr& in = single_[i];
  if (in.op == Op::PushC) {
    kind = kConst;
    idx = AddConst(in.n);
  } else {
    kind = in.op == Op::PushG ? kGlobal : kLocal;
    idx = in.i;
    if (kind == kLocal) UseLocal(idx);
  }
}

void TFuser::Destination(Instr& f, std::size_t i) {
  const Instr& in = single_[i];
  f.i = in.i;
  f.z = in.op == Op::PopStoreL ? kLocal : kGlobal;
  if (f.z == kLocal) UseLocal(f.i);
}

// An argument a host call can read in place: a push without side effects.
bool TFuser::ArgSourceOf(std::size_t i, ArgSource& a) {
  const Instr& in = single_[i];
  switch (in.op) {
    case Op::PushC: a = {ArgSource::Num, kConst, AddConst(in.n)}; return true;
    case Op::PushG: a = {ArgSource::Num, kGlobal, in.i}; return true;
    case Op::PushL: a = {ArgSource::Num, kLocal, in.i}; break;
    case Op::PushCS: a = {ArgSource::Str, kConst, in.i}; return true;
    case Op::PushSG: a = {ArgSource::Str, kGlobal, in.i}; return true;
    case Op::PushSL: a = {ArgSource::Str, kLocal, in.i}; break;
    case Op::PushIG: a = {ArgSource::Ptr, kGlobal, in.i}; return true;
    case Op::PushIL: a = {ArgSource::Ptr, kLocal, in.i}; break;
    case Op::PushITag: a = {ArgSource::Tag, kConst, 0}; return true;
    default: return false;
  }
  UseLocal(in.i);
  return true;
}

bool TFuser::MarkJump(const TStatement& st, Instr& f) {
  if (!(single_[st.body].op == Op::Jump && st.mark >= 0)) return false;
  f.op = Op::FMarkJump;
  f.i = single_[st.body].i;
  f.len = 2;
  return true;
}

// FOR loop head: limit, step, FORCYCLE, GE/LE, POPNJUMP.
bool TFuser::ForLoop(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 5) && IsOperand(s) && single_[s + 1].op == Op::PushC &&
        (single_[s + 2].op == Op::ForCycleG || single_[s + 2].op == Op::ForCycleL) &&
        (single_[s + 3].op == Op::Ge || single_[s + 3].op == Op::Le) && single_[s + 4].op == Op::PopNJump))
    return false;
  f.op = Op::FForLoop;
  Operand(s, f.x, f.j);  // limit
  f.n = single_[s + 1].n;  // step
  f.y = single_[s + 2].op == Op::ForCycleG ? kGlobal : kLocal;
  f.k = single_[s + 2].i;  // loop variable
  if (f.y == kLocal) UseLocal(f.k);
  f.z = single_[s + 3].op == Op::Ge ? 1 : 0;
  f.i = single_[s + 4].i;  // exit line
  f.push = 2;
  f.len = static_cast<std::int32_t>(st.head + 5);
  return true;
}

// d = a op1 (b op2 c)
bool TFuser::ExprRight(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 6) && IsOperand(s) && IsOperand(s + 1) && IsOperand(s + 2) && ArithOf(single_[s + 3].op, f.o2) &&
        ArithOf(single_[s + 4].op, f.o1) && IsPopStore(s + 5)))
    return false;
  f.op = Op::FExprR;
  Operand(s, f.x, f.j);
  Operand(s + 1, f.y, f.k);
  Operand(s + 2, f.w, f.l);
  Destination(f, s + 5);
  f.push = 3;
  f.len = static_cast<std::int32_t>(st.head + 6);
  return true;
}

// d = (a op1 b) op2 c
bool TFuser::ExprLeft(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 6) && IsOperand(s) && IsOperand(s + 1) && ArithOf(single_[s + 2].op, f.o1) && IsOperand(s + 3) &&
        ArithOf(single_[s + 4].op, f.o2) && IsPopStore(s + 5)))
    return false;
  f.op = Op::FExprL;
  Operand(s, f.x, f.j);
  Operand(s + 1, f.y, f.k);
  Operand(s + 3, f.w, f.l);
  Destination(f, s + 5);
  f.push = 2;
  f.len = static_cast<std::int32_t>(st.head + 6);
  return true;
}

// d = a op b
bool TFuser::Assign(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 4) && IsOperand(s) && IsOperand(s + 1) && AssignOp(single_[s + 2].op) != Op::Nop && IsPopStore(s + 3)))
    return false;
  f.op = AssignOp(single_[s + 2].op);
  Operand(s, f.x, f.j);
  Operand(s + 1, f.y, f.k);
  Destination(f, s + 3);
  f.push = 2;
  f.len = static_cast<std::int32_t>(st.head + 4);
  return true;
}

// a cmp b and the jump taken when it does not hold.
bool TFuser::Compare(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 4) && IsOperand(s) && IsOperand(s + 1) && CompareOp(single_[s + 2].op) != Op::Nop &&
        single_[s + 3].op == Op::PopNJump))
    return false;
  f.op = CompareOp(single_[s + 2].op);
  Operand(s, f.x, f.j);
  Operand(s + 1, f.y, f.k);
  f.i = single_[s + 3].i;
  f.push = 2;
  f.len = static_cast<std::int32_t>(st.head + 4);
  return true;
}

// v$ = v$ + constant or v$ = v$ + w$: append in place.
bool TFuser::AppendString(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 4) && single_[s].op == Op::PushSG &&
        (single_[s + 1].op == Op::PushCS || single_[s + 1].op == Op::PushSG) && single_[s + 2].op == Op::AddS &&
        single_[s + 3].op == Op::PopStoreSG && single_[s + 3].i == single_[s].i))
    return false;
  f.op = Op::FAppendS;
  f.i = single_[s].i;
  f.x = single_[s + 1].op == Op::PushCS ? kConst : kGlobal;
  f.j = single_[s + 1].i;
  f.push = 2;
  f.len = static_cast<std::int32_t>(st.head + 4);
  return true;
}

// a op b as an operand of what follows.
bool TFuser::Binary(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 3) && IsOperand(s) && IsOperand(s + 1) && ArithOf(single_[s + 2].op, f.o1))) return false;
  f.op = Op::FBin;
  Operand(s, f.x, f.j);
  Operand(s + 1, f.y, f.k);
  f.push = 2;
  f.len = static_cast<std::int32_t>(st.head + 3);
  return true;
}

// The value on the stack compared with an operand, and the jump.
bool TFuser::TopCompare(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 3) && IsOperand(s) && CompareOp(single_[s + 1].op) != Op::Nop && single_[s + 2].op == Op::PopNJump))
    return false;
  f.op = TopCompareOp(single_[s + 1].op);
  Operand(s, f.y, f.k);
  f.i = single_[s + 2].i;
  f.push = 1;
  f.len = static_cast<std::int32_t>(st.head + 3);
  return true;
}

// d = a
bool TFuser::Assign1(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  if (!(Fits(st, 2) && IsOperand(s) && IsPopStore(s + 1))) return false;
  f.op = Op::FAssign1;
  Operand(s, f.x, f.j);
  Destination(f, s + 1);
  f.push = 1;
  f.len = static_cast<std::int32_t>(st.head + 2);
  return true;
}

// A host call: the arguments pushed right before it are read where they are
// (no copy of a string variable), the rest from the stack.
bool TFuser::HostCall(const TStatement& st, Instr& f) {
  const std::size_t s = st.body;
  std::size_t m = 0;  // pushes without side effects before PUSHC count, CALLEX
  ArgSource a;
  while (m < kMaxFusedArgs && s + m < n_ && ArgSourceOf(s + m, a) && (m == 0 || !target_[s + m])) ++m;
  lowest_ = 1;
  highest_ = 0;
  // The count's PUSHC may itself have been taken as an argument.
  for (std::size_t take = m + 1; take-- > 0;) {
    const std::size_t c = s + take;  // the count's PUSHC
    if (!(c + 1 < n_ && Fits(st, take + 2) && single_[c].op == Op::PushC)) continue;
    const Op call = single_[c + 1].op;
    if (call != Op::CallEx && call != Op::CallExS && call != Op::CallExI) continue;
    const double count = single_[c].n;
    if (!(count >= static_cast<double>(take) && count <= static_cast<double>(kMaxFusedArgs) &&
          count == std::trunc(count)))
      continue;
    f.op = call == Op::CallEx ? Op::FCallEx : call == Op::CallExS ? Op::FCallExS : Op::FCallExI;
    f.i = single_[c + 1].i;  // host function
    f.j = static_cast<std::int32_t>(program_.args.size());
    f.k = static_cast<std::int32_t>(take);
    f.y = static_cast<std::uint8_t>(count);
    for (std::size_t q = 0; q < take; ++q) {
      ArgSourceOf(s + q, a);
      program_.args.push_back(a);
    }
    f.push = static_cast<std::int32_t>(take + 1);
    f.len = static_cast<std::int32_t>(st.head + take + 2);
    return true;
  }
  return false;
}

void TFuser::FuseStatements() {
  for (std::size_t i = 0; i < n_; ++i) {
    TStatement st;
    st.at = i;
    st.body = i;
    if (single_[i].op == Op::Mark) {
      st.mark = single_[i].i;
      st.body = i + 1;
      if (st.body >= n_ || target_[st.body]) continue;
    }
    st.head = st.body - i;
    Instr f;
    f.mark = st.mark;
    lowest_ = 1;
    highest_ = 0;
    const bool fused = MarkJump(st, f) || ForLoop(st, f) || ExprRight(st, f) || ExprLeft(st, f) || Assign(st, f) ||
                       Compare(st, f) || AppendString(st, f) || Binary(st, f) || TopCompare(st, f) ||
                       Assign1(st, f) || HostCall(st, f);
    if (!fused) continue;
    const std::int64_t span = kStackLimit - 1 - (highest_ - lowest_);
    if (span < 0) continue;  // no frame holds all its slots: it never runs fused
    f.frame = static_cast<std::int32_t>(lowest_ - 1);
    f.span = static_cast<std::int32_t>(span);
    if (st.mark >= 0 && f.op >= Op::FAssign1) f.op = static_cast<Op>(static_cast<int>(f.op) + 1);
    program_.code[i] = f;
  }
}

void TFuser::FuseNextJumps() {
  for (std::size_t i = 0; i < n_; ++i) {
    const std::int32_t mark = single_[i].op == Op::Mark ? single_[i].i : -1;
    const std::size_t s = mark >= 0 ? i + 1 : i;
    if (s >= n_ || single_[s].op != Op::Jump || (s != i && target_[s])) continue;
    const Instr& loop = program_.code[static_cast<std::size_t>(single_[s].i)];
    if (loop.op != Op::FForLoop) continue;
    Instr f = loop;
    f.op = mark >= 0 ? Op::FNextM : Op::FNext;
    f.mark = mark;
    f.l = single_[s].i + loop.len;  // the loop body
    f.len = static_cast<std::int32_t>(s - i) + 1 + loop.len;
    program_.code[i] = f;
  }
}

}  // namespace

void FuseSequences(const std::vector<Instr>& single, TProgram& program) {
  TFuser fuser(single, program);
  fuser.FuseStatements();
  fuser.FuseNextJumps();
}

}  // namespace calvora::script
