// What the script engine needs from the program around it: the host interface
// (message box, INPUT dialog, PRINT output, clipboard, beep, sleep) and the
// host function list through which scripts call back into the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace calvora::script {

// Everything a script shows to the user or asks of the platform goes through
// this interface; the GUI, the console runner and tests each supply one.
class TScriptHost {
 public:
  virtual ~TScriptHost() = default;
  // Plain message box with an OK button (compiler errors, run-time messages,
  // message@$).
  virtual void ShowMessage(const std::u16string& text) = 0;
  // Text input box. Returns false when the user cancelled.
  virtual bool InputQuery(const std::u16string& caption, const std::u16string& prompt,
                          std::u16string& value) = 0;
  // PRINT output line; nullptr means CLS.
  virtual void Print(const std::u16string* line) { (void)line; }
  virtual void SetClipboardText(const std::u16string& text) = 0;
  virtual std::u16string ClipboardText() = 0;
  virtual void Beep() {}
  virtual void Sleep(int milliseconds) = 0;
  // Decimal separator of the user's locale (PRINT, str$, INPUT).
  virtual char16_t DecimalSeparator() const { return u'.'; }
};

// A host that shows nothing, cancels every INPUT and keeps its own clipboard.
class TNullHost : public TScriptHost {
 public:
  void ShowMessage(const std::u16string&) override {}
  bool InputQuery(const std::u16string&, const std::u16string&, std::u16string& value) override {
    value.clear();
    return false;
  }
  void SetClipboardText(const std::u16string& text) override { clipboard_ = text; }
  std::u16string ClipboardText() override { return clipboard_; }
  void Sleep(int) override {}

 private:
  std::u16string clipboard_;
};

// Error that ends a script run and reaches the caller of Execute
// (floating-point faults, failing host functions).
class EScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run that needed more string memory than it may hold.
class EScriptOutOfMemory : public EScriptError {
 public:
  EScriptOutOfMemory() : EScriptError("Out of memory") {}
};

[[noreturn]] void RaiseZeroDivide();   // "Floating point division by zero"
[[noreturn]] void RaiseInvalidOp();    // "Invalid floating point operation"
[[noreturn]] void RaiseOverflow();     // "Floating point overflow"
[[noreturn]] void RaiseOutOfMemory();  // "Out of memory"

// Largest number of arguments of one type a host function receives.
inline constexpr int kParamAreaSize = 7;

// One entry of the parameter area. Arguments arrive by type: the numeric
// arguments fill the n fields of entries 0, 1, 2, ... starting with the last
// numeric argument of the call; strings and pointers likewise.
struct TParamEntry {
  double n = 0;
  std::u16string_view s;  // text up to its first NUL, valid during the call
  std::intptr_t p = 0;
};
using TParamArea = std::array<TParamEntry, kParamAreaSize>;

class TExecutive;

// One call of a host function: the arguments, the platform, and the result
// the callback sets (the field of the function's result type).
struct THostCall {
  const TParamArea& params;
  TScriptHost& host;
  TExecutive& exec;
  double n = 0;
  std::u16string s;
  std::intptr_t p = 0;
  // A string function sets this when its result cannot hold a NUL (for
  // example, it is cut from its arguments, which end before their first
  // NUL); the machine then need not look for one when the result is passed on.
  bool sNulFree = false;
};

using THostCallback = std::function<void(THostCall&)>;

// Entry of a host function list: name form "name@types" ("left$@$n") and its
// callback. Names are matched without regard to case.
struct THostFunction {
  std::u16string name;
  THostCallback callback;
};
using THostFunctionList = std::vector<THostFunction>;

inline void AddHostFunction(THostFunctionList& list, std::u16string name, THostCallback callback) {
  list.push_back(THostFunction{std::move(name), std::move(callback)});
}

}  // namespace calvora::script
