// Tokenizer of the script language: turns source text into a token array.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvora::script {

// Token kinds, in their fixed order (stored in one byte).
enum TBasToken : std::uint8_t {
  btkNull, btkAbsolute, btkAnd, btkArray, btkBreak, btkCls, btkColon, btkComma, btkContinue,
  btkCRLF, btkCRLFCo, btkElse, btkEnd, btkEndif, btkEndfunc, btkEndWhile, btkEqual, btkexp,
  btkExit, btkFloat, btkFor, btkFunction, btkGosub, btkGoto, btkGreater, btkGreaterEqual,
  btkIdentifier, btkIf, btkImageArray, btkImageFunction, btkImageIdentifier, btkInput,
  btkInteger, btkLocal, btkLocate, btkLower, btkLowerEqual, btkMax, btkMin, btkMinus, btkMod,
  btkNext, btkNone, btkNot, btkNotEqual, btkNumber, btkNumArray, btkNumFunction, btkOr,
  btkPlus, btkPoint, btkPower, btkPrint, btkRem, btkRepeat, btkReturn, btkRoundClose,
  btkRoundOpen, btkSemiColon, btkSquareClose, btkSquareOpen, btkSlash, btkStar, btkStep,
  btkString, btkStrArray, btkStrFunction, btkStrIdentifier, btkSymbol, btkThen, btkTo,
  btkUnknown, btkUntil, btkWhile
};

// One token. The source position and the kind are kept in separate fields
// (a packed position would limit the text to 8 million code units).
struct TBasicIstr {
  std::int32_t pos = 0;  // index of the first character in the source text
  TBasToken kind = btkNull;
  std::int32_t len = 0;  // length of the token text (string literal: its content)
  double n = 0;          // value of a number, else the keyword hash of the text
};

class TBasicParser {
 public:
  static constexpr int kMaxTokens = 1000000;

  TBasicParser();

  // Tokenizes the text up to its first NUL (or its end) and positions on entry 0.
  void LoadProg(std::u16string_view source);

  void Advance() { if (progpc < static_cast<int>(prog.size()) - 1) ++progpc; }
  void GotoToken(int n) { if (n >= 0 && n < static_cast<int>(prog.size())) progpc = n; }
  TBasToken CurrTok() const { return prog[static_cast<std::size_t>(progpc)].kind; }
  TBasToken NextTok() const {
    const std::size_t i = static_cast<std::size_t>(progpc) + 1;
    return i < prog.size() ? prog[i].kind : btkNull;
  }
  TBasToken PrevTok() const {
    return progpc <= 0 ? btkNone : prog[static_cast<std::size_t>(progpc) - 1].kind;
  }
  std::u16string Currs() const;
  double Currn() const { return prog[static_cast<std::size_t>(progpc)].n; }
  int Currpos() const { return prog[static_cast<std::size_t>(progpc)].pos; }

  std::vector<TBasicIstr> prog;
  int progpc = 0;
  int count = 0;
  int numvar = 0;

 private:
  TBasicIstr Scan();
  char16_t At(std::size_t i) const { return i < source_.size() ? source_[i] : u'\0'; }

  std::u16string_view source_;
  std::size_t idx_ = 0;
};

}  // namespace calvora::script
