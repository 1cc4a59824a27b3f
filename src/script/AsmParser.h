// Reader of assembly text lines: splits a line into words with their kinds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calvora::script {

// Instruction and word kinds, in their fixed order.
enum TAsmToken : std::uint8_t {
  atkNull, atkAdd, atkAdds, atkAddcrlfs, atkAnd, atkBreak, atkCall, atkCallex, atkCallexs,
  atkCallexi, atkCls, atkComma, atkContinue, atkCRLF, atkDiv, atkElse, atkEnd, atkEndfunc,
  atkEndif, atkEndWhile, atkEq, atkEqs, atkErr, atkExit, atkFloat, atkFor, atkForcycle,
  atkFunction, atkGe, atkGes, atkGt, atkGts, atkIdentifier, atkIf, atkImageArray,
  atkImageFunction, atkImageIdentifier, atkInitfunc, atkInput, atkInputs, atkInv, atkJump,
  atkLe, atkLes, atkLt, atkLts, atkLocate, atkMax, atkMin, atkMod, atkMul, atkNe, atkNes,
  atkNext, atkNone, atkNop, atkNot, atkNumber, atkOr, atkPause, atkPopnjump,
  atkpopnjump_crlf, atkpopnjump_endif, atkPop, atkPopbp, atkPopStore, atkPopstores,
  atkpopstorei, atkPow, atkPrint, atkpush, atkPushbpsp, atkpushc, atkpushs, atkpushcs,
  atkpushi, atkpushitag, atkRepeat, atkretfunc, atkReturn, atkString, atkStrIdentifier,
  atkSub, atkSubs, atkSymbol, atkTo, atkUnknown, atkUntil, atkWhile
};

class TAsmParser {
 public:
  // Sets the line to read and goes to its start.
  void LoadLine(std::u16string_view line) {
    line_ = line;
    pos_ = 0;
  }
  // Reads the next word: its text (a string's content without the quotes),
  // its position and its kind. Numbers also give their value.
  void Advance(std::u16string& data, int& tokenpos, TAsmToken& tok);
  double Value() const { return value_; }
  // Text of the next word.
  std::u16string NextString();
  // Second word of the line s.
  std::u16string SecondArg(std::u16string_view s);

  // Kind of a word by the mnemonic table, or `fallback` when it is no mnemonic.
  static TAsmToken Mnemonic(std::u16string_view word, TAsmToken fallback);

 private:
  char16_t At(std::size_t i) const { return i < line_.size() ? line_[i] : u'\0'; }
  std::u16string_view line_;
  std::size_t pos_ = 0;
  double value_ = 0;
};

}  // namespace calvora::script
