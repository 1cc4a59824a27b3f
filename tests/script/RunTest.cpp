#include <gtest/gtest.h>

#include "ScriptTestUtil.h"

using namespace scripttest;

namespace {

struct OutputCase {
  const char* source;
  std::vector<std::string> output;
};

void ExpectOutputs(const std::vector<OutputCase>& cases) {
  for (const auto& c : cases) {
    const RunResult r = RunScript(c.source);
    ASSERT_EQ(r.compile, 0) << c.source << "\n" << (r.messages.empty() ? "" : r.messages[0]);
    EXPECT_EQ(r.output, c.output) << c.source;
    EXPECT_EQ(r.error, "") << c.source;
    EXPECT_TRUE(r.messages.empty()) << c.source << ": " << r.messages[0];
  }
}

TEST(Run, PrintLayout) {
  ExpectOutputs({
      {"PRINT 5", {" 5 "}},
      {"PRINT \"a\", \"b\"", {"a             b"}},
      {"PRINT \"a\"; \"b\"", {"ab"}},
      {"PRINT", {""}},
      {"PRINT \"abcdefghijklmn\", \"x\"", {"abcdefghijklmnx"}},
      {"PRINT \"abcdefghijklmnop\", \"x\"", {"abcdefghijklmnop            x"}},
      {"PRINT 1;", {" 1 "}},
      {"PRINT 1,", {" 1            "}},
      {"PRINT 1 / 3, -2", {" 0.3333333333333 " + std::string(11, ' ') + " -2 "}},
      {"PRINT 1E20; 0.0001; 0.00001; -1.5E-7", {" 1E20  0.0001  1E-5  -1.5E-7 "}},
      {"PRINT 123456789012345; 1234567890123", {" 1.234567890123E14  1234567890123 "}},
      {"PRINT 1\nCLS\nPRINT 2", {" 2 "}},
      {"PRINT \"a\" / \"b\"", {"a\r\nb"}},
  });
}

TEST(Run, DecimalSeparatorOfTheLocale) {
  RecordingHost host;
  host.decimal = u',';
  const RunResult r = RunScript("PRINT 0.5; str$(2.25)", &host);
  EXPECT_EQ(r.output, std::vector<std::string>{" 0,5 2,25"});
}

TEST(Run, Loops) {
  ExpectOutputs({
      {"FOR i = 10 TO 1 STEP -2\nPRINT i;\nNEXT", {" 10 ", " 8 ", " 6 ", " 4 ", " 2 "}},
      {"FOR i = 1 TO 3\nNEXT\nPRINT i", {" 4 "}},
      {"FOR i = 1 TO 0\nPRINT \"x\"\nNEXT\nPRINT \"done\"", {"done"}},
      {"FOR i = 0 TO 1 STEP 0.25\nNEXT\nPRINT i", {" 1.25 "}},
      {"n = 3\nFOR i = 1 TO n\nn = 2\nPRINT i;\nNEXT i", {" 1 ", " 2 "}},
      {"x = 0\nWHILE x < 3\nx = x + 1\nENDWHILE\nPRINT x", {" 3 "}},
      // BREAK inside a WHILE nested in a FOR leaves only the WHILE.
      {"FOR i = 1 TO 2\nWHILE 1 = 1\nBREAK\nENDWHILE\nPRINT i;\nNEXT", {" 1 ", " 2 "}},
      // CONTINUE in a FOR adds the step first; in a REPEAT it goes to the UNTIL test.
      {"FOR i = 1 TO 4\nIF i = 2 THEN CONTINUE\nPRINT i;\nNEXT", {" 1 ", " 3 ", " 4 "}},
      {"i = 0\nREPEAT\ni = i + 1\nIF i = 2 THEN CONTINUE\nPRINT i;\nUNTIL i >= 3", {" 1 ", " 3 "}},
      {"i = 0\nREPEAT\ni = i + 1\nIF i > 2 THEN BREAK\nUNTIL i > 10\nPRINT i", {" 3 "}},
      {"i = 0\nWHILE i < 5\ni = i + 1\nIF i MOD 2 = 0 THEN CONTINUE\nPRINT i;\nENDWHILE", {" 1 ", " 3 ", " 5 "}},
      {"FOR i = 1 TO 2\nFOR j = 1 TO 2\nIF j = 2 THEN BREAK\nPRINT i; j\nNEXT\nNEXT", {" 1  1 ", " 2  1 "}},
      {"s = 0\nFOR i = 1 TO 100000\ns = s + i\nNEXT\nPRINT s", {" 5000050000 "}},
  });
}

// Blocks nested thousands deep: the linker matches every block with its end in one
// pass (it used to scan ahead from each opener, which grew with the square of the
// depth). The jumps must still land where the nesting says.
std::string NestedBlocks(int depth) {
  std::string s = "n = 0\n";
  for (int i = 0; i < depth; ++i)
    s += i % 3 == 0 ? "WHILE n < 1\n" : i % 3 == 1 ? "IF 1 = 1 THEN\n" : "REPEAT\n";
  s += "n = n + 1\nIF n = 1 THEN\nPRINT \"inner\"\nELSE\nPRINT \"never\"\nENDIF\nBREAK\n";
  for (int i = depth - 1; i >= 0; --i)
    s += i % 3 == 0 ? "ENDWHILE\n" : i % 3 == 1 ? "ELSE\nPRINT \"wrong\"\nENDIF\n" : "UNTIL 1 = 1\n";
  return s + "PRINT n\n";
}

TEST(Run, DeeplyNestedBlocksLinkAndRun) {
  for (int depth : {3, 4, 5, 3000}) {
    const RunResult r = RunScript(NestedBlocks(depth));
    ASSERT_EQ(r.compile, 0) << depth;
    EXPECT_EQ(r.error, "") << depth;
    ASSERT_FALSE(r.output.empty()) << depth;
    EXPECT_EQ(r.output.front(), "inner") << depth;
    EXPECT_EQ(RTrim(r.output.back()), " 1") << depth;
    for (const std::string& line : r.output) EXPECT_TRUE(line != "never" && line != "wrong") << depth;
  }
}

TEST(Run, ConditionsAndJumps) {
  ExpectOutputs({
      {"a = 2 : b = 1\nIF a > b THEN x = 1 : y = 2\nIF a < b THEN x = 5 : y = 6\nPRINT x; y", {" 1  2 "}},
      {"IF 1 > 0 THEN 100\nPRINT \"skipped\"\n100 PRINT \"here\"", {"here"}},
      {"x = 5\nIF x > 3 THEN\nIF x > 4 THEN\nPRINT \"a\"\nELSE\nPRINT \"b\"\nENDIF\nELSE\nPRINT \"c\"\nENDIF", {"a"}},
      {"x = 1\nIF x > 3 THEN\nPRINT \"a\"\nELSE\nPRINT \"c\"\nENDIF\nPRINT \"d\"", {"c", "d"}},
      {"IF NOT 1 = 2 AND 2 = 2 OR 0 = 1 THEN PRINT \"t\"", {"t"}},
      {"IF \"abc\" < \"abd\" AND \"B\" < \"a\" AND \"ab\" < \"abc\" THEN PRINT \"t\"", {"t"}},
      {"IF 3 ?< 5 = 3 AND 3 ?> 5 = 5 THEN PRINT \"t\"", {"t"}},
      {"GOSUB 100\nGOSUB 100\nEND\n100 PRINT \"sub\"\nGOSUB 200\nRETURN\n200 PRINT \"inner\"\nRETURN",
       {"sub", "inner", "sub", "inner"}},
      {"GOTO 20\n10 PRINT \"no\"\n20 PRINT \"yes\"", {"yes"}},
      {"PRINT 1\nEND\nPRINT 2", {" 1 "}},
  });
}

TEST(Run, Functions) {
  ExpectOutputs({
      {"FUNCTION fact(n)\nIF n <= 1 THEN RETURN 1\nRETURN n * fact(n - 1)\nENDFUNC\nPRINT fact(10)", {" 3628800 "}},
      {"PRINT twice$(\"ab\")\nFUNCTION twice$(s$) LOCAL t$\nt$ = s$ + s$\nRETURN t$\nENDFUNC", {"abab"}},
      {"FUNCTION f(a, b$, c)\nRETURN a * 100 + len(b$) * 10 + c\nENDFUNC\nPRINT f(1, \"xy\", 3)", {" 123 "}},
      {"FUNCTION inc(a)\na = a + 1\nRETURN a\nENDFUNC\nx = 1\nPRINT inc(x); x", {" 2  1 "}},
      {"FUNCTION none()\nENDFUNC\nFUNCTION nos$()\nENDFUNC\nPRINT none(); nos$(); \"|\"", {" 0 |"}},
      {"FUNCTION fib(n)\nIF n < 2 THEN RETURN n\nRETURN fib(n - 1) + fib(n - 2)\nENDFUNC\nPRINT fib(15)", {" 610 "}},
      {"x = 7\nFUNCTION g()\nRETURN x * 2\nENDFUNC\nPRINT g()", {" 14 "}},
      {"FUNCTION p#(n)\nRETURN pointer#(n)\nENDFUNC\nq# = p#(42)\nPRINT number(q#)", {" 42 "}},
      {"FUNCTION f(n)\nt = 1\nRETURN n\nENDFUNC\nGOSUB 10\nPRINT f(3)\nEND\n10 PRINT f(1)\nRETURN", {" 1 ", " 3 "}},
  });
}

TEST(Run, RuntimeErrorsEndTheRunAndReachTheCaller) {
  struct Case {
    const char* source;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"x = 1 / 0", "Floating point division by zero"},
      {"x = 0\ny = 0 / x", "Invalid floating point operation"},
      {"x = 7 MOD 0", "Floating point division by zero"},
      {"x = 1E308 * 10", "Floating point overflow"},
      {"x = 2 ^ 2000", "Floating point overflow"},
      {"x = (-8) ^ (1 / 3)", "Invalid floating point operation"},
      {"x = 0 ^ -1", "Floating point division by zero"},
      {"x = sqr(-1)", "Invalid floating point operation"},
      {"x = ln(0)", "Floating point division by zero"},
      {"x = ln(-1)", "Invalid floating point operation"},
      {"x = acos(2)", "Invalid floating point operation"},
      {"x = exp(1000)", "Floating point overflow"},
      {"x = val(\"1e999\")", "Floating point overflow"},
      {"a$ = ltab$(\"x\", 1E9)", "Out of memory"},
  };
  for (const auto& c : cases) {
    const std::string src = std::string("PRINT \"before\"\n") + c.source + "\nPRINT \"after\"";
    const RunResult r = RunScript(src);
    ASSERT_EQ(r.compile, 0) << c.source;
    EXPECT_EQ(r.error, c.error) << c.source;
    EXPECT_EQ(r.output, std::vector<std::string>{"before"}) << c.source;
  }
}

TEST(Run, PowerAndModuloValues) {
  ExpectOutputs({{"PRINT -2 ^ 2; 2 ^ -1; 2 ^ 0.5; 7 MOD 2; 0 ^ 5; 5 ^ 0; (-2) ^ 3; -7 MOD 3",
                  {" 4  0.5  1.414213562373  1  0  1  -8  -1 "}},
                 {"PRINT atanh(1); atanh(-1)", {" INF  -INF "}}});
}

TEST(Run, StackFaultsStopTheRunWithTheirMessage) {
  struct Case {
    const char* source;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"RETURN\nPRINT \"after\"", "Script Stack overflow"},
      {"FUNCTION r(n)\nRETURN r(n + 1)\nENDFUNC\nx = r(1)\nPRINT \"after\"", "Script Stack overflow"},
      {"FUNCTION r(n)\nx = n + 1\ny = r(x)\nENDFUNC\nz = r(1)", "Script Stack overflow"},
      {"GOTO 10\nFUNCTION f(a)\n10 PRINT a\nENDFUNC", "Script Stack overflow"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunScript(c.source);
    ASSERT_EQ(r.compile, 0) << c.source;
    EXPECT_TRUE(r.stopped) << c.source;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.source;
    EXPECT_TRUE(r.output.empty()) << c.source;
  }
}

TEST(Run, DeepRecursionWorksUntilTheStackIsFull) {
  // Every call takes arguments + 3 + locals entries of the 200 usable ones.
  const RunResult ok = RunScript("FUNCTION d(n)\nIF n = 0 THEN RETURN 0\nRETURN 1 + d(n - 1)\nENDFUNC\nPRINT d(35)");
  EXPECT_EQ(ok.output, std::vector<std::string>{" 35 "});
  EXPECT_FALSE(ok.stopped);
}

// The machine runs frequent instruction sequences as one fused step (loop
// heads and NEXT, assignments, expressions, comparisons with their jump,
// appends, host calls); each script here must give the same output,
// messages and errors with and without that, including where a fused step
// has to fall back to the single instructions (stack nearly full, frame
// slots out of range) or faults halfway.
TEST(Run, FusedStepsBehaveLikeTheSingleInstructions) {
  const char* const kScripts[] = {
      "s = 0\nFOR i = 1 TO 1000\ns = s + i\nNEXT\nPRINT s; i",
      "FOR i = 10 TO 1 STEP -3 : PRINT i; : NEXT\nFOR i = 0 TO 1 STEP 0.3 : NEXT : PRINT i",
      "s = 0\nFOR i = 1 TO 30\nFOR j = 1 TO 20\ns = s + i * j\nt = (s - i) / j\nu = i - j - s\nNEXT\nNEXT\n"
      "PRINT s; t; u; i; j",
      "a = 3 : b = 4 : c = 5\nPRINT a + b; a - b * c; (a - b) * c; a / b - c; c / (b - a)\nx = a * b + c\n"
      "y = a + b / c\nz = c - a - b\nPRINT x; y; z",
      "x = 0\nWHILE x < 5\nx = x + 1\nIF x = 3 THEN PRINT \"three\"\nIF x >= 4 THEN PRINT x\nENDWHILE",
      "FUNCTION f(n) LOCAL i, s\ns = 0\nFOR i = 1 TO n\ns = s + i * n\nNEXT\nRETURN s - n / 2\nENDFUNC\n"
      "PRINT f(3); f(10)",
      "FUNCTION fib(n)\nIF n < 2 THEN RETURN n\nRETURN fib(n - 1) + fib(n - 2)\nENDFUNC\nPRINT fib(12)",
      // The stack fills inside a loop of a function: the fused steps must
      // report it exactly as the single instructions do.
      "FUNCTION r(n) LOCAL i, s\ns = n\nFOR i = 1 TO 2\ns = s + i * n\ng = g + 1\nNEXT\nRETURN r(n + 1) + s\nENDFUNC\n"
      "PRINT \"start\"\nx = r(1)\nPRINT \"after\"",
      "FUNCTION r(n) LOCAL s\ns = n - 1\ng = g + 1\nh = g * 2 + n\nk = k + g\nRETURN r(n + 1) + s\nENDFUNC\n"
      "x = r(1)",
      "FUNCTION d(n)\nIF n = 0 THEN RETURN 0\nRETURN 1 + d(n - 1)\nENDFUNC\nPRINT d(35); d(40)",
      // Faults halfway through a fused expression or loop step.
      "a = 2 : b = 0\nPRINT \"x\"\nc = a + a / b\nPRINT c",
      "x = 27 : n = 0\nWHILE x <> 1\nIF x MOD 2 = 0 THEN\nx = x / 2\nELSE\nx = 3 * x + 1\nENDIF\nn = n + 1\n"
      "ENDWHILE\nPRINT n; 7 MOD 0",
      "a = 0 : b = 0\nc = a / b - 1",
      "s = 1E300\nFOR i = 1 TO 5\ns = s * 1E5 + i\nNEXT",
      "FOR i = 1E308 TO 1E308 STEP 1E308\nNEXT",
      "s$ = \"\"\nFOR i = 1 TO 5\ns$ = s$ + \"ab\"\nNEXT\nPRINT s$; len(s$); mid$(s$, 2, 3); asc(mid$(s$, i - 4, 1))",
      "t$ = \"hello\"\nFOR i = 1 TO len(t$)\nPRINT left$(t$, i); right$(t$, len(t$) - i)\nNEXT",
      "FOR i = 1 TO 3 : GOSUB 10 : NEXT\nEND\n10 s = s + i * 2\nPRINT s\nRETURN",
  };
  for (const char* source : kScripts) {
    const RunResult fused = RunScript(source);
    const RunResult single = RunScript(source, nullptr, nullptr, false);
    ASSERT_EQ(single.compile, 0) << source;
    EXPECT_EQ(fused.output, single.output) << source;
    EXPECT_EQ(fused.messages, single.messages) << source;
    EXPECT_EQ(fused.error, single.error) << source;
    EXPECT_EQ(fused.stopped, single.stopped) << source;
    EXPECT_EQ(fused.lastline, single.lastline) << source;
    EXPECT_EQ(fused.numbers, single.numbers) << source;
  }
  // Hand-made assembly: fused steps on a short stack or on frame slots
  // outside the stack.
  const std::vector<std::vector<std::u16string>> kPrograms = {
      {u"PUSHC 0", u"EQ", u"POPNJUMP 0", u"END"},
      {u"PUSHC 5", u"PUSHC 0", u"LT", u"POPNJUMP 5", u"PUSHC 1", u"PUSHC 2", u"MOD", u"PUSHC 3", u"GE", u"POPNJUMP 0"},
      {u"PUSH -150", u"PUSHC 1", u"ADD", u"POPSTORE 0", u"PUSH -99", u"PUSHC 2", u"FORCYCLE -99", u"LE", u"POPNJUMP 0"},
      {u"INITFUNC 197", u"PUSHC 1", u"PUSH 0", u"PUSH 1", u"MUL", u"ADD", u"POPSTORE 0"},
  };
  for (const auto& lines : kPrograms) {
    std::vector<std::string> seen[2];
    double var[2] = {};
    for (int fuse = 0; fuse < 2; ++fuse) {
      RecordingHost host;
      TExecutive exec;
      exec.SetHost(&host);
      exec.fuse = fuse == 1;
      exec.LoadSource(lines, {});
      exec.Execute([](const std::u16string*) {});
      seen[fuse] = host.messages;
      var[fuse] = exec.NumVar(0);
    }
    EXPECT_EQ(seen[1], seen[0]) << N(lines[0]);
    EXPECT_EQ(var[1], var[0]) << N(lines[0]);
  }
}

// The stack's last entry, decimal labels and NUL characters in printed text.
struct EdgeCase {
  const char* name;
  std::string source;
  std::vector<std::string> output;
  const char* message;  // run-time message that stops the run, or nullptr
};

// PRINT 1; 2; ...; n: n items and n - 1 separators, then the count.
std::string PrintItems(int n, const char* tail = "") {
  std::string s = "PRINT 1";
  for (int i = 2; i <= n; ++i) s += "; " + std::to_string(i);
  return s + tail;
}

std::string PrintedItems(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += " " + std::to_string(i) + " ";
  return s;
}

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class RunEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RunEdges, RunsAsSpecified) {
  const EdgeCase& c = GetParam();
  const RunResult r = RunScript(c.source);
  ASSERT_EQ(r.compile, 0) << (r.messages.empty() ? "" : r.messages[0]);
  EXPECT_EQ(r.output, c.output);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.stopped, c.message != nullptr);
  EXPECT_EQ(r.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Run, RunEdges,
    ::testing::Values(
        // 100 items, 99 separators and the count fill all 200 entries.
        EdgeCase{"PrintOfHundredItemsFillsTheStack", PrintItems(100), {PrintedItems(100)}, nullptr},
        EdgeCase{"LastItemUsesTheLastEntryForItsOperand", PrintItems(99, "; 100 + 0"), {PrintedItems(100)}, nullptr},
        // One push more: the closing empty string, or an operand of the last item.
        EdgeCase{"TrailingSeparatorPushesBeyondTheLastEntry", "PRINT \"x\"\n" + PrintItems(100, ";"), {"x"},
                 "Script Stack overflow"},
        EdgeCase{"OperandBeyondTheLastEntry", PrintItems(99, "; 100 + (0 + 0)"), {}, "Script Stack overflow"},
        // Label numbers are taken rounded, halves to the even neighbour.
        EdgeCase{"GotoDecimalLabel", "GOTO 10.4\nPRINT \"no\"\n10 PRINT \"yes\"", {"yes"}, nullptr},
        EdgeCase{"GosubDecimalLabel", "GOSUB 20.2\nEND\n20 PRINT \"sub\"\nRETURN", {"sub"}, nullptr},
        EdgeCase{"DecimalLineLabel", "GOTO 11\nPRINT \"no\"\n10.6 PRINT \"yes\"", {"yes"}, nullptr},
        EdgeCase{"ThenDecimalLabel", "IF 1 = 1 THEN 10.4\nPRINT \"no\"\n10 PRINT \"yes\"", {"yes"}, nullptr},
        EdgeCase{"HalfGoesToEvenBelow", "GOTO 2.5\n3 PRINT \"three\"\nEND\n2 PRINT \"two\"", {"two"}, nullptr},
        EdgeCase{"HalfGoesToEvenAbove", "GOTO 3.5\n3 PRINT \"three\"\nEND\n4 PRINT \"four\"", {"four"}, nullptr},
        // The printed text ends at its first NUL; the string itself keeps it.
        EdgeCase{"PrintEndsAtNul", "PRINT \"a\" + chr$(0) + \"b\"; \"c\"", {"a"}, nullptr},
        EdgeCase{"PrintStartingWithNulIsEmpty", "PRINT chr$(0), 5", {""}, nullptr},
        EdgeCase{"NulStaysInTheString",
                 "a$ = \"x\" + chr$(0)\nIF a$ + \"y\" <> a$ + \"z\" THEN PRINT \"kept\"", {"kept"}, nullptr},
        // A built-in sees a string up to its first NUL, however the string
        // was made, copied or passed (the machine remembers which strings
        // hold one).
        EdgeCase{"BuiltinSeesVariablesAndCopiesUpToNul",
                 "a$ = \"ab\" + chr$(0) + \"cd\"\nb$ = a$\nPRINT len(a$); len(b$); len(a$ + \"x\"); asc(mid$(a$, 3))",
                 {" 2  2  2  0 "}, nullptr},
        EdgeCase{"BuiltinSeesAppendedVariableUpToNul", "s$ = \"x\"\ns$ = s$ + chr$(0)\ns$ = s$ + \"y\"\nPRINT len(s$)",
                 {" 1 "}, nullptr},
        EdgeCase{"BuiltinResultsCutAtNul",
                 "a$ = \"ab\" + chr$(0) + \"cd\"\nPRINT len(left$(a$, 5)); len(ucase$(a$)); len(chr$(0) + \"x\")",
                 {" 2  2  0 "}, nullptr},
        EdgeCase{"NulRemovedFromTheEndIsGone", "a$ = \"ab\" + chr$(0)\nPRINT len(a$ - 1 + \"cd\"); len(a$)", {" 4  2 "},
                 nullptr},
        EdgeCase{"BuiltinSeesParameterUpToNul",
                 "FUNCTION f(t$)\nRETURN len(t$) + len(t$ + \"x\")\nENDFUNC\nPRINT f(\"a\" + chr$(0) + \"b\"); f(\"ab\")",
                 {" 2  5 "}, nullptr},
        // A host call whose pushes would go beyond the last entry reports it;
        // with room it runs.
        EdgeCase{"CallArgumentsBeyondTheLastEntry", PrintItems(99, "; left$(\"ab\", 1)"), {}, "Script Stack overflow"},
        EdgeCase{"CallArgumentsFillTheLastEntry", PrintItems(99, "; len(\"ab\")"), {PrintedItems(99) + " 2 "}, nullptr}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// The string memory one run may hold. The fixture lowers the limit to 2 MiB
// (1 Mi code units) so every way of holding text can be driven past it
// quickly; s$ holds 64 Ki code units.
class RunMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    basic.SetHost(&host);
    basic.Exec().maxRunMemory = std::size_t{2} << 20;
  }

  RunResult Run(const std::string& body) {
    RunResult r;
    r.compile = basic.CompileText(U("PRINT \"before\"\ns$ = \"x\"\nFOR i = 1 TO 16\ns$ = s$ + s$\nNEXT\n" +
                                     body + "\nPRINT \"after\""),
                                   nullptr);
    if (r.compile != 0) return r;
    TStringList out;
    try {
      basic.Execute(&out);
    } catch (const std::exception& e) {
      r.error = e.what();
    }
    r.output = Narrow(out);
    r.messages = host.messages;
    return r;
  }

  static std::string Repeat(const std::string& item, int n, const std::string& sep) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? sep : "") + item;
    return s;
  }

  RecordingHost host;
  TDBasic basic;
};

TEST_F(RunMemory, EveryWayOfHoldingTextIsBounded) {
  std::string variables;
  for (int i = 1; i <= 20; ++i) variables += "v" + std::to_string(i) + "$ = s$\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"variables", variables},
      {"stack entries", "FUNCTION f(" + Repeat("a$", 20, ", ") + ")\nENDFUNC\nx = f(" + Repeat("s$", 20, ", ") + ")"},
      {"one growing temporary", "x = len(" + Repeat("s$", 20, " + ") + ")"},
      {"appending in place", "FOR i = 1 TO 5\ns$ = s$ + s$\nNEXT"},
      {"lines joined with CR LF", "t$ = s$\nFOR i = 1 TO 5\nt$ = t$ / t$\nNEXT"},
      {"a host function's result", "a$ = ltab$(\"x\", 1200000)"},
      {"recursion", "FUNCTION r(a$, n)\nIF n = 0 THEN RETURN 0\nRETURN r(a$ + \"\", n - 1)\nENDFUNC\nx = r(s$, 30)"},
      {"printed lines kept in the output list", "FOR i = 1 TO 20\nPRINT s$\nNEXT"},
  };
  for (const auto& [what, body] : cases) {
    host.messages.clear();
    const RunResult r = Run(body);
    ASSERT_EQ(r.compile, 0) << what;
    EXPECT_EQ(r.error, "Out of memory") << what;
    EXPECT_EQ(r.output.front(), "before") << what;
    EXPECT_NE(r.output.back(), "after") << what;
    EXPECT_TRUE(r.messages.empty()) << what;
    // The strings of the failed run are given back: the next run has room.
    const RunResult next = Run("PRINT len(s$ + s$)");
    EXPECT_EQ(next.error, "") << what;
    EXPECT_EQ(next.output, (std::vector<std::string>{"before", " 131072 ", "after"})) << what;
  }
}

TEST_F(RunMemory, RepeatedWorkWithinTheLimitDoesNotAddUp) {
  // Each pass copies, joins, returns and prints strings of 64 and 128 Ki code
  // units; only what is held at one time counts.
  const RunResult r = Run(
      "FUNCTION same$(a$)\nRETURN a$\nENDFUNC\n"
      "FOR k = 1 TO 300\nt$ = s$ + s$\nu$ = same$(t$)\nPRINT u$\nCLS\nINPUT w$\nNEXT\n"
      "PRINT len(u$); len(s$ + s$ + s$ + s$)");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.output, (std::vector<std::string>{" 131072  262144 ", "after"}));
}

TEST(Run, ManyLargeStringsInManyVariablesEndWithOutOfMemory) {
  // 32 MiB strings into 30 variables would take almost 1 GiB without the limit.
  std::string src = "PRINT \"before\"\ns$ = \"x\"\nFOR i = 1 TO 24\ns$ = s$ + s$\nNEXT\n";
  for (int i = 1; i <= 30; ++i) src += "v" + std::to_string(i) + "$ = s$\n";
  src += "PRINT \"after\"";
  RecordingHost host;
  TDBasic basic;
  basic.SetHost(&host);
  ASSERT_EQ(basic.CompileText(U(src), nullptr), 0);
  TStringList out;
  std::string error;
  try {
    basic.Execute(&out);
  } catch (const EScriptError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Out of memory");
  EXPECT_EQ(Narrow(out), std::vector<std::string>{"before"});

  // A normal script in the same engine is unaffected.
  ASSERT_EQ(basic.CompileText(u"a$ = ltab$(\"x\", 1000000)\nb$ = a$ + a$\nPRINT len(b$); count(a$ / a$)", nullptr), 0);
  out.clear();
  basic.Execute(&out);
  EXPECT_EQ(Narrow(out), std::vector<std::string>{" 2000000  2 "});
}

// The longest string a run may build is one limit, however the string grew
// (appended in place or through the stack) and whatever room its buffer
// had left over from earlier work.
TEST(Run, LongestStringLimitHoldsWhateverRoomTheBufferHas) {
  struct Case {
    const char16_t* source;
    const char* lastLine;  // the last pass that fitted
  };
  const Case kCases[] = {
      {u"s$ = ltab$(\"x\", 90)\ns$ = \"\"\nFOR i = 1 TO 50\ns$ = s$ + \"abc\"\nPRINT i\nNEXT", " 33 "},
      {u"s$ = ltab$(\"x\", 90)\ns$ = \"\"\nFOR i = 1 TO 50\nt$ = s$ + \"abc\"\ns$ = t$\nPRINT i\nNEXT", " 33 "},
      {u"FOR i = 1 TO 50\ns$ = s$ + \"ab\" / \"c\"\nPRINT i\nNEXT", " 20 "},
  };
  for (const Case& c : kCases) {
    for (bool fuse : {true, false}) {
      TDBasic basic;
      basic.Exec().maxStringLength = 100;
      basic.Exec().fuse = fuse;
      ASSERT_EQ(basic.CompileText(c.source, nullptr), 0);
      std::string error;
      TStringList out;
      try {
        basic.Execute(&out);
      } catch (const EScriptError& e) {
        error = e.what();
      }
      EXPECT_EQ(error, "Out of memory") << N(c.source);
      ASSERT_FALSE(out.empty()) << N(c.source);
      EXPECT_EQ(N(out.back()), c.lastLine) << N(c.source) << (fuse ? " fused" : " single");
    }
  }
}

TEST(Run, VariablesAcrossRunsAndPrograms) {
  RecordingHost host;
  TDBasic basic;
  basic.SetHost(&host);
  TStringList out;
  basic.Execute(&out);  // nothing loaded: does nothing
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(host.messages.empty());

  ASSERT_EQ(basic.CompileText(u"PRINT z; s$\nz = z + 1\ns$ = s$ + \"x\"", nullptr), 0);
  basic.Execute(&out);
  basic.Execute(&out);
  // Numbers start at 0 in every run; strings keep what the last run left.
  EXPECT_EQ(Narrow(out), (std::vector<std::string>{" 0 ", " 0 x"}));

  // A failed compile keeps the previous program loaded.
  EXPECT_EQ(basic.CompileText(u"x = ", nullptr), -1);
  out.clear();
  basic.Execute(&out);
  EXPECT_EQ(Narrow(out), (std::vector<std::string>{" 0 xx"}));

  // Another program sees the string left in the same data entry.
  ASSERT_EQ(basic.CompileText(u"PRINT t$\nt$ = \"\"", nullptr), 0);
  out.clear();
  basic.Execute(&out);
  EXPECT_EQ(Narrow(out), (std::vector<std::string>{"xxx"}));
}

TEST(Run, InputThroughTheHost) {
  RecordingHost host;
  host.answers = {"  12abc", "3,5", "hello"};
  host.decimal = u',';
  const RunResult r = RunScript("INPUT v\nINPUT \"Num\", w\nINPUT \"Text\", t$\nINPUT c$\nPRINT v; w; t$; c$; \"|\"", &host);
  EXPECT_EQ(r.output, std::vector<std::string>{" 12  3,5 hello|"});
  EXPECT_EQ(host.prompts, (std::vector<std::string>{"INPUT|v ?", "INPUT|Num", "INPUT|Text", "INPUT|c$ ?"}));
}

TEST(Run, TagObjectProgressAndStop) {
  RecordingHost host;
  TDBasic basic;
  basic.SetHost(&host);
  basic.thisObject = 1234;
  ASSERT_EQ(basic.CompileText(u"p# = this#\nPRINT number(p#)\nWHILE 1 = 1\nENDWHILE", nullptr), 0);
  int calls = 0;
  basic.OnProgress = [&](TDBasic& b) {
    if (++calls == 100) b.Stop();
  };
  TStringList out;
  basic.Execute(&out);
  EXPECT_EQ(calls, 100);
  EXPECT_EQ(Narrow(out), std::vector<std::string>{" 1234 "});
  EXPECT_FALSE(basic.Exec().StoppedByError());
}

TEST(Run, HostFunctionsReceiveArgumentsByType) {
  THostFunctionList funcs;
  std::vector<std::string> seen;
  AddHostFunction(funcs, u"probe@n$n#", [&](THostCall& c) {
    seen = {std::to_string(static_cast<int>(c.params[0].n)), std::to_string(static_cast<int>(c.params[1].n)),
            N(std::u16string(c.params[0].s)), std::to_string(c.params[0].p)};
    c.n = 7;
  });
  // The caller's function is found before the built-in of the same name.
  AddHostFunction(funcs, u"LEFT$@$n", [](THostCall& c) { c.s = u"mine:" + std::u16string(c.params[0].s); });
  const RunResult r = RunScript("PRINT probe(1, \"s\", 2, pointer#(9)); left$(\"ab\", 1)", nullptr, &funcs);
  EXPECT_EQ(r.output, std::vector<std::string>{" 7 mine:ab"});
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "1", "s", "9"}));

  // A script FUNCTION with that name and signature replaces both.
  const RunResult own = RunScript("FUNCTION left$(a$, n)\nRETURN \"own\"\nENDFUNC\nPRINT left$(\"ab\", 1)", nullptr, &funcs);
  EXPECT_EQ(own.output, std::vector<std::string>{"own"});

  // An exception of a host callback ends the run and reaches the caller.
  THostFunctionList failing;
  AddHostFunction(failing, u"getfield$@$", [](THostCall&) { throw std::runtime_error("Field not found"); });
  EXPECT_EQ(RunScript("a$ = getfield$(\"x\")", nullptr, &failing).error, "Field not found");
}

TEST(Run, AllFiftyEightBuiltinsAreRegistered) {
  const THostFunctionList list = BuildFunctionList(nullptr);
  EXPECT_EQ(list.size(), 58u);
  EXPECT_EQ(N(list.front().name), "abs@n");
  EXPECT_EQ(N(list[33].name), "lcase$@$");
  EXPECT_EQ(N(list.back().name), "pointer#@n");
}

// Hand-made assembly text: nothing it holds may make the machine touch
// memory outside its arrays.
TEST(Machine, HandMadeAssemblyIsContained) {
  struct Case {
    std::vector<std::u16string> lines;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{u"ERR \"boom\"", u"PUSHC 1", u"PRINT"}, "Script INTERNAL ERROR: boom"},
      {{u"JUMP 99"}, "Script INTERNAL ERROR: Jump out of range"},
      {{u"PUSH 501"}, "Script INTERNAL ERROR: Variable out of range"},
      {{u"PUSH -150"}, "Script Stack overflow"},
      {{u"POP"}, "Script Stack overflow"},
      {{u"ADD"}, "Stack overflow"},
      {{u"PUSHC 1", u"RETURN"}, "Script stack wrong type"},
      {{u"INITFUNC 500"}, "Script Stack overflow"},
      {{u"INITFUNC 150", u"INITFUNC 60"}, "Script Stack overflow"},
      {{u"RETFUNC"}, "Stack overflow"},
      {{u"PUSHC 1", u"RETFUNC"}, "Script Stack overflow"},
      {{u"CALLEX 9999"}, "Script INTERNAL ERROR: Unknown function"},
      {{u"PUSHC 5", u"CALLEX 0"}, "Stack overflow"},
      {{u"PUSHC 9", u"PRINT"}, "Script Print Stack overflow"},
      {{u"PUSHC 1", u"PUSHC 2", u"PUSHC 3", u"PUSHC 3", u"PRINT"}, "Script Print syntax"},
      {{u"CALL 1", u"JUMP 0"}, "Script Stack overflow"},
      {{u"FORCYCLE 0"}, "Stack overflow"},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    TExecutive exec;
    exec.SetHost(&host);
    exec.LoadSource(c.lines, BuildFunctionList(nullptr));
    exec.Execute([](const std::u16string*) {});
    EXPECT_TRUE(exec.StoppedByError()) << N(c.lines[0]);
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message}) << N(c.lines[0]);
  }
}

TEST(Machine, UnknownInstructionsAndTypeMismatches) {
  RecordingHost host;
  TExecutive exec;
  exec.SetHost(&host);
  exec.LoadSource({u"ELSE", u"PUSHC$ \"x\"", u"POPSTORE 0", u"PUSHC 4", u"POPSTORE$ 1", u"END"}, {});
  EXPECT_EQ(host.messages, std::vector<std::string>{"Script Unknown asm instruction"});
  exec.Execute([](const std::u16string*) {});
  EXPECT_FALSE(exec.StoppedByError());
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Script Unknown asm instruction", "stack wrong type",
                                                     "Script stack wrong type"}));
  EXPECT_EQ(exec.LastLine(), 0);
}

TEST(Machine, AProgramOfOnlyEndAndRunningOffTheEnd) {
  TExecutive exec;
  exec.LoadSource({u"END"}, {});
  exec.Execute([](const std::u16string*) {});
  EXPECT_FALSE(exec.StoppedByError());
  exec.LoadSource({u", 7", u"PUSHC 1", u"POPSTORE 0"}, {});
  exec.Execute([](const std::u16string*) {});
  EXPECT_EQ(exec.NumVar(0), 1);
  EXPECT_EQ(exec.LastLine(), 0);
}

}  // namespace
