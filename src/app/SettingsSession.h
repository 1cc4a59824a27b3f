#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ApplyTexts.h"
#include "settings/Settings.h"

class QWidget;

namespace calvora {

class Prompter;
class SettingsPages;

// The settings file in this run of the program: read at start-up into the settings and
// the File menu's pages, written back by "Save and Close", and the language and theme
// it puts into force. It remembers what is in force now (the language, the encoding the
// default script was read in), so that a save changes only what the user changed.
class SettingsSession {
    Q_DECLARE_TR_FUNCTIONS(SettingsSession)
public:
    SettingsSession(Settings &settings, SettingsPages &pages, Prompter &prompter, QWidget &window,
                    QString userDataFolder);

    // The controls that take the language's texts; asked each time, as the security
    // page appears only with the login.
    void setTextControls(std::function<TextControls()> controls) { textControls_ = std::move(controls); }

    // Reads the settings file; the pages are filled by loadPages().
    void read(const QStringList &printers);
    // Puts the settings into the pages and applies the theme.
    void loadPages();
    // The default calibration script file as the pages show it (nullopt when there is
    // none); a save writes it in the encoding it was read in.
    std::optional<QString> readDefaultScript();

    // Applies the language the settings chose, unless it is the default entry (a full
    // path or a deleted file selects "Default - English" and leaves the captions as
    // built).
    void applyChosenLanguage();
    // Loads a language and applies its texts; a language file that cannot be used is
    // reported and leaves the English texts.
    void applyLanguage(const QString &name);

    // Stores the pages into the settings and writes the file. `compile` compiles a
    // changed default script before it is written.
    SaveOutcome write(const std::function<int(const QString &)> &compile);
    // What a written save changes beyond the file: the language, the theme, the status
    // page's saved mark, notices, and the script's compile error.
    void applySaved(const SaveOutcome &outcome);

private:
    Settings &settings_;
    SettingsPages &pages_;
    Prompter &prompter_;
    QWidget &window_;
    QString userDataFolder_;
    std::function<TextControls()> textControls_;
    QString languageInForce_;
    TextEncoding scriptEncoding_ = TextEncoding::Utf8;  // of the default script file
};

}  // namespace calvora
