/*
 * Turns script source into a flat array of token entries that the compiler walks by index.
 * Tokenize cuts the text at its first NUL, then calls Scan repeatedly. Scan skips blanks and
 * classifies one token from the character at idx_, reading ahead through At, which returns NUL
 * past the end so lookahead never leaves the text. An apostrophe or REM stops storing until the
 * next line end, so comments never reach the array. Identifiers followed by ( or [ become function
 * or array tokens, with that bracket consumed.
 */
#include "BasicParser.h"

#include <map>

#include "ScriptText.h"

namespace calvora::script {

namespace {

// Built once on first call; the keys are upper case, so callers must upper-case the text before a
// lookup.
const std::map<std::u16string, TBasToken>& KeywordTable() {
  static const std::map<std::u16string, TBasToken> table = {
      {u"IF", btkIf},         {u"OR", btkOr},           {u"TO", btkTo},
      {u"AND", btkAnd},       {u"END", btkEnd},         {u"MOD", btkMod},
      {u"CLS", btkCls},       {u"REM", btkRem},         {u"FOR", btkFor},
      {u"NOT", btkNot},       {u"ELSE", btkElse},       {u"THEN", btkThen},
      {u"GOTO", btkGoto},     {u"EXIT", btkExit},       {u"STEP", btkStep},
      {u"NEXT", btkNext},     {u"BREAK", btkBreak},     {u"ENDIF", btkEndif},
      {u"LOCAL", btkLocal},   {u"WHILE", btkWhile},     {u"GOSUB", btkGosub},
      {u"UNTIL", btkUntil},   {u"PRINT", btkPrint},     {u"INPUT", btkInput},
      {u"LOCATE", btkLocate}, {u"REPEAT", btkRepeat},   {u"RETURN", btkReturn},
      {u"ENDFUNC", btkEndfunc}, {u"ENDWHILE", btkEndWhile}, {u"CONTINUE", btkContinue},
      {u"FUNCTION", btkFunction}};
  return table;
}

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\b'; }

// The sum of upper-cased code units ignores both case and order: "AB" and "ba" both give 65 + 66 =
// 131.
double KeywordHash(std::u16string_view text) {
  double sum = 0;
  for (char16_t c : text) sum += UpperAscii(c);
  return sum;
}

}  // namespace

// Same size that Tokenize resets to.
TBasicParser::TBasicParser() { entries.resize(2001); }

std::u16string TBasicParser::CurrText() const {
  const TTokenEntry& t = entries[static_cast<std::size_t>(current_)];
  const std::size_t pos = static_cast<std::size_t>(t.pos);
  // End tokens sit at or past the text end; for them this returns an empty string instead of
  // reading out of range.
  if (pos >= source_.size()) return {};
  return std::u16string(source_.substr(pos, static_cast<std::size_t>(t.len)));
}

TTokenEntry TBasicParser::Scan() {
  while (IsBlank(At(idx_))) ++idx_;
  TTokenEntry t;
  t.pos = static_cast<std::int32_t>(idx_);
  const std::size_t start = idx_;
  const char16_t c = At(idx_);
  // Consumes exactly one character and makes it a token of kind k with length 1.
  auto one = [&](TBasToken k) {
    ++idx_;
    t.kind = k;
    t.len = 1;
    return t;
  };
  switch (c) {
    // Does not advance idx_, so every later Scan returns another end token.
    case u'\0':
      t.kind = btkNull;
      t.len = 0;
      return t;
    case u'\n':
      ++idx_;
      t.kind = btkCRLF;
      t.len = 1;
      return t;
    // A CR LF pair is one line end of length 2; a lone CR has length 1.
    case u'\r':
      ++idx_;
      if (At(idx_) == u'\n') ++idx_;
      t.kind = btkCRLF;
      t.len = static_cast<std::int32_t>(idx_ - start);
      return t;
    // pos and len describe only the content between the quotes: "ab" starting at index 5 gives pos
    // 6, len 2. An unclosed literal becomes one unknown token, and the line end is then scanned on
    // its own.
    case u'"': {
      std::size_t j = idx_ + 1;
      while (At(j) != u'"' && At(j) != u'\r' && At(j) != u'\n' && At(j) != u'\0') ++j;
      if (At(j) == u'"') {
        t.kind = btkString;
        t.pos = static_cast<std::int32_t>(idx_ + 1);
        t.len = static_cast<std::int32_t>(j - idx_ - 1);
        idx_ = j + 1;
      } else {
        t.kind = btkUnknown;
        t.len = static_cast<std::int32_t>(j - idx_);
        idx_ = j;  // scanning resumes at the line end
      }
      return t;
    }
    case u'\'': return one(btkRem);
    case u'(': return one(btkRoundOpen);
    case u')': return one(btkRoundClose);
    case u'*': return one(btkStar);
    case u'+': return one(btkPlus);
    case u',': return one(btkComma);
    case u'-': return one(btkMinus);
    case u'/': return one(btkSlash);
    case u':': return one(btkColon);
    case u';': return one(btkSemiColon);
    case u'=': return one(btkEqual);
    case u'[': return one(btkSquareOpen);
    case u']': return one(btkSquareClose);
    case u'^': return one(btkPower);
    // These characters share one kind and leave n at 0, so only CurrText tells them apart.
    case u'%': case u'&': case u'@': case u'\\': return one(btkSymbol);
    case u'<':
      if (At(idx_ + 1) == u'=') { idx_ += 2; t.kind = btkLowerEqual; t.len = 2; return t; }
      if (At(idx_ + 1) == u'>') { idx_ += 2; t.kind = btkNotEqual; t.len = 2; return t; }
      return one(btkLower);
    case u'>':
      if (At(idx_ + 1) == u'=') { idx_ += 2; t.kind = btkGreaterEqual; t.len = 2; return t; }
      return one(btkGreater);
    // ?< and ?> are two-character tokens; a lone ? is a symbol.
    case u'?':
      if (At(idx_ + 1) == u'<') { idx_ += 2; t.kind = btkMin; t.len = 2; return t; }
      if (At(idx_ + 1) == u'>') { idx_ += 2; t.kind = btkMax; t.len = 2; return t; }
      return one(btkSymbol);
    default:
      break;
  }
  // Digits, dots and E run together without validation, so "1.2.3" is one run that
  // ConvertWholeNumber then judges.
  if (IsDigit(c) || c == u'.') {
    std::size_t j = idx_;
    bool isFloat = false;
    for (;;) {
      const char16_t d = At(j);
      if (IsDigit(d)) { ++j; continue; }
      if (d == u'.') { isFloat = true; ++j; continue; }
      if (d == u'E' || d == u'e') {
        isFloat = true;
        ++j;
        // The character after E is taken whatever it is: "1e+3" passes 1, e, + and then 3.
        if (At(j) != u'\0') ++j;  // the exponent's sign, whatever it is
        continue;
      }
      break;
    }
    std::u16string text(source_.substr(idx_, j - idx_));
    // ".5" becomes "0.5" for conversion; len still counts the two source characters.
    if (text[0] == u'.') text.insert(text.begin(), u'0');
    t.len = static_cast<std::int32_t>(j - idx_);
    idx_ = j;
    double v = 0;
    if (!ConvertWholeNumber(text, v)) {
      t.kind = btkUnknown;
      t.n = KeywordHash(text);
    } else {
      // Whole values above the 32-bit signed range become floats: "42" is btkNumber, "3000000000"
      // is btkFloat.
      t.kind = (isFloat || v > 2147483647.0) ? btkFloat : btkNumber;
      t.n = v;
    }
    // A trailing # is skipped and not counted in len.
    if (At(idx_) == u'#') ++idx_;
    return t;
  }
  if (IsLetter(c) || c == u'_') {
    std::size_t j = idx_ + 1;
    while (IsLetter(At(j)) || IsDigit(At(j)) || At(j) == u'_' || At(j) == u'$' || At(j) == u'#') ++j;
    const std::u16string_view text = source_.substr(idx_, j - idx_);
    t.len = static_cast<std::int32_t>(j - idx_);
    t.n = KeywordHash(text);
    idx_ = j;
    // The last character decides the kind, so "IF$" is a string identifier, not a keyword.
    const char16_t last = text.back();
    bool keyword = false;
    if (last == u'$') {
      t.kind = btkStrIdentifier;
    } else if (last == u'#') {
      t.kind = btkImageIdentifier;
    } else {
      const auto& table = KeywordTable();
      auto it = table.find(UpperAscii(text));
      if (it != table.end()) {
        t.kind = it->second;
        keyword = true;
      } else {
        t.kind = btkIdentifier;
      }
    }
    while (IsBlank(At(idx_))) ++idx_;
    // Blanks after a name are skipped even for keywords. For a non-keyword, a following ( or [
    // changes the kind and is consumed, so "x (" is a call too; len excludes the bracket.
    if (!keyword) {
      if (At(idx_) == u'(') {
        ++idx_;
        t.kind = t.kind == btkIdentifier ? btkNumFunction
                 : t.kind == btkStrIdentifier ? btkStrFunction : btkImageFunction;
      } else if (At(idx_) == u'[') {
        ++idx_;
        t.kind = t.kind == btkIdentifier ? btkNumArray
                 : t.kind == btkStrIdentifier ? btkStrArray : btkImageArray;
      }
    }
    return t;
  }
  t = one(btkUnknown);
  // Any other character carries its upper-cased code in n.
  t.n = UpperAscii(c);
  return t;
}

void TBasicParser::Tokenize(std::u16string_view source) {
  const std::size_t nul = source.find(u'\0');
  source_ = nul == std::u16string_view::npos ? source : source.substr(0, nul);
  idx_ = 0;
  entries.assign(2001, TTokenEntry{});
  // Starts at 1 because entry 0 is set to a synthetic line end afterwards.
  std::size_t fill = 1;
  bool storing = true;
  for (;;) {
    // At the token limit scanning just stops; the end tokens below are added anyway.
    if (fill >= static_cast<std::size_t>(kMaxTokens)) break;
    TTokenEntry t = Scan();
    // The comment marker itself is never stored; storing resumes with the line end, which is
    // stored.
    if (t.kind == btkRem) {
      storing = false;
      continue;
    }
    if (t.kind == btkCRLF) storing = true;
    // The NUL token is stored even inside a comment, so the loop still ends with it.
    if (!storing && t.kind != btkNull) continue;
    // Strings get the hash of their content, without the quotes.
    if (t.kind == btkString) t.n = KeywordHash(source_.substr(static_cast<std::size_t>(t.pos), static_cast<std::size_t>(t.len)));
    // Grows ahead of time so that fill + 1 always stays in range.
    if (fill + 1 >= entries.size()) entries.resize(entries.size() * 2 + 1);
    entries[fill++] = t;
    if (t.kind == btkNull) break;
  }
  // Makes room for the two end tokens written next.
  if (fill + 1 >= entries.size()) entries.resize(fill + 2);
  TTokenEntry end;
  end.pos = static_cast<std::int32_t>(idx_);
  end.kind = btkNull;
  entries[fill] = end;
  // The array always ends in two end tokens, so the compiler never reads past it.
  entries[fill + 1] = end;
  // count includes entry 0 and the stored NUL token.
  count = static_cast<int>(fill);
  // Entry 0 is a line end at position 0, so the first statement is read as if it followed a line
  // break.
  entries[0] = TTokenEntry{};
  entries[0].kind = btkCRLF;
  current_ = 0;
}

// Names come out in the map's sorted order, not in table order.
std::vector<std::u16string> KeywordNames() {
  std::vector<std::u16string> names;
  for (const auto& [name, token] : KeywordTable()) names.push_back(name);
  return names;
}

}  // namespace calvora::script
