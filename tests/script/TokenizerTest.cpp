/*
 * Tests the script tokenizer: each case tokenizes a source text and compares the token kinds with
 * an expected list. Kinds() skips entry 0, the leading line end, and stops at the first btkNull.
 * Other tests look at the layout for empty text, at values and text read back through GotoToken,
 * CurrNumber and CurrText, and at where tokenizing stops.
 */
#include <gtest/gtest.h>

#include "script/BasicParser.h"
#include "ScriptTestUtil.h"

using namespace scripttest;

namespace {

// Kinds of the tokens between the leading line end and the end token.
std::vector<TBasToken> Kinds(const std::string& src, TBasicParser* out = nullptr) {
  // A fresh parser per call, so no tokens from an earlier text remain; a caller that passes a
  // parser receives a copy of it after tokenizing.
  TBasicParser p;
  const std::u16string text = U(src);
  p.Tokenize(text);
  std::vector<TBasToken> kinds;
  // Entry 0 holds the leading line end, so reading starts at 1 and ends at count or at the first
  // btkNull, whichever comes first.
  for (int i = 1; i < p.count && p.entries[static_cast<std::size_t>(i)].kind != btkNull; ++i)
    kinds.push_back(p.entries[static_cast<std::size_t>(i)].kind);
  if (out) *out = p;
  return kinds;
}

struct TokenCase {
  const char* source;
  std::vector<TBasToken> kinds;
};

TEST(Tokenizer, TokenKinds) {
  // A name before "(", directly or after a space, becomes a function token that absorbs the
  // bracket ("a (b)" gives btkNumFunction, btkIdentifier), while keywords such as PRINT and IF
  // keep btkRoundOpen. "'" and REM run to the line end, and REM also swallows ":". An unclosed
  // quote gives btkUnknown. CR LF, a lone CR and a lone LF each give one btkCRLF.
  const std::vector<TokenCase> cases = {
      {"print Print PRINT PRINTER", {btkPrint, btkPrint, btkPrint, btkIdentifier}},
      {"x = a (b)", {btkIdentifier, btkEqual, btkNumFunction, btkIdentifier, btkRoundClose}},
      {"PRINT (1)", {btkPrint, btkRoundOpen, btkNumber, btkRoundClose}},
      {"x = 1 ' note\ny", {btkIdentifier, btkEqual, btkNumber, btkCRLF, btkIdentifier}},
      {"x = 1 REM note : y = 2\nz", {btkIdentifier, btkEqual, btkNumber, btkCRLF, btkIdentifier}},
      {"\"abc\nx", {btkUnknown, btkCRLF, btkIdentifier}},
      {".5 1.2.3 1E3 1e-3 3000000000 7", {btkFloat, btkUnknown, btkFloat, btkFloat, btkFloat, btkNumber}},
      {"10abc", {btkNumber, btkIdentifier}},
      {"a$b total# name$ 5#", {btkIdentifier, btkImageIdentifier, btkStrIdentifier, btkNumber}},
      {"? ?< ?> % & @ \\ ~", {btkSymbol, btkMin, btkMax, btkSymbol, btkSymbol, btkSymbol, btkSymbol, btkUnknown}},
      {"< <= <> > >= = ^ [ ]", {btkLower, btkLowerEqual, btkNotEqual, btkGreater, btkGreaterEqual, btkEqual,
                                btkPower, btkSquareOpen, btkSquareClose}},
      {"f$(1) p#( a[ s$[ IF(", {btkStrFunction, btkNumber, btkRoundClose, btkImageFunction, btkNumArray,
                                btkStrArray, btkIf, btkRoundOpen}},
      {"a\r\nb\rc\nd", {btkIdentifier, btkCRLF, btkIdentifier, btkCRLF, btkIdentifier, btkCRLF, btkIdentifier}},
      {"exit locate endwhile continue", {btkExit, btkLocate, btkEndWhile, btkContinue}},
  };
  // Streaming the source into the report names the failing case.
  for (const auto& c : cases) EXPECT_EQ(Kinds(c.source), c.kinds) << c.source;
}

TEST(Tokenizer, LayoutValuesAndText) {
  TBasicParser p;
  const std::u16string empty;
  p.Tokenize(empty);
  // Even empty text gives two entries, the line end and the end token, and the slot past count
  // also reads btkNull.
  ASSERT_EQ(p.count, 2);
  EXPECT_EQ(p.entries[0].kind, btkCRLF);
  EXPECT_EQ(p.entries[1].kind, btkNull);
  EXPECT_EQ(p.entries[2].kind, btkNull);

  // Token indexes: 0 line end, 1 x, 2 =, 3 .5, 4 +, 5 12, 6 :, 7 s$, 8 =, 9 the string, 10 :, 11
  // y, 12 =, 13 left$, whose "(" is absorbed into the function token.
  const std::u16string text = u"x = .5 + 12 : s$ = \"hi there\" : y = left$ (s$, 2)";
  p.Tokenize(text);
  p.GotoToken(3);
  EXPECT_EQ(p.CurrTok(), btkFloat);
  EXPECT_DOUBLE_EQ(p.CurrNumber(), 0.5);
  p.GotoToken(5);
  EXPECT_DOUBLE_EQ(p.CurrNumber(), 12);
  p.GotoToken(9);
  EXPECT_EQ(p.CurrTok(), btkString);
  // String tokens keep their text without the quotes.
  EXPECT_EQ(N(p.CurrText()), "hi there");
  p.GotoToken(13);
  EXPECT_EQ(p.CurrTok(), btkStrFunction);
  EXPECT_EQ(N(p.CurrText()), "left$");
  p.GotoToken(1);
  EXPECT_DOUBLE_EQ(p.CurrNumber(), 'X');  // keyword hash of other tokens
  EXPECT_EQ(p.PrevTok(), btkCRLF);
  p.GotoToken(0);
  // At entry 0 there is no previous token, which PrevTok reports as btkNone.
  EXPECT_EQ(p.PrevTok(), btkNone);
}

TEST(Tokenizer, StopsAtNulAndAtEndAfterExponentLetter) {
  // An exponent letter at the very end must not read past the text.
  EXPECT_EQ(Kinds("x = 1E"), (std::vector<TBasToken>{btkIdentifier, btkEqual, btkUnknown}));
  // The length is passed explicitly so that the NUL stays in the string; the tokenizer stops at
  // it, so b never becomes a token.
  const std::u16string withNul(u"a\0b", 3);
  TBasicParser p;
  p.Tokenize(withNul);
  EXPECT_EQ(p.entries[1].kind, btkIdentifier);
  EXPECT_EQ(p.entries[2].kind, btkNull);
}

}  // namespace
