/*
 * Wraps the script engine with a running flag, so that neither compiling nor a second run can
 * happen while a script is executing.
 */
#include "CalibrationScript.h"

namespace calvora {

CalibrationScript::CalibrationScript(script::TScriptHost *host) : host_(host)
{
    basic_.SetHost(host);
    basic_.ShowErrors = true;
}

int CalibrationScript::compile(const QString &source)
{
    // The print list is created before the running check, so it exists even when a compile is
    // refused.
    functions_.ensurePrintList();
    if (running_) {
        // Replacing the program under a running script would pull its code away.
        if (host_)
            host_->ShowMessage(u"A script is running. Try again when it has ended.");
        return -1;
    }
    // A QString is UTF-16; its buffer is viewed as char16_t without copying, and size() counts
    // UTF-16 units.
    return basic_.CompileText(std::u16string_view(reinterpret_cast<const char16_t *>(source.utf16()), size_t(source.size())),
                              &functions_.functionList());
}

void CalibrationScript::run()
{
    if (running_)
        throw script::EScriptError("A script is running. Try again when it has ended.");
    running_ = true;
    // Reset clears running_ on every exit from run, including when Execute throws, so the next run
    // is not refused.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{running_};
    basic_.Execute(functions_.printList());
}

}  // namespace calvora
