#include "DBasic.h"

namespace calvora::script {

TDBasic::TDBasic() = default;

int TDBasic::Compile(const TStringList& source, const THostFunctionList* funcs) {
  std::u16string text;
  for (const auto& line : source) {
    text += line;
    text += u"\r\n";
  }
  return CompilePchar(text, funcs);
}

int TDBasic::CompilePchar(std::u16string_view source, const THostFunctionList* funcs) {
  debugsource.clear();
  const int r = bm.Compile(source, &debugsource, asmsource, funcs, ShowErrors);
  if (r == 0) bm.exec.LoadSource(asmsource, bm.LinkedFunctions());
  return r;
}

void TDBasic::Execute(TStringList* os) {
  output = os;
  bm.exec.tagobject = This;
  TScriptHost& host = bm.exec.Host();
  auto print = [this, &host](const std::u16string* text) {
    if (output) {
      if (text) output->push_back(*text);
      else output->clear();
    }
    host.Print(text);
  };
  if (OnProgress) {
    bm.exec.Execute(print, [this] { OnProgress(*this); });
  } else {
    bm.exec.Execute(print);
  }
}

}  // namespace calvora::script
