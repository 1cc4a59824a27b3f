/*
 * Links the compiler's assembly text in place. Each line is classified once by its first token
 * into kinds_, and a fixed series of passes then rewrites lines into the forms the loader reads:
 * numbered statement markers, variable indexes, jump targets for labels and block statements, and
 * CALL or CALLEX numbers for named calls. kinds_ keeps each line's original token (except a failed
 * INITFUNC line), so later passes still recognise lines that earlier passes rewrote. A pass that
 * meets an error writes an ERR line there and records the kind and line through Fail, which
 * ToSourceErrorLine finally turns into a statement number.
 */
#include "Preprocess.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace calvora::script {

namespace {
// Decimal text of v in UTF-16, the form every rewritten operand takes.
std::u16string Num(long long v) { return FromAscii(std::to_string(v)); }
}  // namespace

std::u16string TPreprocess::FirstWord(std::size_t i) {
  reader_.LoadLine((*lines_)[i]);
  return reader_.NextString();
}

// Reads the line's second token; kind and value, when asked for, give that token's type and
// numeric value, which callers check before using the text.
std::u16string TPreprocess::SecondWord(std::size_t i, TAsmToken* kind, double* value) {
  reader_.LoadLine((*lines_)[i]);
  std::u16string w;
  int p = 0;
  TAsmToken t = atkNull;
  reader_.Advance(w, p, t);
  reader_.Advance(w, p, t);
  if (kind) *kind = t;
  if (value) *value = reader_.Value();
  return w;
}

TPreResult TPreprocess::PreProcessing(TStringList& source, const THostFunctionList& funcs) {
  lines_ = &source;
  result = prok;
  errorLine = 0;
  memoryMessage.clear();
  userFunctions_.clear();
  // With fewer than two lines, the whole program becomes a single END and links without error.
  if (source.size() < 2) {
    source.assign(1, u"END");
    return prok;
  }
  kinds_.assign(source.size(), atkNull);
  for (std::size_t i = 0; i < source.size(); ++i) {
    reader_.LoadLine(source[i]);
    std::u16string w;
    int p = 0;
    TAsmToken t = atkNull;
    reader_.Advance(w, p, t);
    kinds_[i] = t;
  }
  // The order of the passes matters: AssignVariables collects the user functions for
  // AssignFunctions, AssignContinue reads UNTIL operands before AssignRepeat rewrites those lines,
  // and SkipFunctionBodies runs last because it overwrites the FUNCTION lines whose names earlier
  // passes read.
  AssignCommas();
  AssignVariables();
  AssignLabels();
  AssignOneLineIfs();
  AssignIf();
  AssignBreak();
  AssignContinue();
  AssignRepeat();
  AssignWhile();
  AssignFunctions(funcs);
  SkipFunctionBodies();
  if (result != prok) ToSourceErrorLine();
  return result;
}

void TPreprocess::AssignCommas() {
  errorLine = 0;
  int k = 0;
  // Markers are numbered from 1 in line order, so marker k starts the k-th statement;
  // ToSourceErrorLine relies on this count.
  for (std::size_t i = 0; i < lines_->size(); ++i)
    if (kinds_[i] == atkComma) SetLine(i, u", " + Num(++k));
}

void TPreprocess::AssignVariables() {
  // Globals: every name stored to anywhere, sorted, without regard to case.
  std::vector<std::u16string> globals;
  // Globals are the targets of POPSTORE lines only, so a name that is read but never stored gets
  // no index and ends in the unassigned-variable error below.
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    const TAsmToken t = kinds_[i];
    if (t == atkPopStore || t == atkPopStoreS || t == atkPopStoreI) globals.push_back(SecondWord(i));
  }
  auto less = [](const std::u16string& a, const std::u16string& b) { return CompareNoCase(a, b) < 0; };
  // Sorted and deduplicated without regard to case, so a global's index is its rank in this list
  // and lower_bound can find it.
  std::sort(globals.begin(), globals.end(), less);
  globals.erase(std::unique(globals.begin(), globals.end(),
                            [](const std::u16string& a, const std::u16string& b) { return EqualsNoCase(a, b); }),
                globals.end());

  std::vector<std::u16string> frame;
  int nlocals = 0;
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    const TAsmToken t = kinds_[i];
    if (t == atkFunction) {
      // The next line carries "*", the local count and the frame names, and is rewritten to
      // INITFUNC.
      userFunctions_.push_back(UserFunc{SecondWord(i), static_cast<int>(i)});
      if (i + 1 >= lines_->size()) continue;
      const std::size_t f = i + 1;
      reader_.LoadLine((*lines_)[f]);
      std::u16string w;
      int p = 0;
      TAsmToken wt = atkNull;
      reader_.Advance(w, p, wt);  // "*"
      reader_.Advance(w, p, wt);  // number of locals
      double v = reader_.Value();
      nlocals = (wt == atkNumber) ? static_cast<int>(v) : 0;
      frame.clear();
      bool warned = false;
      // Frame names are kept with a leading @, so only operands written with @ match them. At most
      // 256 are read, and the warning shows once per function.
      for (;;) {
        reader_.Advance(w, p, wt);
        if (wt == atkNull || wt == atkCRLF || w == u"*") break;
        if (frame.size() >= 256) {
          if (!warned && showMessage) showMessage(u"256");
          warned = true;
          break;
        }
        frame.push_back(u"@" + w);
      }
      // A bad local count stops this pass at once and also marks the line's kind as an error.
      if (nlocals > kMaxLocals || nlocals < 0) {
        memoryMessage = u"Too many local variables";
        SetLine(f, u"ERR \"" + memoryMessage + u"\"");
        kinds_[f] = atkErr;
        Fail(prmemory, static_cast<int>(f));
        return;
      }
      SetLine(f, u"INITFUNC " + Num(nlocals));
      continue;
    }
    if (t == atkEndFunc) {
      // ENDFUNC closes the frame, so names after it resolve as globals.
      frame.clear();
      continue;
    }
    if (t == atkForCycle || t == atkPopStore || t == atkPopStoreS || t == atkPopStoreI || t == atkPush ||
        t == atkPushS || t == atkPushI) {
      const std::u16string first = FirstWord(i);
      const std::u16string name = SecondWord(i);
      long long index = 0;
      bool found = false;
      for (std::size_t b = 0; b < frame.size(); ++b) {
        if (EqualsNoCase(frame[b], name)) {
          // Locals get negative indexes, nlocals - b - 100: with 3 locals, the first frame name
          // gets -97 and the third gets -99. The frame is searched first, so a local hides a
          // global of the same name.
          index = static_cast<long long>(nlocals) - static_cast<long long>(b) - 100;
          found = true;
          break;
        }
      }
      if (!found) {
        auto it = std::lower_bound(globals.begin(), globals.end(), name, less);
        if (it != globals.end() && EqualsNoCase(*it, name)) {
          index = it - globals.begin();
          found = true;
          // An index of kMaxGlobals or more would lie outside the machine's data memory.
          if (index >= kMaxGlobals) {
            memoryMessage = u"Too many variables";
            SetLine(i, u"ERR \"" + memoryMessage + u"\"");
            Fail(prmemory, static_cast<int>(i));
            return;
          }
        }
      }
      if (!found) {
        // The message shows the name without its @ and cut to 20 characters.
        std::u16string shown = name.size() > 0 && name[0] == u'@' ? name.substr(1) : name;
        if (shown.size() > 20) shown.resize(20);
        SetLine(i, u"ERR \"Unassigned variable " + shown + u"\"");
        Fail(prvariable, static_cast<int>(i));
        return;
      }
      // The line keeps its mnemonic, with the number in place of the name.
      SetLine(i, first + u" " + Num(index));
    }
  }
}

void TPreprocess::AssignLabels() {
  std::unordered_map<long long, std::size_t> labels;  // value -> line; the first definition wins
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    if (kinds_[i] != atkNumber) continue;
    reader_.LoadLine((*lines_)[i]);
    std::u16string w;
    int p = 0;
    TAsmToken t = atkNull;
    reader_.Advance(w, p, t);
    const double v = reader_.Value();
    // Labels are lines whose first token is a positive number below 9e18; the cast truncates, so
    // 10.5 is stored as label 10.
    if (t == atkNumber && v > 0) {
      if (v < 9e18) labels.emplace(static_cast<long long>(v), i);
    }
  }
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    if (kinds_[i] != atkJump && kinds_[i] != atkCall) continue;
    TAsmToken kind = atkNull;
    double v = 0;
    SecondWord(i, &kind, &v);
    bool done = false;
    // A target must be a positive whole number that matches a label, and it becomes the label
    // line's index. Every missing label is marked and failed, so errorLine ends at the last one.
    if (kind == atkNumber && v > 0 && v == std::floor(v)) {
      auto it = labels.find(static_cast<long long>(v));
      if (it != labels.end()) {
        SetLine(i, (kinds_[i] == atkJump ? u"JUMP " : u"CALL ") + Num(static_cast<long long>(it->second)));
        done = true;
      }
    }
    if (!done) {
      SetLine(i, u"ERR \"Label not found: " + Num(static_cast<long long>(i)) + u"\"");
      Fail(prlabel, static_cast<int>(i));
    }
  }
}

// Each block statement is matched in one pass with a stack (the innermost open block
// takes the next closer), so linking costs time in proportion to the script's length
// however deeply its blocks nest. The lines are rewritten afterwards in line order, as
// an opener without a closer rewrites the last line and the last such opener wins.

void TPreprocess::AssignOneLineIfs() {
  // A one-line IF jumps to the next statement separator (the last line when none follows).
  bool haveComma = false;
  std::size_t nextComma = 0;
  for (std::size_t i = lines_->size(); i-- > 0;) {
    if (kinds_[i] == atkPopNJumpCrlf) SetLine(i, u"POPNJUMP " + Num(static_cast<long long>(haveComma ? nextComma : Last())));
    if (kinds_[i] == atkComma) {
      nextComma = i;
      haveComma = true;
    }
  }
}

void TPreprocess::AssignIf() {
  struct Block {
    std::size_t open;
    long long elseLine = -1;
    std::size_t end = 0;
  };
  std::vector<Block> blocks;
  std::vector<std::size_t> openBlocks;  // indexes into blocks
  // IF blocks nest by a stack; an ENDIF with no open block and an ELSE outside every block are
  // ignored.
  for (std::size_t j = 0; j < lines_->size(); ++j) {
    const TAsmToken t = kinds_[j];
    if (t == atkPopNJumpEndIf) {
      openBlocks.push_back(blocks.size());
      blocks.push_back({j, -1, Last()});
    } else if (t == atkEndIf) {
      if (!openBlocks.empty()) {
        blocks[openBlocks.back()].end = j;
        openBlocks.pop_back();
      }
    } else if (t == atkElse && !openBlocks.empty()) {
      blocks[openBlocks.back()].elseLine = static_cast<long long>(j);  // the last ELSE counts
    }
  }
  for (const Block& b : blocks) {
    if (b.elseLine >= 0) {
      SetLine(static_cast<std::size_t>(b.elseLine), u"JUMP " + Num(static_cast<long long>(b.end)));
      SetLine(b.open, u"POPNJUMP " + Num(b.elseLine + 1));
    } else {
      SetLine(b.open, u"POPNJUMP " + Num(static_cast<long long>(b.end)));
    }
  }
}

// The end of the loop that encloses each line, scanning forward from it: WHILE and
// REPEAT open, ENDWHILE and UNTIL close; the last line when none. Computed for all
// lines at once from the end backwards: the stack holds the closers not yet matched
// by an opener between them and the current line.
std::vector<std::size_t> TPreprocess::LoopEnds() const {
  std::vector<std::size_t> ends(lines_->size(), Last());
  std::vector<std::size_t> closers;
  for (std::size_t j = lines_->size(); j-- > 0;) {
    // ends[j] is taken before line j's own token counts, so an opener gets its own closer and a
    // closer gets the closer of the loop around it. Openers pop closers of either kind, so only
    // nesting matters.
    ends[j] = closers.empty() ? Last() : closers.back();
    const TAsmToken t = kinds_[j];
    if (t == atkEndWhile || t == atkUntil) closers.push_back(j);
    else if ((t == atkWhile || t == atkRepeat) && !closers.empty()) closers.pop_back();
  }
  return ends;
}

void TPreprocess::AssignBreak() {
  const std::vector<std::size_t> ends = LoopEnds();
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    if (kinds_[i] != atkBreak) continue;
    // BREAK leaves by the line after its loop's closer: WHILE at 2, BREAK at 4 and ENDWHILE at 6
    // give JUMP 7.
    SetLine(i, u"JUMP " + Num(static_cast<long long>(ends[i]) + 1));
  }
}

void TPreprocess::AssignContinue() {
  const std::vector<std::size_t> ends = LoopEnds();
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    if (kinds_[i] != atkContinue) continue;
    const std::size_t e = ends[i];
    long long target = static_cast<long long>(e);
    // In a REPEAT loop, CONTINUE goes to the number on its UNTIL line, read before AssignRepeat
    // rewrites that line, or to 0 when it is not a number. In a WHILE loop it goes to the ENDWHILE
    // line, which AssignWhile turns into the jump back.
    if (kinds_[e] == atkUntil) {
      TAsmToken kind = atkNull;
      double v = 0;
      SecondWord(e, &kind, &v);
      target = kind == atkNumber ? static_cast<long long>(v) : 0;
    }
    SetLine(i, u"JUMP " + Num(target));
  }
}

// The closer of each opener of one kind of block; the last line for an opener without one.
std::vector<std::pair<std::size_t, std::size_t>> TPreprocess::MatchBlocks(TAsmToken opener, TAsmToken closer) const {
  std::vector<std::pair<std::size_t, std::size_t>> blocks;  // (opener, closer), in opener order
  std::vector<std::size_t> open;
  for (std::size_t j = 0; j < lines_->size(); ++j) {
    if (kinds_[j] == opener) {
      // Each opener starts out closed by the last line and takes the next closer while it is the
      // innermost open one; a closer with no open opener is skipped.
      open.push_back(blocks.size());
      blocks.emplace_back(j, Last());
    } else if (kinds_[j] == closer && !open.empty()) {
      blocks[open.back()].second = j;
      open.pop_back();
    }
  }
  return blocks;
}

void TPreprocess::AssignRepeat() {
  // UNTIL becomes a conditional jump back to its REPEAT line, taken when the popped condition is
  // 0.
  for (const auto& [r, e] : MatchBlocks(atkRepeat, atkUntil)) SetLine(e, u"POPNJUMP " + Num(static_cast<long long>(r)));
}

void TPreprocess::AssignWhile() {
  for (const auto& [w, e] : MatchBlocks(atkWhile, atkEndWhile)) {
    TAsmToken kind = atkNull;
    double v = 0;
    SecondWord(w, &kind, &v);
    const long long k = kind == atkNumber ? static_cast<long long>(v) : 0;
    SetLine(e, u"JUMP " + Num(k));
    SetLine(w, u"POPNJUMP " + Num(static_cast<long long>(e) + 1));
  }
}

void TPreprocess::AssignFunctions(const THostFunctionList& funcs) {
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    const TAsmToken t = kinds_[i];
    if (t != atkCallEx && t != atkCallExS && t != atkCallExI) continue;
    TAsmToken kind = atkNull;
    const std::u16string ref = SecondWord(i, &kind);
    // An operand that isn't a string leaves an ERR line but records no failure.
    if (kind != atkString) {
      SetLine(i, u"ERR \"Callex sintax\"");
      continue;
    }
    bool done = false;
    // User functions are searched first, so one hides a host function of the same name; the call
    // goes to the line after FUNCTION, the INITFUNC line.
    for (const auto& uf : userFunctions_) {
      if (EqualsNoCase(uf.name, ref)) {
        SetLine(i, u"CALL " + Num(uf.line + 1));
        done = true;
        break;
      }
    }
    if (done) continue;
    for (std::size_t h = 0; h < funcs.size(); ++h) {
      if (EqualsNoCase(funcs[h].name, ref)) {
        const char16_t* mnem = t == atkCallEx ? u"CALLEX " : t == atkCallExS ? u"CALLEX$ " : u"CALLEX# ";
        // A host function is named by its position in funcs.
        SetLine(i, mnem + Num(static_cast<long long>(h)));
        done = true;
        break;
      }
    }
    if (!done) {
      SetLine(i, u"ERR \"Unknown function " + ref + u"\"");
      Fail(prfunction, static_cast<int>(i));
    }
  }
}

void TPreprocess::SkipFunctionBodies() {
  for (std::size_t i = 0; i < lines_->size(); ++i) {
    if (kinds_[i] != atkFunction) continue;
    // The FUNCTION line jumps to the first ENDFUNC after it, so running on in line order skips the
    // body; with no ENDFUNC it jumps to the last line.
    std::size_t j = i + 1;
    while (j < lines_->size() && kinds_[j] != atkEndFunc) ++j;
    if (j >= lines_->size()) j = Last();
    SetLine(i, u"JUMP " + Num(static_cast<long long>(j)));
  }
}

void TPreprocess::ToSourceErrorLine() {
  int n = 0;
  for (std::size_t i = 0; i < lines_->size() && static_cast<int>(i) <= errorLine; ++i)
    if (kinds_[i] == atkComma) ++n;
  errorLine = n;
}

}  // namespace calvora::script
