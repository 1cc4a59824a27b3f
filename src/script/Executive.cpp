#include "Executive.h"

#include <cmath>

#include "ScriptMath.h"

namespace calvora::script {

namespace {

// Leading part of a stack string handed to a host function: up to its first NUL.
std::u16string_view UpToNul(const std::u16string& s) {
  const std::size_t nul = s.find(u'\0');
  return nul == std::u16string::npos ? std::u16string_view(s) : std::u16string_view(s).substr(0, nul);
}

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
  Fuse();
  loaded_ = true;
}

// Replaces frequent instruction sequences by one record that does the same
// work. The records behind the first one stay as they are, so a jump into
// the middle of a sequence still runs the single instructions; a sequence
// is fused only when no jump or return lands inside it.
void TExecutive::Fuse() {
  const std::size_t n = prog_.size();
  std::vector<char> target(n + 1, 0);
  target[0] = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Op op = orig_[i].op;
    if (op == Op::Jump || op == Op::PopNJump || op == Op::Call) target[static_cast<std::size_t>(orig_[i].i)] = 1;
    if (op == Op::Call) target[i + 1] = 1;
  }
  auto operand = [&](std::size_t i, std::uint8_t& kind, std::int32_t& idx, double& val) {
    const Instr& in = orig_[i];
    switch (in.op) {
      case Op::PushC: kind = kConst; val = in.n; return true;
      case Op::PushG: kind = kGlobal; idx = in.i; return true;
      case Op::PushL: kind = kLocal; idx = in.i; return true;
      default: return false;
    }
  };
  auto free = [&](std::size_t from, std::size_t count) {  // no target in (from, from + count)
    if (from + count > n) return false;
    for (std::size_t k = from + 1; k < from + count; ++k)
      if (target[k]) return false;
    return true;
  };
  auto isArith = [](Op op) { return op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div; };
  auto isCompare = [](Op op) {
    return op == Op::Eq || op == Op::Ne || op == Op::Gt || op == Op::Ge || op == Op::Lt || op == Op::Le;
  };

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
    bool fused = false;

    if (orig_[s].op == Op::Jump && mark >= 0) {
      f.op = Op::FMarkJump;
      f.i = orig_[s].i;
      f.len = 2;
      fused = true;
    } else if (free(i, head + 5) && s + 4 < n && (orig_[s + 1].op == Op::PushC) &&
               (orig_[s + 2].op == Op::ForCycleG || orig_[s + 2].op == Op::ForCycleL) &&
               (orig_[s + 3].op == Op::Ge || orig_[s + 3].op == Op::Le) && orig_[s + 4].op == Op::PopNJump &&
               operand(s, f.x, f.j, f.m)) {
      // FOR loop head: limit, step, FORCYCLE, GE/LE, POPNJUMP.
      f.op = Op::FForLoop;
      f.n = orig_[s + 1].n;                          // step
      f.y = orig_[s + 2].op == Op::ForCycleG ? kGlobal : kLocal;
      f.k = orig_[s + 2].i;                          // loop variable
      f.z = orig_[s + 3].op == Op::Ge ? 1 : 0;
      f.i = orig_[s + 4].i;                          // exit line
      f.len = static_cast<std::int32_t>(head + 5);
      fused = true;
    } else if (free(i, head + 4) && s + 3 < n && isArith(orig_[s + 2].op) &&
               (orig_[s + 3].op == Op::PopStoreG || orig_[s + 3].op == Op::PopStoreL) &&
               operand(s, f.x, f.j, f.n) && operand(s + 1, f.y, f.k, f.m)) {
      f.op = Op::FAssign;
      f.z = static_cast<std::uint8_t>(orig_[s + 2].op);
      f.i = orig_[s + 3].i;
      f.len = static_cast<std::int32_t>(head + 4);
      // destination kind travels in the upper bit of z
      if (orig_[s + 3].op == Op::PopStoreL) f.z |= 0x80;
      fused = true;
    } else if (free(i, head + 4) && s + 3 < n && isCompare(orig_[s + 2].op) && orig_[s + 3].op == Op::PopNJump &&
               operand(s, f.x, f.j, f.n) && operand(s + 1, f.y, f.k, f.m)) {
      f.op = Op::FCmpJump;
      f.z = static_cast<std::uint8_t>(orig_[s + 2].op);
      f.i = orig_[s + 3].i;
      f.len = static_cast<std::int32_t>(head + 4);
      fused = true;
    } else if (free(i, head + 4) && s + 3 < n && orig_[s].op == Op::PushSG &&
               (orig_[s + 1].op == Op::PushCS || orig_[s + 1].op == Op::PushSG) && orig_[s + 2].op == Op::AddS &&
               orig_[s + 3].op == Op::PopStoreSG && orig_[s + 3].i == orig_[s].i) {
      // v$ = v$ + constant or v$ = v$ + w$: append in place.
      f.op = Op::FAppendS;
      f.i = orig_[s].i;
      f.x = orig_[s + 1].op == Op::PushCS ? kConst : kGlobal;
      f.j = orig_[s + 1].i;
      f.len = static_cast<std::int32_t>(head + 4);
      fused = true;
    } else if (free(i, head + 2) && s + 1 < n &&
               (orig_[s + 1].op == Op::PopStoreG || orig_[s + 1].op == Op::PopStoreL) &&
               operand(s, f.x, f.j, f.n)) {
      f.op = Op::FAssign1;
      f.i = orig_[s + 1].i;
      f.z = orig_[s + 1].op == Op::PopStoreL ? 0x80 : 0;
      f.len = static_cast<std::int32_t>(head + 2);
      fused = true;
    }
    if (fused) prog_[i] = f;
  }
}

void TExecutive::StartAccounting() {
  limitUnits_ = maxRunMemory / sizeof(char16_t);
  // The stack starts empty, so what its entries still hold is dead.
  ReleaseStrings(false);
  std::size_t held = 0;
  for (const auto& s : gstr_) held += s.capacity();
  for (const auto& s : sstr_) held += s.capacity();
  heldUnits_ = held;
}

void TExecutive::ReleaseStrings(bool variablesToo) {
  for (auto& s : sstr_) std::u16string().swap(s);
  if (variablesToo)
    for (auto& s : gstr_) std::u16string().swap(s);
}

void TExecutive::MakeRoom(std::u16string& s, std::size_t size) {
  const std::size_t old = s.capacity();
  if (size <= old) return;
  if (size > maxStringLength) RaiseOutOfMemory();
  // Growing may take up to twice the old buffer (amortised appending).
  const std::size_t worst = size > 2 * old ? size : 2 * old;
  if (heldUnits_ + worst > limitUnits_ + old) RaiseOutOfMemory();
  s.reserve(size);
  heldUnits_ = heldUnits_ - old + s.capacity();
}

void TExecutive::CopyString(std::u16string& to, const std::u16string& from) {
  if (from.size() > to.capacity()) MakeRoom(to, from.size());
  to.assign(from);
}

void TExecutive::Adopt(std::u16string& slot, std::u16string& fresh) {
  if (fresh.size() > maxStringLength) RaiseOutOfMemory();
  const std::size_t old = slot.capacity();
  const std::size_t cap = fresh.capacity();
  if (heldUnits_ + cap > limitUnits_ + old) RaiseOutOfMemory();
  slot.swap(fresh);
  heldUnits_ = heldUnits_ - old + cap;
}

void TExecutive::Retain(std::size_t units) {
  if (heldUnits_ + units > limitUnits_) RaiseOutOfMemory();
  heldUnits_ += units;
}

void TExecutive::Execute(const TPrintProc& pproc, const TProgressProc& progress) {
  Clear();
  stoppedByError_ = false;
  if (!loaded_ || prog_.empty()) return;
  StartAccounting();
  try {
    Run(pproc, progress);
  } catch (const EScriptOutOfMemory&) {
    // Give the memory back: the next run starts with room, not with what
    // this one piled up.
    ReleaseStrings(true);
    heldUnits_ = 0;
    throw;
  }
  ReleaseStrings(false);
}

void TExecutive::Run(const TPrintProc& pproc, const TProgressProc& progress) {
  const Instr* const code = prog_.data();
  const Instr* const orig = orig_.data();
  const int lines = static_cast<int>(prog_.size()) - 1;
  double* const num = snum_.data();
  std::intptr_t* const ptr = sptr_.data();
  std::uint8_t* const typ = styp_.data();
  std::u16string* const str = sstr_.data();
  double* const gnum = gnum_.data();
  std::intptr_t* const gptr = gptr_.data();
  std::u16string* const gstr = gstr_.data();

  int pc = 0;
  int sp = 0;
  int bp = basep_;
  const bool hasProgress = static_cast<bool>(progress);
  int tick = hasProgress ? 16 : 1 << 30;

  // Keep the machine's fields current before anything outside the loop runs.
  auto sync = [&] {
    stkp_ = sp;
    prgc_ = pc;
    basep_ = bp;
  };
  auto local = [&](std::int32_t offset) { return bp + offset; };
// Value of a fused operand: a constant, a global or a frame slot.
#define FETCH(kind, idx, c) ((kind) == kConst ? (c) : (kind) == kGlobal ? gnum[idx] : num[bp + (idx)])
#define LOCAL_OK(kind, idx) ((kind) != kLocal || (bp + (idx) >= 1 && bp + (idx) <= kStackLimit))

#define FAULT(text)   \
  do {                \
    sync();           \
    Fault(text);      \
    goto done;        \
  } while (0)
#define NEED_PUSH(k) \
  if (sp + (k) > kStackLimit) FAULT(u"Script Stack overflow")
#define NEED(k) \
  if (sp < (k)) FAULT(u"Stack overflow")
#define TYPE_MESSAGE(text) \
  do {                     \
    sync();                \
    Message(text);         \
    if (ended_) goto done; \
  } while (0)
#define POP_NUM(dst)                                        \
  do {                                                      \
    if (sp < 1) FAULT(u"Script Stack overflow");            \
    if (typ[sp] != 0) TYPE_MESSAGE(u"stack wrong type");    \
    dst = num[sp--];                                        \
  } while (0)
#define CHECK_TYPE(t)                                                    \
  do {                                                                   \
    if (sp < 1) FAULT(u"Script Stack overflow");                         \
    if (typ[sp] != (t)) TYPE_MESSAGE(u"Script stack wrong type");        \
  } while (0)
#define LOCAL_INDEX(var, offset)                                   \
  const int var = local(offset);                                   \
  if (var < 1 || var > kStackLimit) FAULT(u"Script Stack overflow")
#define BINARY(expr)         \
  do {                       \
    NEED(2);                 \
    const double b = num[sp];\
    const double a = num[sp - 1]; \
    --sp;                    \
    num[sp] = (expr);        \
    typ[sp] = 0;             \
  } while (0)
#define STRCMP(cmp)                                   \
  do {                                                \
    NEED(2);                                          \
    const int c = str[sp - 1].compare(str[sp]);       \
    --sp;                                             \
    num[sp] = (c cmp 0) ? 1 : 0;                      \
    typ[sp] = 0;                                      \
  } while (0)

  for (;;) {
    const Instr* in = &code[pc];
  dispatch:
    switch (in->op) {
      case Op::Nop:
        break;
      case Op::Mark:
        lastline_ = in->i;
        break;
      case Op::PushC:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 0;
        num[sp] = in->n;
        break;
      case Op::PushCS:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 2;
        CopyString(str[sp], pool_[static_cast<std::size_t>(in->i)]);
        break;
      case Op::PushG:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 0;
        num[sp] = gnum[in->i];
        break;
      case Op::PushL: {
        LOCAL_INDEX(v, in->i);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 0;
        num[sp] = num[v];
        break;
      }
      case Op::PushSG:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 2;
        CopyString(str[sp], gstr[in->i]);
        break;
      case Op::PushSL: {
        LOCAL_INDEX(v, in->i);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 2;
        CopyString(str[sp], str[v]);
        break;
      }
      case Op::PushIG:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 1;
        ptr[sp] = gptr[in->i];
        break;
      case Op::PushIL: {
        LOCAL_INDEX(v, in->i);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 1;
        ptr[sp] = ptr[v];
        break;
      }
      case Op::PushITag:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 1;
        ptr[sp] = tagobject;
        break;
      case Op::PopStoreG:
        POP_NUM(gnum[in->i]);
        break;
      case Op::PopStoreL: {
        LOCAL_INDEX(v, in->i);
        double x;
        POP_NUM(x);
        num[v] = x;
        break;
      }
      case Op::PopStoreSG:
        CHECK_TYPE(2);
        gstr[in->i].swap(str[sp]);
        --sp;
        break;
      case Op::PopStoreSL: {
        LOCAL_INDEX(v, in->i);
        CHECK_TYPE(2);
        if (v != sp) str[v].swap(str[sp]);
        --sp;
        break;
      }
      case Op::PopStoreIG:
        CHECK_TYPE(1);
        gptr[in->i] = ptr[sp--];
        break;
      case Op::PopStoreIL: {
        LOCAL_INDEX(v, in->i);
        CHECK_TYPE(1);
        ptr[v] = ptr[sp--];
        break;
      }
      case Op::Pop:
        if (sp < 1) FAULT(u"Script Stack overflow");
        --sp;
        break;
      case Op::Add: BINARY(ScriptAdd(a, b)); break;
      case Op::Sub: BINARY(ScriptSub(a, b)); break;
      case Op::Mul: BINARY(ScriptMul(a, b)); break;
      case Op::Div: BINARY(ScriptDiv(a, b)); break;
      case Op::Mod: BINARY(ScriptMod(a, b)); break;
      case Op::Pow: BINARY(ScriptPow(a, b)); break;
      case Op::Min: BINARY(b < a ? b : a); break;
      case Op::Max: BINARY(b > a ? b : a); break;
      case Op::Eq: BINARY(a == b ? 1.0 : 0.0); break;
      case Op::Ne: BINARY(a != b ? 1.0 : 0.0); break;
      case Op::Gt: BINARY(a > b ? 1.0 : 0.0); break;
      case Op::Ge: BINARY(a >= b ? 1.0 : 0.0); break;
      case Op::Lt: BINARY(a < b ? 1.0 : 0.0); break;
      case Op::Le: BINARY(a <= b ? 1.0 : 0.0); break;
      case Op::Inv:
        NEED(1);
        num[sp] = 0 - num[sp];
        typ[sp] = 0;
        break;
      case Op::Not:
        NEED(1);
        num[sp] = num[sp] == 0 ? 1 : 0;
        typ[sp] = 0;
        break;
      case Op::EqS: STRCMP(==); break;
      case Op::NeS: STRCMP(!=); break;
      case Op::GtS: STRCMP(>); break;
      case Op::GeS: STRCMP(>=); break;
      case Op::LtS: STRCMP(<); break;
      case Op::LeS: STRCMP(<=); break;
      case Op::AddS: {
        NEED(2);
        const std::size_t size = str[sp - 1].size() + str[sp].size();
        if (size > str[sp - 1].capacity()) MakeRoom(str[sp - 1], size);
        str[sp - 1] += str[sp];
        --sp;
        typ[sp] = 2;
        break;
      }
      case Op::AddCrlfS: {
        NEED(2);
        const std::size_t size = str[sp - 1].size() + str[sp].size() + 2;
        if (size > str[sp - 1].capacity()) MakeRoom(str[sp - 1], size);
        str[sp - 1] += u"\r\n";
        str[sp - 1] += str[sp];
        --sp;
        typ[sp] = 2;
        break;
      }
      case Op::SubS: {
        NEED(2);
        const double c = std::nearbyint(num[sp]);
        --sp;
        std::u16string& s = str[sp];
        if (c > 0) s.resize(c >= static_cast<double>(s.size()) ? 0 : s.size() - static_cast<std::size_t>(c));
        break;
      }
      case Op::Jump:
        pc = in->i - 1;
        break;
      case Op::PopNJump: {
        double x;
        POP_NUM(x);
        if (x == 0) pc = in->i - 1;
        break;
      }
      case Op::Call:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 1;
        ptr[sp] = pc + 1;
        pc = in->i - 1;
        break;
      case Op::Return: {
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != 1) FAULT(u"Script stack wrong type");
        const std::intptr_t r = ptr[sp--];
        if (r < 0 || r > lines) FAULT(u"Script stack wrong type");
        pc = static_cast<int>(r) - 1;
        break;
      }
      case Op::InitFunc:
        NEED_PUSH(1);
        ++sp;
        typ[sp] = 1;
        ptr[sp] = bp;
        bp = sp;
        if (sp + in->i > kStackLimit) FAULT(u"Script Stack overflow");
        sp += in->i;
        break;
      case Op::RetFunc: {
        NEED(1);
        const int result = sp;  // its string is moved down below, not copied
        const std::uint8_t rt = typ[sp];
        const double rn = num[sp];
        const std::intptr_t rp = ptr[sp];
        sp = bp;
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != 1) FAULT(u"Script stack wrong type");
        const std::intptr_t savedBp = ptr[sp--];
        if (savedBp < 0 || savedBp > kStackLimit) FAULT(u"Script stack wrong type");
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != 1) FAULT(u"Script stack wrong type");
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
        if (result != sp) str[sp].swap(str[result]);
        bp = static_cast<int>(savedBp);
        pc = static_cast<int>(ret) - 1;
        break;
      }
      case Op::ForCycleG:
        NEED(1);
        gnum[in->i] = ScriptAdd(gnum[in->i], num[sp]);
        num[sp] = gnum[in->i];
        break;
      case Op::ForCycleL: {
        LOCAL_INDEX(v, in->i);
        NEED(1);
        num[v] = ScriptAdd(num[v], num[sp]);
        num[sp] = num[v];
        break;
      }
      case Op::CallEx:
      case Op::CallExS:
      case Op::CallExI: {
        double argc;
        POP_NUM(argc);
        const double c = std::nearbyint(argc);
        if (!(c >= 0)) FAULT(u"Stack overflow");
        if (c > sp) FAULT(u"Stack overflow");
        const int count = static_cast<int>(c);
        for (auto& e : params_) e = TParamEntry{};
        int nn = 0, ns = 0, np = 0;
        for (int k = 0; k < count; ++k) {
          const int e = sp - k;
          if (typ[e] == 2) {
            if (ns >= kParamAreaSize) FAULT(u"Script INTERNAL ERROR: Too many parameters");
            params_[static_cast<std::size_t>(ns++)].s = UpToNul(str[e]);
          } else if (typ[e] == 1) {
            if (np >= kParamAreaSize) FAULT(u"Script INTERNAL ERROR: Too many parameters");
            params_[static_cast<std::size_t>(np++)].p = ptr[e];
          } else {
            if (nn >= kParamAreaSize) FAULT(u"Script INTERNAL ERROR: Too many parameters");
            params_[static_cast<std::size_t>(nn++)].n = num[e];
          }
        }
        sp -= count;
        sync();
        THostCall call{params_, *host_, *this, 0, {}, 0};
        callbacks_[static_cast<std::size_t>(in->i)](call);
        ++sp;  // room is certain: at least the count was popped
        if (in->op == Op::CallEx) {
          typ[sp] = 0;
          num[sp] = call.n;
        } else if (in->op == Op::CallExS) {
          Adopt(str[sp], call.s);
          typ[sp] = 2;
        } else {
          typ[sp] = 1;
          ptr[sp] = call.p;
        }
        if (ended_) goto done;
        break;
      }
      case Op::Print: {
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
              if (typ[e] == 2) {
                len = str[e].size();
              } else {
                numbers.push_back(u" " + FormatGeneral(num[e], 13, sep) + u" ");
                len = numbers.back().size();
              }
              std::size_t pad = 0;
              if (k < c) {
                const bool comma = typ[e + 1] == 2 && str[e + 1] == u",";
                const bool semicolon = typ[e + 1] == 2 && str[e + 1] == u";";
                if (!comma && !semicolon) FAULT(u"Script Print syntax");
                // Blanks up to the next multiple of 14 (a whole 14 after an empty item).
                if (comma) pad = len <= 14 ? 14 - len : (14 - len % 14) % 14;
              }
              pads[static_cast<std::size_t>(k / 2)] = pad;
              total += len + pad;
            }
            if (total > maxStringLength || heldUnits_ + total > limitUnits_) RaiseOutOfMemory();
            text.reserve(total);
            std::size_t nextNumber = 0;
            for (int k = 1; k <= c; k += 2) {
              const auto e = static_cast<std::size_t>(base + k);
              text += typ[e] == 2 ? str[e] : numbers[nextNumber++];
              text.append(pads[static_cast<std::size_t>(k / 2)], u' ');
            }
          }
          sp = base;
          // The print procedure takes a NUL-terminated text: it ends at the first NUL.
          const std::size_t nul = text.find(u'\0');
          if (nul != std::u16string::npos) text.resize(nul);
        }
        sync();
        if (pproc) pproc(&text);
        if (ended_) goto done;
        break;
      }
      case Op::Input:
      case Op::InputS: {
        CHECK_TYPE(2);
        const std::u16string prompt = str[sp--];
        sync();
        std::u16string value;
        if (!host_->InputQuery(u"INPUT", prompt, value)) value.clear();
        if (ended_) goto done;
        ++sp;  // the prompt's entry
        if (in->op == Op::InputS) {
          Adopt(str[sp], value);
          typ[sp] = 2;
        } else {
          std::size_t a = 0, b = value.size();
          while (a < b && IsTrimmed(value[a])) ++a;
          while (b > a && IsTrimmed(value[b - 1])) --b;
          double v = 0;
          bool overflow = false;
          ScanNumberPrefix(std::u16string_view(value).substr(a, b - a), v, overflow, u'.',
                           host_->DecimalSeparator());
          if (overflow) RaiseOverflow();
          typ[sp] = 0;
          num[sp] = v;
        }
        break;
      }
      case Op::Cls:
        sync();
        if (pproc) pproc(nullptr);
        if (ended_) goto done;
        break;
      case Op::End:
        lastline_ = 0;
        ended_ = true;
        goto done;
      case Op::Err:
        FAULT(u"Script INTERNAL ERROR: " + pool_[static_cast<std::size_t>(in->i)]);
        break;
      case Op::Fault:
        FAULT(pool_[static_cast<std::size_t>(in->i)]);
        break;

      // ---- fused sequences ----
      case Op::FMarkJump:
        lastline_ = in->mark;
        pc = in->i - 1;
        break;
      case Op::FAssign1: {
        const bool toLocal = (in->z & 0x80) != 0;
        if (sp + 1 > kStackLimit || !LOCAL_OK(in->x, in->j) ||
            (toLocal && !LOCAL_OK(kLocal, in->i))) {
          in = &orig[pc];
          goto dispatch;
        }
        if (in->mark >= 0) lastline_ = in->mark;
        const double v = FETCH(in->x, in->j, in->n);
        if (toLocal) num[bp + in->i] = v;
        else gnum[in->i] = v;
        pc += in->len - 1;
        break;
      }
      case Op::FAssign: {
        const bool toLocal = (in->z & 0x80) != 0;
        if (sp + 2 > kStackLimit || !LOCAL_OK(in->x, in->j) || !LOCAL_OK(in->y, in->k) ||
            (toLocal && !LOCAL_OK(kLocal, in->i))) {
          in = &orig[pc];
          goto dispatch;
        }
        if (in->mark >= 0) lastline_ = in->mark;
        const double a = FETCH(in->x, in->j, in->n);
        const double b = FETCH(in->y, in->k, in->m);
        double v;
        switch (static_cast<Op>(in->z & 0x7F)) {
          case Op::Add: v = ScriptAdd(a, b); break;
          case Op::Sub: v = ScriptSub(a, b); break;
          case Op::Mul: v = ScriptMul(a, b); break;
          default: v = ScriptDiv(a, b); break;
        }
        if (toLocal) num[bp + in->i] = v;
        else gnum[in->i] = v;
        pc += in->len - 1;
        break;
      }
      case Op::FCmpJump: {
        if (sp + 2 > kStackLimit || !LOCAL_OK(in->x, in->j) || !LOCAL_OK(in->y, in->k)) {
          in = &orig[pc];
          goto dispatch;
        }
        if (in->mark >= 0) lastline_ = in->mark;
        const double a = FETCH(in->x, in->j, in->n);
        const double b = FETCH(in->y, in->k, in->m);
        bool r;
        switch (static_cast<Op>(in->z)) {
          case Op::Eq: r = a == b; break;
          case Op::Ne: r = a != b; break;
          case Op::Gt: r = a > b; break;
          case Op::Ge: r = a >= b; break;
          case Op::Lt: r = a < b; break;
          default: r = a <= b; break;
        }
        if (r) pc += in->len - 1;
        else pc = in->i - 1;
        break;
      }
      case Op::FForLoop: {
        if (sp + 2 > kStackLimit || !LOCAL_OK(in->x, in->j) || !LOCAL_OK(in->y, in->k)) {
          in = &orig[pc];
          goto dispatch;
        }
        if (in->mark >= 0) lastline_ = in->mark;
        const double limit = FETCH(in->x, in->j, in->m);
        double* var = in->y == kGlobal ? &gnum[in->k] : &num[bp + in->k];
        const double v = ScriptAdd(*var, in->n);
        *var = v;
        const bool go = in->z ? (limit >= v) : (limit <= v);
        if (go) pc += in->len - 1;
        else pc = in->i - 1;
        break;
      }
      case Op::FAppendS: {
        if (sp + 2 > kStackLimit) {
          in = &orig[pc];
          goto dispatch;
        }
        if (in->mark >= 0) lastline_ = in->mark;
        std::u16string& dst = gstr[in->i];
        const std::u16string& add = in->x == kConst ? pool_[static_cast<std::size_t>(in->j)] : gstr[in->j];
        const std::size_t size = dst.size() + add.size();
        if (size > dst.capacity()) MakeRoom(dst, size);
        dst += add;
        pc += in->len - 1;
        break;
      }
    }
    ++pc;
    if ((tick -= in->len) <= 0) {
      tick = hasProgress ? 16 : 1 << 30;
      if (hasProgress) {
        sync();
        progress();
        if (ended_) goto done;
      }
    }
  }
done:
  sync();
#undef FAULT
#undef NEED_PUSH
#undef NEED
#undef TYPE_MESSAGE
#undef POP_NUM
#undef CHECK_TYPE
#undef LOCAL_INDEX
#undef BINARY
#undef STRCMP
#undef FETCH
#undef LOCAL_OK
}

}  // namespace calvora::script
