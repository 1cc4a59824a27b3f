/*
 * Checks the interpreter's built-in functions through whole script runs. Each expression is
 * compiled and printed, and the first output line is compared with the expected text. Builtins
 * that reach the host are checked against a RecordingHost that keeps clipboard text, messages and
 * sleeps. File builtins are checked against a scratch folder built fresh for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScriptTestUtil.h"

using namespace scripttest;

namespace {

struct ValueCase {
  const char* expression;  // printed with PRINT expr; (strings as they are)
  const char* expected;
};

std::string Eval(const std::string& expression, bool numeric) {
  RecordingHost host;
  const std::string src = numeric ? "PRINT str$(" + expression + ")" : "PRINT " + expression;
  const RunResult r = RunScript(src, &host);
  if (r.compile != 0) return "compile: " + r.messages.at(0);
  if (!r.error.empty()) return "error: " + r.error;
  return r.output.empty() ? "<none>" : r.output[0];
}

// The expectations pin the rounding rules. int floors, so int(-2.7) is -3. fix truncates toward
// zero. round takes halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. val reads only the
// leading number, so "1,5" gives 1. count("") is 1, so an empty text still counts as one item.
TEST(Builtins, NumericValues) {
  const std::vector<ValueCase> cases = {
      {"int(2.7)", "2"}, {"int(-2.7)", "-3"}, {"int(-3)", "-3"}, {"int(-2.5)", "-3"},
      {"fix(-2.7)", "-2"}, {"frac(-2.75)", "-0.75"}, {"round(2.5)", "2"}, {"round(3.5)", "4"},
      {"round(-2.5)", "-2"}, {"sqr(16)", "4"}, {"atan2(1, 1)", "0.785398163397448"},
      {"atan2(0, 1)", "1.5707963267949"}, {"modulo(3, 4)", "5"}, {"val(\"  12.5xyz\")", "12.5"},
      {"val(\"1,5\")", "1"}, {"val(\"abc\")", "0"}, {"val(\"-1.5e2x\")", "-150"}, {"val(\".5\")", "0.5"},
      {"len(\"\")", "0"}, {"asc(\"\")", "0"}, {"asc(\"A\")", "65"}, {"len(\"abc\")", "3"},
      {"abs(-3)", "3"}, {"sgn(-2)", "-1"}, {"sgn(0)", "0"}, {"sgn(0.1)", "1"}, {"exp(0)", "1"},
      {"ln(1)", "0"}, {"log2(8)", "3"}, {"log10(1000)", "3"}, {"degtorad(180)", "3.14159265358979"},
      {"radtodeg(1)", "57.2957795130823"}, {"atanh(0.5)", "0.549306144334055"}, {"acosh(1)", "0"},
      {"asinh(0)", "0"}, {"tanh(0)", "0"}, {"cosh(0)", "1"}, {"sinh(0)", "0"}, {"sin(0)", "0"},
      {"cos(0)", "1"}, {"tan(0)", "0"}, {"atan(0)", "0"}, {"asin(1)", "1.5707963267949"}, {"acos(1)", "0"},
      {"count(\"\")", "1"}, {"count(\"a\" / \"bc\")", "2"}, {"count(\"a\" + chr$(13) + \"b\" + chr$(10) + \"c\")", "3"},
      {"pnttonum(pointer#(-5))", "-5"}, {"number(pointer#(4294967297))", "1"}, {"number(pointer#(2.5))", "2"},
      {"len(chr$(0) + \"a\")", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression, true), c.expected) << c.expression;
}

TEST(Builtins, StringValues) {
  const std::vector<ValueCase> cases = {
      {"left$(\"abcdef\", 2)", "ab"}, {"left$(\"abc\", -1); \"|\"", "|"}, {"mid$(\"abcdef\", 3)", "cdef"},
      {"mid$(\"abcdef\", 3, 2)", "bcd"}, {"mid$(\"abcdef\", 0)", "abcdef"}, {"mid$(\"abc\", 9); \"|\"", "|"},
      {"right$(\"abc\", 5)", "abc"}, {"right$(\"abc\", 2)", "bc"}, {"ltab$(\"ab\", 5); \"|\"", "ab   |"},
      {"rtab$(\"ab\", 5)", "   ab"}, {"ltab$(\"abcdef\", 3)", "abcdef"}, {"hex$(255)", "FF"}, {"hex$(5)", "05"},
      {"hex$(-1)", "FFFFFFFFFFFFFFFF"}, {"hex$(4096.9)", "1000"}, {"chr$(65)", "A"},
      {"lcase$(\"AbC-\xC3\x89\")", "abc-\xC3\x89"}, {"ucase$(\"abc\")", "ABC"}, {"ltrim$(\"  x \"); \"|\"", "x |"},
      {"rtrim$(\"  x \"); \"|\"", "  x|"}, {"str$(0.5)", "0.5"}, {"str$(1 / 3)", "0.333333333333333"},
      {"str$(-0)", "0"}, {"str$(1E20)", "1E20"}, {"str$(-1 / 3)", "-0.333333333333333"}, {"item$(\"a\" / \"bc\", 2)", "bc"}, {"item$(\"x\", 1)", "x"},
      {"item$(\"x\", 2); \"|\"", "|"}, {"item$(\"x\", 0); \"|\"", "|"}, {"item$(\"a\" / \"b\", 1.6)", "b"},
      {"item$(\"a\" + chr$(10) + \"b\", 2)", "b"}, {"\"abcdef\" - 2", "abcd"}, {"\"ab\" - 5; \"|\"", "|"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression, false), c.expected) << c.expression;
  const RunResult arr = RunScript("a$ = \"p\" / \"q\"\nPRINT a$[2]; a$[1 + 0]");
  EXPECT_EQ(arr.output, std::vector<std::string>{"qp"});
}

TEST(Builtins, RandomNumbersStayInRange) {
  const RunResult r = RunScript(
      "bad = 0\nFOR i = 1 TO 2000\nr = rnd(5)\nq = rnd()\nIF r < 0 OR r >= 5 OR q < 0 OR q >= 1 THEN bad = bad + 1\nNEXT\nPRINT bad");
  EXPECT_EQ(r.output, std::vector<std::string>{" 0 "});
}

TEST(Builtins, ClipboardMessagesAndPauseGoThroughTheHost) {
  RecordingHost host;
  host.clipboard = u"old";
  // copytext$ writes the host clipboard, so the second pastetext$ returns "new". The message
  // arrives with its "/" joined as CR LF, and pause(0.25) reaches the host as 250 milliseconds.
  const RunResult r = RunScript("PRINT pastetext$()\na$ = copytext$(\"new\")\nx = message(\"Hi\" / \"there\")\nx = pause(0.25)\nPRINT pastetext$()", &host);
  EXPECT_EQ(r.output, (std::vector<std::string>{"old", "new"}));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Hi\r\nthere"});
  EXPECT_EQ(host.sleeps, std::vector<int>{250});
}

class FileBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the random seed and the test name so that runs never share a folder,
    // and remove_all clears anything a stopped run left behind. sub.bas is a folder with a
    // script-like name, and .hidden.bas is a dot-file; both exist for the find tests.
    dir = std::filesystem::temp_directory_path() /
          ("calvora-script-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub.bas");
    for (const char* f : {"a.bas", "B.BAS", ".hidden.bas", "c.txt"}) std::ofstream(dir / f) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Dir() const { return dir.string(); }
  std::filesystem::path dir;
};

// Splits a CR LF separated list and sorts it, so the checks do not depend on the order in which
// the folder is listed. An empty list yields one empty item.
std::vector<std::string> Sorted(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t e = list.find("\r\n", start);
    items.push_back(list.substr(start, e == std::string::npos ? std::string::npos : e - start));
    if (e == std::string::npos) break;
    start = e + 2;
  }
  std::sort(items.begin(), items.end());
  return items;
}

TEST_F(FileBuiltins, SaveAndOpenTextInWindows1252) {
  // Every character of the code page survives a save and an open.
  std::string chars = "t$ = \"\"\nFOR i = 1 TO 255\nIF i < 128 OR i >= 160 THEN t$ = t$ + chr$(i)\nNEXT\nt$ = t$ + chr$(8364)\n";
  const std::string file = (dir / "out.txt").string();
  // savetext$ returns an empty string on success, hence the lone "|". Both savetext$ and opentext$
  // return "ERROR" for a missing file or folder. The text holds characters 1-127 and 160-255 plus
  // chr$(8364): 127 + 96 + 1 = 224 characters, one byte each on disk.
  const RunResult r = RunScript(chars + "PRINT savetext$(\"" + file + "\", t$); \"|\"\nu$ = opentext$(\"" + file +
                          "\")\nIF u$ = t$ THEN PRINT \"same\"\nPRINT len(u$)\nPRINT opentext$(\"" + (dir / "none").string() +
                          "\")\nPRINT savetext$(\"" + (dir / "no" / "x.txt").string() + "\", \"x\")");
  EXPECT_EQ(r.output, (std::vector<std::string>{"|", "same", " 224 ", "ERROR", "ERROR"}));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 224u);
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x80);  // the euro sign
}

TEST_F(FileBuiltins, FindFileAndFindDir) {
  RecordingHost host;
  TDBasic basic;
  basic.SetHost(&host);
  const std::string src = "f$ = findfile$(\"*.bas\", \"" + Dir() + "\")\ng$ = finddir$(\"*\", \"" + Dir() +
                          "/\")\nh$ = findfile$(\"*.bas\", \"\")\nk$ = findfile$(\"?.txt\", \"" + Dir() + "\")";
  // Globals are numbered in sorted name order, so f$, g$, h$ and k$ sit in string slots 0 to 3.
  // The pattern *.bas also matches B.BAS and .hidden.bas, but not the sub.bas folder. finddir$
  // with "*" lists that folder and the plain files, but not the dot-file. An empty folder argument
  // gives an empty result.
  ASSERT_EQ(basic.CompileText(U(src), nullptr), 0);
  basic.Execute(nullptr);
  EXPECT_EQ(Sorted(N(basic.Exec().StrVar(0))), (std::vector<std::string>{".hidden.bas", "B.BAS", "a.bas"}));
  EXPECT_EQ(Sorted(N(basic.Exec().StrVar(1))), (std::vector<std::string>{"B.BAS", "a.bas", "c.txt", "sub.bas"}));
  EXPECT_EQ(N(basic.Exec().StrVar(2)), "");
  EXPECT_EQ(N(basic.Exec().StrVar(3)), "c.txt");
}

}  // namespace
