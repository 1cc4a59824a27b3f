/*
 * Compiles BASIC source into assembly text lines and then links them. Compile tokenizes the text
 * and calls NextInstruction once per statement until the end-of-text token is reached. Statement
 * dispatches on the first token, and a recursive-descent expression parser writes postfix assembly
 * lines into output_. An error is recorded with SetError and ends the current statement by
 * exception, while the counters of open FOR, IF, WHILE and REPEAT blocks, inFunction_ and depth_
 * carry the nesting state from call to call. The finished text then goes through TPreprocess with
 * the host function list, and the list is kept in linked_ on success.
 */
#include "BasicManager.h"

#include <cmath>

#include "Builtins.h"
#include "Preprocess.h"

namespace calvora::script {

namespace {

// Deepest nesting of parentheses, signs, powers, NOT and calls in one
// expression; deeper text fails like any other failure inside an expression.
constexpr int kMaxDepth = 200;

// Fifteen significant digits, with a dot as the decimal separator.
std::u16string Num(double v) { return FormatGeneral(v, 15, u'.'); }
std::u16string Int(long long v) { return FromAscii(std::to_string(v)); }

// Line labels and jump targets are numbers, whole or not (10.4 is label 10).
bool IsLabelNumber(TBasToken t) { return t == btkNumber || t == btkFloat; }

// A label as the assembly text carries it: the number rounded to the nearest
// integer, halves to the even neighbour. A value too large for any label stays
// a number, which the linker then reports as an unknown label.
double LabelValue(double v) { return std::nearbyint(v); }
// Below 1e15 the value fits a long long exactly and prints without a decimal part: 10.4 rounds to
// 10 and prints as 10.
std::u16string LabelText(double rounded) {
  return std::fabs(rounded) < 1e15 ? Int(static_cast<long long>(rounded)) : Num(rounded);
}

// Tokens that may follow a complete numeric expression; Sum fails on anything else, so 2 3 is
// rejected. STEP, TO and ] are here because FOR bounds and string indexes end with them.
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

// Like IsNumericEnd but without STEP, TO and ], since a string expression never ends a FOR bound
// or an index.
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

// Maps a comparison token to its mnemonic; nullptr means the token is no comparison, which
// Relation reports.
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
  // host_ is never null, so ShowMessage calls need no check; exec receives the pointer as given.
  host_ = host ? host : &nullHost_;
  exec.SetHost(host);
}

void TBasicManager::Reset() {
  // Runs at the start of every Compile, so no block counts or errors carry over from one
  // compilation to the next.
  openFors_ = openIfs_ = openWhiles_ = openRepeats_ = 0;
  inFunction_ = false;
  state_ = TCompileState::Ready;
  lastError_.clear();
  errorCount_ = 0;
  errorPos_ = 0;
  depth_ = 0;
}

void TBasicManager::WriteLine(const std::u16string& s) { output_->push_back(s + u"   "); }

void TBasicManager::SetError(const std::u16string& err) {
  lastError_ = err;
  ++errorCount_;
  // The position is that of the current token, and Compile turns it into a line number.
  errorPos_ = tokens_.CurrPos();
}

void TBasicManager::WithdrawError() {
  // Undoes one SetError and leaves lastError_ as it is; ForStatement uses this to clear the error
  // it sets in advance once the whole statement has parsed.
  --errorCount_;
  errorPos_ = tokens_.CurrPos();
}

void TBasicManager::Fail(const std::u16string& err) {
  SetError(err);
  // Abort unwinds to NextInstruction, which ends the statement there.
  throw Abort{};
}

void TBasicManager::Enter() {
  // depth_ rises before any guard exists, so an overflow leaves it raised; NextInstruction resets
  // it to 0 for the next statement.
  if (++depth_ > kMaxDepth) throw Overflow{};
}

namespace {
// Restores depth_ when a nested parse returns or unwinds through an exception.
struct DepthGuard {
  int& depth;
  ~DepthGuard() { --depth; }
};
}  // namespace

int TBasicManager::Compile(std::u16string_view text, TStringList* unlinked, TStringList& assembly,
                           const THostFunctionList* funcs, bool showErrors) {
  Reset();
  errorText_.clear();
  assembly.clear();
  output_ = &assembly;
  // The text is cut at its first NUL, so nothing after one is ever compiled.
  const std::size_t nul = text.find(u'\0');
  source_ = nul == std::u16string_view::npos ? text : text.substr(0, nul);
  tokens_.Tokenize(source_);
  tokens_.GotoToken(0);
  auto report = [&](const std::u16string& message) {
    errorText_ = message;
    if (showErrors) host_->ShowMessage(message);
  };
  // One plus the line ends before the error position: an error in the third line sees two line
  // ends and gives 3.
  auto errorLine = [&] { return 1 + CountLineEnds(source_, static_cast<std::size_t>(errorPos_)); };
  // Checked before parsing, so oversized text fails at the position of the first token.
  if (tokens_.count >= TBasicParser::kMaxTokens) {
    SetError(u"Source too big");
    report(u"ERROR Line " + Int(errorLine()) + u": " + lastError_);
    return -errorLine();
  }
  // One statement per call, until the end-of-text token sets Finished; the first error stops the
  // loop, and the negated line number is returned.
  while (state_ != TCompileState::Finished) {
    NextInstruction();
    if (HasError()) {
      const int line = errorLine();
      report(u"ERROR Line " + Int(line) + u": " + lastError_);
      return -line;
    }
  }
  // Reached only after a clean parse; each SetError overwrites lastError_, so with both FOR and IF
  // open the message reported is IF without ENDIF, and the result is -1 whatever the line.
  if (openFors_ + openIfs_ + openWhiles_ + openRepeats_ != 0) {
    if (openFors_ > 0) SetError(u"FOR without NEXT");
    if (openIfs_ > 0) SetError(u"IF without ENDIF");
    if (openWhiles_ > 0) SetError(u"WHILE without ENDWHILE");
    if (openRepeats_ > 0) SetError(u"REPEAT without UNTIL");
    report(u"ERROR:  " + lastError_);
    return -1;
  }
  // Taken before linking, so it holds the parser's output whatever the linker does with assembly.
  if (unlinked) *unlinked = assembly;
  THostFunctionList list = BuildFunctionList(funcs);
  TPreprocess linker;
  linker.showMessage = [this](const std::u16string& message) { host_->ShowMessage(message); };
  const TPreResult r = linker.PreProcessing(assembly, list);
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
    report(u"ERROR Line " + Int(linker.errorLine) + u": " + msg);
    // Linker errors carry the linker's own line number and are returned negated, like parse
    // errors.
    return -linker.errorLine;
  }
  // Stored only on success; a failed compile keeps the previous list.
  linked_ = std::move(list);
  return 0;
}

void TBasicManager::NextInstruction() {
  state_ = TCompileState::Running;
  depth_ = 0;
  // A line break before the statement writes a comma line, which the loader reads as a Mark
  // record.
  if (tokens_.CurrTok() == btkCRLF) WriteLine(u",    ");
  tokens_.Advance();
  // A number right after a line break is that line's label and is written on its own line before
  // the statement.
  if (IsLabelNumber(tokens_.CurrTok()) && tokens_.PrevTok() == btkCRLF) {
    WriteLine(LabelText(LabelValue(tokens_.CurrNumber())));
    tokens_.Advance();
  }
  try {
    Statement();
  } catch (const Abort&) {
  } catch (const Overflow&) {
    SetError(u"Arithmetic overflow");
  }
  if (!HasError() && state_ != TCompileState::Finished) {
    const TBasToken t = tokens_.CurrTok();
    // After a statement only a statement end, a label or THEN may follow; IF leaves THEN current,
    // and the next call steps past it to compile the conditional part.
    if (t != btkNull && t != btkColon && t != btkCRLF && !IsLabelNumber(t) && t != btkThen) SetError(u"Syntax");
  }
}

void TBasicManager::BalanceCheck() {
  if (openFors_ + openIfs_ + openWhiles_ + openRepeats_ == 0) return;
  if (openFors_ > 0) SetError(u"FOR without NEXT");
  if (openIfs_ > 0) SetError(u"IF without ENDIF");
  if (openWhiles_ > 0) SetError(u"WHILE without ENDWHILE");
  if (openRepeats_ > 0) SetError(u"REPEAT without UNTIL");
  throw Abort{};
}

// Compiles one statement from the current token and leaves the token after it current; statements
// that open or close blocks adjust the counters that Compile checks at the end.
void TBasicManager::Statement() {
  const TBasToken t = tokens_.CurrTok();
  switch (t) {
    case btkNull:
      WriteLine(u"END");
      state_ = TCompileState::Finished;
      return;
    case btkColon:
    case btkCRLF:
      return;
    case btkIdentifier:
    case btkStrIdentifier:
    case btkImageIdentifier: {
      const std::u16string name = tokens_.CurrText();
      tokens_.Advance();
      if (tokens_.CurrTok() != btkEqual) Fail(u"= expected");
      tokens_.Advance();
      // The variable's token kind picks both the expression parser and the store: a$ = ... parses
      // a string and emits POPSTORE$.
      if (t == btkIdentifier) {
        Sum();
        WriteLine(u"POPSTORE @" + name);
      } else if (t == btkStrIdentifier) {
        StrExpr();
        WriteLine(u"POPSTORE$ @" + name);
      } else {
        PtrExpr();
        WriteLine(u"POPSTORE# @" + name);
      }
      return;
    }
    // A bare function call is a statement, and its result is popped.
    case btkNumFunction:
      Sum();
      WriteLine(u"POP");
      return;
    case btkStrFunction:
      StrExpr();
      WriteLine(u"POP");
      return;
    case btkImageFunction:
      PtrExpr();
      WriteLine(u"POP");
      return;
    case btkIf:
      tokens_.Advance();
      Condition();
      if (tokens_.CurrTok() != btkThen) Fail(u"THEN expected");
      // THEN followed by a line break opens a block IF that needs ENDIF; anything else after THEN
      // is a one-line IF and opens no block.
      if (tokens_.NextTok() == btkCRLF) {
        WriteLine(u"POPNJUMP_ENDIF");
        ++openIfs_;
      } else {
        WriteLine(u"POPNJUMP_CRLF");
      }
      return;  // THEN stays current: the conditional part follows
    case btkElse:
      if (openIfs_ < 1) Fail(u"ELSE without IF");
      WriteLine(u"ELSE      ");
      tokens_.Advance();
      return;
    case btkEndif:
      if (openIfs_ < 1) Fail(u"ENDIF without IF");
      WriteLine(u"ENDIF");
      --openIfs_;
      tokens_.Advance();
      return;
    case btkFor:
      ForStatement();
      return;
    case btkNext:
      if (openFors_ < 1) Fail(u"NEXT without FOR");
      // FOR loops close like WHILE loops; a variable name after NEXT is skipped without being
      // matched to the FOR.
      WriteLine(u"ENDWHILE    ");
      --openFors_;
      tokens_.Advance();
      if (tokens_.CurrTok() == btkIdentifier) tokens_.Advance();
      return;
    case btkWhile: {
      tokens_.Advance();
      // Index of the first line the condition writes, carried in the WHILE line: with 12 lines
      // already written it reads WHILE 12.
      const long long k = static_cast<long long>(output_->size());
      Condition();
      WriteLine(u"WHILE " + Int(k) + u"       ");
      ++openWhiles_;
      return;
    }
    case btkEndWhile:
      if (openWhiles_ < 1) Fail(u"ENDWHILE without WHILE");
      WriteLine(u"ENDWHILE    ");
      --openWhiles_;
      tokens_.Advance();
      return;
    case btkRepeat:
      WriteLine(u"REPEAT");
      ++openRepeats_;
      tokens_.Advance();
      return;
    case btkUntil: {
      if (openRepeats_ == 0) Fail(u"UNTIL without REPEAT");
      tokens_.Advance();
      // Taken after UNTIL, as for WHILE, so the number names the condition's first line.
      const long long k = static_cast<long long>(output_->size());
      Condition();
      WriteLine(u"UNTIL " + Int(k) + u"    ");
      --openRepeats_;
      return;
    }
    case btkBreak:
    case btkContinue:
      // Any open loop kind allows these, since the counters do not show which loop is innermost.
      if (openFors_ < 1 && openWhiles_ < 1 && openRepeats_ < 1)
        Fail(t == btkBreak ? u"Misplaced BREAK" : u"Misplaced CONTINUE");
      WriteLine(t == btkBreak ? u"BREAK" : u"CONTINUE");
      tokens_.Advance();
      return;
    case btkGoto:
    case btkGosub: {
      if (inFunction_) Fail(t == btkGoto ? u"GOTO inside a function" : u"GOSUB inside a function");
      tokens_.Advance();
      if (!IsLabelNumber(tokens_.CurrTok())) Fail(u"Label expected");
      const double v = LabelValue(tokens_.CurrNumber());
      // Label 0 is refused, and a fraction such as 0.4 rounds to 0 and is refused as well.
      if (v == 0) Fail(u"Unknown Label");
      WriteLine((t == btkGoto ? u"JUMP " : u"CALL ") + LabelText(v));
      tokens_.Advance();
      return;
    }
    case btkReturn:
      tokens_.Advance();
      // Outside a function, RETURN ends a GOSUB; inside one, it returns a value of the function's
      // kind.
      if (!inFunction_) {
        WriteLine(u"RETURN");
        return;
      }
      Expression(functionKind_ == btkStrFunction ? Kind::String
                 : functionKind_ == btkImageFunction ? Kind::Pointer : Kind::Numeric);
      WriteLine(u"RETFUNC");
      return;
    case btkFunction:
      FunctionStatement();
      return;
    case btkEndfunc:
      if (!inFunction_) Fail(u"Misplaced Endfunc");
      // Every block opened inside the function must be closed before ENDFUNC.
      BalanceCheck();
      inFunction_ = false;
      // Running off the end returns an empty string from a string function and 0 from any other
      // kind.
      WriteLine(functionKind_ == btkStrFunction ? u"PUSHC$ \"\"" : u"PUSHC 0");
      WriteLine(u"RETFUNC");
      WriteLine(u"ENDFUNC");
      tokens_.Advance();
      return;
    case btkPrint:
      PrintStatement();
      return;
    case btkInput:
      InputStatement();
      return;
    case btkCls:
      WriteLine(u"CLS");
      tokens_.Advance();
      return;
    case btkEnd:
      WriteLine(u"END");
      tokens_.Advance();
      return;
    case btkNumber:
    case btkFloat: {
      const double v = LabelValue(tokens_.CurrNumber());
      // A number right after THEN is a jump target: IF a > 1 THEN 100 emits JUMP 100.
      if (tokens_.PrevTok() == btkThen) {
        if (v == 0) Fail(u"Unknown Label");
        WriteLine(u"JUMP " + LabelText(v));
        tokens_.Advance();
      } else {
        WriteLine(LabelText(v));  // a label; the next statement starts behind it
      }
      return;
    }
    default:
      Fail(u"Unknown instruction");
  }
}

// Compiles FOR v = start TO end [STEP [-]number] into a WHILE-style loop. The step is read after
// TO, but the code that stores start minus step must come before the end expression, so a line is
// reserved and filled in at the end. FOR i = 1 TO 5 STEP 2 emits PUSHC 1, PUSHC 2 (filled in),
// SUB, POPSTORE @i, the end expression, PUSHC 2, FORCYCLE @i, GE and WHILE k.
void TBasicManager::ForStatement() {
  // Counted first, so a NEXT later in the text can close it.
  ++openFors_;
  SetError(u"FOR Syntax");  // stays set unless the statement completes
  tokens_.Advance();
  if (tokens_.CurrTok() != btkIdentifier || tokens_.NextTok() != btkEqual) throw Abort{};
  const std::u16string name = tokens_.CurrText();
  tokens_.Advance();
  tokens_.Advance();
  Sum();
  const std::size_t placeholder = output_->size();
  WriteLine(u"xxxxxxxxxx");
  WriteLine(u"SUB");
  WriteLine(u"POPSTORE @" + name);
  if (tokens_.CurrTok() != btkTo) throw Abort{};
  tokens_.Advance();
  const long long k = static_cast<long long>(output_->size());
  Sum();
  double step = 1;
  if (tokens_.CurrTok() == btkStep) {
    tokens_.Advance();
    bool negative = false;
    if (tokens_.CurrTok() == btkMinus) {
      negative = true;
      tokens_.Advance();
    }
    // STEP accepts only a literal with an optional minus; an expression or a step of 0 fails with
    // FOR Syntax.
    if (tokens_.CurrTok() != btkNumber && tokens_.CurrTok() != btkFloat) throw Abort{};
    step = negative ? -tokens_.CurrNumber() : tokens_.CurrNumber();
    if (step == 0) throw Abort{};
    tokens_.Advance();
  }
  WriteLine(u"PUSHC " + Num(step));
  WriteLine(u"FORCYCLE @" + name);
  // The comparison's direction follows the sign of the step, which is known here because the step
  // is a literal.
  WriteLine(step > 0 ? u"GE" : u"LE");
  WriteLine(u"WHILE " + Int(k) + u"   ");
  (*output_)[placeholder] = u"PUSHC " + Num(step);
  // Reached only when every part has parsed; any Abort above leaves the error set in advance still
  // counted.
  WithdrawError();
}

void TBasicManager::FunctionStatement() {
  // Functions cannot nest, and no block may be open where a function starts.
  if (inFunction_) Fail(u"Nested Functions");
  BalanceCheck();
  inFunction_ = true;
  tokens_.Advance();
  // The token after FUNCTION must be a function-name token, and its kind (numeric, string or
  // pointer) becomes the function's return kind.
  functionKind_ = tokens_.CurrTok();
  if (functionKind_ != btkNumFunction && functionKind_ != btkStrFunction && functionKind_ != btkImageFunction)
    Fail(u"Function declaration");
  const std::u16string name = tokens_.CurrText();
  tokens_.Advance();
  std::vector<std::u16string> params;
  std::u16string sig;
  // The parameter list is already open after the name token: either ) follows at once or the first
  // parameter does.
  if (tokens_.CurrTok() == btkRoundClose) {
    tokens_.Advance();
  } else {
    for (;;) {
      const TBasToken p = tokens_.CurrTok();
      if (p != btkIdentifier && p != btkStrIdentifier && p != btkImageIdentifier) Fail(u"Function parameters");
      params.push_back(tokens_.CurrText());
      // One character per parameter (n numeric, $ string, # pointer), so parameters a, b$ give the
      // signature n$.
      sig += p == btkIdentifier ? u'n' : p == btkStrIdentifier ? u'$' : u'#';
      tokens_.Advance();
      if (tokens_.CurrTok() == btkComma) {
        tokens_.Advance();
        continue;
      }
      if (tokens_.CurrTok() == btkRoundClose) {
        tokens_.Advance();
        break;
      }
      Fail(u"Function parameters");
    }
  }
  WriteLine(u"FUNCTION " + name + u"@" + sig);
  std::vector<std::u16string> locals;
  if (tokens_.CurrTok() == btkLocal) {
    tokens_.Advance();
    for (;;) {
      const TBasToken p = tokens_.CurrTok();
      if (p != btkIdentifier && p != btkStrIdentifier && p != btkImageIdentifier) Fail(u"Variable expected");
      locals.push_back(tokens_.CurrText());
      tokens_.Advance();
      if (tokens_.CurrTok() != btkComma) break;
      tokens_.Advance();
    }
  }
  // The locals count, the locals reversed, then @0 @1 @2, then the parameters reversed, all
  // between asterisks: LOCAL x, y with parameters a, b gives * 2 y x @0 @1 @2 b a *.
  std::u16string frame = u"* " + Int(static_cast<long long>(locals.size())) + u" ";
  for (auto it = locals.rbegin(); it != locals.rend(); ++it) frame += *it + u" ";
  frame += u"@0 @1 @2 ";
  for (auto it = params.rbegin(); it != params.rend(); ++it) frame += *it + u" ";
  frame += u"*";
  WriteLine(frame);
}

void TBasicManager::PrintStatement() {
  tokens_.Advance();
  // A bare PRINT emits a count of 0.
  if (IsStatementEnd(tokens_.CurrTok())) {
    WriteLine(u"PUSHC 0");
    WriteLine(u"PRINT");
    return;
  }
  // count is the number of values pushed, separators included: PRINT a; b$ pushes a, the semicolon
  // string and b$, then emits PUSHC 3.
  long long count = 0;
  for (;;) {
    if (KindOf(tokens_.CurrTok()) == Kind::String) StrExpr();
    else Sum();
    ++count;
    if (tokens_.CurrTok() == btkComma) WriteLine(u"PUSHC$ \",\"");
    else if (tokens_.CurrTok() == btkSemiColon) WriteLine(u"PUSHC$ \";\"");
    else break;
    ++count;
    tokens_.Advance();
    // A trailing separator adds an empty string: PRINT a, pushes a, the comma string and an empty
    // string, for a count of 3.
    if (IsStatementEnd(tokens_.CurrTok())) {
      WriteLine(u"PUSHC$ \"\"");
      ++count;
      break;
    }
  }
  WriteLine(u"PUSHC " + Int(count));
  WriteLine(u"PRINT");
}

void TBasicManager::InputStatement() {
  tokens_.Advance();
  const TBasToken first = tokens_.CurrTok();
  // A string-kind first token is a prompt expression that must be followed by a comma; otherwise
  // the prompt is the target's own text plus a question mark, so INPUT x prompts with x ?.
  if (first == btkString || first == btkStrArray || first == btkStrFunction) {
    StrExpr();
    if (tokens_.CurrTok() != btkComma) Fail(u" , Expected");
    tokens_.Advance();
  } else {
    WriteLine(u"PUSHC$ \"" + tokens_.CurrText() + u" ?\"");
  }
  // Only numeric and string variables can receive input.
  const TBasToken target = tokens_.CurrTok();
  if (target == btkIdentifier) {
    WriteLine(u"INPUT");
    WriteLine(u"POPSTORE @" + tokens_.CurrText());
  } else if (target == btkStrIdentifier) {
    WriteLine(u"INPUT$");
    WriteLine(u"POPSTORE$ @" + tokens_.CurrText());
  } else {
    Fail(u"Variable expected");
  }
  tokens_.Advance();
}

// Any token that is not a string or pointer counts as numeric, so an invalid token goes to Sum and
// fails there.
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

// OR binds loosest: a AND b OR c compiles as (a AND b) OR c, with each operator emitted after its
// operands.
void TBasicManager::Condition() {
  AndTerm();
  while (tokens_.CurrTok() == btkOr) {
    tokens_.Advance();
    AndTerm();
    WriteLine(u"OR");
  }
  // The end of the text also ends a condition (a last line UNTIL x > 3
  // without a line end).
  const TBasToken t = tokens_.CurrTok();
  if (t != btkThen && t != btkColon && t != btkCRLF && t != btkNull) Fail(u"Condition expected");
}

void TBasicManager::AndTerm() {
  Relation();
  while (tokens_.CurrTok() == btkAnd) {
    tokens_.Advance();
    Relation();
    WriteLine(u"AND");
  }
}

void TBasicManager::Relation() {
  // NOT applies to a whole relation and may repeat; each level counts toward the depth limit.
  if (tokens_.CurrTok() == btkNot) {
    Enter();
    DepthGuard g{depth_};
    tokens_.Advance();
    Relation();
    WriteLine(u"NOT");
    return;
  }
  // The first token decides the kind of both sides, and string comparisons get a $ suffix, as in
  // EQ$.
  const bool isString = KindOf(tokens_.CurrTok()) == Kind::String;
  if (isString) StrExpr();
  else Sum();
  const char16_t* op = RelationOp(tokens_.CurrTok());
  // A condition always needs a comparison, so IF x THEN fails here.
  if (!op) Fail(u"Logic operator expected");
  tokens_.Advance();
  if (isString) StrExpr();
  else Sum();
  WriteLine(isString ? std::u16string(op) + u"$" : std::u16string(op));
}

// Left associative, with MIN and MAX at this level: a - b + c emits a, b, SUB, c, ADD.
void TBasicManager::Sum() {
  Term();
  for (;;) {
    const TBasToken t = tokens_.CurrTok();
    const char16_t* op = t == btkPlus ? u"ADD" : t == btkMinus ? u"SUB" : t == btkMin ? u"MIN" : t == btkMax ? u"MAX" : nullptr;
    if (!op) break;
    tokens_.Advance();
    Term();
    WriteLine(op);
  }
  // The end check also rejects values placed side by side, as in 2 3; a closing parenthesis
  // passes, so nested sums end cleanly.
  if (!IsNumericEnd(tokens_.CurrTok())) Fail(u"Arithmetic operator expected");
}

void TBasicManager::Term() {
  Power();
  for (;;) {
    const TBasToken t = tokens_.CurrTok();
    const char16_t* op = t == btkStar ? u"MUL" : t == btkSlash ? u"DIV" : t == btkMod ? u"MOD" : nullptr;
    if (!op) break;
    tokens_.Advance();
    Power();
    WriteLine(op);
  }
}

void TBasicManager::Power() {
  Primary();
  // Right associative through recursion: 2^3^2 emits 2, 3, 2, POW, POW.
  if (tokens_.CurrTok() == btkPower) {
    Enter();
    DepthGuard g{depth_};
    tokens_.Advance();
    Power();
    WriteLine(u"POW");
  }
}

void TBasicManager::Primary() {
  switch (tokens_.CurrTok()) {
    case btkNumber:
    case btkFloat:
      WriteLine(u"PUSHC " + Num(tokens_.CurrNumber()));
      tokens_.Advance();
      return;
    case btkIdentifier:
      WriteLine(u"PUSH @" + tokens_.CurrText());
      tokens_.Advance();
      return;
    // Unary minus applies to the next primary only and binds tighter than ^: -2^2 emits PUSHC 2,
    // INV, PUSHC 2, POW, which is (-2)^2.
    case btkMinus: {
      Enter();
      DepthGuard g{depth_};
      tokens_.Advance();
      Primary();
      WriteLine(u"INV");
      return;
    }
    case btkNumFunction:
      Call(btkNumFunction);
      return;
    case btkRoundOpen: {
      Enter();
      DepthGuard g{depth_};
      tokens_.Advance();
      Sum();
      if (tokens_.CurrTok() != btkRoundClose) Fail(u") expected");
      tokens_.Advance();
      return;
    }
    default:
      Fail(u"Value expected");
  }
}

void TBasicManager::StrExpr() {
  StrPrimary();
  for (;;) {
    const TBasToken t = tokens_.CurrTok();
    // + joins strings with ADD$, and / joins them with ADDCRLF$.
    if (t == btkPlus || t == btkSlash) {
      tokens_.Advance();
      StrPrimary();
      WriteLine(t == btkPlus ? u"ADD$" : u"ADDCRLF$");
    } else if (t == btkMinus) {
      tokens_.Advance();
      // After a minus, a string takes only a whole literal from 0 to 1000, pushed for SUB$: a$ - 3
      // gives PUSHC 3, SUB$, and a float literal fails as an invalid number.
      if (tokens_.CurrTok() != btkNumber) Fail(u"Invalid number");
      const double v = tokens_.CurrNumber();
      if (v < 0 || v > 1000) Fail(u"Parameter out of bounds");
      WriteLine(u"PUSHC " + Int(static_cast<long long>(v)));
      WriteLine(u"SUB$");
      tokens_.Advance();
    } else {
      break;
    }
  }
  if (!IsStringEnd(tokens_.CurrTok())) Fail(u"String operator expected");
}

void TBasicManager::StrPrimary() {
  switch (tokens_.CurrTok()) {
    case btkString:
      // The literal's text goes between the quotes unchanged.
      WriteLine(u"PUSHC$ \"" + tokens_.CurrText() + u"\"");
      tokens_.Advance();
      return;
    case btkStrIdentifier:
      WriteLine(u"PUSH$ @" + tokens_.CurrText());
      tokens_.Advance();
      return;
    case btkStrFunction:
      Call(btkStrFunction);
      return;
    case btkStrArray: {
      // name$[k] is line k of name$: item$(name$, k)
      Enter();
      DepthGuard g{depth_};
      WriteLine(u"PUSH$ @" + tokens_.CurrText());
      tokens_.Advance();
      Sum();
      if (tokens_.CurrTok() != btkSquareClose) Fail(u"] expected");
      tokens_.Advance();
      // Two arguments, the string and the index, for the host function item$ with signature $n.
      WriteLine(u"PUSHC 2");
      WriteLine(u"CALLEX$ \"item$@$n\"     ");
      return;
    }
    case btkRoundOpen: {
      Enter();
      DepthGuard g{depth_};
      tokens_.Advance();
      StrExpr();
      if (tokens_.CurrTok() != btkRoundClose) Fail(u") expected");
      tokens_.Advance();
      return;
    }
    default:
      Fail(u"String expected");
  }
}

void TBasicManager::PtrExpr() {
  switch (tokens_.CurrTok()) {
    case btkImageFunction:
      Call(btkImageFunction);
      return;
    case btkImageIdentifier: {
      const std::u16string name = tokens_.CurrText();
      // THIS#, in any letter case, pushes the tag instead of a variable.
      if (EqualsNoCase(name, u"THIS#")) WriteLine(u"PUSH#_TAG");
      else WriteLine(u"PUSH# @" + name);
      tokens_.Advance();
      return;
    }
    case btkRoundOpen: {
      Enter();
      DepthGuard g{depth_};
      tokens_.Advance();
      PtrExpr();
      if (tokens_.CurrTok() != btkRoundClose) Fail(u") expected");
      tokens_.Advance();
      return;
    }
    default:
      Fail(u"Pointer expected");
  }
}

void TBasicManager::Call(TBasToken kind) {
  Enter();
  DepthGuard g{depth_};
  const std::u16string name = tokens_.CurrText();
  tokens_.Advance();
  std::u16string sig;
  int args = 0;
  if (tokens_.CurrTok() == btkRoundClose) {
    tokens_.Advance();
  } else {
    for (;;) {
      // At most 31 arguments are accepted; a 32nd fails with Syntax.
      if (args >= 31) Fail(u"Syntax");
      // Each argument's kind comes from its first token and adds n, $ or # to the signature that
      // goes with the name into the CALLEX line: f(1, a$) emits PUSHC 2 and a CALLEX naming f with
      // signature n$.
      const Kind k = KindOf(tokens_.CurrTok());
      Expression(k);
      sig += k == Kind::String ? u'$' : k == Kind::Pointer ? u'#' : u'n';
      ++args;
      if (tokens_.CurrTok() == btkComma) {
        tokens_.Advance();
        continue;
      }
      if (tokens_.CurrTok() == btkRoundClose) {
        tokens_.Advance();
        break;
      }
      Fail(u"Syntax");
    }
  }
  WriteLine(u"PUSHC " + Int(args));
  const char16_t* mnem = kind == btkNumFunction ? u"CALLEX" : kind == btkStrFunction ? u"CALLEX$" : u"CALLEX#";
  WriteLine(std::u16string(mnem) + u" \"" + name + u"@" + sig + u"\"     ");
}

}  // namespace calvora::script
