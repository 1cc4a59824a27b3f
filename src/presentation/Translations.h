#pragma once
// The user-interface texts and language files. A language file ("*.lang" in the user
// data folder) is an INI file whose section "Language" gives, for each key of a fixed
// table, the caption to show; keys it lacks keep their English text, other sections
// and keys are ignored. Qt Core only: the widgets that show the texts are set by the
// main window (ApplyTexts).

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace calvora {

inline constexpr auto kDefaultLanguageEntry = "Default - English";
inline constexpr auto kLanguageSection = "Language";
inline constexpr auto kLanguageFileSuffix = ".lang";

// One key of the text table and its English text.
struct TextKey {
    const char *key;
    const char *english;
};

// The keys in the order a language file is read.
std::span<const TextKey> TextKeys();

// One text per key, initially English.
class UiTexts {
public:
    UiTexts();
    // The text of `key`; an unknown key gives itself, so a typo shows on screen.
    QString text(const char *key) const;
    void setText(const char *key, const QString &text);
    // True when every text is the English one.
    bool isEnglish() const;
    bool operator==(const UiTexts &) const = default;

private:
    std::vector<QString> texts_;  // in TextKeys() order
};

// The language choice: "Default - English", then the names (with extension) of the
// "*.lang" files in `userDataFolder`, in the folder listing's order.
QStringList ListLanguages(const QString &userDataFolder);

// The entry of `entries` equal to `languageFile`, else "Default - English".
QString SelectedLanguageEntry(const QStringList &entries, const QString &languageFile);

// The outcome of LoadLanguage: the texts, and why the file gave no texts when it
// should have (empty when it was used, when English was asked for, or when the file
// does not exist, which is silent).
struct LanguageLoad {
    UiTexts texts;
    QString path;     // the file read; empty for English
    QString warning;  // the file exists but cannot be used: the English texts stay
    QString locale;   // of the file that was used (LanguageLocale); empty otherwise
};

// The locale of a language file, which picks the program's Qt translation
// ("calvora_<locale>.qm") beside the file's captions: the value of the optional key
// "Locale" in its [Language] section (`localeKey`), else known by the file's base name
// (German or Deutsch: "de", French or Français: "fr"); empty when neither says.
QString LanguageLocale(const QString &fileName, const QString &localeKey);

// Loads the language `name`: empty or "Default - English" gives the English texts; a
// name without a directory separator ('/' or '\') is a file in `userDataFolder`,
// anything else a full path. A missing file gives English without a warning. The file
// is read as UTF-16 with byte-order mark, UTF-8, or Windows-1252.
LanguageLoad LoadLanguage(const QString &name, const QString &userDataFolder);

}  // namespace calvora
