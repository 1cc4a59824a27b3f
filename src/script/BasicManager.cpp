#include "BasicManager.h"

#include <cmath>

#include "Builtins.h"
#include "Preprocess.h"

namespace calvora::script {

namespace {

// Deepest nesting of parentheses, signs, powers, NOT and calls in one
// expression; deeper text fails like any other failure inside an expression.
constexpr int kMaxDepth = 200;

std::u16string Num(double v) { return FormatGeneral(v, 15, u'.'); }
std::u16string Int(long long v) { return FromAscii(std::to_string(v)); }

// Line labels and jump targets are numbers, whole or not (10.4 is label 10).
bool IsLabelNumber(TBasToken t) { return t == btkNumber || t == btkFloat; }

// A label as the assembly text carries it: the number rounded to the nearest
// integer, halves to the even neighbour. A value too large for any label stays
// a number, which the linker then reports as an unknown label.
double LabelValue(double v) { return std::nearbyint(v); }
std::u16string LabelText(double rounded) {
  return std::fabs(rounded) < 1e15 ? Int(static_cast<long long>(rounded)) : Num(rounded);
}

bool IsNumericEnd(TBasToken t) {
  switch (t) {
    case btkNull: case btkAnd: case btkColon: case btkComma: case btkCRLF: case btkEqual:
    case btkGreater: case btkGreaterEqual: case btkLower: case btkLowerEqual: case btkNotEqual:
    case btkOr: case btkRoundClose: case btkSemiColon: case btkSquareClose: case btkStep:
    case btkThen: case btkTo:
      return true;
    default:
      return false;
  }
}

bool IsStringEnd(TBasToken t) {
  switch (t) {
    case btkNull: case btkAnd: case btkColon: case btkComma: case btkCRLF: case btkEqual:
    case btkGreater: case btkGreaterEqual: case btkLower: case btkLowerEqual: case btkNotEqual:
    case btkOr: case btkRoundClose: case btkSemiColon: case btkThen:
      return true;
    default:
      return false;
  }
}

bool IsStatementEnd(TBasToken t) { return t == btkNull || t == btkColon || t == btkCRLF; }

const char16_t* RelationOp(TBasToken t) {
  switch (t) {
    case btkEqual: return u"EQ";
    case btkGreater: return u"GT";
    case btkGreaterEqual: return u"GE";
    case btkLower: return u"LT";
    case btkLowerEqual: return u"LE";
    case btkNotEqual: return u"NE";
    default: return nullptr;
  }
}

}  // namespace

TBasicManager::TBasicManager() {
  host_ = &nullHost_;
  Reset();
}

void TBasicManager::SetHost(TScriptHost* host) {
  host_ = host ? host : &nullHost_;
  exec.SetHost(host);
}

void TBasicManager::Reset() {
  forcnt = ifcnt = whilecnt = repeatcnt = 0;
  infunc = false;
  status = BasReady;
  lasterr.clear();
  ferrore = 0;
  errpos = 0;
  depth_ = 0;
}

void TBasicManager::Writeline(const std::u16string& s) { routput_->push_back(s + u"   "); }

void TBasicManager::SetErrore(const std::u16string& err) {
  if (!err.empty()) {
    lasterr = err;
    ++ferrore;
  } else {
    --ferrore;
  }
  errpos = pars.Currpos();
}

void TBasicManager::Fail(const std::u16string& err) {
  SetErrore(err);
  throw Abort{};
}

void TBasicManager::Enter() {
  if (++depth_ > kMaxDepth) throw Overflow{};
}

namespace {
struct DepthGuard {
  int& depth;
  ~DepthGuard() { --depth; }
};
}  // namespace

int TBasicManager::Compile(std::u16string_view rein, TStringList* redebug, TStringList& reout,
                           const THostFunctionList* funcs, bool showerrors) {
  Reset();
  errorText_.clear();
  reout.clear();
  routput_ = &reout;
  const std::size_t nul = rein.find(u'\0');
  source_ = nul == std::u16string_view::npos ? rein : rein.substr(0, nul);
  pars.LoadProg(source_);
  pars.GotoToken(0);
  auto report = [&](const std::u16string& text) {
    errorText_ = text;
    if (showerrors) host_->ShowMessage(text);
  };
  auto errorLine = [&] { return 1 + CountLineEnds(source_, static_cast<std::size_t>(errpos)); };
  if (pars.count >= TBasicParser::kMaxTokens) {
    SetErrore(u"Source too big");
    report(u"ERROR Line " + Int(errorLine()) + u": " + lasterr);
    return -errorLine();
  }
  while (status != BasTerminated) {
    NextInstruction();
    if (Errore()) {
      const int line = errorLine();
      report(u"ERROR Line " + Int(line) + u": " + lasterr);
      return -line;
    }
  }
  if (forcnt + ifcnt + whilecnt + repeatcnt != 0) {
    if (forcnt > 0) SetErrore(u"FOR without NEXT");
    if (ifcnt > 0) SetErrore(u"IF without ENDIF");
    if (whilecnt > 0) SetErrore(u"WHILE without ENDWHILE");
    if (repeatcnt > 0) SetErrore(u"REPEAT without UNTIL");
    report(u"ERROR:  " + lasterr);
    return -1;
  }
  if (redebug) *redebug = reout;
  THostFunctionList list = BuildFunctionList(funcs);
  TPreprocess linker;
  linker.showMessage = [this](const std::u16string& text) { host_->ShowMessage(text); };
  const TPreResult r = linker.PreProcessing(reout, list);
  if (r != prok) {
    std::u16string msg;
    switch (r) {
      case prlabel: msg = u"Unknown Label"; break;
      case prvariable: msg = u"Unknown variable"; break;
      case prfunction: msg = u"Unknown function with such parameters"; break;
      case prparams: msg = u"Wrong parameters"; break;
      case prmemory: msg = linker.memoryMessage; break;
      default: msg = u"OK"; break;
    }
    report(u"ERROR Line " + Int(linker.errline) + u": " + msg);
    return -linker.errline;
  }
  linked_ = std::move(list);
  return 0;
}

void TBasicManager::NextInstruction() {
  status = BasRunning;
  depth_ = 0;
  if (pars.CurrTok() == btkCRLF) Writeline(u",    ");
  pars.Advance();
  if (IsLabelNumber(pars.CurrTok()) && pars.PrevTok() == btkCRLF) {
    Writeline(LabelText(LabelValue(pars.Currn())));
    pars.Advance();
  }
  try {
    Statement();
  } catch (const Abort&) {
  } catch (const Overflow&) {
    SetErrore(u"Arithmetic overflow");
  }
  if (!Errore() && status != BasTerminated) {
    const TBasToken t = pars.CurrTok();
    if (t != btkNull && t != btkColon && t != btkCRLF && !IsLabelNumber(t) && t != btkThen) SetErrore(u"Syntax");
  }
}

void TBasicManager::BalanceCheck() {
  if (forcnt + ifcnt + whilecnt + repeatcnt == 0) return;
  if (forcnt > 0) SetErrore(u"FOR without NEXT");
  if (ifcnt > 0) SetErrore(u"IF without ENDIF");
  if (whilecnt > 0) SetErrore(u"WHILE without ENDWHILE");
  if (repeatcnt > 0) SetErrore(u"REPEAT without UNTIL");
  throw Abort{};
}

void TBasicManager::Statement() {
  const TBasToken t = pars.CurrTok();
  switch (t) {
    case btkNull:
      Writeline(u"END");
      status = BasTerminated;
      return;
    case btkColon:
    case btkCRLF:
      return;
    case btkIdentifier:
    case btkStrIdentifier:
    case btkImageIdentifier: {
      const std::u16string name = pars.Currs();
      pars.Advance();
      if (pars.CurrTok() != btkEqual) Fail(u"= expected");
      pars.Advance();
      if (t == btkIdentifier) {
        Sum();
        Writeline(u"POPSTORE @" + name);
      } else if (t == btkStrIdentifier) {
        StrExpr();
        Writeline(u"POPSTORE$ @" + name);
      } else {
        PtrExpr();
        Writeline(u"POPSTORE# @" + name);
      }
      return;
    }
    case btkNumFunction:
      Sum();
      Writeline(u"POP");
      return;
    case btkStrFunction:
      StrExpr();
      Writeline(u"POP");
      return;
    case btkImageFunction:
      PtrExpr();
      Writeline(u"POP");
      return;
    case btkIf:
      pars.Advance();
      Condition();
      if (pars.CurrTok() != btkThen) Fail(u"THEN expected");
      if (pars.NextTok() == btkCRLF) {
        Writeline(u"POPNJUMP_ENDIF");
        ++ifcnt;
      } else {
        Writeline(u"POPNJUMP_CRLF");
      }
      return;  // THEN stays current: the conditional part follows
    case btkElse:
      if (ifcnt < 1) Fail(u"ELSE without IF");
      Writeline(u"ELSE      ");
      pars.Advance();
      return;
    case btkEndif:
      if (ifcnt < 1) Fail(u"ENDIF without IF");
      Writeline(u"ENDIF");
      --ifcnt;
      pars.Advance();
      return;
    case btkFor:
      ForStatement();
      return;
    case btkNext:
      if (forcnt < 1) Fail(u"NEXT without FOR");
      Writeline(u"ENDWHILE    ");
      --forcnt;
      pars.Advance();
      if (pars.CurrTok() == btkIdentifier) pars.Advance();
      return;
    case btkWhile: {
      pars.Advance();
      const long long k = static_cast<long long>(routput_->size());
      Condition();
      Writeline(u"WHILE " + Int(k) + u"       ");
      ++whilecnt;
      return;
    }
    case btkEndWhile:
      if (whilecnt < 1) Fail(u"ENDWHILE without WHILE");
      Writeline(u"ENDWHILE    ");
      --whilecnt;
      pars.Advance();
      return;
    case btkRepeat:
      Writeline(u"REPEAT");
      ++repeatcnt;
      pars.Advance();
      return;
    case btkUntil: {
      if (repeatcnt == 0) Fail(u"UNTIL without REPEAT");
      pars.Advance();
      const long long k = static_cast<long long>(routput_->size());
      Condition();
      Writeline(u"UNTIL " + Int(k) + u"    ");
      --repeatcnt;
      return;
    }
    case btkBreak:
    case btkContinue:
      if (forcnt < 1 && whilecnt < 1 && repeatcnt < 1)
        Fail(t == btkBreak ? u"Misplaced BREAK" : u"Misplaced CONTINUE");
      Writeline(t == btkBreak ? u"BREAK" : u"CONTINUE");
      pars.Advance();
      return;
    case btkGoto:
    case btkGosub: {
      if (infunc) Fail(t == btkGoto ? u"GOTO inside a function" : u"GOSUB inside a function");
      pars.Advance();
      if (!IsLabelNumber(pars.CurrTok())) Fail(u"Label expected");
      const double v = LabelValue(pars.Currn());
      if (v == 0) Fail(u"Unknown Label");
      Writeline((t == btkGoto ? u"JUMP " : u"CALL ") + LabelText(v));
      pars.Advance();
      return;
    }
    case btkReturn:
      pars.Advance();
      if (!infunc) {
        Writeline(u"RETURN");
        return;
      }
      Expression(lastfunc == btkStrFunction ? Kind::String
                 : lastfunc == btkImageFunction ? Kind::Pointer : Kind::Numeric);
      Writeline(u"RETFUNC");
      return;
    case btkFunction:
      FunctionStatement();
      return;
    case btkEndfunc:
      if (!infunc) Fail(u"Misplaced Endfunc");
      BalanceCheck();
      infunc = false;
      Writeline(lastfunc == btkStrFunction ? u"PUSHC$ \"\"" : u"PUSHC 0");
      Writeline(u"RETFUNC");
      Writeline(u"ENDFUNC");
      pars.Advance();
      return;
    case btkPrint:
      PrintStatement();
      return;
    case btkInput:
      InputStatement();
      return;
    case btkCls:
      Writeline(u"CLS");
      pars.Advance();
      return;
    case btkEnd:
      Writeline(u"END");
      pars.Advance();
      return;
    case btkNumber:
    case btkFloat: {
      const double v = LabelValue(pars.Currn());
      if (pars.PrevTok() == btkThen) {
        if (v == 0) Fail(u"Unknown Label");
        Writeline(u"JUMP " + LabelText(v));
        pars.Advance();
      } else {
        Writeline(LabelText(v));  // a label; the next statement starts behind it
      }
      return;
    }
    default:
      Fail(u"Unknown instruction");
  }
}

void TBasicManager::ForStatement() {
  ++forcnt;
  SetErrore(u"FOR Syntax");  // stays set unless the statement completes
  pars.Advance();
  if (pars.CurrTok() != btkIdentifier || pars.NextTok() != btkEqual) throw Abort{};
  const std::u16string name = pars.Currs();
  pars.Advance();
  pars.Advance();
  Sum();
  const std::size_t placeholder = routput_->size();
  Writeline(u"xxxxxxxxxx");
  Writeline(u"SUB");
  Writeline(u"POPSTORE @" + name);
  if (pars.CurrTok() != btkTo) throw Abort{};
  pars.Advance();
  const long long k = static_cast<long long>(routput_->size());
  Sum();
  double step = 1;
  if (pars.CurrTok() == btkStep) {
    pars.Advance();
    bool negative = false;
    if (pars.CurrTok() == btkMinus) {
      negative = true;
      pars.Advance();
    }
    if (pars.CurrTok() != btkNumber && pars.CurrTok() != btkFloat) throw Abort{};
    step = negative ? -pars.Currn() : pars.Currn();
    if (step == 0) throw Abort{};
    pars.Advance();
  }
  Writeline(u"PUSHC " + Num(step));
  Writeline(u"FORCYCLE @" + name);
  Writeline(step > 0 ? u"GE" : u"LE");
  Writeline(u"WHILE " + Int(k) + u"   ");
  (*routput_)[placeholder] = u"PUSHC " + Num(step);
  SetErrore(u"");
}

void TBasicManager::FunctionStatement() {
  if (infunc) Fail(u"Nested Functions");
  BalanceCheck();
  infunc = true;
  pars.Advance();
  lastfunc = pars.CurrTok();
  if (lastfunc != btkNumFunction && lastfunc != btkStrFunction && lastfunc != btkImageFunction)
    Fail(u"Function declaration");
  const std::u16string name = pars.Currs();
  pars.Advance();
  std::vector<std::u16string> params;
  std::u16string sig;
  if (pars.CurrTok() == btkRoundClose) {
    pars.Advance();
  } else {
    for (;;) {
      const TBasToken p = pars.CurrTok();
      if (p != btkIdentifier && p != btkStrIdentifier && p != btkImageIdentifier) Fail(u"Function parameters");
      params.push_back(pars.Currs());
      sig += p == btkIdentifier ? u'n' : p == btkStrIdentifier ? u'$' : u'#';
      pars.Advance();
      if (pars.CurrTok() == btkComma) {
        pars.Advance();
        continue;
      }
      if (pars.CurrTok() == btkRoundClose) {
        pars.Advance();
        break;
      }
      Fail(u"Function parameters");
    }
  }
  Writeline(u"FUNCTION " + name + u"@" + sig);
  std::vector<std::u16string> locals;
  if (pars.CurrTok() == btkLocal) {
    pars.Advance();
    for (;;) {
      const TBasToken p = pars.CurrTok();
      if (p != btkIdentifier && p != btkStrIdentifier && p != btkImageIdentifier) Fail(u"Variable expected");
      locals.push_back(pars.Currs());
      pars.Advance();
      if (pars.CurrTok() != btkComma) break;
      pars.Advance();
    }
  }
  std::u16string frame = u"* " + Int(static_cast<long long>(locals.size())) + u" ";
  for (auto it = locals.rbegin(); it != locals.rend(); ++it) frame += *it + u" ";
  frame += u"@0 @1 @2 ";
  for (auto it = params.rbegin(); it != params.rend(); ++it) frame += *it + u" ";
  frame += u"*";
  Writeline(frame);
}

void TBasicManager::PrintStatement() {
  pars.Advance();
  if (IsStatementEnd(pars.CurrTok())) {
    Writeline(u"PUSHC 0");
    Writeline(u"PRINT");
    return;
  }
  long long count = 0;
  for (;;) {
    if (KindOf(pars.CurrTok()) == Kind::String) StrExpr();
    else Sum();
    ++count;
    if (pars.CurrTok() == btkComma) Writeline(u"PUSHC$ \",\"");
    else if (pars.CurrTok() == btkSemiColon) Writeline(u"PUSHC$ \";\"");
    else break;
    ++count;
    pars.Advance();
    if (IsStatementEnd(pars.CurrTok())) {
      Writeline(u"PUSHC$ \"\"");
      ++count;
      break;
    }
  }
  Writeline(u"PUSHC " + Int(count));
  Writeline(u"PRINT");
}

void TBasicManager::InputStatement() {
  pars.Advance();
  const TBasToken first = pars.CurrTok();
  if (first == btkString || first == btkStrArray || first == btkStrFunction) {
    StrExpr();
    if (pars.CurrTok() != btkComma) Fail(u" , Expected");
    pars.Advance();
  } else {
    Writeline(u"PUSHC$ \"" + pars.Currs() + u" ?\"");
  }
  const TBasToken target = pars.CurrTok();
  if (target == btkIdentifier) {
    Writeline(u"INPUT");
    Writeline(u"POPSTORE @" + pars.Currs());
  } else if (target == btkStrIdentifier) {
    Writeline(u"INPUT$");
    Writeline(u"POPSTORE$ @" + pars.Currs());
  } else {
    Fail(u"Variable expected");
  }
  pars.Advance();
}

TBasicManager::Kind TBasicManager::KindOf(TBasToken t) {
  switch (t) {
    case btkString: case btkStrIdentifier: case btkStrFunction: case btkStrArray:
      return Kind::String;
    case btkImageIdentifier: case btkImageFunction:
      return Kind::Pointer;
    default:
      return Kind::Numeric;
  }
}

void TBasicManager::Expression(Kind k) {
  if (k == Kind::String) StrExpr();
  else if (k == Kind::Pointer) PtrExpr();
  else Sum();
}

void TBasicManager::Condition() {
  AndTerm();
  while (pars.CurrTok() == btkOr) {
    pars.Advance();
    AndTerm();
    Writeline(u"OR");
  }
  // The end of the text also ends a condition (a last line UNTIL x > 3
  // without a line end).
  const TBasToken t = pars.CurrTok();
  if (t != btkThen && t != btkColon && t != btkCRLF && t != btkNull) Fail(u"Condition expected");
}

void TBasicManager::AndTerm() {
  Relation();
  while (pars.CurrTok() == btkAnd) {
    pars.Advance();
    Relation();
    Writeline(u"AND");
  }
}

void TBasicManager::Relation() {
  if (pars.CurrTok() == btkNot) {
    Enter();
    DepthGuard g{depth_};
    pars.Advance();
    Relation();
    Writeline(u"NOT");
    return;
  }
  const bool isString = KindOf(pars.CurrTok()) == Kind::String;
  if (isString) StrExpr();
  else Sum();
  const char16_t* op = RelationOp(pars.CurrTok());
  if (!op) Fail(u"Logic operator expected");
  pars.Advance();
  if (isString) StrExpr();
  else Sum();
  Writeline(isString ? std::u16string(op) + u"$" : std::u16string(op));
}

void TBasicManager::Sum() {
  Term();
  for (;;) {
    const TBasToken t = pars.CurrTok();
    const char16_t* op = t == btkPlus ? u"ADD" : t == btkMinus ? u"SUB" : t == btkMin ? u"MIN" : t == btkMax ? u"MAX" : nullptr;
    if (!op) break;
    pars.Advance();
    Term();
    Writeline(op);
  }
  if (!IsNumericEnd(pars.CurrTok())) Fail(u"Arithmetic operator expected");
}

void TBasicManager::Term() {
  Power();
  for (;;) {
    const TBasToken t = pars.CurrTok();
    const char16_t* op = t == btkStar ? u"MUL" : t == btkSlash ? u"DIV" : t == btkMod ? u"MOD" : nullptr;
    if (!op) break;
    pars.Advance();
    Power();
    Writeline(op);
  }
}

void TBasicManager::Power() {
  Primary();
  if (pars.CurrTok() == btkPower) {
    Enter();
    DepthGuard g{depth_};
    pars.Advance();
    Power();
    Writeline(u"POW");
  }
}

void TBasicManager::Primary() {
  switch (pars.CurrTok()) {
    case btkNumber:
    case btkFloat:
      Writeline(u"PUSHC " + Num(pars.Currn()));
      pars.Advance();
      return;
    case btkIdentifier:
      Writeline(u"PUSH @" + pars.Currs());
      pars.Advance();
      return;
    case btkMinus: {
      Enter();
      DepthGuard g{depth_};
      pars.Advance();
      Primary();
      Writeline(u"INV");
      return;
    }
    case btkNumFunction:
      Call(btkNumFunction);
      return;
    case btkRoundOpen: {
      Enter();
      DepthGuard g{depth_};
      pars.Advance();
      Sum();
      if (pars.CurrTok() != btkRoundClose) Fail(u") expected");
      pars.Advance();
      return;
    }
    default:
      Fail(u"Value expected");
  }
}

void TBasicManager::StrExpr() {
  StrPrimary();
  for (;;) {
    const TBasToken t = pars.CurrTok();
    if (t == btkPlus || t == btkSlash) {
      pars.Advance();
      StrPrimary();
      Writeline(t == btkPlus ? u"ADD$" : u"ADDCRLF$");
    } else if (t == btkMinus) {
      pars.Advance();
      if (pars.CurrTok() != btkNumber) Fail(u"Invalid number");
      const double v = pars.Currn();
      if (v < 0 || v > 1000) Fail(u"Parameter out of bounds");
      Writeline(u"PUSHC " + Int(static_cast<long long>(v)));
      Writeline(u"SUB$");
      pars.Advance();
    } else {
      break;
    }
  }
  if (!IsStringEnd(pars.CurrTok())) Fail(u"String operator expected");
}

void TBasicManager::StrPrimary() {
  switch (pars.CurrTok()) {
    case btkString:
      Writeline(u"PUSHC$ \"" + pars.Currs() + u"\"");
      pars.Advance();
      return;
    case btkStrIdentifier:
      Writeline(u"PUSH$ @" + pars.Currs());
      pars.Advance();
      return;
    case btkStrFunction:
      Call(btkStrFunction);
      return;
    case btkStrArray: {
      // name$[k] is line k of name$: item$(name$, k)
      Enter();
      DepthGuard g{depth_};
      Writeline(u"PUSH$ @" + pars.Currs());
      pars.Advance();
      Sum();
      if (pars.CurrTok() != btkSquareClose) Fail(u"] expected");
      pars.Advance();
      Writeline(u"PUSHC 2");
      Writeline(u"CALLEX$ \"item$@$n\"     ");
      return;
    }
    case btkRoundOpen: {
      Enter();
      DepthGuard g{depth_};
      pars.Advance();
      StrExpr();
      if (pars.CurrTok() != btkRoundClose) Fail(u") expected");
      pars.Advance();
      return;
    }
    default:
      Fail(u"String expected");
  }
}

void TBasicManager::PtrExpr() {
  switch (pars.CurrTok()) {
    case btkImageFunction:
      Call(btkImageFunction);
      return;
    case btkImageIdentifier: {
      const std::u16string name = pars.Currs();
      if (EqualsNoCase(name, u"THIS#")) Writeline(u"PUSH#_TAG");
      else Writeline(u"PUSH# @" + name);
      pars.Advance();
      return;
    }
    case btkRoundOpen: {
      Enter();
      DepthGuard g{depth_};
      pars.Advance();
      PtrExpr();
      if (pars.CurrTok() != btkRoundClose) Fail(u") expected");
      pars.Advance();
      return;
    }
    default:
      Fail(u"Pointer expected");
  }
}

void TBasicManager::Call(TBasToken kind) {
  Enter();
  DepthGuard g{depth_};
  const std::u16string name = pars.Currs();
  pars.Advance();
  std::u16string sig;
  int args = 0;
  if (pars.CurrTok() == btkRoundClose) {
    pars.Advance();
  } else {
    for (;;) {
      if (args >= 31) Fail(u"Syntax");
      const Kind k = KindOf(pars.CurrTok());
      Expression(k);
      sig += k == Kind::String ? u'$' : k == Kind::Pointer ? u'#' : u'n';
      ++args;
      if (pars.CurrTok() == btkComma) {
        pars.Advance();
        continue;
      }
      if (pars.CurrTok() == btkRoundClose) {
        pars.Advance();
        break;
      }
      Fail(u"Syntax");
    }
  }
  Writeline(u"PUSHC " + Int(args));
  const char16_t* mnem = kind == btkNumFunction ? u"CALLEX" : kind == btkStrFunction ? u"CALLEX$" : u"CALLEX#";
  Writeline(std::u16string(mnem) + u" \"" + name + u"@" + sig + u"\"     ");
}

}  // namespace calvora::script
