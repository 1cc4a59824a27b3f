#pragma once

#include <QString>
#include <optional>

namespace calvora {

// The button a message dialog was closed with.
enum class DialogButton { Ok, Yes, No, Cancel };

// The answers of the "Active Gage" dialog (saving a calibration of an inactive gage).
// Closing the dialog any other way counts as Yes.
enum class ActiveGageAnswer { ActivateAndSave, Yes, No };

// Every question and message the program puts to the user goes through this interface,
// so commands can be driven by tests without a screen. The GUI implements it with Qt
// dialogs (QtPrompter); tests use a scripted fake that records every text.
class Prompter {
public:
    virtual ~Prompter() = default;

    // The program's message dialog, captioned "Telvar Server": the instruction large,
    // the content below it. Kind 2: Yes/No with a question icon; kind 3: Yes/No/Cancel
    // with an information icon; any other kind: OK with a warning icon.
    virtual DialogButton ShowMessageDialog(const QString &instruction, const QString &content, int kind) = 0;

    // The toolkit's plain message box: the application title as caption, an OK button.
    virtual void showMessage(const QString &text) = 0;

    // A one-line text input; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &initial = {}) = 0;

    // A file chooser; an empty result means cancelled. The filter uses the
    // "Description (*.ext)|*.ext" form that settings and captions store.
    virtual QString chooseOpenFile(const QString &caption, const QString &initialPath, const QString &filter) = 0;
    virtual QString chooseSaveFile(const QString &caption, const QString &initialPath, const QString &filter) = 0;

    // The "Active Gage" dialog: "This Gage is not active" / "Do you want to save
    // calibration anyway?" with "Activate and Save", "Yes" and "No".
    virtual ActiveGageAnswer askActiveGage() = 0;
};

}  // namespace calvora
