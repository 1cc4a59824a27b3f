/*
 * Turns linked assembly text, one instruction per line, into the records of a TProgram. Load
 * drives the pass: ReadLine parses each line with the shared TAsmParser into one record, checking
 * operands against the data area, stack limit, line count and host callback table. The line
 * records plus a closing End record are then optionally fused, and an unfused copy is appended
 * after them. SetJumpDistances finally turns jump targets into record offsets. program_ is set
 * only while Load runs, because ReadLine adds fault and operand texts to the string pool through
 * it.
 */
#include "AsmLoader.h"

#include "Fuse.h"

namespace calvora::script {

TAsmLoader::TAsmLoader(const std::vector<THostCallback>& callbacks, TScriptHost& host)
    : callbacks_(callbacks), host_(host) {}

void TAsmLoader::Load(const TStringList& lines, bool fuse, TProgram& program) {
  // ReadLine adds strings through this pointer, so it must be set before the first line is read;
  // it is cleared again when loading ends.
  program_ = &program;
  program.Clear();
  lineCount_ = lines.size();
  // One record per line, indexed by line number, plus the closing record; jump targets from 0 to
  // lineCount_ therefore name a record of this first block.
  program.code.assign(lineCount_ + 1, Instr{});
  program.code[lineCount_].op = Op::End;  // running off the end ends the run
  // Added once, so every PUSHC$ or ERR line without a string operand shares this pool index.
  emptyString_ = program.AddString(u"");
  for (std::size_t li = 0; li < lineCount_; ++li) program.code[li] = ReadLine(lines[li]);
  // The single records follow the fused ones: a fused record that cannot
  // run as one step goes on with the single instructions from its line.
  const std::vector<Instr> single = program.code;
  if (fuse) FuseSequences(single, program);
  program.code.insert(program.code.end(), single.begin(), single.end());
  // Runs over both blocks, and each distance is the target line minus the record index, so a jump
  // in the appended block lands back in the first block: with 20 lines, a JUMP 10 at record 24
  // gets distance -14.
  SetJumpDistances(program.code);
  program_ = nullptr;
}

// Takes the first word as the instruction and the second as its only operand; any later words on
// the line are ignored.
Instr TAsmLoader::ReadLine(std::u16string_view line) {
  parser_.LoadLine(line);
  int p = 0;
  TAsmToken t1 = atkNull, t2 = atkNull;
  parser_.Advance(word1_, p, t1);
  parser_.Advance(word2_, p, t2);
  // Advance resets the value for each word, so this is the operand's value, or 0 when the second
  // word is no number.
  const double value = parser_.Value();
  Instr in;
  bool haveInt = false;
  if (t2 == atkNumber) {
    in.n = value;
    // atkNumber values are whole and within int32 range (the parser makes anything else atkFloat),
    // so this cast is exact.
    in.i = static_cast<std::int32_t>(value);
    haveInt = true;
  } else if (t2 == atkFloat) {
    in.n = value;
  }
  auto fault = [&](const char16_t* text) {
    in.op = Op::Fault;
    in.i = program_->AddString(text);
  };
  // Non-negative operands are global slots and must be below kDataEntries; negative ones are
  // frame-relative locals shifted by 100, so an operand of -3 becomes offset 97.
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
    // lineCount_ itself is accepted because it names the closing End record.
    if (in.i < 0 || static_cast<std::size_t>(in.i) > lineCount_) return fault(u"Script INTERNAL ERROR: Jump out of range");
    in.op = op;
  };
  switch (t1) {
    // A comma line becomes a Mark that keeps its number when one is given, and 0 otherwise.
    case atkComma: in.op = Op::Mark; if (!haveInt) in.i = 0; break;
    // A bare number is a label line; one too large to be a label is no target either.
    case atkNumber: case atkFloat: case atkEndIf: case atkEndFunc: case atkRepeat: in.op = Op::Nop; break;
    case atkPushC: in.op = Op::PushC; break;
    case atkPushCS:
      in.op = Op::PushCS;
      // Any operand other than a quoted string, including none at all, pushes the shared empty
      // string.
      in.i = t2 == atkString ? program_->AddString(word2_) : emptyString_;
      break;
    case atkPush: variable(Op::PushG, Op::PushL); break;
    case atkPushS: variable(Op::PushSG, Op::PushSL); break;
    case atkPushI: variable(Op::PushIG, Op::PushIL); break;
    case atkPushITag: in.op = Op::PushITag; break;
    case atkPopStore: variable(Op::PopStoreG, Op::PopStoreL); break;
    case atkPopStoreS: variable(Op::PopStoreSG, Op::PopStoreSL); break;
    case atkPopStoreI: variable(Op::PopStoreIG, Op::PopStoreIL); break;
    case atkForCycle: variable(Op::ForCycleG, Op::ForCycleL); break;
    case atkPop: in.op = Op::Pop; break;
    // OR shares the Add record and AND shares the Mul record; no separate logic records exist.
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
    case atkEqS: in.op = Op::EqS; break;
    case atkNeS: in.op = Op::NeS; break;
    case atkGtS: in.op = Op::GtS; break;
    case atkGeS: in.op = Op::GeS; break;
    case atkLtS: in.op = Op::LtS; break;
    case atkLeS: in.op = Op::LeS; break;
    case atkAddS: in.op = Op::AddS; break;
    case atkAddCrlfS: in.op = Op::AddCrlfS; break;
    case atkSubS: in.op = Op::SubS; break;
    case atkJump: target(Op::Jump); break;
    case atkPopNJump: target(Op::PopNJump); break;
    case atkCall: target(Op::Call); break;
    case atkReturn: in.op = Op::Return; break;
    case atkInitFunc:
      // The frame size must lie in [0, kStackLimit); otherwise the record faults when it runs.
      if (in.i < 0 || in.i >= kStackLimit) fault(u"Script Stack overflow");
      else in.op = Op::InitFunc;
      break;
    case atkRetFunc: in.op = Op::RetFunc; break;
    case atkCallEx: case atkCallExS: case atkCallExI:
      // The index must come from a whole-number operand and select a non-null callback; haveInt
      // rules out Float and missing operands, whose i was never taken from the text.
      if (!haveInt || in.i < 0 || static_cast<std::size_t>(in.i) >= callbacks_.size() || !callbacks_[static_cast<std::size_t>(in.i)]) {
        fault(u"Script INTERNAL ERROR: Unknown function");
      } else {
        in.op = t1 == atkCallEx ? Op::CallEx : t1 == atkCallExS ? Op::CallExS : Op::CallExI;
      }
      break;
    case atkPrint: in.op = Op::Print; break;
    case atkInput: in.op = Op::Input; break;
    case atkInputS: in.op = Op::InputS; break;
    case atkCls: in.op = Op::Cls; break;
    case atkEnd: in.op = Op::End; break;
    case atkErr:
      in.op = Op::Err;
      in.i = t2 == atkString ? program_->AddString(word2_) : emptyString_;
      break;
    default:
      // Reported at load time; the record is reset so that no operand from the unknown line
      // survives into the Nop.
      host_.ShowMessage(u"Script Unknown asm instruction");
      in = Instr{};
      in.op = Op::Nop;
      break;
  }
  return in;
}

// Jumps move by a record count, so that they need not look up their line.
void TAsmLoader::SetJumpDistances(std::vector<Instr>& code) {
  for (std::size_t r = 0; r < code.size(); ++r) {
    Instr& in = code[r];
    std::int32_t line;
    switch (in.op) {
      case Op::Jump: case Op::PopNJump: case Op::FMarkJump:
      case Op::FCmpEq: case Op::FCmpEqM: case Op::FCmpNe: case Op::FCmpNeM: case Op::FCmpGt: case Op::FCmpGtM:
      case Op::FCmpGe: case Op::FCmpGeM: case Op::FCmpLt: case Op::FCmpLtM: case Op::FCmpLe: case Op::FCmpLeM:
      case Op::FTopEq: case Op::FTopEqM: case Op::FTopNe: case Op::FTopNeM: case Op::FTopGt: case Op::FTopGtM:
      case Op::FTopGe: case Op::FTopGeM: case Op::FTopLt: case Op::FTopLtM: case Op::FTopLe: case Op::FTopLeM:
        line = in.i;
        break;
      // FNext records keep their target in l rather than i.
      case Op::FNext: case Op::FNextM: line = in.l; break;
      default: continue;
    }
    // The distance is relative to the record's own index: a JUMP 10 at record 3 gets to = 7.
    in.to = line - static_cast<std::int32_t>(r);
  }
}

}  // namespace calvora::script
