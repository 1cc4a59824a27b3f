#include "Preprocess.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace calvora::script {

namespace {
std::u16string Num(long long v) { return FromAscii(std::to_string(v)); }
}  // namespace

std::u16string TPreprocess::FirstWord(std::size_t i) {
  apars_.LoadLine((*ls_)[i]);
  return apars_.NextString();
}

std::u16string TPreprocess::SecondWord(std::size_t i, TAsmToken* kind, double* value) {
  apars_.LoadLine((*ls_)[i]);
  std::u16string w;
  int p = 0;
  TAsmToken t = atkNull;
  apars_.Advance(w, p, t);
  apars_.Advance(w, p, t);
  if (kind) *kind = t;
  if (value) *value = apars_.Value();
  return w;
}

TPreResult TPreprocess::PreProcessing(TStringList& source, const THostFunctionList& funcs) {
  ls_ = &source;
  preresult = prok;
  errline = 0;
  memoryMessage.clear();
  userfuncs_.clear();
  if (source.size() < 2) {
    source.assign(1, u"END");
    return prok;
  }
  toks_.assign(source.size(), atkNull);
  for (std::size_t i = 0; i < source.size(); ++i) {
    apars_.LoadLine(source[i]);
    std::u16string w;
    int p = 0;
    TAsmToken t = atkNull;
    apars_.Advance(w, p, t);
    toks_[i] = t;
  }
  AssignCommas();
  EnumVars();
  AssignLabels();
  AssignIfcrlf();
  AssignIf();
  AssignBreak();
  AssignContinue();
  AssignRepeat();
  AssignWhile();
  AssignFuncs(funcs);
  SkipFuncs();
  if (preresult != prok) FindErrline();
  return preresult;
}

void TPreprocess::AssignCommas() {
  errline = 0;
  int k = 0;
  for (std::size_t i = 0; i < ls_->size(); ++i)
    if (toks_[i] == atkComma) SetLine(i, u", " + Num(++k));
}

void TPreprocess::EnumVars() {
  // Globals: every name stored to anywhere, sorted, without regard to case.
  std::vector<std::u16string> globals;
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    const TAsmToken t = toks_[i];
    if (t == atkPopStore || t == atkPopstores || t == atkpopstorei) globals.push_back(SecondWord(i));
  }
  auto less = [](const std::u16string& a, const std::u16string& b) { return CompareNoCase(a, b) < 0; };
  std::sort(globals.begin(), globals.end(), less);
  globals.erase(std::unique(globals.begin(), globals.end(),
                            [](const std::u16string& a, const std::u16string& b) { return EqualsNoCase(a, b); }),
                globals.end());

  std::vector<std::u16string> frame;
  int nlocals = 0;
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    const TAsmToken t = toks_[i];
    if (t == atkFunction) {
      userfuncs_.push_back(UserFunc{SecondWord(i), static_cast<int>(i)});
      if (i + 1 >= ls_->size()) continue;
      const std::size_t f = i + 1;
      apars_.LoadLine((*ls_)[f]);
      std::u16string w;
      int p = 0;
      TAsmToken wt = atkNull;
      apars_.Advance(w, p, wt);  // "*"
      apars_.Advance(w, p, wt);  // number of locals
      double v = apars_.Value();
      nlocals = (wt == atkNumber) ? static_cast<int>(v) : 0;
      frame.clear();
      bool warned = false;
      for (;;) {
        apars_.Advance(w, p, wt);
        if (wt == atkNull || wt == atkCRLF || w == u"*") break;
        if (frame.size() >= 256) {
          if (!warned && showMessage) showMessage(u"256");
          warned = true;
          break;
        }
        frame.push_back(u"@" + w);
      }
      if (nlocals > kMaxLocals || nlocals < 0) {
        memoryMessage = u"Too many local variables";
        SetLine(f, u"ERR \"" + memoryMessage + u"\"");
        toks_[f] = atkErr;
        Fail(prmemory, static_cast<int>(f));
        return;
      }
      SetLine(f, u"INITFUNC " + Num(nlocals));
      continue;
    }
    if (t == atkEndfunc) {
      frame.clear();
      continue;
    }
    if (t == atkForcycle || t == atkPopStore || t == atkPopstores || t == atkpopstorei || t == atkpush ||
        t == atkpushs || t == atkpushi) {
      const std::u16string first = FirstWord(i);
      const std::u16string name = SecondWord(i);
      long long index = 0;
      bool found = false;
      for (std::size_t b = 0; b < frame.size(); ++b) {
        if (EqualsNoCase(frame[b], name)) {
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
          if (index >= kMaxGlobals) {
            memoryMessage = u"Too many variables";
            SetLine(i, u"ERR \"" + memoryMessage + u"\"");
            Fail(prmemory, static_cast<int>(i));
            return;
          }
        }
      }
      if (!found) {
        std::u16string shown = name.size() > 0 && name[0] == u'@' ? name.substr(1) : name;
        if (shown.size() > 20) shown.resize(20);
        SetLine(i, u"ERR \"Unassigned variable " + shown + u"\"");
        Fail(prvariable, static_cast<int>(i));
        return;
      }
      SetLine(i, first + u" " + Num(index));
    }
  }
}

void TPreprocess::AssignLabels() {
  std::unordered_map<long long, std::size_t> labels;  // value -> line; the first definition wins
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkNumber) continue;
    apars_.LoadLine((*ls_)[i]);
    std::u16string w;
    int p = 0;
    TAsmToken t = atkNull;
    apars_.Advance(w, p, t);
    const double v = apars_.Value();
    if (t == atkNumber && v > 0) {
      if (v < 9e18) labels.emplace(static_cast<long long>(v), i);
    }
  }
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkJump && toks_[i] != atkCall) continue;
    TAsmToken kind = atkNull;
    double v = 0;
    SecondWord(i, &kind, &v);
    bool done = false;
    if (kind == atkNumber && v > 0 && v == std::floor(v)) {
      auto it = labels.find(static_cast<long long>(v));
      if (it != labels.end()) {
        SetLine(i, (toks_[i] == atkJump ? u"JUMP " : u"CALL ") + Num(static_cast<long long>(it->second)));
        done = true;
      }
    }
    if (!done) {
      SetLine(i, u"ERR \"Label not found: " + Num(static_cast<long long>(i)) + u"\"");
      Fail(prlabel, static_cast<int>(i));
    }
  }
}

void TPreprocess::AssignIfcrlf() {
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkpopnjump_crlf) continue;
    std::size_t j = i + 1;
    while (j < ls_->size() && toks_[j] != atkComma) ++j;
    if (j >= ls_->size()) j = Last();
    SetLine(i, u"POPNJUMP " + Num(static_cast<long long>(j)));
  }
}

void TPreprocess::AssignIf() {
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkpopnjump_endif) continue;
    int level = 1;
    long long elseLine = -1;
    std::size_t e = Last();
    for (std::size_t j = i + 1; j < ls_->size(); ++j) {
      const TAsmToken t = toks_[j];
      if (t == atkEndif) --level;
      else if (t == atkElse && level == 1) elseLine = static_cast<long long>(j);
      else if (t == atkpopnjump_endif) ++level;
      if (level == 0) { e = j; break; }
    }
    if (elseLine >= 0) {
      SetLine(static_cast<std::size_t>(elseLine), u"JUMP " + Num(static_cast<long long>(e)));
      SetLine(i, u"POPNJUMP " + Num(elseLine + 1));
    } else {
      SetLine(i, u"POPNJUMP " + Num(static_cast<long long>(e)));
    }
  }
}

// Index of the end of the loop that encloses line `from` (scanning forward):
// WHILE and REPEAT open, ENDWHILE and UNTIL close. The last line when none.
std::size_t TPreprocess::FindLoopEnd(std::size_t from, bool) {
  int level = 1;
  for (std::size_t j = from + 1; j < ls_->size(); ++j) {
    const TAsmToken t = toks_[j];
    if (t == atkWhile || t == atkRepeat) ++level;
    else if (t == atkEndWhile || t == atkUntil) --level;
    if (level == 0) return j;
  }
  return Last();
}

void TPreprocess::AssignBreak() {
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkBreak) continue;
    const std::size_t e = FindLoopEnd(i, true);
    SetLine(i, u"JUMP " + Num(static_cast<long long>(e) + 1));
  }
}

void TPreprocess::AssignContinue() {
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkContinue) continue;
    const std::size_t e = FindLoopEnd(i, true);
    long long target = static_cast<long long>(e);
    if (toks_[e] == atkUntil) {
      TAsmToken kind = atkNull;
      double v = 0;
      SecondWord(e, &kind, &v);
      target = kind == atkNumber ? static_cast<long long>(v) : 0;
    }
    SetLine(i, u"JUMP " + Num(target));
  }
}

void TPreprocess::AssignRepeat() {
  for (std::size_t r = 0; r < ls_->size(); ++r) {
    if (toks_[r] != atkRepeat) continue;
    int level = 1;
    std::size_t e = Last();
    for (std::size_t j = r + 1; j < ls_->size(); ++j) {
      if (toks_[j] == atkRepeat) ++level;
      else if (toks_[j] == atkUntil) --level;
      if (level == 0) { e = j; break; }
    }
    SetLine(e, u"POPNJUMP " + Num(static_cast<long long>(r)));
  }
}

void TPreprocess::AssignWhile() {
  for (std::size_t w = 0; w < ls_->size(); ++w) {
    if (toks_[w] != atkWhile) continue;
    TAsmToken kind = atkNull;
    double v = 0;
    SecondWord(w, &kind, &v);
    const long long k = kind == atkNumber ? static_cast<long long>(v) : 0;
    int level = 1;
    std::size_t e = Last();
    for (std::size_t j = w + 1; j < ls_->size(); ++j) {
      if (toks_[j] == atkWhile) ++level;
      else if (toks_[j] == atkEndWhile) --level;
      if (level == 0) { e = j; break; }
    }
    SetLine(e, u"JUMP " + Num(k));
    SetLine(w, u"POPNJUMP " + Num(static_cast<long long>(e) + 1));
  }
}

void TPreprocess::AssignFuncs(const THostFunctionList& funcs) {
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    const TAsmToken t = toks_[i];
    if (t != atkCallex && t != atkCallexs && t != atkCallexi) continue;
    TAsmToken kind = atkNull;
    const std::u16string ref = SecondWord(i, &kind);
    if (kind != atkString) {
      SetLine(i, u"ERR \"Callex sintax\"");
      continue;
    }
    bool done = false;
    for (const auto& uf : userfuncs_) {
      if (EqualsNoCase(uf.name, ref)) {
        SetLine(i, u"CALL " + Num(uf.line + 1));
        done = true;
        break;
      }
    }
    if (done) continue;
    for (std::size_t h = 0; h < funcs.size(); ++h) {
      if (EqualsNoCase(funcs[h].name, ref)) {
        const char16_t* mnem = t == atkCallex ? u"CALLEX " : t == atkCallexs ? u"CALLEX$ " : u"CALLEX# ";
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

void TPreprocess::SkipFuncs() {
  for (std::size_t i = 0; i < ls_->size(); ++i) {
    if (toks_[i] != atkFunction) continue;
    std::size_t j = i + 1;
    while (j < ls_->size() && toks_[j] != atkEndfunc) ++j;
    if (j >= ls_->size()) j = Last();
    SetLine(i, u"JUMP " + Num(static_cast<long long>(j)));
  }
}

void TPreprocess::FindErrline() {
  int n = 0;
  for (std::size_t i = 0; i < ls_->size() && static_cast<int>(i) <= errline; ++i)
    if (toks_[i] == atkComma) ++n;
  errline = n;
}

}  // namespace calvora::script
