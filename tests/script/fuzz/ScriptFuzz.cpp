// libFuzzer target: compiles arbitrary source and runs it with an
// instruction budget. Nothing a script contains may crash, hang or make the
// engine touch memory outside its arrays.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "DBasic.h"

using namespace calvora::script;

namespace {

class FuzzHost : public TNullHost {
 public:
  bool InputQuery(const std::u16string&, const std::u16string& prompt, std::u16string& value) override {
    value = prompt;  // exercise the number conversion with whatever text there is
    return (prompt.size() & 1) != 0;
  }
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
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const THostFunctionList funcs = Sandbox();
  if (size > 20000) return 0;
  const std::u16string source = FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  FuzzHost host;
  TDBasic basic;
  basic.SetHost(&host);
  basic.Exec().maxStringLength = 1 << 16;
  if (basic.CompilePchar(source, &funcs) != 0) return 0;
  int ticks = 0;
  basic.OnProgress = [&ticks](TDBasic& b) {
    if (++ticks >= 4000) b.Stop();  // about 64,000 instructions
  };
  TStringList out;
  for (int run = 0; run < 2; ++run) {
    ticks = 0;
    try {
      basic.Execute(&out);
    } catch (const EScriptError&) {
    }
    if (out.size() > 1000) out.clear();
  }
  return 0;
}
