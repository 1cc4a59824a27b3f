#pragma once
// The Qt translations of the program's own texts (tr()) and of Qt's (standard buttons,
// file dialogs) for the language chosen on Settings - Other. A widget reads its tr()
// texts when it is built, so they are installed before the main window is made and a
// change of language shows them at the next start; the language file's captions change
// at once.

#include <QString>
#include <QTranslator>
#include <memory>
#include <vector>

namespace calvora {

// The locale whose translations go with the language that the settings file in
// `userDataFolder` chose: empty for English, for a language file that the settings
// page would not list (a full path, a deleted file) and for a file of an unknown
// language.
QString ChosenTranslationLocale(const QString &userDataFolder);

// Installs the translations for `locale` into the application while it lives and
// removes them again. A locale without the program's translation installs nothing, so
// that the buttons of Qt's dialogs do not speak another language than the program.
class ProgramTranslations {
public:
    explicit ProgramTranslations(const QString &locale);
    ~ProgramTranslations();
    ProgramTranslations(const ProgramTranslations &) = delete;
    ProgramTranslations &operator=(const ProgramTranslations &) = delete;

    // True when the program's own translation was installed.
    bool installed() const { return !translators_.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace calvora
