/*
 * Splits one line of assembly text into words, one word per Advance call, and gives each word a
 * kind. The kinds are end of line, line break, quoted string, comma, one-character symbol, number
 * (its value kept in value_), identifier, or a mnemonic found in a case-insensitive table. line_
 * and pos_ persist between calls, so LoadLine must come first, and each Advance continues where
 * the previous one stopped. Positions past the end read as NUL, which is what stops every scan at
 * the line's end.
 */
#include "AsmParser.h"

#include <map>

#include "ScriptText.h"

namespace calvora::script {

namespace {
// ASCII letters only; any other character ends an identifier or becomes a one-character unknown
// word.
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

TAsmToken TAsmParser::Mnemonic(std::u16string_view word, TAsmToken fallback) {
  static const std::map<std::u16string, TAsmToken> table = {
      {u"ADD", atkAdd}, {u"ADD$", atkAddS}, {u"ADDCRLF$", atkAddCrlfS}, {u"AND", atkAnd},
      {u"BREAK", atkBreak}, {u"CALL", atkCall}, {u"CALLEX", atkCallEx}, {u"CALLEX$", atkCallExS},
      {u"CALLEX#", atkCallExI}, {u"CLS", atkCls}, {u"CONTINUE", atkContinue}, {u"DIV", atkDiv},
      {u"ELSE", atkElse}, {u"END", atkEnd}, {u"ENDFUNC", atkEndFunc}, {u"ENDIF", atkEndIf},
      {u"ENDWHILE", atkEndWhile}, {u"EQ", atkEq}, {u"EQ$", atkEqS}, {u"ERR", atkErr},
      {u"EXIT", atkExit}, {u"FORCYCLE", atkForCycle}, {u"FUNCTION", atkFunction}, {u"GE", atkGe},
      {u"GE$", atkGeS}, {u"GT", atkGt}, {u"GT$", atkGtS}, {u"INITFUNC", atkInitFunc},
      {u"INPUT", atkInput}, {u"INPUT$", atkInputS}, {u"INV", atkInv}, {u"JUMP", atkJump},
      {u"LE", atkLe}, {u"LE$", atkLeS}, {u"LT", atkLt}, {u"LT$", atkLtS}, {u"LOCATE", atkLocate},
      {u"MAX", atkMax}, {u"MIN", atkMin}, {u"MOD", atkMod}, {u"MUL", atkMul}, {u"NE", atkNe},
      {u"NE$", atkNeS}, {u"NEXT", atkNext}, {u"NOT", atkNot}, {u"OR", atkOr}, {u"PAUSE", atkPause},
      {u"POP", atkPop}, {u"POPBP", atkPopBp}, {u"POPNJUMP", atkPopNJump},
      {u"POPNJUMP_CRLF", atkPopNJumpCrlf}, {u"POPNJUMP_ENDIF", atkPopNJumpEndIf},
      {u"POPSTORE", atkPopStore}, {u"POPSTORE$", atkPopStoreS}, {u"POPSTORE#", atkPopStoreI},
      {u"POW", atkPow}, {u"PRINT", atkPrint}, {u"PUSH", atkPush}, {u"PUSH$", atkPushS},
      {u"PUSH#", atkPushI}, {u"PUSH#_TAG", atkPushITag}, {u"PUSHBPSP", atkPushBpSp},
      {u"PUSHC", atkPushC}, {u"PUSHC$", atkPushCS}, {u"REPEAT", atkRepeat},
      {u"RETFUNC", atkRetFunc}, {u"RETURN", atkReturn}, {u"SUB", atkSub}, {u"SUB$", atkSubS},
      {u"UNTIL", atkUntil}, {u"WHILE", atkWhile}};
  // The table's keys are upper case and the word is upper-cased before lookup, so push$ and PUSH$
  // both give atkPushS.
  auto it = table.find(UpperAscii(word));
  return it == table.end() ? fallback : it->second;
}

void TAsmParser::Advance(std::u16string& data, int& tokenpos, TAsmToken& tok) {
  data.clear();
  // Reset for every word, so Value() is 0 unless this word is a converted number.
  value_ = 0;
  while (At(pos_) == u' ' || At(pos_) == u'\t' || At(pos_) == u'\b') ++pos_;
  tokenpos = static_cast<int>(pos_);
  const char16_t c = At(pos_);
  if (c == u'\0') {
    tok = atkNull;
    return;
  }
  if (c == u'\r' || c == u'\n') {
    ++pos_;
    // A CR LF pair is one line-break word; a lone CR or a lone LF is also one.
    if (c == u'\r' && At(pos_) == u'\n') ++pos_;
    tok = atkCRLF;
    return;
  }
  if (c == u'"') {
    std::size_t j = pos_ + 1;
    while (At(j) != u'"' && At(j) != u'\0' && At(j) != u'\r' && At(j) != u'\n') ++j;
    // An unclosed string stops at the line end, keeps its opening quote in data and is atkUnknown.
    if (At(j) == u'"') {
      data.assign(line_.substr(pos_ + 1, j - pos_ - 1));
      pos_ = j + 1;
      tok = atkString;
    } else {
      data.assign(line_.substr(pos_, j - pos_));
      pos_ = j;
      tok = atkUnknown;
    }
    return;
  }
  if (c == u',') {
    ++pos_;
    data = u",";
    tok = atkComma;
    return;
  }
  // One-character symbols: % through + (% & ' ( ) * +), the slash, : through ? and [ through ^.
  if ((c >= u'%' && c <= u'+') || c == u'/' || (c >= u':' && c <= u'?') || (c >= u'[' && c <= u'^')) {
    ++pos_;
    data.assign(1, c);
    tok = atkSymbol;
    return;
  }
  // A minus sign or a dot starts a number, so -5 and .5 are each one word rather than a symbol
  // followed by a number.
  if (c == u'-' || c == u'.' || IsDigit(c)) {
    std::size_t j = pos_ + 1;
    bool isFloat = c == u'.';
    for (;;) {
      const char16_t d = At(j);
      if (IsDigit(d)) { ++j; continue; }
      if (d == u'.') { isFloat = true; ++j; continue; }
      if (d == u'E' || d == u'e') {
        isFloat = true;
        ++j;
        // The character after E is taken whatever it is, which lets an exponent sign through: 1E-5
        // is one word.
        if (At(j) != u'\0') ++j;
        continue;
      }
      break;
    }
    data.assign(line_.substr(pos_, j - pos_));
    pos_ = j;
    std::u16string text = data;
    // A leading dot gets a 0 so that the text converts: .5 becomes 0.5 and -.5 becomes -0.5.
    if (text[0] == u'.') text.insert(text.begin(), u'0');
    else if (text.size() > 1 && text[0] == u'-' && text[1] == u'.') text.insert(text.begin() + 1, u'0');
    double v = 0;
    if (!ConvertWholeNumber(text, v)) {
      tok = atkUnknown;
    } else {
      value_ = v;
      // Whole values outside the int32 range count as atkFloat, so 3000000000 is a float although
      // it has no dot; only atkNumber values fit an int32.
      tok = (isFloat || v > 2147483647.0 || v < -2147483648.0) ? atkFloat : atkNumber;
    }
    // A # right after a number is consumed but is not part of the number's text.
    if (At(pos_) == u'#') ++pos_;
    return;
  }
  if (c == u'@' || c == u'_' || IsLetter(c)) {
    std::size_t j = pos_ + 1;
    while (IsLetter(At(j)) || IsDigit(At(j)) || At(j) == u'_' || At(j) == u'@' || At(j) == u'$' ||
           At(j) == u'#')
      ++j;
    data.assign(line_.substr(pos_, j - pos_));
    pos_ = j;
    const char16_t last = data.back();
    // The last character picks the identifier kind (# pointer, $ string), and a mnemonic match
    // overrides it, so PUSH$ is atkPushS rather than a string identifier.
    const TAsmToken kind = last == u'#' ? atkImageIdentifier : last == u'$' ? atkStrIdentifier : atkIdentifier;
    tok = Mnemonic(data, kind);
    return;
  }
  ++pos_;
  data.assign(1, c);
  tok = atkUnknown;
}

// Reads one word and returns only its text, dropping its kind and position.
std::u16string TAsmParser::NextString() {
  std::u16string data;
  int p = 0;
  TAsmToken t = atkNull;
  Advance(data, p, t);
  return data;
}

}  // namespace calvora::script
