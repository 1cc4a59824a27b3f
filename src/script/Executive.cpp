/*
 * Runs a loaded script as a stack machine: parallel arrays hold each stack entry's number, pointer
 * and type, and strings_ owns the string stack, the string variables and their NUL marks.
 * LoadSource builds program_ from the linked assembly lines through TAsmLoader and keeps the host
 * callbacks in order, so a call's handle is an index into callbacks_. Execute clears the machine,
 * starts the run's string limits and runs Run<true> or Run<false>, depending on whether a progress
 * handler is given. program_.code holds every line twice: first as records that may fuse several
 * lines into one step, then as single instructions. A fused step falls back to its single copy
 * whenever that copy would report a fault, and SYNC copies the loop's registers into stackTop_,
 * currentLine_ and frameBase_ before anything outside the loop runs.
 */
#include "Executive.h"

#include <cmath>

#include "AsmLoader.h"
#include "ScriptMath.h"

namespace calvora::script {

namespace {

// Characters that a numeric INPUT trims from both ends of the answer: every code unit up to and
// including the blank.
bool IsTrimmed(char16_t c) { return c <= 32; }

}  // namespace

// Starts with the built-in null host, so messages and input have a target even before a host is
// set.
TExecutive::TExecutive() : host_(&nullHost_) {
  program_.code.reserve(1001);
  Clear();
}

// Resets the machine for a new run; the loaded program and the callbacks stay as they are.
void TExecutive::Clear() {
  // All 501 entries: a numeric variable always starts a run at 0.
  varNumbers_.fill(0);
  // Pointer variables start at 0 as well; a stackTop_ of 0 means an empty stack, because entries
  // are used from index 1.
  varPointers_.fill(0);
  stackTop_ = 0;
  currentLine_ = 0;
  ended_ = false;
}

// Shows a text without ending the run; the loop checks ended_ right after it (TYPE_MESSAGE) and
// stops if the run has ended by then.
void TExecutive::Message(const std::u16string& text) { host_->ShowMessage(text); }

// Ends the run as an error: FAULT jumps to done right after this, and stoppedByError_ stays set
// until the next Execute.
void TExecutive::Fault(const std::u16string& text) {
  ended_ = true;
  stoppedByError_ = true;
  host_->ShowMessage(text);
}

// Replaces the loaded program; each entry of callbacks_ keeps the position its function has in
// `functions`, which is the handle a CALLEX record carries. fuse is passed to the loader together
// with the lines.
void TExecutive::LoadSource(const TStringList& lines, const THostFunctionList& functions) {
  callbacks_.clear();
  for (const auto& f : functions) callbacks_.push_back(f.callback);
  TAsmLoader(callbacks_, *host_).Load(lines, fuse, program_);
  // Also set for an empty program; Execute then returns at once because code is empty.
  loaded_ = true;
}

// Each run starts from cleared variables and an empty stack; without a loaded, non-empty program
// it returns before the string limits are started.
void TExecutive::Execute(const TPrintProc& print, const TProgressProc& progress) {
  Clear();
  stoppedByError_ = false;
  if (!loaded_ || program_.code.empty()) return;
  // The string pool gets this run's limits, per string and for the whole run, before any string is
  // built.
  strings_.StartRun(maxStringLength, maxRunMemory);
  try {
    // Two instances of Run: only the one with a progress handler counts instructions, so a run
    // without a handler does no counting.
    if (progress) Run<true>(print, progress);
    else Run<false>(print, progress);
  } catch (const EScriptOutOfMemory&) {
    // Give the memory back: the next run starts with room, not with what
    // this one piled up.
    strings_.ReleaseAll();
    // The out-of-memory error still reaches the caller after the release.
    throw;
  }
  // Reached after END and after faults as well, because they leave the loop through done without
  // throwing.
  strings_.ReleaseStrings(false);
}

// Operator of a fused arithmetic record: in->o1 or in->o2 holds kAdd, kSub, kMul or kDiv, and any
// other value is taken as MOD.
CALVORA_HOT_INLINE double TExecutive::Arith(std::uint8_t op, double a, double b) {
  switch (op) {
    case kAdd: return ScriptAdd(a, b);
    case kSub: return ScriptSub(a, b);
    case kMul: return ScriptMul(a, b);
    case kDiv: return ScriptDiv(a, b);
    default: return ScriptMod(a, b);
  }
}

// The stack uses entries 1 .. kStackLimit, with sp as the top entry and 0 as empty. A function's
// frame starts at bp, the entry that holds the caller's bp, and its locals follow at bp+1 and up.
// An entry's number, pointer, type, string and NUL mark share one index across the parallel
// arrays.
template <bool kProgress>
void TExecutive::Run(const TPrintProc& print, const TProgressProc& progress) {
  // code[0 .. lines] are the fused records, orig[0 .. lines] the single ones.
  const Instr* const code = program_.code.data();
  const int lines = static_cast<int>(program_.code.size() / 2) - 1;
  const Instr* const orig = code + lines + 1;
  double* const num = stackNumbers_.data();
  std::intptr_t* const ptr = stackPointers_.data();
  SlotType* const typ = stackTypes_.data();
  // The string stack and the string variables belong to strings_, and their NUL marks sit in the
  // parallel byte arrays below.
  std::u16string* const str = strings_.Stack();
  double* const gnum = varNumbers_.data();
  std::intptr_t* const gptr = varPointers_.data();
  std::u16string* const gstr = strings_.Variables();
  std::uint8_t* const snul = strings_.StackMarks();
  std::uint8_t* const gnul = strings_.VariableMarks();

  // The record being run is the program counter; its line is PC().
  const Instr* in = code;
  int sp = 0;
  // The frame base starts from frameBase_, as the last SYNC left it.
  int bp = frameBase_;
  // Budget between progress calls: each record costs its in->len lines, so a fused record that
  // stands for 4 lines uses up 4.
  int tick = 16;
// PC() gives the same line number in either half: in = orig + 3 and in = code + 3 both give 3.
#define PC() (in < orig ? static_cast<int>(in - code) : static_cast<int>(in - orig))
  // in, sp and bp stay out of the lambdas below so that they can live in
  // registers; SYNC keeps the machine's fields current before anything
  // outside the loop runs.
#define SYNC()           \
  do {                   \
    stackTop_ = sp;      \
    currentLine_ = PC(); \
    frameBase_ = bp;     \
  } while (0)
  // Where the operands of fused records live, by OperandKind; the frame's
  // entry follows basep.
  double* bases[3] = {program_.consts.data(), gnum, num + bp};
// Moves the frame and re-points the local operand base, which fused records read through
// bases[kLocal].
#define SET_BP(to)             \
  do {                         \
    bp = (to);                 \
    bases[kLocal] = num + bp;  \
  } while (0)
  // Arguments of a host call delivered so far, by type.
  struct TArgCount {
    // Separate counters per type: the k-th string, the k-th number and the k-th pointer argument
    // share params_[k], each in its own field.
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
    // The callback is picked by handle, an index into callbacks_ in the order LoadSource stored
    // them.
    THostCall call{params_, *host_, *this, 0, {}, 0};
    callbacks_[static_cast<std::size_t>(handle)](call);
    if (kind == Op::CallEx) {
      typ[sp] = SlotType::Number;
      num[sp] = call.n;
    } else if (kind == Op::CallExS) {
      // The returned string is handed over to the slot through strings_; its mark is kNulFree only
      // when the host reports the text free of NULs.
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
#define FUSED_OR_SINGLE(push)                                                    \
  if (sp + (push) > kStackLimit ||                                               \
      static_cast<unsigned>(bp + in->frame) > static_cast<unsigned>(in->span)) { \
    in = orig + (in - code);                                                     \
    goto dispatch;                                                               \
  }                                                                              \
  if (kHead) lastLine_ = in->mark

// Records where the machine stopped, ends the run as an error and leaves the loop.
#define FAULT(text)   \
  do {                \
    SYNC();           \
    Fault(text);      \
    goto done;        \
  } while (0)
// Checks that there is room for k more entries before a push; with kStackLimit entries already in
// use, one more push faults.
#define NEED_PUSH(k) \
  if (sp + (k) > kStackLimit) FAULT(u"Script Stack overflow")
// Checks that k entries are there to be read; an empty or too short stack faults with this text.
#define NEED(k) \
  if (sp < (k)) FAULT(u"Stack overflow")
// A wrong type only shows a message, and the instruction then goes on with the entry as it is,
// unless the run has ended meanwhile.
#define TYPE_MESSAGE(text) \
  do {                     \
    SYNC();                \
    Message(text);         \
    if (ended_) goto done; \
  } while (0)
// Pops a number; after the message, an entry of another type is read through its number field.
#define POP_NUM(dst)                                                    \
  do {                                                                  \
    if (sp < 1) FAULT(u"Script Stack overflow");                        \
    if (typ[sp] != SlotType::Number) TYPE_MESSAGE(u"stack wrong type"); \
    dst = num[sp--];                                                    \
  } while (0)
#define CHECK_TYPE(t)                                                    \
  do {                                                                   \
    if (sp < 1) FAULT(u"Script Stack overflow");                         \
    if (typ[sp] != (t)) TYPE_MESSAGE(u"Script stack wrong type");        \
  } while (0)
// The local slot bp + offset must lie within the stack's entries 1 .. kStackLimit; only these
// bounds are checked here.
#define LOCAL_INDEX(var, offset)                                   \
  const int var = bp + (offset);                                   \
  if (var < 1 || var > kStackLimit) FAULT(u"Script Stack overflow")
// Pops b and replaces a with the result; only the count of entries is checked, not their types.
#define BINARY(expr)              \
  do {                            \
    NEED(2);                      \
    const double b = num[sp];     \
    const double a = num[sp - 1]; \
    --sp;                         \
    num[sp] = (expr);             \
    typ[sp] = SlotType::Number;   \
  } while (0)
// Compares the two strings by code units (std::u16string::compare) and leaves 1 or 0 as a number
// in the lower entry.
#define STRCMP(cmp)                             \
  do {                                          \
    NEED(2);                                    \
    const int c = str[sp - 1].compare(str[sp]); \
    --sp;                                       \
    num[sp] = (c cmp 0) ? 1 : 0;                \
    typ[sp] = SlotType::Number;                 \
  } while (0)

// Each handler ends by moving on itself (GO, GO_TO): with the GNU labels-as-
// values extension it jumps straight to the next record's handler, which
// spares the switch's range test and gives every handler its own indirect
// jump. Only a run with a progress handler counts the instructions.
#if defined(__GNUC__)
#define CALVORA_THREADED 1
// Builds the label table in the order of CALVORA_SCRIPT_OPS, so an Op's value indexes its handler.
#define CALVORA_SCRIPT_OP_LABEL(name) &&L_##name,
  static const void* const kHandlers[] = {CALVORA_SCRIPT_OPS(CALVORA_SCRIPT_OP_LABEL)};
#undef CALVORA_SCRIPT_OP_LABEL
// Each handler is both a switch case and a label, so one body serves both forms of dispatch.
#define CASE(name) \
  case Op::name:   \
  L_##name
// In a progress run GO passes through next, which charges the budget and checks it; otherwise it
// jumps straight to the next record's handler. count is relative, so the move stays in the current
// half.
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
// Jumps to an absolute line in the fused half, which is also how a run that fell back to single
// instructions gets back to fused records.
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
// Without the extension, every move goes back through the switch at the top of the loop.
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
    // With the label table this jump happens before the switch, which is still compiled and gives
    // each handler its case.
    goto* kHandlers[static_cast<std::size_t>(in->op)];
#endif
    switch (in->op) {
      CASE(Nop):
        GO(1);
      CASE(Mark):
        lastLine_ = in->i;
        GO(1);
      CASE(PushC):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Number;
        num[sp] = in->n;
        GO(1);
      // String constants come from the pool together with the NUL mark the loader stored for them.
      CASE(PushCS):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::String;
        strings_.Copy(str[sp], program_.pool[static_cast<std::size_t>(in->i)]);
        snul[sp] = program_.poolNul[static_cast<std::size_t>(in->i)];
        // Ending in break moves one record on through the loop's common tail, which has the same
        // effect as GO(1).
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
      // Pushes thisObject as a pointer entry.
      CASE(PushITag):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = thisObject;
        break;
      // Stores into a global number; when the top has another type, the message is shown and its
      // number field is stored anyway.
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
        // The swap moves the string without copying it; the variable's old text lands in the
        // popped entry, and the next push there replaces it.
        gstr[in->i].swap(str[sp]);
        std::swap(gnul[in->i], snul[sp]);
        --sp;
        break;
      CASE(PopStoreSL): {
        LOCAL_INDEX(v, in->i);
        CHECK_TYPE(SlotType::String);
        // A local that is the top entry itself already holds the value.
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
      // MIN and MAX give a when the two are equal.
      CASE(Min): BINARY(b < a ? b : a); GO(1);
      CASE(Max): BINARY(b > a ? b : a); GO(1);
      CASE(Eq): BINARY(a == b ? 1.0 : 0.0); GO(1);
      CASE(Ne): BINARY(a != b ? 1.0 : 0.0); GO(1);
      CASE(Gt): BINARY(a > b ? 1.0 : 0.0); GO(1);
      CASE(Ge): BINARY(a >= b ? 1.0 : 0.0); GO(1);
      CASE(Lt): BINARY(a < b ? 1.0 : 0.0); GO(1);
      CASE(Le): BINARY(a <= b ? 1.0 : 0.0); GO(1);
      // Negation is computed as 0 - x, so INV of 0 gives +0.
      CASE(Inv):
        NEED(1);
        num[sp] = 0 - num[sp];
        typ[sp] = SlotType::Number;
        break;
      // Logical NOT: 0 becomes 1, and any other value, NaN included, becomes 0.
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
        // The final length is worked out first, so MakeRoom gets the full size before += grows the
        // string.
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
        // The CR LF counts toward the size: "ab" joined with "cd" needs 6 units.
        const std::size_t size = str[sp - 1].size() + str[sp].size() + 2;
        if (size > str[sp - 1].capacity() || size > maxStringLength) strings_.MakeRoom(str[sp - 1], size);
        str[sp - 1] += u"\r\n";
        str[sp - 1] += str[sp];
        snul[sp - 1] = JoinedMark(snul[sp - 1], snul[sp]);
        --sp;
        typ[sp] = SlotType::String;
        break;
      }
      // String minus number cuts that many code units off the end, the count rounded by
      // std::nearbyint: "hello" - 2 gives "hel", "hello" - 9 gives an empty string, and 0 or less
      // leaves the string alone.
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
      // in->to is relative to this record, so the jump stays in the half it was taken from.
      CASE(Jump):
        GO(in->to);
      // Jumps when the popped condition is 0; any other value falls through to the next record.
      CASE(PopNJump): {
        double x;
        POP_NUM(x);
        if (x == 0) GO(in->to);
        GO(1);
      }
      // Pushes the line after the call as the return address and jumps to the routine's first line
      // in the fused half.
      CASE(Call):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = PC() + 1;
        GO_TO(in->i);
      // The return address must be a pointer entry that names a line in 0 .. lines.
      CASE(Return): {
        if (sp < 1) FAULT(u"Script Stack overflow");
        if (typ[sp] != SlotType::Pointer) FAULT(u"Script stack wrong type");
        const std::intptr_t r = ptr[sp--];
        if (r < 0 || r > lines) FAULT(u"Script stack wrong type");
        GO_TO(static_cast<int>(r));
      }
      // Opens a frame: pushes the caller's bp, makes that entry the new bp and reserves in->i
      // local slots above it; e.g. with sp 7 and 2 locals, bp becomes 8 and sp 10.
      CASE(InitFunc):
        NEED_PUSH(1);
        ++sp;
        typ[sp] = SlotType::Pointer;
        ptr[sp] = bp;
        SET_BP(sp);
        if (sp + in->i > kStackLimit) FAULT(u"Script Stack overflow");
        sp += in->i;
        GO(1);
      // Closes a frame laid out from the bottom as arguments, argument count, return line, saved
      // bp, locals and result. It keeps the result, pops back to bp, restores bp, takes the return
      // line and the count, drops the arguments and pushes the result where the first argument
      // was.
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
        // The rounded count must not exceed what is left on the stack.
        if (!(c >= 0 && c <= sp)) FAULT(u"Stack overflow");
        sp -= static_cast<int>(c);
        NEED_PUSH(1);
        ++sp;
        typ[sp] = rt;
        num[sp] = rn;
        ptr[sp] = rp;
        // Only the string moves down by swap; the number, pointer and type were copied out before
        // the frame was popped.
        if (result != sp) {
          str[sp].swap(str[result]);
          std::swap(snul[sp], snul[result]);
        }
        SET_BP(static_cast<int>(savedBp));
        GO_TO(static_cast<int>(ret));
      }
      // Adds the step on top of the stack to the variable and leaves the new value in the step's
      // entry.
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
      // Host call: the top holds the argument count, and the arguments below it are delivered from
      // the top down, the last pushed first.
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
        // Every parameter entry is reset, so the fields a call does not fill are left at their
        // defaults.
        for (auto& e : params_) e = TParamEntry{};
        for (int k = 0; k < count; ++k)
          if (!stackArg(sp - k, counts)) FAULT(u"Script INTERNAL ERROR: Too many parameters");
        sp -= count;
        // SYNC runs after the arguments are popped, so the host sees the stack without them.
        SYNC();
        ++sp;
        callHost(in->i, in->op, sp);
        if (ended_) goto done;
        break;
      }
      // PRINT: the top holds the number of entries below it, with items at odd positions counted
      // from the deepest and "," or ";" strings between them; e.g. A, "x" makes 3 entries.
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
            // One blank count per item: item k (1, 3, 5, ...) uses pads[k / 2].
            std::array<std::size_t, kStackEntries / 2 + 1> pads{};
            std::size_t total = 0;
            for (int k = 1; k <= c; k += 2) {
              const auto e = static_cast<std::size_t>(base + k);
              std::size_t len;
              if (typ[e] == SlotType::String) {
                len = str[e].size();
              } else {
                // A number is formatted by FormatGeneral with 13 and the host's decimal separator,
                // with one blank on each side.
                numbers.push_back(u" " + FormatGeneral(num[e], 13, sep) + u" ");
                len = numbers.back().size();
              }
              std::size_t pad = 0;
              // Only an item that has another entry after it needs a separator; with an odd count,
              // the last item has none.
              if (k < c) {
                const bool comma = typ[e + 1] == SlotType::String && str[e + 1] == u",";
                const bool semicolon = typ[e + 1] == SlotType::String && str[e + 1] == u";";
                if (!comma && !semicolon) FAULT(u"Script Print syntax");
                // Blanks up to the next multiple of 14 (a whole 14 after an empty item).
                if (comma) pad = len <= 14 ? 14 - len : (14 - len % 14) % 14;
              }
              // E.g. after a comma, a 5-unit item gets 9 blanks, a 20-unit item gets 8 (up to 28)
              // and a 28-unit item gets none; a semicolon adds nothing.
              pads[static_cast<std::size_t>(k / 2)] = pad;
              total += len + pad;
            }
            // The whole line must fit both the per-string limit and the run's remaining string
            // memory before it is built.
            if (total > maxStringLength || !strings_.HasRoomFor(total)) RaiseOutOfMemory();
            text.reserve(total);
            std::size_t nextNumber = 0;
            for (int k = 1; k <= c; k += 2) {
              const auto e = static_cast<std::size_t>(base + k);
              text += typ[e] == SlotType::String ? str[e] : numbers[nextNumber++];
              text.append(pads[static_cast<std::size_t>(k / 2)], u' ');
            }
          }
          // All of the line's entries leave the stack; the count was popped already.
          sp = base;
          // The print procedure takes a NUL-terminated text: it ends at the first NUL.
          const std::size_t nul = text.find(u'\0');
          if (nul != std::u16string::npos) text.resize(nul);
        }
        // print gets the finished line; without a print procedure, the entries are only dropped.
        SYNC();
        if (print) print(&text);
        if (ended_) goto done;
        break;
      }
      // INPUT: the prompt on top is replaced by the answer; when the query returns false, the
      // answer is empty.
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
          // A numeric INPUT trims the answer at both ends and scans what is left with
          // ScanNumberPrefix, passing '.' and the host's separator along; v stays 0 unless the
          // scan sets it.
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
      // CLS hands print a null text, which the print procedure in DBasic takes as clearing its
      // output list.
      CASE(Cls):
        SYNC();
        if (print) print(nullptr);
        if (ended_) goto done;
        break;
      // END clears lastLine_ and leaves through done as a fault does, but without setting
      // stoppedByError_.
      CASE(End):
        lastLine_ = 0;
        ended_ = true;
        goto done;
      CASE(Err):
        FAULT(u"Script INTERNAL ERROR: " + program_.pool[static_cast<std::size_t>(in->i)]);
        break;
      CASE(Fault):
        FAULT(program_.pool[static_cast<std::size_t>(in->i)]);
        break;

      // ---- fused sequences ----
      CASE(FMarkJump):
        lastLine_ = in->mark;
        // A line marker fused with the jump that follows it.
        GO(in->to);
// A fused record in its two forms: without and with a line marker first.
#define TWO_HEADS(name, ...) \
  CASE(name): {              \
    constexpr int kHead = 0; \
    __VA_ARGS__              \
  }                          \
  CASE(name##M): {           \
    constexpr int kHead = 1; \
    __VA_ARGS__              \
  }
      // Each fused record moves past as many records as it has single lines, plus one for a
      // marker; e.g. FAssign1M stands for marker, push and pop-store, so it moves by 1 + 2.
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
#define FUSED_COMPARE(name, cmp)                                        \
  TWO_HEADS(name,                                                       \
    FUSED_OR_SINGLE(2);                                                 \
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
        const std::u16string& add = in->x == kConst ? program_.pool[from] : gstr[from];
        const std::uint8_t addMark = in->x == kConst ? program_.poolNul[from] : gnul[from];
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
        // Like the single form, a fused call needs room on the stack; in->push is the number of
        // entries its single instructions would push.
        FUSED_OR_SINGLE(in->push);
        // in->y is the full argument count, and in->k of those come from variables or constants;
        // e.g. with y 3 and k 2, one argument is already on the stack.
        const int fromStack = in->y - in->k;
        if (fromStack > sp) {
          in = orig + (in - code);
          goto dispatch;
        }
        TArgCount counts;
        bool room = true;
        for (auto& e : params_) e = TParamEntry{};
        const ArgSource* const src = program_.args.data() + in->j;
        // Variable arguments are delivered from last to first and the stack ones after them from
        // the top down, the same order the single form uses, since it pushes the variable
        // arguments last.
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
                text = ArgText(program_.pool[static_cast<std::size_t>(a.index)], program_.poolNul[static_cast<std::size_t>(a.index)]);
              } else if (a.base == kGlobal) {
                text = ArgText(gstr[a.index], gnul[a.index]);
              } else {
                // A frame slot's string is read at bp + index, just as bases[kLocal] serves
                // numbers.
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
              if (room) params_[static_cast<std::size_t>(counts.p++)].p = thisObject;
              break;
          }
        }
        for (int q = 0; q < fromStack && room; ++q) room = stackArg(sp - q, counts);
        // When a type's parameter area is full, the call runs as single instructions, which report
        // the fault.
        if (!room) {
          in = orig + (in - code);
          goto dispatch;
        }
        sp -= fromStack;
        const Instr* const call = in;
        in += call->len - 1;  // the CALLEX line, while the host function runs
        SYNC();
        ++sp;
        // The fused kinds map onto CallEx, CallExS and CallExI, so callHost stores the result the
        // same way as for single calls.
        callHost(call->i, call->op == Op::FCallEx ? Op::CallEx : call->op == Op::FCallExS ? Op::CallExS : Op::CallExI, sp);
        if (ended_) goto done;
        in = call;
        GO(call->len);
      }
    }
    // A handler that ends in break has run one record of one line.
    if constexpr (kProgress) tick -= in->len;
    // Common tail for handlers that end in break: one record on, charged with that record's len.
    ++in;
  next: __attribute__((unused));
    if constexpr (kProgress) {
      // Once 16 or more counted lines have run, progress is called with the machine synced, and
      // the run ends if ended_ is set afterwards.
      if (tick <= 0) {
        tick = 16;
        SYNC();
        progress();
        if (ended_) goto done;
      }
    }
  }
// Every exit from the loop comes here, so the fields hold the last record's line, the stack top
// and the frame for the caller.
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
