// calvora-basic as script authors and tests use it: output streams, exit
// status, assembly listings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// status stays -1 when the process did not exit normally, for example when a signal killed it.
struct CliResult {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CalvoraBasic : public ::testing::Test {
 protected:
  // The folder is named after the test alone and is removed in TearDown.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("calvora-basic-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes the source to script.bas and runs the built executable through the shell. LC_ALL=C
  // keeps the output independent of the caller's locale. Without given input, stdin comes from
  // /dev/null, so an INPUT sees end of input instead of waiting. Both output streams go to files
  // that are read back after the process ends.
  CliResult RunScript(const std::string& source, const std::string& options = "", const char* input = nullptr) {
    const auto script = dir / "script.bas";
    std::ofstream(script, std::ios::binary) << source;
    std::string cmd = std::string("LC_ALL=C '") + CALVORA_BASIC_EXE + "' " + options + " '" + script.string() + "'";
    if (input) {
      std::ofstream(dir / "in.txt", std::ios::binary) << input;
      cmd += " < '" + (dir / "in.txt").string() + "'";
    } else {
      cmd += " < /dev/null";
    }
    cmd += " > '" + (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    CliResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(dir / "out.txt");
    r.err = ReadFile(dir / "err.txt");
    return r;
  }

  std::filesystem::path dir;
};

TEST_F(CalvoraBasic, OutputStreamsAndExitStatus) {
  struct Case {
    const char* source;
    const char* input;
    int status;
    const char* out;
    const char* err;
  };
  // The expected exit statuses are 0 for a clean run, 1 for a compile error, and 3 for a run-time
  // error, with earlier output still printed. Message text goes to stderr with its line break
  // turned into a blank. A source with CR LF line ends reports the same line numbers. INPUT
  // accepts CR LF input and yields an empty string at end of input. A leading UTF-8 byte order
  // mark is dropped.
  const std::vector<Case> cases = {
      {"PRINT \"a\", 1\nCLS\nx = message(\"two\" / \"lines\")\nPRINT \"b\" / \"c\"", nullptr, 0,
       "a              1 \nb\nc\n", "two lines\n"},
      {"x = 1\r\ny = 2\r\nCLS x\r\n", nullptr, 1, "", "ERROR Line 3: Syntax\n"},
      {"x = 1\ny = 2\nCLS x", nullptr, 1, "", "ERROR Line 3: Syntax\n"},
      {"FOR i = 1 TO 3", nullptr, 1, "", "ERROR:  FOR without NEXT\n"},
      {"PRINT \"before\"\nx = 1 / 0\nPRINT \"after\"", nullptr, 3, "before\n", "Floating point division by zero\n"},
      {"PRINT 1\nRETURN\nPRINT 2", nullptr, 3, " 1 \n", "Script Stack overflow\n"},
      {"INPUT v\nINPUT \"Name\", n$\nPRINT v * 2; n$\nINPUT w$\nPRINT \"[\"; w$; \"]\"", "21\r\nAnn\n", 0,
       " 42 Ann\n[]\n", ""},
      {"i = 0\nREPEAT\ni = i + 1\nUNTIL i > 3", nullptr, 0, "", ""},
      {"\xEF\xBB\xBFPRINT \"\xC3\xA9\"", nullptr, 0, "\xC3\xA9\n", ""},
  };
  for (const auto& c : cases) {
    const CliResult r = RunScript(c.source, "", c.input);
    EXPECT_EQ(r.status, c.status) << c.source;
    EXPECT_EQ(r.out, c.out) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
  }
}

TEST_F(CalvoraBasic, AssemblyListings) {
  // --asm prints the unlinked listing with its padding blanks and @-names, while --linked prints
  // resolved slots and jump targets. rfind(text, 0) == 0 checks that the output starts with the
  // given text. An unknown variable is found only when linking, so --linked reports it.
  const std::string src = "x = 0\nWHILE x < 3\nx = x + 1\nENDWHILE\nPRINT x";
  const CliResult a = RunScript(src, "--asm");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out.rfind(",       \nPUSHC 0   \nPOPSTORE @x   \n,       \nPUSH @x   \n", 0), 0u);
  EXPECT_NE(a.out.find("\nWHILE 4          \n"), std::string::npos);
  const CliResult l = RunScript(src, "--linked");
  EXPECT_EQ(l.status, 0);
  EXPECT_EQ(l.out.rfind(", 1\nPUSHC 0   \nPOPSTORE 0\n, 2\nPUSH 0\n", 0), 0u);
  EXPECT_NE(l.out.find("\nPOPNJUMP 15\n"), std::string::npos);
  EXPECT_NE(l.out.find("\nJUMP 4\n"), std::string::npos);
  EXPECT_EQ(RunScript("PRINT y", "--linked").err, "ERROR Line 1: Unknown variable\n");
}

TEST_F(CalvoraBasic, TimeoutStopsALongRun) {
  struct Case {
    const char* source;
    const char* seconds;
    int status;
    const char* out;
    const char* err;
  };
  // A stopped run exits with status 3, like a run-time error, and keeps the output printed before
  // the limit.
  const std::vector<Case> cases = {
      {"PRINT \"start\"\nWHILE 1 = 1\nENDWHILE\nPRINT \"end\"", "1", 3, "start\n", "Script stopped after 1 s\n"},
      // A pause is cut short and nothing behind it runs.
      {"PRINT \"a\"\nx = pause(60)\nPRINT \"b\"", "0.25", 3, "a\n", "Script stopped after 0.25 s\n"},
      // A run that ends in time is not touched, its errors stay its own.
      {"PRINT 1", "30", 0, " 1 \n", ""},
      {"x = 1 / 0", "30", 3, "", "Floating point division by zero\n"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunScript(c.source, std::string("--timeout ") + c.seconds);
    EXPECT_EQ(r.status, c.status) << c.source;
    EXPECT_EQ(r.out, c.out) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
  }
}

// The limit covers compiling and linking: a script that takes longer than that to
// compile is stopped like a long run, and its program never starts.
TEST_F(CalvoraBasic, TimeoutCoversCompiling) {
  // 80,000 nested loops: about half a second to compile and link.
  std::string source;
  for (int i = 0; i < 80000; ++i) source += "WHILE 1 = 0\n";
  for (int i = 0; i < 80000; ++i) source += "ENDWHILE\n";
  source += "PRINT \"ran\"\n";
  // 0.01 s is far below the compile time, so the limit fires before the program can print
  // anything.
  const CliResult r = RunScript(source, "--timeout 0.01");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Script stopped after 0.01 s\n");
  // Without the limit the same script compiles and runs.
  const CliResult plain = RunScript(source);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "ran\n");
}

TEST_F(CalvoraBasic, AFolderIsNoScript) {
  // The script path is the test folder itself. Status 2 marks something that cannot be run as a
  // script.
  const std::string cmd = "LC_ALL=C '" + std::string(CALVORA_BASIC_EXE) + "' '" + dir.string() + "' > /dev/null 2> '" +
                          (dir / "err.txt").string() + "'";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_NE(ReadFile(dir / "err.txt").find("it is a folder, not a script file"), std::string::npos);
}

TEST_F(CalvoraBasic, TimeoutEndsARunWaitingForInput) {
  // Standard input stays open without a line: INPUT blocks, the timeout ends the process.
  const auto script = dir / "script.bas";
  std::ofstream(script, std::ios::binary) << "PRINT \"asking\"\nINPUT v\nPRINT \"got\"";
  // sleep 2 holds the pipe open with no line for two seconds, ten times the 0.2 s limit. INPUT is
  // therefore still blocked when the timeout fires, and "got" never prints.
  const std::string cmd = "(sleep 2; echo 5) | LC_ALL=C '" + std::string(CALVORA_BASIC_EXE) + "' --timeout 0.2 '" +
                          script.string() + "' > '" + (dir / "out.txt").string() + "' 2> '" +
                          (dir / "err.txt").string() + "'";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 3);
  EXPECT_EQ(ReadFile(dir / "out.txt"), "asking\n");
  EXPECT_EQ(ReadFile(dir / "err.txt"), "Script stopped after 0.2 s\n");
}

TEST_F(CalvoraBasic, BadTimeoutIsAUsageError) {
  // Each option is refused with status 2 and the usage text before any script runs. The refused
  // values are a non-number, zero, a negative, an empty value, a unit suffix, nan, inf, 1e99 and a
  // repeated option.
  for (const char* option : {"--timeout abc", "--timeout 0", "--timeout -1", "--timeout ''", "--timeout 1.5s",
                             "--timeout nan", "--timeout inf", "--timeout 1e99", "--timeout 1 --timeout 2"}) {
    const CliResult r = RunScript("PRINT 1", option);
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_NE(r.err.find("usage: calvora-basic"), std::string::npos) << option;
  }
  // --timeout without SECONDS before the file name.
  const std::string base = std::string("'") + CALVORA_BASIC_EXE + "'";
  EXPECT_EQ(WEXITSTATUS(std::system((base + " --timeout > /dev/null 2>&1").c_str())), 2);
}

TEST_F(CalvoraBasic, UsageAndUnreadableFile) {
  const std::string base = std::string("'") + CALVORA_BASIC_EXE + "'";
  // Status 2 also covers a call with no script and a path that cannot be read.
  EXPECT_EQ(WEXITSTATUS(std::system((base + " > /dev/null 2>&1").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((base + " /nonexistent/x.bas > /dev/null 2>&1").c_str())), 2);
}

}  // namespace
