#pragma once
// The Prompter of the console tools: every message goes to standard error, one line,
// after what standard output holds so far; nothing is ever asked. The "Active Gage"
// question gets the answer the tool chose for it.

#include <QString>
#include <cstdio>
#include <optional>

#include "common/Prompter.h"

namespace calvora::console {

class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(ActiveGageAnswer activeGage) : activeGage_(activeGage) {}

    DialogButton ShowMessageDialog(const QString &instruction, const QString &content, int) override
    {
        line(content.isEmpty() ? instruction : instruction + QStringLiteral(": ") + content);
        return DialogButton::Ok;
    }
    void showMessage(const QString &text) override { line(text); }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    ActiveGageAnswer askActiveGage() override { return activeGage_; }

private:
    static void line(const QString &text)
    {
        std::fflush(stdout);
        std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
    }

    ActiveGageAnswer activeGage_;
};

}  // namespace calvora::console
