#include "DBasic.h"

namespace calvora::script {

TDBasic::TDBasic() = default;

int TDBasic::Compile(const TStringList& source, const THostFunctionList* funcs) {
  std::u16string text;
  for (const auto& line : source) {
    text += line;
    text += u"\r\n";
  }
  return CompileText(text, funcs);
}

int TDBasic::CompileText(std::u16string_view source, const THostFunctionList* funcs) {
  unlinked_.clear();
  const int r = compiler_.Compile(source, &unlinked_, assembly_, funcs, ShowErrors);
  if (r == 0) compiler_.exec.LoadSource(assembly_, compiler_.LinkedFunctions());
  return r;
}

void TDBasic::Execute(TStringList* os) {
  output_ = os;
  compiler_.exec.thisObject = thisObject;
  TExecutive& exec = compiler_.exec;
  TScriptHost& host = exec.Host();
  // The lines this run adds to the output list stay in memory for the rest of
  // the run, so they count against its string memory (a line object each).
  std::size_t retained = 0;
  auto print = [this, &host, &exec, &retained](const std::u16string* text) {
    if (output_) {
      if (text) {
        const std::size_t units = text->size() + sizeof(std::u16string) / sizeof(char16_t);
        exec.Retain(units);
        retained += units;
        output_->push_back(*text);
      } else {
        output_->clear();
        exec.Release(retained);
        retained = 0;
      }
    }
    host.Print(text);
  };
  if (OnProgress) {
    compiler_.exec.Execute(print, [this] { OnProgress(*this); });
  } else {
    compiler_.exec.Execute(print);
  }
}

}  // namespace calvora::script
