// The loader turns every assembly line that would make the machine reach
// outside its memory into a Fault record that says why, whether or not the
// program is fused; lines at the edge of the machine's memory stay runnable.
#include <gtest/gtest.h>

#include "script/AsmLoader.h"
#include "ScriptTestUtil.h"

namespace {

using namespace scripttest;

struct LoaderCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::size_t line;  // the line whose record is checked
  Op op;             // what it loads as
  const char* fault;  // with Op::Fault: the text it shows
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

// Host functions 0 and 2 exist; entry 1 has no callback.
std::vector<THostCallback> Callbacks() { return {[](THostCall&) {}, {}, [](THostCall&) {}}; }

class LoaderLines : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderLines, LoadAsExpectedFusedAndSingle) {
  const LoaderCase& c = GetParam();
  const std::vector<THostCallback> callbacks = Callbacks();
  for (bool fuse : {true, false}) {
    RecordingHost host;
    TProgram program;
    TAsmLoader(callbacks, host).Load(c.lines, fuse, program);
    const std::size_t records = c.lines.size() + 1;
    ASSERT_EQ(program.code.size(), 2 * records);
    // The line's record in the fused half and in the single half.
    for (const Instr* in : {&program.code[c.line], &program.code[records + c.line]}) {
      EXPECT_EQ(in->op, c.op) << (fuse ? "fused" : "single");
      if (c.op == Op::Fault) EXPECT_EQ(N(program.pool[static_cast<std::size_t>(in->i)]), c.fault);
    }
    EXPECT_TRUE(host.messages.empty()) << "faults show when they run, not when loaded";
  }
}

const char* const kJump = "Script INTERNAL ERROR: Jump out of range";
const char* const kVariable = "Script INTERNAL ERROR: Variable out of range";
const char* const kFunction = "Script INTERNAL ERROR: Unknown function";

INSTANTIATE_TEST_SUITE_P(
    Loader, LoaderLines,
    ::testing::Values(
        LoaderCase{"JumpBeforeTheFirstLine", {u"JUMP -1"}, 0, Op::Fault, kJump},
        // Line 2 of a two-line program is the END record behind it: a target.
        LoaderCase{"JumpToTheEndRecord", {u"PUSHC 0", u"POPNJUMP 2"}, 1, Op::PopNJump, nullptr},
        LoaderCase{"JumpPastTheEndRecord", {u"PUSHC 0", u"POPNJUMP 3"}, 1, Op::Fault, kJump},
        LoaderCase{"CallPastTheEnd", {u"CALL 7"}, 0, Op::Fault, kJump},
        // A marker before a refused jump is not fused with it.
        LoaderCase{"MarkBeforeARefusedJump", {u", 1", u"JUMP 9"}, 0, Op::Mark, nullptr},
        LoaderCase{"LastGlobal", {u"PUSH 500"}, 0, Op::PushG, nullptr},
        LoaderCase{"StringGlobalPastTheLast", {u"PUSHC$ \"x\"", u"POPSTORE$ 501"}, 1, Op::Fault, kVariable},
        LoaderCase{"PointerGlobalPastTheLast", {u"PUSH# 501"}, 0, Op::Fault, kVariable},
        LoaderCase{"LoopVariablePastTheLast", {u"PUSHC 1", u"FORCYCLE 600"}, 1, Op::Fault, kVariable},
        LoaderCase{"NegativeIndexIsAFrameSlot", {u"PUSH -99"}, 0, Op::PushL, nullptr},
        LoaderCase{"LargestFrame", {u"INITFUNC 199"}, 0, Op::InitFunc, nullptr},
        LoaderCase{"FrameAsLargeAsTheStack", {u"INITFUNC 200"}, 0, Op::Fault, "Script Stack overflow"},
        LoaderCase{"NegativeFrame", {u"INITFUNC -1"}, 0, Op::Fault, "Script Stack overflow"},
        LoaderCase{"HostFunction", {u"PUSHC 0", u"CALLEX 2"}, 1, Op::CallEx, nullptr},
        LoaderCase{"HostFunctionWithoutCallback", {u"PUSHC 0", u"CALLEX$ 1"}, 1, Op::Fault, kFunction},
        LoaderCase{"HostFunctionPastTheList", {u"PUSHC 0", u"CALLEX# 3"}, 1, Op::Fault, kFunction},
        LoaderCase{"UnlinkedHostFunctionName", {u"PUSHC 0", u"CALLEX \"abs@n\""}, 1, Op::Fault, kFunction}),
    [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

}  // namespace
