#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "common/Prompter.h"

namespace calvora::test {

// A Prompter that records every text shown and answers from planned queues. An
// unplanned question gets the safe answer: Ok for kind 0/1, No for questions, cancel
// for inputs and file choosers.
class FakePrompter : public Prompter {
public:
    struct Shown {
        QString instruction;
        QString content;
        int kind = 0;
    };

    std::deque<DialogButton> buttons;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;

    std::vector<Shown> dialogs;
    QStringList messages;
    QStringList inputPrompts;
    std::deque<ActiveGageAnswer> activeAnswers;
    int activeQuestions = 0;

    DialogButton ShowMessageDialog(const QString &instruction, const QString &content, int kind) override
    {
        dialogs.push_back({instruction, content, kind});
        if (!buttons.empty()) {
            const DialogButton b = buttons.front();
            buttons.pop_front();
            return b;
        }
        return kind == 2 || kind == 3 ? DialogButton::No : DialogButton::Ok;
    }
    void showMessage(const QString &text) override { messages << text; }
    std::optional<QString> inputText(const QString &, const QString &prompt, const QString &) override
    {
        inputPrompts << prompt;
        if (inputs.empty() || !inputs.front()) {
            if (!inputs.empty())
                inputs.pop_front();
            return std::nullopt;
        }
        const QString answer = *inputs.front();
        inputs.pop_front();
        return answer;
    }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return nextFile(); }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return nextFile(); }
    // Unplanned, the "Active Gage" dialog gets "No", which writes nothing.
    ActiveGageAnswer askActiveGage() override
    {
        ++activeQuestions;
        if (activeAnswers.empty())
            return ActiveGageAnswer::No;
        const ActiveGageAnswer a = activeAnswers.front();
        activeAnswers.pop_front();
        return a;
    }

private:
    QString nextFile()
    {
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace calvora::test
