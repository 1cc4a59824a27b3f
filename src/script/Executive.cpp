#include "Executive.h"

#include <cmath>

#include "ScriptMath.h"

namespace calvora::script {

namespace {

bool IsTrimmed(char16_t c) { return c <= 32; }

}  // namespace

TExecutive::TExecutive() : host_(&nullHost_) {
  prog_.reserve(1001);
  Clear();
}

void TExecutive::Clear() {
  // All 501 entries: a numeric variable always starts a run at 0.
  gnum_.fill(0);
  gptr_.fill(0);
  stkp_ = 0;
  prgc_ = 0;
  ended_ = false;
}

std::int32_t TExecutive::Pool(const std::u16string& s) {
  pool_.push_back(s);
  poolNul_.push_back(MarkOf(s));
  return static_cast<std::int32_t>(pool_.size() - 1);
}

void TExecutive::Message(const std::u16string& text) { host_->ShowMessage(text); }

void TExecutive::Fault(const std::u16string& text) {
  ended_ = true;
  stoppedByError_ = true;
  host_->ShowMessage(text);
}

void TExecutive::LoadSource(const TStringList& ls, const THostFunctionList& funcs) {
  pool_.clear();
  poolNul_.clear();
  consts_.clear();
  args_.clear();
  callbacks_.clear();
  for (const auto& f : funcs) callbacks_.push_back(f.callback);
  const std::size_t lines = ls.size();
  prog_.assign(lines + 1, Instr{});
  prog_[lines].op = Op::End;  // running off the end ends the run
  const std::int32_t emptyString = Pool(u"");
  TAsmParser ap;
  std::u16string w1, w2;
  for (std::size_t li = 0; li < lines; ++li) {
    ap.LoadLine(ls[li]);
    int p = 0;
    TAsmToken t1 = atkNull, t2 = atkNull;
    ap.Advance(w1, p, t1);
    ap.Advance(w2, p, t2);
    const double value = ap.Value();
    Instr in;
    bool haveInt = false;
    if (t2 == atkNumber) {
      in.n = value;
      in.i = static_cast<std::int32_t>(value);
      haveInt = true;
    } else if (t2 == atkFloat) {
      in.n = value;
    }
    auto fault = [&](const char16_t* text) {
      in.op = Op::Fault;
      in.i = Pool(text);
    };
    auto variable = [&](Op global, Op local) {
      if (in.i >= 0) {
        if (in.i >= kDataEntries) return fault(u"Script INTERNAL ERROR: Variable out of range");
        in.op = global;
      } else {
        in.op = local;
        in.i = in.i + 100;  // frame offset from basep
      }
    };
    auto target = [&](Op op) {
      if (in.i < 0 || static_cast<std::size_t>(in.i) > lines) return fault(u"Script INTERNAL ERROR: Jump out of range");
      in.op = op;
    };
    switch (t1) {
      case atkComma: in.op = Op::Mark; if (!haveInt) in.i = 0; break;
      // A bare number is a label line; one too large to be a label is no target either.
      case atkNumber: case atkFloat: case atkEndif: case atkEndfunc: case atkRepeat: in.op = Op::Nop; break;
      case atkpushc: in.op = Op::PushC; break;
      case atkpushcs:
        in.op = Op::PushCS;
        in.i = t2 == atkString ? Pool(w2) : emptyString;
        break;
      case atkpush: variable(Op::PushG, Op::PushL); break;
      case atkpushs: variable(Op::PushSG, Op::PushSL); break;
      case atkpushi: variable(Op::PushIG, Op::PushIL); break;
      case atkpushitag: in.op = Op::PushITag; break;
      case atkPopStore: variable(Op::PopStoreG, Op::PopStoreL); break;
      case atkPopstores: variable(Op::PopStoreSG, Op::PopStoreSL); break;
      case atkpopstorei: variable(Op::PopStoreIG, Op::PopStoreIL); break;
      case atkForcycle: variable(Op::ForCycleG, Op::ForCycleL); break;
      case atkPop: in.op = Op::Pop; break;
      case atkAdd: case atkOr: in.op = Op::Add; break;
      case atkSub: in.op = Op::Sub; break;
      case atkMul: case atkAnd: in.op = Op::Mul; break;
      case atkDiv: in.op = Op::Div; break;
      case atkMod: in.op = Op::Mod; break;
      case atkPow: in.op = Op::Pow; break;
      case atkMin: in.op = Op::Min; break;
      case atkMax: in.op = Op::Max; break;
      case atkInv: in.op = Op::Inv; break;
      case atkNot: in.op = Op::Not; break;
      case atkEq: in.op = Op::Eq; break;
      case atkNe: in.op = Op::Ne; break;
      case atkGt: in.op = Op::Gt; break;
      case atkGe: in.op = Op::Ge; break;
      case atkLt: in.op = Op::Lt; break;
      case atkLe: in.op = Op::Le; break;
      case atkEqs: in.op = Op::EqS; break;
      case atkNes: in.op = Op::NeS; break;
      case atkGts: in.op = Op::GtS; break;
      case atkGes: in.op = Op::GeS; break;
      case atkLts: in.op = Op::LtS; break;
      case atkLes: in.op = Op::LeS; break;
      case atkAdds: in.op = Op::AddS; break;
      case atkAddcrlfs: in.op = Op::AddCrlfS; break;
      case atkSubs: in.op = Op::SubS; break;
      case atkJump: target(Op::Jump); break;
      case atkPopnjump: target(Op::PopNJump); break;
      case atkCall: target(Op::Call); break;
      case atkReturn: in.op = Op::Return; break;
      case atkInitfunc:
        if (in.i < 0 || in.i >= kStackLimit) fault(u"Script Stack overflow");
        else in.op = Op::InitFunc;
        break;
      case atkretfunc: in.op = Op::RetFunc; break;
      case atkCallex: case atkCallexs: case atkCallexi:
        if (!haveInt || in.i < 0 || static_cast<std::size_t>(in.i) >= callbacks_.size() || !callbacks_[static_cast<std::size_t>(in.i)]) {
          fault(u"Script INTERNAL ERROR: Unknown function");
        } else {
          in.op = t1 == atkCallex ? Op::CallEx : t1 == atkCallexs ? Op::CallExS : Op::CallExI;
        }
        break;
      case atkPrint: in.op = Op::Print; break;
      case atkInput: in.op = Op::Input; break;
      case atkInputs: in.op = Op::InputS; break;
      case atkCls: in.op = Op::Cls; break;
      case atkEnd: in.op = Op::End; break;
      case atkErr:
        in.op = Op::Err;
        in.i = t2 == atkString ? Pool(w2) : emptyString;
        break;
      default:
        Message(u"Script Unknown asm instruction");
        in = Instr{};
        in.op = Op::Nop;
        break;
    }
    prog_[li] = in;
  }
  orig_ = prog_;
  if (fuse) Fuse();
  // The single records follow the fused ones: a fused record that cannot
  // run as one step goes on with the single instructions from its line.
  prog_.insert(prog_.end(), orig_.begin(), orig_.end());
  orig_.clear();
  orig_.shrink_to_fit();
  // Jumps move by a record count, so that they need not look up their line.
  for (std::size_t r = 0; r < prog_.size(); ++r) {
    Instr& in = prog_[r];
    std::int32_t line;
    switch (in.op) {
      case Op::Jump: case Op::PopNJump: case Op::FMarkJump:
      case Op::FCmpEq: case Op::FCmpEqM: case Op::FCmpNe: case Op::FCmpNeM: case Op::FCmpGt: case Op::FCmpGtM:
      case Op::FCmpGe: case Op::FCmpGeM: case Op::FCmpLt: case Op::FCmpLtM: case Op::FCmpLe: case Op::FCmpLeM:
      case Op::FTopEq: case Op::FTopEqM: case Op::FTopNe: case Op::FTopNeM: case Op::FTopGt: case Op::FTopGtM:
      case Op::FTopGe: case Op::FTopGeM: case Op::FTopLt: case Op::FTopLtM: case Op::FTopLe: case Op::FTopLeM:
        line = in.i;
        break;
      case Op::FNext: case Op::FNextM: line = in.l; break;
      default: continue;
    }
    in.to = line - static_cast<std::int32_t>(r);
  }
  loaded_ = true;
}

// Replaces frequent instruction sequences by one record that does the same
// work. The records behind the first one stay as they are, so a jump into
// the middle of a sequence still runs the single instructions; a sequence
// is fused only when no jump or return lands inside it. A fused record
// falls back to the single instructions whenever one of them would report
// a fault (stack room, frame slots), so the messages stay the same.
void TExecutive::Fuse() {
  const std::size_t n = orig_.size();
  std::vector<char> target(n + 1, 0);
  target[0] = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Op op = orig_[i].op;
    if (op == Op::Jump || op == Op::PopNJump || op == Op::Call) target[static_cast<std::size_t>(orig_[i].i)] = 1;
    if (op == Op::Call) target[i + 1] = 1;
  }
  auto isOperand = [&](std::size_t i) {
    const Op op = orig_[i].op;
    return op == Op::PushC || op == Op::PushG || op == Op::PushL;
  };
  auto addConst = [&](double v) {
    consts_.push_back(v);
    return static_cast<std::int32_t>(consts_.size() - 1);
  };
  // Frame offsets used by the record being built (none yet: lowest > highest).
  std::int64_t lowest = 1, highest = 0;
  auto useLocal = [&](Instr&, std::int32_t offset) {
    if (offset < lowest) lowest = offset;
    if (offset > highest) highest = offset;
  };
  // Numeric operand from a PUSHC, PUSH of a global or PUSH of a frame slot.
  auto operand = [&](Instr& f, std::size_t i, std::uint8_t& kind, std::int32_t& idx) {
    const Instr& in = orig_[i];
    if (in.op == Op::PushC) {
      kind = kConst;
      idx = addConst(in.n);
    } else {
      kind = in.op == Op::PushG ? kGlobal : kLocal;
      idx = in.i;
      if (kind == kLocal) useLocal(f, idx);
    }
  };
  auto destination = [&](Instr& f, std::size_t i) {
    const Instr& in = orig_[i];
    f.i = in.i;
    f.z = in.op == Op::PopStoreL ? kLocal : kGlobal;
    if (f.z == kLocal) useLocal(f, f.i);
  };
  // An argument a host call can read in place: a push without side effects.
  auto argSource = [&](Instr& f, std::size_t i, ArgSource& a) {
    const Instr& in = orig_[i];
    switch (in.op) {
      case Op::PushC: a = {ArgSource::Num, kConst, addConst(in.n)}; return true;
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
    useLocal(f, in.i);
    return true;
  };
  auto free = [&](std::size_t from, std::size_t count) {  // no target in (from, from + count)
    if (from + count > n) return false;
    for (std::size_t k = from + 1; k < from + count; ++k)
      if (target[k]) return false;
    return true;
  };
  auto isPopStore = [&](std::size_t i) { return orig_[i].op == Op::PopStoreG || orig_[i].op == Op::PopStoreL; };
  auto assignOp = [](Op op) {
    switch (op) {
      case Op::Add: return Op::FAssignAdd;
      case Op::Sub: return Op::FAssignSub;
      case Op::Mul: return Op::FAssignMul;
      case Op::Div: return Op::FAssignDiv;
      default: return Op::Nop;
    }
  };
  auto compareOp = [](Op op) {
    switch (op) {
      case Op::Eq: return Op::FCmpEq;
      case Op::Ne: return Op::FCmpNe;
      case Op::Gt: return Op::FCmpGt;
      case Op::Ge: return Op::FCmpGe;
      case Op::Lt: return Op::FCmpLt;
      case Op::Le: return Op::FCmpLe;
      default: return Op::Nop;
    }
  };
  auto topCompareOp = [](Op op) {
    switch (op) {
      case Op::Eq: return Op::FTopEq;
      case Op::Ne: return Op::FTopNe;
      case Op::Gt: return Op::FTopGt;
      case Op::Ge: return Op::FTopGe;
      case Op::Lt: return Op::FTopLt;
      default: return Op::FTopLe;
    }
  };
  auto arithOf = [](Op op, std::uint8_t& code) {
    switch (op) {
      case Op::Add: code = kAdd; return true;
      case Op::Sub: code = kSub; return true;
      case Op::Mul: code = kMul; return true;
      case Op::Div: code = kDiv; return true;
      case Op::Mod: code = kMod; return true;
      default: return false;
    }
  };
  constexpr std::size_t kMaxFusedArgs = 3 * kParamAreaSize;

  for (std::size_t i = 0; i < n; ++i) {
    std::size_t s = i;  // start of the statement body (after an optional marker)
    std::int32_t mark = -1;
    if (orig_[i].op == Op::Mark) {
      mark = orig_[i].i;
      s = i + 1;
      if (s >= n || target[s]) continue;
    }
    const std::size_t head = s - i;  // 1 with a marker
    Instr f;
    f.mark = mark;
    lowest = 1;
    highest = 0;
    auto fits = [&](std::size_t count) { return free(i, head + count) && s + count <= n; };

    if (orig_[s].op == Op::Jump && mark >= 0) {
      f.op = Op::FMarkJump;
      f.i = orig_[s].i;
      f.len = 2;
    } else if (fits(5) && isOperand(s) && orig_[s + 1].op == Op::PushC &&
               (orig_[s + 2].op == Op::ForCycleG || orig_[s + 2].op == Op::ForCycleL) &&
               (orig_[s + 3].op == Op::Ge || orig_[s + 3].op == Op::Le) && orig_[s + 4].op == Op::PopNJump) {
      // FOR loop head: limit, step, FORCYCLE, GE/LE, POPNJUMP.
      f.op = Op::FForLoop;
      operand(f, s, f.x, f.j);                       // limit
      f.n = orig_[s + 1].n;                          // step
      f.y = orig_[s + 2].op == Op::ForCycleG ? kGlobal : kLocal;
      f.k = orig_[s + 2].i;                          // loop variable
      if (f.y == kLocal) useLocal(f, f.k);
      f.z = orig_[s + 3].op == Op::Ge ? 1 : 0;
      f.i = orig_[s + 4].i;                          // exit line
      f.push = 2;
      f.len = static_cast<std::int32_t>(head + 5);
    } else if (fits(6) && isOperand(s) && isOperand(s + 1) && isOperand(s + 2) &&
               arithOf(orig_[s + 3].op, f.o2) && arithOf(orig_[s + 4].op, f.o1) && isPopStore(s + 5)) {
      // d = a op1 (b op2 c)
      f.op = Op::FExprR;
      operand(f, s, f.x, f.j);
      operand(f, s + 1, f.y, f.k);
      operand(f, s + 2, f.w, f.l);
      destination(f, s + 5);
      f.push = 3;
      f.len = static_cast<std::int32_t>(head + 6);
    } else if (fits(6) && isOperand(s) && isOperand(s + 1) && arithOf(orig_[s + 2].op, f.o1) &&
               isOperand(s + 3) && arithOf(orig_[s + 4].op, f.o2) && isPopStore(s + 5)) {
      // d = (a op1 b) op2 c
      f.op = Op::FExprL;
      operand(f, s, f.x, f.j);
      operand(f, s + 1, f.y, f.k);
      operand(f, s + 3, f.w, f.l);
      destination(f, s + 5);
      f.push = 2;
      f.len = static_cast<std::int32_t>(head + 6);
    } else if (fits(4) && isOperand(s) && isOperand(s + 1) && assignOp(orig_[s + 2].op) != Op::Nop &&
               isPopStore(s + 3)) {
      f.op = assignOp(orig_[s + 2].op);
      operand(f, s, f.x, f.j);
      operand(f, s + 1, f.y, f.k);
      destination(f, s + 3);
      f.push = 2;
      f.len = static_cast<std::int32_t>(head + 4);
    } else if (fits(4) && isOperand(s) && isOperand(s + 1) && compareOp(orig_[s + 2].op) != Op::Nop &&
               orig_[s + 3].op == Op::PopNJump) {
      f.op = compareOp(orig_[s + 2].op);
      operand(f, s, f.x, f.j);
      operand(f, s + 1, f.y, f.k);
      f.i = orig_[s + 3].i;
      f.push = 2;
      f.len = static_cast<std::int32_t>(head + 4);
    } else if (fits(4) && orig_[s].op == Op::PushSG &&
               (orig_[s + 1].op == Op::PushCS || orig_[s + 1].op == Op::PushSG) && orig_[s + 2].op == Op::AddS &&
               orig_[s + 3].op == Op::PopStoreSG && orig_[s + 3].i == orig_[s].i) {
      // v$ = v$ + constant or v$ = v$ + w$: append in place.
      f.op = Op::FAppendS;
      f.i = orig_[s].i;
      f.x = orig_[s + 1].op == Op::PushCS ? kConst : kGlobal;
      f.j = orig_[s + 1].i;
      f.push = 2;
      f.len = static_cast<std::int32_t>(head + 4);
    } else if (fits(3) && isOperand(s) && isOperand(s + 1) && arithOf(orig_[s + 2].op, f.o1)) {
      // a op b as an operand of what follows.
      f.op = Op::FBin;
      operand(f, s, f.x, f.j);
      operand(f, s + 1, f.y, f.k);
      f.push = 2;
      f.len = static_cast<std::int32_t>(head + 3);
    } else if (fits(3) && isOperand(s) && compareOp(orig_[s + 1].op) != Op::Nop && orig_[s + 2].op == Op::PopNJump) {
      // The value on the stack compared with an operand, and the jump.
      f.op = topCompareOp(orig_[s + 1].op);
      operand(f, s, f.y, f.k);
      f.i = orig_[s + 2].i;
      f.push = 1;
      f.len = static_cast<std::int32_t>(head + 3);
    } else if (fits(2) && isOperand(s) && isPopStore(s + 1)) {
      f.op = Op::FAssign1;
      operand(f, s, f.x, f.j);
      destination(f, s + 1);
      f.push = 1;
      f.len = static_cast<std::int32_t>(head + 2);
    } else {
      // A host call: the arguments pushed right before it are read where
      // they are (no copy of a string variable), the rest from the stack.
      std::size_t m = 0;  // pushes without side effects before PUSHC count, CALLEX
      ArgSource a;
      Instr probe;
      while (m < kMaxFusedArgs && s + m < n && argSource(probe, s + m, a) && (m == 0 || !target[s + m])) ++m;
      lowest = 1;
      highest = 0;
      // The count's PUSHC may itself have been taken as an argument.
      for (std::size_t take = m + 1; take-- > 0;) {
        const std::size_t c = s + take;  // the count's PUSHC
        if (!(c + 1 < n && fits(take + 2) && orig_[c].op == Op::PushC)) continue;
        const Op call = orig_[c + 1].op;
        if (call != Op::CallEx && call != Op::CallExS && call != Op::CallExI) continue;
        const double count = orig_[c].n;
        if (!(count >= static_cast<double>(take) && count <= static_cast<double>(kMaxFusedArgs) &&
              count == std::trunc(count)))
          continue;
        f.op = call == Op::CallEx ? Op::FCallEx : call == Op::CallExS ? Op::FCallExS : Op::FCallExI;
        f.i = orig_[c + 1].i;  // host function
        f.j = static_cast<std::int32_t>(args_.size());
        f.k = static_cast<std::int32_t>(take);
        f.y = static_cast<std::uint8_t>(count);
        for (std::size_t q = 0; q < take; ++q) {
          argSource(f, s + q, a);
          args_.push_back(a);
        }
        f.push = static_cast<std::int32_t>(take + 1);
        f.len = static_cast<std::int32_t>(head + take + 2);
        break;
      }
    }
    if (f.op == Op::Nop) continue;
    const std::int64_t span = kStackLimit - 1 - (highest - lowest);
    if (span < 0) continue;  // no frame holds all its slots: it never runs fused
    f.frame = static_cast<std::int32_t>(lowest - 1);
    f.span = static_cast<std::int32_t>(span);
    if (mark >= 0 && f.op >= Op::FAssign1) f.op = static_cast<Op>(static_cast<int>(f.op) + 1);
    prog_[i] = f;
  }

  // NEXT: the jump back to a fused FOR loop head takes the loop's step and
  // test itself and goes on to the loop body or past the loop.
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t mark = orig_[i].op == Op::Mark ? orig_[i].i : -1;
    const std::size_t s = mark >= 0 ? i + 1 : i;
    if (s >= n || orig_[s].op != Op::Jump || (s != i && target[s])) continue;
    const Instr& loop = prog_[static_cast<std::size_t>(orig_[s].i)];
    if (loop.op != Op::FForLoop) continue;
    Instr f = loop;
    f.op = mark >= 0 ? Op::FNextM : Op::FNext;
    f.mark = mark;
    f.l = orig_[s].i + loop.len;  // the loop body
    f.len = static_cast<std::int32_t>(s - i) + 1 + loop.len;
    prog_[i] = f;
  }
}

void TExecutive::Execute(const TPrintProc& pproc, const TProgressProc& progress) {
  Clear();
  stoppedByError_ = false;
  if (!loaded_ || prog_.empty()) return;
  strings_.StartRun(maxStringLength, maxRunMemory);
  try {
    if (progress) Run<true>(pproc, progress);
    else Run<false>(pproc, progress);
  } catch (const EScriptOutOfMemory&) {
    // Give the memory back: the next run starts with room, not with what
    // this one piled up.
    strings_.ReleaseAll();
    throw;
  }
  strings_.ReleaseStrings(false);
}

CALVORA_HOT_INLINE double TExecutive::Arith(std::uint8_t op, double a, double b) {
  switch (op) {
    case kAdd: return ScriptAdd(a, b);
    case kSub: return ScriptSub(a, b);
    case kMul: return ScriptMul(a, b);
    case kDiv: return ScriptDiv(a, b);
    default: return ScriptMod(a, b);
  }
}

template <bool kProgress>
void TExecutive::Run(const TPrintProc& pproc, const TProgressProc& progress) {
  // code[0 .. lines] are the fused records, orig[0 .. lines] the single ones.
  const Instr* const code = prog_.data();
  const int lines = static_cast<int>(prog_.size() / 2) - 1;
  const Instr* const orig = code + lines + 1;
  double* const num = snum_.data();
  std::intptr_t* const ptr = sptr_.data();
  SlotType* const typ = styp_.data();
  std::u16string* const str = strings_.Stack();
  double* const gnum = gnum_.data();
  std::intptr_t* const gptr = gptr_.data();
  std::u16string* const gstr = strings_.Variables();
  std::uint8_t* const snul = strings_.StackMarks();
  std::uint8_t* const gnul = strings_.VariableMarks();

  // The record being run is the program counter; its line is PC().
  const Instr* in = code;
  int sp = 0;
  int bp = basep_;
  int tick = 16;
#define PC() (in < orig ? static_cast<int>(in - code) : static_cast<int>(in - orig))
  // in, sp and bp stay out of the lambdas below so that they can live in
  // registers; SYNC keeps the machine's fields current before anything
  // outside the loop runs.
#define SYNC()      \
  do {              \
    stkp_ = sp;     \
    prgc_ = PC();   \
    basep_ = bp;    \
  } while (0)
  // Where the operands of fused records live, by OperandKind; the frame's
  // entry follows basep.
  double* bases[3] = {consts_.data(), gnum, num + bp};
#define SET_BP(to)             \
  do {                         \
    bp = (to);                 \
    bases[kLocal] = num + bp;  \
  } while (0)
  // Arguments of a host call delivered so far, by type.
  struct TArgCount {
    int n = 0, s = 0, p = 0;
  };
  // Delivers stack entry e as the next argument of its type; false when the
  // parameter area has no room left for that type.
  auto stackArg = [=, this](int e, TArgCount& ac) {
    if (typ[e] == SlotType::String) {
      if (ac.s >= kParamAreaSize) return false;
      params_[static_cast<std::size_t>(ac.s++)].s = ArgText(str[e], snul[e]);
    } else if (typ[e] == SlotType::Pointer) {
      if (ac.p >= kParamAreaSize) return false;
      params_[static_cast<std::size_t>(ac.p++)].p = ptr[e];
    } else {
      if (ac.n >= kParamAreaSize) return false;
      params_[static_cast<std::size_t>(ac.n++)].n = num[e];
    }
    return true;
  };
  // Calls host function `handle` with the arguments in the parameter area
  // and puts its result into stack entry sp (after SYNC and ++sp); `kind` is
  // CallEx, CallExS or CallExI. The arguments are off the stack, so there is
  // room for the result.
  auto callHost = [=, this](std::int32_t handle, Op kind, int sp) {
    THostCall call{params_, *host_, *this, 0, {}, 0};
    callbacks_[static_cast<std::size_t>(handle)](call);
    if (kind == Op::CallEx) {
      typ[sp] = SlotType::Number;
      num[sp] = call.n;
    } else if (kind == Op::CallExS) {
      strings_.Adopt(str[sp], call.s);
      snul[sp] = call.sNulFree ? kNulFree : kNulUnknown;
      typ[sp] = SlotType::String;
    } else {
      typ[sp] = SlotType::Pointer;
      ptr[sp] = call.p;
    }
  };

// Value of a fused operand: a constant, a global or a frame slot.
#define OPERAND(kind, idx) bases[kind][idx]
// A fused record runs as one step only when none of its single instructions
// would report a fault; otherwise the single instructions run (and report).
// `push` is the number of stack entries the single instructions would use.
#define FUSED_OR_SINGLE(push)                                                             \
  if (sp + (push) > kStackLimit ||                                                       \
      static_cast<unsigned>(bp + in->frame) > static_cast<unsigned>(in->span)) {            \
    in = orig + (in - code);                                                             \
    goto dispatch;                                                                       \
  }                                                                                      \
  if (kHead) lastline_ = in->mark

#define FAULT(text)   \
  do {                \
    SYNC();           \
    Fault(text);      \
    goto done;        \
  } while (0)
#define NEED_PUSH(k) \
  if (sp + (k) > kStackLimit) FAULT(u"Script Stack overflow")
#define NEED(k) \
  if (sp < (k)) FAULT(u"Stack overflow")
#define TYPE_MESSAGE(text) \
  do {                     \
    SYNC();                \
    Message(text);         \
    if (ended_) goto done; \
  } while (0)
#define POP_NUM(dst)                                        \
  do {                                                      \
    if (sp < 1) FAULT(u"Script Stack overflow");            \
    if (typ[sp] != SlotType::Number) TYPE_MESSAGE(u"stack wrong type");    \
    dst = num[sp--];                                        \
  } while (0)
#define CHECK_TYPE(t)                                                    \
  do {                                                                   \
    if (sp < 1) FAULT(u"Script Stack overflow");                         \
    if (typ[sp] != (t)) TYPE_MESSAGE(u"Script stack wrong type");        \
  } while (0)
#define LOCAL_INDEX(var, offset)                                   \
  const int var = bp + (offset);                                   \
  if (var < 1 || var > kStackLimit) FAULT(u"Script Stack overflow")
#define BINARY(expr)         \
  do {                       \
    NEED(2);                 \
    const double b = num[sp];\
    const double a = num[sp - 1]; \
    --sp;                    \
    num[sp] = (expr);        \
    typ[sp] = SlotType::Number;             \
  } while (0)
#define STRCMP(cmp)                                   \
  do {                                                \
    NEED(2);                                          \
    const int c = str[sp - 1].compare(str[sp]);       \
    --sp;                                             \
    num[sp] = (c cmp 0) ? 1 : 0;                      \
    typ[sp] = SlotType::Number;                                      \
  } while (0)

// Each handler ends by moving on itself (GO, GO_TO): with the GNU labels-as-
// values extension it jumps straight to the next record's handler, which
// spares the switch's range test and gives every handler its own indirect
// jump. Only a run with a progress handler counts the instructions.
#if defined(__GNUC__)
#define CALVORA_THREADED 1
#define CALVORA_SCRIPT_OP_LABEL(name) &&L_##name,
  static const void* const kHandlers[] = {CALVORA_SCRIPT_OPS(CALVORA_SCRIPT_OP_LABEL)};
#undef CALVORA_SCRIPT_OP_LABEL
#define CASE(name) \
  case Op::name:   \
  L_##name
#define GO(count)                                                  \
  do {                                                             \
    if constexpr (kProgress) {                                     \
      tick -= in->len;                                             \
      in += (count);                                               \
      goto next;                                                   \
    } else {                                                       \
      in += (count);                                               \
      goto* kHandlers[static_cast<std::size_t>(in->op)];           \
    }                                                              \
  } while (0)
#define GO_TO(line)                                                \
  do {                                                             \
    if constexpr (kProgress) {                                     \
      tick -= in->len;                                             \
      in = code + (line);                                          \
      goto next;                                                   \
    } else {                                                       \
      in = code + (line);                                          \
      goto* kHandlers[static_cast<std::size_t>(in->op)];           \
    }                                                              \
  } while (0)
#else
#define CASE(name) case Op::name
#define GO(count)                             \
  do {                                        \
    if constexpr (kProgress) tick -= in->len; \
    in += (count);                            \
    goto next;                                \
  } while (0)
#define GO_TO(line)                           \
  do {                                        \
    if constexpr (kProgress) tick -= in->len; \
    in = code + (line);                       \
    goto next;                                \
  } while (0)
#endif

  for (;;) {
  dispatch:
#ifdef CALVORA_THREADED
    goto* kHandlers[static_cast<std::size_t>(in->op)];
#endif
    switch (in->op) {
      CASE(Nop):
        GO(1);
      CASE(Mark):
        lastline_ = in->i;
        GO(1);
      CASE(PushC):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Number;
        num[sp] = in->n;
        GO(1);
      CASE(PushCS):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::String;
        strings_.Copy(str[sp], pool_[static_cast<std::size_t>(in->i)]);
        snul[sp] = poolNul_[static_cast<std::size_t>(in->i)];
        break;
      CASE(PushG):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Number;
        num[sp] = gnum[in->i];
        GO(1);
      CASE(PushL): {
        LOCAL_INDEX(v, in->i);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Number;
        num[sp] = num[v];
        GO(1);
      }
      CASE(PushSG):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::String;
        strings_.Copy(str[sp], gstr[in->i]);
        snul[sp] = gnul[in->i];
        break;
      CASE(PushSL): {
        LOCAL_INDEX(v, in->i);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::String;
        strings_.Copy(str[sp], str[v]);
        snul[sp] = snul[v];
        break;
      }
      CASE(PushIG):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = gptr[in->i];
        break;
      CASE(PushIL): {
        LOCAL_INDEX(v, in->i);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = ptr[v];
        break;
      }
      CASE(PushITag):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = tagobject;
        break;
      CASE(PopStoreG):
        POP_NUM(gnum[in->i]);
        GO(1);
      CASE(PopStoreL): {
        LOCAL_INDEX(v, in->i);
        double x;
        POP_NUM(x);
        num[v] = x;
        GO(1);
      }
      CASE(PopStoreSG):
        CHECK_TYPE(SlotType::String);
        gstr[in->i].swap(str[sp]);
        std::swap(gnul[in->i], snul[sp]);
        --sp;
        break;
      CASE(PopStoreSL): {
        LOCAL_INDEX(v, in->i);
        CHECK_TYPE(SlotType::String);
        if (v != sp) {
          str[v].swap(str[sp]);
          std::swap(snul[v], snul[sp]);
        }
        --sp;
        break;
      }
      CASE(PopStoreIG):
        CHECK_TYPE(SlotType::Pointer);
        gptr[in->i] = ptr[sp--];
        break;
      CASE(PopStoreIL): {
        LOCAL_INDEX(v, in->i);
        CHECK_TYPE(SlotType::Pointer);
        ptr[v] = ptr[sp--];
        break;
      }
      CASE(Pop):
        if (sp < 1) FAULT(u"Script Stack overflow");
        --sp;
        break;
      CASE(Add): BINARY(ScriptAdd(a, b)); GO(1);
      CASE(Sub): BINARY(ScriptSub(a, b)); GO(1);
      CASE(Mul): BINARY(ScriptMul(a, b)); GO(1);
      CASE(Div): BINARY(ScriptDiv(a, b)); GO(1);
      CASE(Mod): BINARY(ScriptMod(a, b)); GO(1);
      CASE(Pow): BINARY(ScriptPow(a, b)); GO(1);
      CASE(Min): BINARY(b < a ? b : a); GO(1);
      CASE(Max): BINARY(b > a ? b : a); GO(1);
      CASE(Eq): BINARY(a == b ? 1.0 : 0.0); GO(1);
      CASE(Ne): BINARY(a != b ? 1.0 : 0.0); GO(1);
      CASE(Gt): BINARY(a > b ? 1.0 : 0.0); GO(1);
      CASE(Ge): BINARY(a >= b ? 1.0 : 0.0); GO(1);
      CASE(Lt): BINARY(a < b ? 1.0 : 0.0); GO(1);
      CASE(Le): BINARY(a <= b ? 1.0 : 0.0); GO(1);
      CASE(Inv):
        NEED(1);
        num[sp] = 0 - num[sp];
        typ[sp] = SlotType::Number;
        break;
      CASE(Not):
        NEED(1);
        num[sp] = num[sp] == 0 ? 1 : 0;
        typ[sp] = SlotType::Number;
        break;
      CASE(EqS): STRCMP(==); break;
      CASE(NeS): STRCMP(!=); break;
      CASE(GtS): STRCMP(>); break;
      CASE(GeS): STRCMP(>=); break;
      CASE(LtS): STRCMP(<); break;
      CASE(LeS): STRCMP(<=); break;
      CASE(AddS): {
        NEED(2);
        const std::size_t size = str[sp - 1].size() + str[sp].size();
        if (size > str[sp - 1].capacity() || size > maxStringLength) strings_.MakeRoom(str[sp - 1], size);
        str[sp - 1] += str[sp];
        snul[sp - 1] = JoinedMark(snul[sp - 1], snul[sp]);
        --sp;
        typ[sp] = SlotType::String;
        break;
      }
      CASE(AddCrlfS): {
        NEED(2);
        const std::size_t size = str[sp - 1].size() + str[sp].size() + 2;
        if (size > str[sp - 1].capacity() || size > maxStringLength) strings_.MakeRoom(str[sp - 1], size);
        str[sp - 1] += u"\r\n";
        str[sp - 1] += str[sp];
        snul[sp - 1] = JoinedMark(snul[sp - 1], snul[sp]);
        --sp;
        typ[sp] = SlotType::String;
        break;
      }
      CASE(SubS): {
        NEED(2);
        const double c = std::nearbyint(num[sp]);
        --sp;
        std::u16string& s = str[sp];
        if (c > 0) {
          s.resize(c >= static_cast<double>(s.size()) ? 0 : s.size() - static_cast<std::size_t>(c));
          if (snul[sp] == kNulInside) snul[sp] = kNulUnknown;  // the NUL may have been cut off
        }
        break;
      }
      CASE(Jump):
        GO(in->to);
      CASE(PopNJump): {
        double x;
        POP_NUM(x);
        if (x == 0) GO(in->to);
        GO(1);
      }
      CASE(Call):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = PC() + 1;
        GO_TO(in->i);
      CASE(Return): {
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != SlotType::Pointer) FAULT(u"Script stack wrong type");
        const std::intptr_t r = ptr[sp--];
        if (r < 0 || r > lines) FAULT(u"Script stack wrong type");
        GO_TO(static_cast<int>(r));
      }
      CASE(InitFunc):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = bp;
        SET_BP(sp);
        if (sp + in->i > kStackLimit) FAULT(u"Script Stack overflow");
        sp += in->i;
        GO(1);
      CASE(RetFunc): {
        NEED(1);
        const int result = sp;  // its string is moved down below, not copied
        const SlotType rt = typ[sp];
        const double rn = num[sp];
        const std::intptr_t rp = ptr[sp];
        sp = bp;
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != SlotType::Pointer) FAULT(u"Script stack wrong type");
        const std::intptr_t savedBp = ptr[sp--];
        if (savedBp < 0 || savedBp > kStackLimit) FAULT(u"Script stack wrong type");
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != SlotType::Pointer) FAULT(u"Script stack wrong type");
        const std::intptr_t ret = ptr[sp--];
        if (ret < 0 || ret > lines) FAULT(u"Script stack wrong type");
        double argc;
        POP_NUM(argc);
        const double c = std::nearbyint(argc);
        if (!(c >= 0 && c <= sp)) FAULT(u"Stack overflow");
        sp -= static_cast<int>(c);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = rt;
        num[sp] = rn;
        ptr[sp] = rp;
        if (result != sp) {
          str[sp].swap(str[result]);
          std::swap(snul[sp], snul[result]);
        }
        SET_BP(static_cast<int>(savedBp));
        GO_TO(static_cast<int>(ret));
      }
      CASE(ForCycleG):
        NEED(1);
        gnum[in->i] = ScriptAdd(gnum[in->i], num[sp]);
        num[sp] = gnum[in->i];
        break;
      CASE(ForCycleL): {
        LOCAL_INDEX(v, in->i);
        NEED(1);
        num[v] = ScriptAdd(num[v], num[sp]);
        num[sp] = num[v];
        break;
      }
      CASE(CallEx):
      CASE(CallExS):
      CASE(CallExI): {
        double argc;
        POP_NUM(argc);
        const double c = std::nearbyint(argc);
        if (!(c >= 0)) FAULT(u"Stack overflow");
        if (c > sp) FAULT(u"Stack overflow");
        const int count = static_cast<int>(c);
        TArgCount counts;
        for (auto& e : params_) e = TParamEntry{};
        for (int k = 0; k < count; ++k)
          if (!stackArg(sp - k, counts)) FAULT(u"Script INTERNAL ERROR: Too many parameters");
        sp -= count;
        SYNC();
        ++sp;
        callHost(in->i, in->op, sp);
        if (ended_) goto done;
        break;
      }
      CASE(Print): {
        double cnt;
        POP_NUM(cnt);
        const double cr = std::nearbyint(cnt);
        std::u16string text;
        if (cr == 0) {
          // PRINT alone: an empty line
        } else {
          if (!(cr > 0 && cr <= sp)) FAULT(u"Script Print Stack overflow");
          const int c = static_cast<int>(cr);
          const int base = sp - c;  // entries base+1 .. sp, read from the deepest
          {  // the layout's scratch ends here
            const char16_t sep = host_->DecimalSeparator();
            // The layout first (separators checked, numbers formatted, blanks
            // counted), so the line's length is known before any text is copied.
            std::vector<std::u16string> numbers;
            std::array<std::size_t, kStackEntries / 2 + 1> pads{};
            std::size_t total = 0;
            for (int k = 1; k <= c; k += 2) {
              const auto e = static_cast<std::size_t>(base + k);
              std::size_t len;
              if (typ[e] == SlotType::String) {
                len = str[e].size();
              } else {
                numbers.push_back(u" " + FormatGeneral(num[e], 13, sep) + u" ");
                len = numbers.back().size();
              }
              std::size_t pad = 0;
              if (k < c) {
                const bool comma = typ[e + 1] == SlotType::String && str[e + 1] == u",";
                const bool semicolon = typ[e + 1] == SlotType::String && str[e + 1] == u";";
                if (!comma && !semicolon) FAULT(u"Script Print syntax");
                // Blanks up to the next multiple of 14 (a whole 14 after an empty item).
                if (comma) pad = len <= 14 ? 14 - len : (14 - len % 14) % 14;
              }
              pads[static_cast<std::size_t>(k / 2)] = pad;
              total += len + pad;
            }
            if (total > maxStringLength || !strings_.HasRoomFor(total)) RaiseOutOfMemory();
            text.reserve(total);
            std::size_t nextNumber = 0;
            for (int k = 1; k <= c; k += 2) {
              const auto e = static_cast<std::size_t>(base + k);
              text += typ[e] == SlotType::String ? str[e] : numbers[nextNumber++];
              text.append(pads[static_cast<std::size_t>(k / 2)], u' ');
            }
          }
          sp = base;
          // The print procedure takes a NUL-terminated text: it ends at the first NUL.
          const std::size_t nul = text.find(u'\0');
          if (nul != std::u16string::npos) text.resize(nul);
        }
        SYNC();
        if (pproc) pproc(&text);
        if (ended_) goto done;
        break;
      }
      CASE(Input):
      CASE(InputS): {
        CHECK_TYPE(SlotType::String);
        const std::u16string prompt = str[sp--];
        SYNC();
        std::u16string value;
        if (!host_->InputQuery(u"INPUT", prompt, value)) value.clear();
        if (ended_) goto done;
        ++sp;  // the prompt's entry
        if (in->op == Op::InputS) {
          strings_.Adopt(str[sp], value);
          snul[sp] = kNulUnknown;
          typ[sp] = SlotType::String;
        } else {
          std::size_t a = 0, b = value.size();
          while (a < b && IsTrimmed(value[a])) ++a;
          while (b > a && IsTrimmed(value[b - 1])) --b;
          double v = 0;
          bool overflow = false;
          ScanNumberPrefix(std::u16string_view(value).substr(a, b - a), v, overflow, u'.',
                           host_->DecimalSeparator());
          if (overflow) RaiseOverflow();
          typ[sp] = SlotType::Number;
          num[sp] = v;
        }
        break;
      }
      CASE(Cls):
        SYNC();
        if (pproc) pproc(nullptr);
        if (ended_) goto done;
        break;
      CASE(End):
        lastline_ = 0;
        ended_ = true;
        goto done;
      CASE(Err):
        FAULT(u"Script INTERNAL ERROR: " + pool_[static_cast<std::size_t>(in->i)]);
        break;
      CASE(Fault):
        FAULT(pool_[static_cast<std::size_t>(in->i)]);
        break;

      // ---- fused sequences ----
      CASE(FMarkJump):
        lastline_ = in->mark;
        GO(in->to);
// A fused record in its two forms: without and with a line marker first.
#define TWO_HEADS(name, ...)               \
  CASE(name): {                         \
    constexpr int kHead = 0;               \
    __VA_ARGS__                            \
  }                                        \
  CASE(name##M): {                         \
    constexpr int kHead = 1;               \
    __VA_ARGS__                            \
  }
      TWO_HEADS(FAssign1,
        FUSED_OR_SINGLE(1);
        OPERAND(in->z, in->i) = OPERAND(in->x, in->j);
        GO(kHead + 2);)
#define FUSED_ASSIGN(name, fn)                                                \
  TWO_HEADS(name,                                                             \
    FUSED_OR_SINGLE(2);                                                       \
    OPERAND(in->z, in->i) = fn(OPERAND(in->x, in->j), OPERAND(in->y, in->k)); \
    GO(kHead + 4);)
      FUSED_ASSIGN(FAssignAdd, ScriptAdd)
      FUSED_ASSIGN(FAssignSub, ScriptSub)
      FUSED_ASSIGN(FAssignMul, ScriptMul)
      FUSED_ASSIGN(FAssignDiv, ScriptDiv)
#undef FUSED_ASSIGN
#define FUSED_COMPARE(name, cmp)                           \
  TWO_HEADS(name,                                          \
    FUSED_OR_SINGLE(2);                                    \
    if (OPERAND(in->x, in->j) cmp OPERAND(in->y, in->k)) GO(kHead + 4); \
    GO(in->to);)
      FUSED_COMPARE(FCmpEq, ==)
      FUSED_COMPARE(FCmpNe, !=)
      FUSED_COMPARE(FCmpGt, >)
      FUSED_COMPARE(FCmpGe, >=)
      FUSED_COMPARE(FCmpLt, <)
      FUSED_COMPARE(FCmpLe, <=)
#undef FUSED_COMPARE
// The single instructions: push the operand, compare (reading the entry
// below as a number, whatever its type), pop the result and jump.
#define FUSED_TOP_COMPARE(name, cmp)                       \
  TWO_HEADS(name,                                          \
    if (sp < 1) {                                          \
      in = orig + (in - code);                             \
      goto dispatch;                                       \
    }                                                      \
    FUSED_OR_SINGLE(1);                                    \
    const double a = num[sp--];                            \
    if (a cmp OPERAND(in->y, in->k)) GO(kHead + 3);        \
    GO(in->to);)
      FUSED_TOP_COMPARE(FTopEq, ==)
      FUSED_TOP_COMPARE(FTopNe, !=)
      FUSED_TOP_COMPARE(FTopGt, >)
      FUSED_TOP_COMPARE(FTopGe, >=)
      FUSED_TOP_COMPARE(FTopLt, <)
      FUSED_TOP_COMPARE(FTopLe, <=)
#undef FUSED_TOP_COMPARE
      TWO_HEADS(FForLoop,
        FUSED_OR_SINGLE(2);
        const double limit = OPERAND(in->x, in->j);
        double& var = OPERAND(in->y, in->k);
        const double v = ScriptAdd(var, in->n);
        var = v;
        const bool go = in->z ? (limit >= v) : (limit <= v);
        if (go) GO(kHead + 5);
        GO_TO(in->i);)
      TWO_HEADS(FAppendS,
        FUSED_OR_SINGLE(2);
        std::u16string& dst = gstr[in->i];
        const auto from = static_cast<std::size_t>(in->j);
        const std::u16string& add = in->x == kConst ? pool_[from] : gstr[from];
        const std::uint8_t addMark = in->x == kConst ? poolNul_[from] : gnul[from];
        const std::size_t size = dst.size() + add.size();
        if (size > dst.capacity() || size > maxStringLength) strings_.MakeRoom(dst, size);
        dst += add;
        gnul[in->i] = JoinedMark(gnul[in->i], addMark);
        GO(kHead + 4);)
      TWO_HEADS(FNext,
        FUSED_OR_SINGLE(2);
        const double limit = OPERAND(in->x, in->j);
        double& var = OPERAND(in->y, in->k);
        const double v = ScriptAdd(var, in->n);
        var = v;
        const bool go = in->z ? (limit >= v) : (limit <= v);
        if (go) GO(in->to);
        GO_TO(in->i);)
      TWO_HEADS(FBin,
        FUSED_OR_SINGLE(2);
        const double r = Arith(in->o1, OPERAND(in->x, in->j), OPERAND(in->y, in->k));
        ++sp;
        typ[sp] = SlotType::Number;
        num[sp] = r;
        GO(kHead + 3);)
      TWO_HEADS(FExprL,
        FUSED_OR_SINGLE(2);
        const double ab = Arith(in->o1, OPERAND(in->x, in->j), OPERAND(in->y, in->k));
        OPERAND(in->z, in->i) = Arith(in->o2, ab, OPERAND(in->w, in->l));
        GO(kHead + 6);)
      TWO_HEADS(FExprR,
        FUSED_OR_SINGLE(3);
        const double a = OPERAND(in->x, in->j);
        const double bc = Arith(in->o2, OPERAND(in->y, in->k), OPERAND(in->w, in->l));
        OPERAND(in->z, in->i) = Arith(in->o1, a, bc);
        GO(kHead + 6);)
#undef TWO_HEADS
      CASE(FCallEx):
      CASE(FCallExS):
      CASE(FCallExI): {
        // The last in->k arguments come from their variables or constants,
        // the others (in->y in all) from the stack.
        const int kHead = in->mark >= 0;
        FUSED_OR_SINGLE(in->push);
        const int fromStack = in->y - in->k;
        if (fromStack > sp) {
          in = orig + (in - code);
          goto dispatch;
        }
        TArgCount counts;
        bool room = true;
        for (auto& e : params_) e = TParamEntry{};
        const ArgSource* const src = args_.data() + in->j;
        for (int q = in->k - 1; q >= 0 && room; --q) {
          const ArgSource& a = src[q];
          switch (a.kind) {
            case ArgSource::Num:
              room = counts.n < kParamAreaSize;
              if (room) params_[static_cast<std::size_t>(counts.n++)].n = OPERAND(a.base, a.index);
              break;
            case ArgSource::Str: {
              room = counts.s < kParamAreaSize;
              if (!room) break;
              std::u16string_view text;
              if (a.base == kConst) {
                text = ArgText(pool_[static_cast<std::size_t>(a.index)], poolNul_[static_cast<std::size_t>(a.index)]);
              } else if (a.base == kGlobal) {
                text = ArgText(gstr[a.index], gnul[a.index]);
              } else {
                text = ArgText(str[bp + a.index], snul[bp + a.index]);
              }
              params_[static_cast<std::size_t>(counts.s++)].s = text;
              break;
            }
            case ArgSource::Ptr:
              room = counts.p < kParamAreaSize;
              if (room) params_[static_cast<std::size_t>(counts.p++)].p = a.base == kGlobal ? gptr[a.index] : ptr[bp + a.index];
              break;
            case ArgSource::Tag:
              room = counts.p < kParamAreaSize;
              if (room) params_[static_cast<std::size_t>(counts.p++)].p = tagobject;
              break;
          }
        }
        for (int q = 0; q < fromStack && room; ++q) room = stackArg(sp - q, counts);
        if (!room) {
          in = orig + (in - code);
          goto dispatch;
        }
        sp -= fromStack;
        const Instr* const call = in;
        in += call->len - 1;  // the CALLEX line, while the host function runs
        SYNC();
        ++sp;
        callHost(call->i, call->op == Op::FCallEx ? Op::CallEx : call->op == Op::FCallExS ? Op::CallExS : Op::CallExI, sp);
        if (ended_) goto done;
        in = call;
        GO(call->len);
      }
    }
    // A handler that ends in break has run one record of one line.
    if constexpr (kProgress) tick -= in->len;
    ++in;
  next: __attribute__((unused));
    if constexpr (kProgress) {
      if (tick <= 0) {
        tick = 16;
        SYNC();
        progress();
        if (ended_) goto done;
      }
    }
  }
done:
  SYNC();
#undef FAULT
#undef NEED_PUSH
#undef NEED
#undef TYPE_MESSAGE
#undef POP_NUM
#undef CHECK_TYPE
#undef LOCAL_INDEX
#undef BINARY
#undef STRCMP
#undef OPERAND
#undef FUSED_OR_SINGLE
#undef CASE
#undef SYNC
#undef SET_BP
#undef GO
#undef GO_TO
#undef PC
#undef CALVORA_THREADED
}

}  // namespace calvora::script
