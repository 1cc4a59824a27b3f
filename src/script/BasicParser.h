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

// The language's keywords, upper case, as the tokenizer knows them (editors colour them).
std::vector<std::u16string> KeywordNames();

// One token. The source position and the kind are kept in separate fields
// (a packed position would limit the text to 8 million code units).
struct TTokenEntry {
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
  void Tokenize(std::u16string_view source);

  void Advance() { if (current_ < static_cast<int>(entries.size()) - 1) ++current_; }
  void GotoToken(int n) { if (n >= 0 && n < static_cast<int>(entries.size())) current_ = n; }
  TBasToken CurrTok() const { return entries[static_cast<std::size_t>(current_)].kind; }
  TBasToken NextTok() const {
    const std::size_t i = static_cast<std::size_t>(current_) + 1;
    return i < entries.size() ? entries[i].kind : btkNull;
  }
  TBasToken PrevTok() const {
    return current_ <= 0 ? btkNone : entries[static_cast<std::size_t>(current_) - 1].kind;
  }
  std::u16string CurrText() const;
  double CurrNumber() const { return entries[static_cast<std::size_t>(current_)].n; }
  int CurrPos() const { return entries[static_cast<std::size_t>(current_)].pos; }

  // The tokens: entry 0 a line end, then the text's tokens; entries
  // 0 .. count - 1 are filled and the two behind them are end tokens.
  std::vector<TTokenEntry> entries;
  int count = 0;

 private:
  TTokenEntry Scan();
  char16_t At(std::size_t i) const { return i < source_.size() ? source_[i] : u'\0'; }

  std::u16string_view source_;
  std::size_t idx_ = 0;  // scanning position in source_
  int current_ = 0;      // the entry the compiler is at
};

}  // namespace calvora::script
