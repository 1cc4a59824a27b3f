// Test host and helpers for the script engine tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "script/DBasic.h"

namespace scripttest {

using namespace calvora::script;

inline std::u16string U(const std::string& s) { return FromUtf8(s); }
inline std::string N(const std::u16string& s) { return ToUtf8(s); }

// Records everything the engine shows and answers INPUT from a queue
// (an empty queue cancels).
class RecordingHost : public TScriptHost {
 public:
  void ShowMessage(const std::u16string& text) override { messages.push_back(N(text)); }
  bool InputQuery(const std::u16string& caption, const std::u16string& prompt, std::u16string& value) override {
    prompts.push_back(N(caption) + "|" + N(prompt));
    if (answers.empty()) {
      value.clear();
      return false;
    }
    value = U(answers.front());
    answers.pop_front();
    return true;
  }
  void Print(const std::u16string* line) override { printed.push_back(line ? N(*line) : "<CLS>"); }
  void SetClipboardText(const std::u16string& text) override { clipboard = text; }
  std::u16string ClipboardText() override { return clipboard; }
  void Sleep(int ms) override { sleeps.push_back(ms); }
  char16_t DecimalSeparator() const override { return decimal; }

  std::vector<std::string> messages, prompts, printed;
  std::deque<std::string> answers;
  std::u16string clipboard;
  std::vector<int> sleeps;
  char16_t decimal = u'.';
};

struct RunResult {
  int compile = 0;
  std::vector<std::string> output;    // PRINT lines (the output list)
  std::vector<std::string> messages;  // message boxes, compiler's included
  std::string error;                  // text of an error that ended the run
  bool stopped = false;               // run ended by a run-time message
  int lastline = 0;                   // source line of the last line marker run
  std::vector<double> numbers;        // numeric variables 0 to 15 after the run
};

inline std::vector<std::string> Narrow(const TStringList& l) {
  std::vector<std::string> out;
  for (const auto& s : l) out.push_back(N(s));
  return out;
}

// Compiles `source` (as written, line ends kept) and runs it when it compiles;
// `fuse` false runs every instruction singly.
inline RunResult RunScript(const std::string& source, RecordingHost* host = nullptr,
                     const THostFunctionList* funcs = nullptr, bool fuse = true) {
  RecordingHost local;
  if (!host) host = &local;
  TDBasic basic;
  basic.SetHost(host);
  basic.Exec().fuse = fuse;
  RunResult r;
  r.compile = basic.CompileText(U(source), funcs);
  if (r.compile == 0) {
    TStringList out;
    try {
      basic.Execute(&out);
    } catch (const std::exception& e) {
      r.error = e.what();
    }
    r.output = Narrow(out);
    r.stopped = basic.Exec().StoppedByError();
    r.lastline = basic.Exec().LastLine();
    for (int v = 0; v < 16; ++v) r.numbers.push_back(basic.Exec().NumVar(v));
  }
  r.messages = host->messages;
  return r;
}

inline std::string RTrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace scripttest
