// libFuzzer target: compiles arbitrary source and runs it with an
// instruction budget. Nothing a script contains may crash, hang or make the
// engine touch memory outside its arrays. Each script runs twice over, with
// fused instruction sequences and with single instructions only; runs that
// end before the budget must agree in everything a script or its host can
// see. Scripts with LOCAL variables are left out of that comparison: a
// local starts with whatever its stack entry last held, and a fused step
// does not leave its intermediate values there as the single instructions
// do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "script/DBasic.h"

using namespace calvora::script;

namespace {

class FuzzHost : public TNullHost {
 public:
  void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
  bool InputQuery(const std::u16string&, const std::u16string& prompt, std::u16string& value) override {
    value = prompt;  // exercise the number conversion with whatever text there is
    return (prompt.size() & 1) != 0;
  }

  std::vector<std::u16string> messages;
};

// File and folder functions must not touch the machine's disk.
THostFunctionList Sandbox() {
  THostFunctionList f;
  AddHostFunction(f, u"opentext$@$", [](THostCall& c) { c.s = u"ERROR"; });
  AddHostFunction(f, u"savetext$@$$", [](THostCall& c) { c.s = u"ERROR"; });
  AddHostFunction(f, u"findfile$@$$", [](THostCall& c) { c.s.clear(); });
  AddHostFunction(f, u"finddir$@$$", [](THostCall& c) { c.s.clear(); });
  AddHostFunction(f, u"many@nnnnnnnn", [](THostCall& c) { c.n = c.params[6].n; });
  AddHostFunction(f, u"fail@", [](THostCall&) { throw EScriptError("host failure"); });
  // Random numbers would make the two machines differ.
  AddHostFunction(f, u"rnd@n", [](THostCall& c) { c.n = c.params[0].n / 2; });
  AddHostFunction(f, u"rnd@", [](THostCall& c) { c.n = 0.25; });
  return f;
}

// One machine and what its runs showed.
struct Machine {
  explicit Machine(bool fuse) {
    basic.SetHost(&host);
    basic.Exec().maxStringLength = 1 << 16;
    basic.Exec().fuse = fuse;
    basic.OnProgress = [this](TDBasic& b) {
      if (++ticks >= 4000) {  // about 64,000 instructions
        b.Stop();
        budgetSpent = true;
      }
    };
  }

  void Run() {
    ticks = 0;
    error.clear();
    try {
      basic.Execute(&out);
    } catch (const EScriptError& e) {
      error = e.what();
    }
    if (out.size() > 1000) out.clear();
  }

  FuzzHost host;
  TDBasic basic;
  TStringList out;
  std::string error;
  int ticks = 0;
  bool budgetSpent = false;
};

bool SameState(Machine& a, Machine& b) {
  TExecutive& x = a.basic.Exec();
  TExecutive& y = b.basic.Exec();
  if (a.out != b.out || a.error != b.error || a.host.messages != b.host.messages) return false;
  if (x.StoppedByError() != y.StoppedByError() || x.LastLine() != y.LastLine()) return false;
  for (int v = 0; v < TExecutive::kDataEntries; ++v) {
    const double n = x.NumVar(v), m = y.NumVar(v);
    if (!(n == m || (n != n && m != m))) return false;
    if (x.StrVar(v) != y.StrVar(v) || x.PtrVar(v) != y.PtrVar(v)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const THostFunctionList funcs = Sandbox();
  if (size > 20000) return 0;
  const std::u16string source = FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  bool compare = true;
  for (std::size_t i = 0; compare && i + 5 <= source.size(); ++i) {
    std::u16string word = source.substr(i, 5);
    for (auto& c : word) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    compare = word != u"LOCAL";
  }
  Machine fused(true), single(false);
  if (fused.basic.CompileText(source, &funcs) != 0) return 0;
  if (single.basic.CompileText(source, &funcs) != 0) std::abort();
  for (int run = 0; run < 2; ++run) {
    fused.Run();
    single.Run();
    // A run stopped by the budget stops at a different instruction in each.
    if (fused.budgetSpent || single.budgetSpent) return 0;
    if (compare && !SameState(fused, single)) std::abort();
  }
  return 0;
}
