/*
 * Checks the compiler and linker through TDBasic. Each source is compiled, and the unlinked
 * listing, the linked listing, the result code and the error text are compared with expected
 * values. The unlinked listing keeps names such as @x and structured records such as WHILE.
 * Linking turns names into slot numbers and structure into jumps to record indexes. The result is
 * 0 on success and minus the reported line otherwise.
 */
#include <gtest/gtest.h>

#include "ScriptTestUtil.h"

using namespace scripttest;

namespace {

struct Compiled {
  int result = 0;
  std::vector<std::string> unlinked, linked;
  std::string error;
};

// The host records every message, so a failed compile must have shown its error text exactly once.
// Both listings are taken even on failure, and every call in these tests leaves funcs null.
Compiled CompileText(const std::string& src, const THostFunctionList* funcs = nullptr) {
  RecordingHost host;
  TDBasic basic;
  basic.SetHost(&host);
  Compiled c;
  c.result = basic.CompileText(U(src), funcs);
  c.unlinked = Narrow(basic.DebugSource());
  c.linked = Narrow(basic.AsmSource());
  c.error = N(basic.ErrorText());
  if (c.result != 0) {
    EXPECT_EQ(host.messages, std::vector<std::string>{c.error}) << "the error is shown once";
  }
  return c;
}

// Drops the padding blanks that each listing line carries, so expectations can be written bare;
// the worked example checks the exact padding separately.
std::vector<std::string> Trimmed(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(RTrim(s));
  return out;
}

TEST(Compiler, WorkedExampleCompiledAndLinked) {
  const Compiled c = CompileText("x = 0\nWHILE x < 3\nx = x + 1\nENDWHILE\nPRINT x");
  ASSERT_EQ(c.result, 0) << c.error;
  // Each "," marks the start of a source line. WHILE 4 counts the condition's three records plus
  // itself. The FOR case below gives WHILE 5, following the same count with four condition
  // records.
  const std::vector<std::string> unlinked = {
      ",", "PUSHC 0", "POPSTORE @x", ",", "PUSH @x", "PUSHC 3", "LT", "WHILE 4", ",", "PUSH @x",
      "PUSHC 1", "ADD", "POPSTORE @x", ",", "ENDWHILE", ",", "PUSH @x", "PUSHC 1", "PRINT", "END"};
  // Indexes count from 0. In the linked form each marker carries its source line. POPNJUMP 15
  // leaves the loop for record 15, which is ", 5". JUMP 4 returns to record 4, the first record of
  // the condition.
  const std::vector<std::string> linked = {
      ", 1", "PUSHC 0", "POPSTORE 0", ", 2", "PUSH 0", "PUSHC 3", "LT", "POPNJUMP 15", ", 3", "PUSH 0",
      "PUSHC 1", "ADD", "POPSTORE 0", ", 4", "JUMP 4", ", 5", "PUSH 0", "PUSHC 1", "PRINT", "END"};
  EXPECT_EQ(Trimmed(c.unlinked), unlinked);
  EXPECT_EQ(Trimmed(c.linked), linked);
  // Exact blanks: three after every line, more on some.
  EXPECT_EQ(c.unlinked[0], ",       ");
  EXPECT_EQ(c.unlinked[2], "POPSTORE @x   ");
  EXPECT_EQ(c.unlinked[7], "WHILE 4          ");
  EXPECT_EQ(c.unlinked[14], "ENDWHILE       ");
}

struct LinesCase {
  const char* source;
  std::vector<std::string> lines;  // unlinked text, trailing blanks removed
};

TEST(Compiler, AssemblyOfStatements) {
  // PRINT pushes each item and separator as a value, then the count. That count is 7 for a, ";",
  // b, ",", "t", ";" and the closing "", while a bare PRINT pushes 0. A string "/" becomes
  // ADDCRLF$, and a$[2] becomes a call to item$. A FOR stores its start minus the step before the
  // loop. -2 ^ 2 negates before raising. Number constants are cut to 15 significant digits.
  const std::vector<LinesCase> cases = {
      {"", {",", "END"}},
      {"FUNCTION f$(a, b$) LOCAL x, y$\nRETURN b$\nENDFUNC",
       {",", "FUNCTION f$@n$", "* 2 y$ x @0 @1 @2 b$ a *", ",", "PUSH$ @b$", "RETFUNC", ",",
        "PUSHC$ \"\"", "RETFUNC", "ENDFUNC", "END"}},
      {"FUNCTION g()\nENDFUNC", {",", "FUNCTION g@", "* 0 @0 @1 @2 *", ",", "PUSHC 0", "RETFUNC", "ENDFUNC", "END"}},
      {"a = 1 : b = 2 : PRINT a; b, \"t\";",
       {",", "PUSHC 1", "POPSTORE @a", "PUSHC 2", "POPSTORE @b", "PUSH @a", "PUSHC$ \";\"", "PUSH @b",
        "PUSHC$ \",\"", "PUSHC$ \"t\"", "PUSHC$ \";\"", "PUSHC$ \"\"", "PUSHC 7", "PRINT", "END"}},
      {"PRINT", {",", "PUSHC 0", "PRINT", "END"}},
      // Label numbers rounded, halves to the even neighbour.
      {"10.4 GOTO 10.5\n11.5 GOSUB 2.5 : 7.6 IF a > b THEN 3.5",
       {",", "10", "JUMP 10", ",", "12", "CALL 2", "8", "PUSH @a", "PUSH @b", "GT", "POPNJUMP_CRLF", "JUMP 4", "END"}},
      {"s$ = left$(a$, 3) + a$[2] - 1 / \"x\"",
       {",", "PUSH$ @a$", "PUSHC 3", "PUSHC 2", "CALLEX$ \"left$@$n\"", "PUSH$ @a$", "PUSHC 2", "PUSHC 2",
        "CALLEX$ \"item$@$n\"", "ADD$", "PUSHC 1", "SUB$", "PUSHC$ \"x\"", "ADDCRLF$", "POPSTORE$ @s$", "END"}},
      {"FOR i = 10 TO n STEP -2.5\nNEXT i",
       {",", "PUSHC 10", "PUSHC -2.5", "SUB", "POPSTORE @i", "PUSH @n", "PUSHC -2.5", "FORCYCLE @i", "LE",
        "WHILE 5", ",", "ENDWHILE", "END"}},
      {"x = -2 ^ 2 * 3 ?< 4 ?> 1E20 MOD .5",
       {",", "PUSHC 2", "INV", "PUSHC 2", "POW", "PUSHC 3", "MUL", "PUSHC 4", "MIN", "PUSHC 1E20",
        "PUSHC 0.5", "MOD", "MAX", "POPSTORE @x", "END"}},
      {"IF NOT a = 1 AND b$ <> \"x\" OR c >= 2 THEN 100\n100 END",
       {",", "PUSH @a", "PUSHC 1", "EQ", "NOT", "PUSH$ @b$", "PUSHC$ \"x\"", "NE$", "AND", "PUSH @c",
        "PUSHC 2", "GE", "OR", "POPNJUMP_CRLF", "JUMP 100", ",", "100", "END", "END"}},
      {"IF a < 1 THEN\nELSE\nENDIF",
       {",", "PUSH @a", "PUSHC 1", "LT", "POPNJUMP_ENDIF", ",", "ELSE", ",", "ENDIF", "END"}},
      {"INPUT v\nINPUT \"Name\", n$",
       {",", "PUSHC$ \"v ?\"", "INPUT", "POPSTORE @v", ",", "PUSHC$ \"Name\"", "INPUT$", "POPSTORE$ @n$", "END"}},
      {"p# = this#\nq# = (p#)\nx = 0.1234567890123456789",
       {",", "PUSH#_TAG", "POPSTORE# @p#", ",", "PUSH# @p#", "POPSTORE# @q#", ",", "PUSHC 0.123456789012346",
        "POPSTORE @x", "END"}},
      {"REPEAT\nUNTIL x > 1", {",", "REPEAT", ",", "PUSH @x", "PUSHC 1", "GT", "UNTIL 3", "END"}},
  };
  for (const auto& c : cases) {
    const Compiled r = CompileText(c.source);
    EXPECT_EQ(Trimmed(r.unlinked), c.lines) << c.source << "\n" << r.error;
  }
  // A call to a user function stays a CALLEX by name, with a parameter-type suffix, until linking.
  EXPECT_EQ(CompileText("x = f(1)\nFUNCTION f(a)\nENDFUNC").unlinked.at(3), "CALLEX \"f@n\"        ");
}

struct ErrorCase {
  const char* source;
  const char* error;
  int result;
};

// Builds a call of f with n arguments, each the constant 1.
std::string ManyArgs(int n) {
  std::string s = "x = f(";
  for (int i = 0; i < n; ++i) s += i ? ",1" : "1";
  return s + ")";
}

TEST(Compiler, ErrorMessagesAndLines) {
  // 250 nested parentheses are expected to fail with Arithmetic overflow. 32 arguments fail with
  // Syntax, one more than the 31 accepted further down.
  const std::string deep = "x = " + std::string(250, '(') + "1" + std::string(250, ')');
  const std::string args32 = ManyArgs(32);
  // result is minus the line of the error. Errors found only at the end of the source, such as an
  // unclosed FOR, IF or REPEAT, carry no line and give -1. Label numbers round halves to even, so
  // GOTO 0.4 and GOSUB 0.5 both look for label 0.
  const std::vector<ErrorCase> cases = {
      {"x = 1 2", "ERROR Line 1: Arithmetic operator expected", -1},
      {"x = ", "ERROR Line 1: Value expected", -1},
      {"x", "ERROR Line 1: = expected", -1},
      {"IF x THEN\nENDIF", "ERROR Line 1: Logic operator expected", -1},
      {"IF (a > b) THEN\nENDIF", "ERROR Line 1: ) expected", -1},
      {"IF a > b : x = 1", "ERROR Line 1: THEN expected", -1},
      {"IF a > b) THEN", "ERROR Line 1: Condition expected", -1},
      {"GOTO 0", "ERROR Line 1: Unknown Label", -1},
      {"GOTO x", "ERROR Line 1: Label expected", -1},
      {"GOTO 0.4", "ERROR Line 1: Unknown Label", -1},
      {"GOSUB 0.5", "ERROR Line 1: Unknown Label", -1},
      {"GOTO 1E30", "ERROR Line 1: Unknown Label", -1},
      {"IF a > 1 THEN 0", "ERROR Line 1: Unknown Label", -1},
      {"FOR i = 1 TO 5 STEP 0\nNEXT", "ERROR Line 1: FOR Syntax", -1},
      {"FOR i = 1 TO 5 STEP n\nNEXT", "ERROR Line 1: FOR Syntax", -1},
      {"FOR i 1 TO 5\nNEXT", "ERROR Line 1: FOR Syntax", -1},
      {"FOR i = TO 5\nNEXT", "ERROR Line 1: Value expected", -1},
      {"a$ = \"x\" - n", "ERROR Line 1: Invalid number", -1},
      {"a$ = \"x\" - 2000", "ERROR Line 1: Parameter out of bounds", -1},
      {"a$ = \"x\" * 2", "ERROR Line 1: String operator expected", -1},
      {"a$ = 5", "ERROR Line 1: String expected", -1},
      {"a$ = s$[1", "ERROR Line 1: ] expected", -1},
      {"p# = 5", "ERROR Line 1: Pointer expected", -1},
      {"PRINT p#", "ERROR Line 1: Value expected", -1},
      {"INPUT p#", "ERROR Line 1: Variable expected", -1},
      {"INPUT \"p\"; x", "ERROR Line 1:  , Expected", -1},
      {"INPUT \"p\" x", "ERROR Line 1: String operator expected", -1},
      {"x = 1\nBREAK", "ERROR Line 2: Misplaced BREAK", -2},
      {"CONTINUE", "ERROR Line 1: Misplaced CONTINUE", -1},
      {"ENDIF", "ERROR Line 1: ENDIF without IF", -1},
      {"ELSE", "ERROR Line 1: ELSE without IF", -1},
      {"NEXT", "ERROR Line 1: NEXT without FOR", -1},
      {"ENDWHILE", "ERROR Line 1: ENDWHILE without WHILE", -1},
      {"UNTIL x > 1", "ERROR Line 1: UNTIL without REPEAT", -1},
      {"EXIT", "ERROR Line 1: Unknown instruction", -1},
      {"LOCATE", "ERROR Line 1: Unknown instruction", -1},
      {"LOCAL x", "ERROR Line 1: Unknown instruction", -1},
      {"a[1] = 2", "ERROR Line 1: Unknown instruction", -1},
      {"CLS x", "ERROR Line 1: Syntax", -1},
      {args32.c_str(), "ERROR Line 1: Syntax", -1},
      {deep.c_str(), "ERROR Line 1: Arithmetic overflow", -1},
      {"FUNCTION f()\nGOTO 10\nENDFUNC", "ERROR Line 2: GOTO inside a function", -2},
      {"FUNCTION f()\nGOSUB 10\nENDFUNC", "ERROR Line 2: GOSUB inside a function", -2},
      {"FUNCTION f()\nFUNCTION g()", "ERROR Line 2: Nested Functions", -2},
      {"FUNCTION x", "ERROR Line 1: Function declaration", -1},
      {"FUNCTION f(1)\nENDFUNC", "ERROR Line 1: Function parameters", -1},
      {"FUNCTION f() LOCAL 1\nENDFUNC", "ERROR Line 1: Variable expected", -1},
      {"ENDFUNC", "ERROR Line 1: Misplaced Endfunc", -1},
      {"IF a > b THEN\nFUNCTION f()\nENDFUNC", "ERROR Line 2: IF without ENDIF", -2},
      {"FUNCTION f()\nWHILE a < 1\nENDFUNC", "ERROR Line 3: WHILE without ENDWHILE", -3},
      {"FOR i = 1 TO 3", "ERROR:  FOR without NEXT", -1},
      {"IF a > 1 THEN\n", "ERROR:  IF without ENDIF", -1},
      {"REPEAT\nWHILE a < 1\n", "ERROR:  REPEAT without UNTIL", -1},
      // link errors
      {"x = 1\nPRINT y", "ERROR Line 2: Unknown variable", -2},
      {"GOTO 500", "ERROR Line 1: Unknown Label", -1},
      {"FUNCTION f(a$)\nENDFUNC\nx = f(1)", "ERROR Line 3: Unknown function with such parameters", -3},
      {"x = left$(\"a\", 2)", "ERROR Line 1: Value expected", -1},
      {"x = nosuch(1)", "ERROR Line 1: Unknown function with such parameters", -1},
      // line ends: CR LF, CR and LF each end a line
      {"x = 1\n\ny = )", "ERROR Line 3: Value expected", -3},
      {"x = 1\r\ny = )", "ERROR Line 2: Value expected", -2},
      {"x = 1\ry = 2\r\nz = )", "ERROR Line 3: Value expected", -3},
  };
  for (const auto& c : cases) {
    const Compiled r = CompileText(c.source);
    EXPECT_EQ(r.error, c.error) << c.source;
    EXPECT_EQ(r.result, c.result) << c.source;
  }
}

TEST(Compiler, ThirtyOneArgumentsAreAccepted) {
  const Compiled r = CompileText(ManyArgs(31));
  EXPECT_EQ(r.error, "ERROR Line 1: Unknown function with such parameters");  // compiled, then not found
}

TEST(Compiler, SourceTooBig) {
  std::string src;
  for (int i = 0; i < 500000; ++i) src += "x\n";
  const Compiled r = CompileText(src);
  EXPECT_EQ(r.error, "ERROR Line 1: Source too big");
  EXPECT_EQ(r.result, -1);
}

TEST(Linker, LabelsFunctionsAndFrames) {
  // Two lines labelled 10: GOTO 10 goes to the first. A function defined
  // after its call is found; its body is skipped by sequential execution.
  const Compiled c = CompileText("GOTO 10\n10 x = 1\n10 x = 2\ny = f(x)\nFUNCTION f(a) LOCAL t\nt = a\nRETURN t\nENDFUNC");
  ASSERT_EQ(c.result, 0) << c.error;
  // JUMP 3 lands on the first "10" label and CALL 17 on INITFUNC 1, a frame with one local. JUMP
  // 27 lands on ENDFUNC, so straight-line execution steps over the body. The PUSHC 1 before CALL
  // passes the argument count. The local t lives at -99 and the parameter a at -103.
  const std::vector<std::string> linked = {
      ", 1", "JUMP 3", ", 2", "10", "PUSHC 1", "POPSTORE 1", ", 3", "10", "PUSHC 2", "POPSTORE 1", ", 4",
      "PUSH 1", "PUSHC 1", "CALL 17", "POPSTORE 2", ", 5", "JUMP 27", "INITFUNC 1", ", 6", "PUSH -103",
      "POPSTORE -99", ", 7", "PUSH -99", "RETFUNC", ", 8", "PUSHC 0", "RETFUNC", "ENDFUNC", "END"};
  EXPECT_EQ(Trimmed(c.linked), linked);
}

TEST(Linker, GlobalsAreSortedWithoutRegardToCase) {
  // Slots follow sorted names with case ignored: A is 0, b is 1 and Total is 2. TOTAL names the
  // same slot as Total.
  const Compiled c = CompileText("b = 1\nTotal = 2\nA = 3\nPRINT TOTAL + a");
  ASSERT_EQ(c.result, 0) << c.error;
  EXPECT_EQ(Trimmed(c.linked)[2], "POPSTORE 1");  // b
  EXPECT_EQ(Trimmed(c.linked)[5], "POPSTORE 2");  // Total
  EXPECT_EQ(Trimmed(c.linked)[8], "POPSTORE 0");  // A
  EXPECT_EQ(Trimmed(c.linked)[10], "PUSH 2");     // TOTAL
}

TEST(Linker, RejectsProgramsBeyondTheMachinesMemory) {
  std::string globals;
  // 501 globals fit, in slots 0 to 500, and the 502nd is refused at the line that introduces it. A
  // function frame holds 99 locals but not 100.
  for (int i = 0; i < 501; ++i) globals += "v" + std::to_string(1000 + i) + " = 1\n";
  EXPECT_EQ(CompileText(globals).result, 0);
  const Compiled tooMany = CompileText(globals + "w = 2\n");
  EXPECT_EQ(tooMany.error, "ERROR Line 502: Too many variables");

  auto withLocals = [](int n) {
    std::string s = "FUNCTION f() LOCAL ";
    for (int i = 0; i < n; ++i) s += (i ? ",l" : "l") + std::to_string(i);
    return s + "\nENDFUNC\nx = f()";
  };
  EXPECT_EQ(CompileText(withLocals(99)).result, 0);
  EXPECT_EQ(CompileText(withLocals(100)).error, "ERROR Line 1: Too many local variables");
}

}  // namespace
