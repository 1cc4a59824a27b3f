// Reader of assembly text lines: splits a line into words with their kinds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calvora::script {

// Instruction and word kinds, in their fixed order. An instruction's kind
// is its mnemonic, with S for a trailing $ (string) and I for a trailing #
// (pointer): POPSTORE$ is atkPopStoreS, PUSH#_TAG atkPushITag.
enum TAsmToken : std::uint8_t {
  atkNull, atkAdd, atkAddS, atkAddCrlfS, atkAnd, atkBreak, atkCall, atkCallEx, atkCallExS, atkCallExI, atkCls,
  atkComma, atkContinue, atkCRLF, atkDiv, atkElse, atkEnd, atkEndFunc, atkEndIf, atkEndWhile, atkEq, atkEqS,
  atkErr, atkExit, atkFloat, atkFor, atkForCycle, atkFunction, atkGe, atkGeS, atkGt, atkGtS, atkIdentifier,
  atkIf, atkImageArray, atkImageFunction, atkImageIdentifier, atkInitFunc, atkInput, atkInputS, atkInv,
  atkJump, atkLe, atkLeS, atkLt, atkLtS, atkLocate, atkMax, atkMin, atkMod, atkMul, atkNe, atkNeS, atkNext,
  atkNone, atkNop, atkNot, atkNumber, atkOr, atkPause, atkPopNJump, atkPopNJumpCrlf, atkPopNJumpEndIf, atkPop,
  atkPopBp, atkPopStore, atkPopStoreS, atkPopStoreI, atkPow, atkPrint, atkPush, atkPushBpSp, atkPushC,
  atkPushS, atkPushCS, atkPushI, atkPushITag, atkRepeat, atkRetFunc, atkReturn, atkString, atkStrIdentifier,
  atkSub, atkSubS, atkSymbol, atkTo, atkUnknown, atkUntil, atkWhile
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

  // Kind of a word by the mnemonic table, or `fallback` when it is no mnemonic.
  static TAsmToken Mnemonic(std::u16string_view word, TAsmToken fallback);

 private:
  char16_t At(std::size_t i) const { return i < line_.size() ? line_[i] : u'\0'; }
  std::u16string_view line_;
  std::size_t pos_ = 0;
  double value_ = 0;
};

}  // namespace calvora::script
