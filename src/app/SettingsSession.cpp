/*
 * Drives the settings file through one run. read replaces the settings, loadPages fills the File
 * menu pages, records the language in force and applies the theme, and readDefaultScript loads the
 * default script and remembers its encoding. write stores the pages back into the settings and
 * passes SaveSettingsFile what is in force now, so it can tell what changed. applySaved then acts
 * on the returned outcome. read is expected before loadPages, and write before applySaved.
 */
#include "SettingsSession.h"

#include "settings/TextFile.h"
#include "settings/ui/Theme.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "presentation/Translations.h"
#include "common/Prompter.h"

namespace calvora {

SettingsSession::SettingsSession(Settings &settings, SettingsPages &pages, Prompter &prompter, QWidget &window,
                                 QString userDataFolder)
    : settings_(settings), pages_(pages), prompter_(prompter), window_(window),
      userDataFolder_(std::move(userDataFolder))
{
}

void SettingsSession::read(const QStringList &printers)
{
    // The whole settings object is replaced, not merged.
    settings_ = ReadSettings(userDataFolder_, printers);
}

void SettingsSession::loadPages()
{
    // The language and printer lists go into the pages before load fills them from the settings.
    pages_.other().setLanguageEntries(ListLanguages(userDataFolder_));
    pages_.labels().setPrinterEntries(settings_.printerEntries);
    pages_.load(settings_, userDataFolder_);
    // This is the language a later write compares the saved choice against.
    languageInForce_ = settings_.languageFile;
    ApplyTheme(&window_, settings_.style);
}

std::optional<QString> SettingsSession::readDefaultScript()
{
    // The script file is read as the settings file is; it is saved in the same encoding.
    const auto script = ReadTextFile(userDataFolder_ + QLatin1String(kDefaultScriptFileName));
    // With no readable file, the page text stays as it was and the encoding stays UTF-8.
    if (!script)
        return std::nullopt;
    pages_.other().setDefaultScriptText(script->text);
    scriptEncoding_ = script->encoding;
    return script->text;
}

void SettingsSession::applyChosenLanguage()
{
    if (SelectedLanguageEntry(pages_.other().languageEntries(), settings_.languageFile)
        != QLatin1String(kDefaultLanguageEntry))
        applyLanguage(settings_.languageFile);
}

void SettingsSession::applyLanguage(const QString &name)
{
    const LanguageLoad load = LoadLanguage(name, userDataFolder_);
    // The warning is shown, and the texts the load returned are still applied.
    if (!load.warning.isEmpty())
        prompter_.ShowMessageDialog(tr("Language File Not Used"), load.warning, 0);
    // textControls_ is called here, so it must be set first, since an empty std::function throws
    // when called.
    ApplyTexts(textControls_(), load.texts);
}

SaveOutcome SettingsSession::write(const std::function<int(const QString &)> &compile)
{
    // The pages go into the settings first, so the file gets what the user sees.
    pages_.store(settings_);
    SaveContext context;
    context.userDataFolder = userDataFolder_;
    context.languageInForce = languageInForce_;
    // The theme in force is read from the window, not from the settings.
    context.themeInForce = AppliedTheme(&window_);
    context.defaultScript = pages_.other().defaultScriptText();
    context.defaultScriptModified = pages_.other().isDefaultScriptModified();
    context.defaultScriptEncoding = scriptEncoding_;
    context.compileDefaultScript = compile;
    return SaveSettingsFile(settings_, context);
}

void SettingsSession::applySaved(const SaveOutcome &outcome)
{
    if (outcome.languageChanged) {
        // Updated before applying, so the next save compares against the new language.
        languageInForce_ = outcome.language;
        applyLanguage(outcome.language);
    }
    if (outcome.showRestartNotice)
        prompter_.ShowMessageDialog(outcome.noticeInstruction, outcome.noticeContent, 0);
    if (outcome.applyTheme)
        ApplyTheme(&window_, outcome.themeIndex);
    if (outcome.iconsWritten)
        pages_.status().saved();
    if (outcome.compileResult != 0)
        prompter_.ShowMessageDialog(tr("Error in default calibration script"),
                                    tr("Line %1: the script was not saved; %2 keeps the last script that "
                                       "compiled. Your text stays on this page.")
                                        .arg(-outcome.compileResult)
                                        .arg(QLatin1String(kDefaultScriptFileName)),
                                    0);
    // The modified mark is taken from the outcome whatever else the save did.
    pages_.other().setDefaultScriptModified(outcome.scriptModified);
}

}  // namespace calvora
