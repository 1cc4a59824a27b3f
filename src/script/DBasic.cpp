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
  TExecutive& exec = bm.exec;
  TScriptHost& host = exec.Host();
  // The lines this run adds to the output list stay in memory for the rest of
  // the run, so they count against its string memory (a line object each).
  std::size_t retained = 0;
  auto print = [this, &host, &exec, &retained](const std::u16string* text) {
    if (output) {
      if (text) {
        const std::size_t units = text->size() + sizeof(std::u16string) / sizeof(char16_t);
        exec.Retain(units);
        retained += units;
        output->push_back(*text);
      } else {
        output->clear();
        exec.Release(retained);
        retained = 0;
      }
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
