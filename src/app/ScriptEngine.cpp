/*
 * Implements the script engine as a pimpl around a CalibrationScript, whose host sends script
 * messages, INPUT prompts, clipboard use, beeps, sleeps and the decimal separator to the Prompter
 * and Qt. Construction sets a context holding only the prompter, and setContext fills in a missing
 * prompter and URL opener before the script gets the context. Compiling, running and print output
 * are forwarded to the script, while functionNames lists the callable names without their '@'
 * suffixes.
 */
#include "ScriptEngine.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLocale>
#include <QThread>

#include "CalibrationScript.h"
#include "script/Builtins.h"
#include "script/DBasic.h"
#include "common/Prompter.h"

namespace calvora {

namespace {

QString fromU16(const std::u16string &s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

std::u16string toU16(const QString &s)
{
    // The length is counted in UTF-16 code units, so surrogate pairs pass through whole.
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

class PrompterHost : public script::TScriptHost {
public:
    explicit PrompterHost(Prompter &prompter) : prompter_(prompter) {}

    void ShowMessage(const std::u16string &text) override { prompter_.showMessage(fromU16(text)); }
    bool InputQuery(const std::u16string &caption, const std::u16string &prompt, std::u16string &value) override
    {
        const auto answer = prompter_.inputText(fromU16(caption), fromU16(prompt), fromU16(value));
        if (!answer)
            return false;
        value = toU16(*answer);
        return true;
    }
    void SetClipboardText(const std::u16string &text) override
    {
        // With no clipboard, setting does nothing and reading gives an empty string.
        if (QGuiApplication::clipboard())
            QGuiApplication::clipboard()->setText(fromU16(text));
    }
    std::u16string ClipboardText() override
    {
        return QGuiApplication::clipboard() ? toU16(QGuiApplication::clipboard()->text()) : std::u16string();
    }
    void Beep() override { QApplication::beep(); }
    // A zero or negative wait returns at once.
    void Sleep(int milliseconds) override { QThread::msleep(milliseconds > 0 ? ulong(milliseconds) : 0); }
    // Only the first character of the system's decimal point string is passed on.
    char16_t DecimalSeparator() const override { return char16_t(QLocale::system().decimalPoint().at(0).unicode()); }

private:
    Prompter &prompter_;
};

}  // namespace

struct ScriptEngine::Impl {
    // The members are built in declaration order, so host exists before script receives its
    // address.
    explicit Impl(Prompter &p) : prompter(p), host(p), script(&host) {}
    Prompter &prompter;
    PrompterHost host;
    CalibrationScript script;
};

// The gage functions start with just the prompter in their context; setContext adds the default
// URL opener.
ScriptEngine::ScriptEngine(Prompter &prompter) : impl_(std::make_unique<Impl>(prompter))
{
    GageScriptContext context;
    context.prompter = &prompter;
    setContext(context);
}

// The default context is set first by the delegated constructor, then replaced by the given one.
ScriptEngine::ScriptEngine(Prompter &prompter, const GageScriptContext &context) : ScriptEngine(prompter)
{
    setContext(context);
}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::setContext(const GageScriptContext &context)
{
    // A copy is filled in, so the caller's context is left as it was.
    GageScriptContext c = context;
    if (!c.prompter)
        c.prompter = &impl_->prompter;
    if (!c.openUrl)
        c.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    impl_->script.setContext(c);
}

int ScriptEngine::compile(const QString &text)
{
    return impl_->script.compile(text);
}

void ScriptEngine::run()
{
    impl_->script.run();
}

QStringList ScriptEngine::printLines() const
{
    return impl_->script.printLines();
}

QStringList ScriptEngine::functionNames()
{
    QStringList names;
    // Everything from the first '@' on is dropped, and a name without '@' stays whole because find
    // gives npos. removeDuplicates then merges entries that share a name before the '@'.
    for (const script::THostFunction &f : script::BuildFunctionList(&impl_->script.functions().functionList())) {
        const std::u16string_view name(f.name);
        names << fromU16(std::u16string(name.substr(0, name.find(u'@'))));
    }
    names.removeDuplicates();
    return names;
}

CalibrationScript &ScriptEngine::script()
{
    return impl_->script;
}

script::TDBasic &ScriptEngine::basic()
{
    return impl_->script.basic();
}

}  // namespace calvora
