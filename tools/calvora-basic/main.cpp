// calvora-basic: runs a script file on the console.
//
//   calvora-basic FILE           compile FILE against the built-ins and run it
//   calvora-basic --asm FILE     print the unlinked assembly text
//   calvora-basic --linked FILE  print the linked assembly text
//
// PRINT lines go to standard output; message boxes (run-time messages,
// message@$, compiler errors) go to standard error, one line each. INPUT reads
// one line of standard input (end of input cancels). Exit status: 0 done,
// 1 compile failure, 2 usage or unreadable file, 3 run ended by an error.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "DBasic.h"

using namespace calvora::script;

namespace {

// One console line: line ends inside the text become blanks.
std::string OneLine(const std::u16string& text) {
  std::u16string t;
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      t.push_back(u' ');
    } else {
      t.push_back(text[i]);
    }
  }
  return ToUtf8(t);
}

// PRINT text: line ends inside it become the console's line end.
std::string ConsoleText(const std::u16string& text) {
  std::u16string t;
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      t.push_back(u'\n');
    } else {
      t.push_back(text[i]);
    }
  }
  return ToUtf8(t);
}

class ConsoleHost : public TScriptHost {
 public:
  explicit ConsoleHost(char16_t decimalSep) : decimalSep_(decimalSep) {}

  void ShowMessage(const std::u16string& text) override {
    std::fflush(stdout);
    const std::string line = OneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  bool InputQuery(const std::u16string&, const std::u16string& prompt, std::u16string& value) override {
    std::fflush(stdout);
    if (isatty(STDIN_FILENO)) {
      const std::string p = OneLine(prompt) + " ";
      std::fwrite(p.data(), 1, p.size(), stderr);
      std::fflush(stderr);
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
      value.clear();
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    value = FromUtf8(line);
    return true;
  }
  void Print(const std::u16string* line) override {
    if (!line) return;  // CLS prints nothing
    const std::string out = ConsoleText(*line) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  void SetClipboardText(const std::u16string& text) override { clipboard_ = text; }
  std::u16string ClipboardText() override { return clipboard_; }
  void Beep() override {}
  void Sleep(int ms) override {
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  char16_t DecimalSeparator() const override { return decimalSep_; }

 private:
  char16_t decimalSep_;
  std::u16string clipboard_;
};

int Usage() {
  std::fputs("usage: calvora-basic [--asm | --linked] FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  char16_t decimalSep = u'.';
  if (const std::lconv* lc = std::localeconv(); lc && lc->decimal_point && lc->decimal_point[0] &&
                                                  !lc->decimal_point[1])
    decimalSep = static_cast<unsigned char>(lc->decimal_point[0]);

  std::string mode, file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--asm" || a == "--linked") && mode.empty() && file.empty()) mode = a;
    else if (file.empty()) file = a;
    else return Usage();
  }
  if (file.empty()) return Usage();

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "calvora-basic: cannot read %s\n", file.c_str());
    return 2;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  std::string bytes = buf.str();
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);  // UTF-8 mark
  const std::u16string source = FromUtf8(bytes);

  ConsoleHost host(decimalSep);
  TDBasic basic;
  basic.SetHost(&host);
  if (basic.CompilePchar(source, nullptr) != 0) return 1;

  if (!mode.empty()) {
    const TStringList& text = mode == "--asm" ? basic.DebugSource() : basic.AsmSource();
    for (const auto& line : text) {
      const std::string out = ToUtf8(line) + "\n";
      std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
  }

  try {
    basic.Execute(nullptr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  std::fflush(stdout);
  return basic.Exec().StoppedByError() ? 3 : 0;
}
